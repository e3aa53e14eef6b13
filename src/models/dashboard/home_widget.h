#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

enum class WidgetType { info, alert };
template<> struct WireEnum<WidgetType>
{
    static constexpr const char *name = "WidgetType";
    static constexpr std::array words { WireWord { WidgetType::info, "info" },
        WireWord { WidgetType::alert, "alert" } };
};
enum class WidgetPriority { high, medium, low };
template<> struct WireEnum<WidgetPriority>
{
    static constexpr const char *name = "WidgetPriority";
    static constexpr std::array words { WireWord { WidgetPriority::high, "high" },
        WireWord { WidgetPriority::medium, "medium" }, WireWord { WidgetPriority::low, "low" } };
};

// One dashboard card, made by a widget provider from a module's latest data.
// It is only ever written to JSON, never read back from it.
struct HomeWidget
{
    QString id; // begins with the moduleId of the provider that made it
    WidgetType type = WidgetType::info;
    WidgetPriority priority = WidgetPriority::medium;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> description;
    char32_t icon = 0; // code point in the client's icon font
    std::optional<QString> iconAsset; // SVG drawn in place of the glyph when not empty
    quint32 color = 0; // ARGB
    std::optional<QString> actionLabel;
    std::optional<QString> actionRoute;
    bool isDismissible = true;
    QDateTime createdAt;
    std::optional<QJsonObject> metadata; // preview keys, see buildWidgetMetadata
    bool isFresh = true;

    // The tile offers a server-side resync only for a literal JSON true.
    bool supportsResync() const;

    HomeWidget copyWith(bool isFresh) const;

    // Sixteen keys, always present, in a fixed order; iconAsset is not written.
    OrderedJson toJson() const;

    bool operator==(const HomeWidget &) const = default;
};
