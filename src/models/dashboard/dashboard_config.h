#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The user's dashboard as the service keeps it (a seed layout plus the user's
// customizations), the catalogue of shapes that can be added, and the layout
// enumerations. Every fromJson throws JsonShapeError for a document it cannot
// read (no text "seedLayoutId", a customization without "shapeId" or a
// numeric "order", a key of the wrong type); the configuration holder reports
// that as a load failure.

enum class WidgetSizeOption { small, medium, large };
template<> struct WireEnum<WidgetSizeOption>
{
    static constexpr const char *name = "WidgetSizeOption";
    static constexpr std::array words { WireWord { WidgetSizeOption::small, "small" },
        WireWord { WidgetSizeOption::medium, "medium" }, WireWord { WidgetSizeOption::large, "large" } };
};
// Exactly "small" or "large"; every other word, and none, is medium.
WidgetSizeOption widgetSizeOptionFromWire(const std::optional<QString> &word);

enum class CatalogGroup { operating, watching, general };
template<> struct WireEnum<CatalogGroup>
{
    static constexpr const char *name = "CatalogGroup";
    static constexpr std::array words { WireWord { CatalogGroup::operating, "operating" },
        WireWord { CatalogGroup::watching, "watching" }, WireWord { CatalogGroup::general, "general" } };
};
// Exactly "operating" or "watching"; every other word, and none, is general.
CatalogGroup catalogGroupFromWire(const std::optional<QString> &word);

enum class DashboardViewMode { briefing, grid, list };
template<> struct WireEnum<DashboardViewMode>
{
    static constexpr const char *name = "DashboardViewMode";
    static constexpr std::array words { WireWord { DashboardViewMode::briefing, "briefing" },
        WireWord { DashboardViewMode::grid, "grid" }, WireWord { DashboardViewMode::list, "list" } };
};
inline constexpr const char *kDashboardViewModePreference = "dashboard.view_mode";
// The stored preference word; nothing stored, or an unknown word, is briefing.
DashboardViewMode dashboardViewModeFromStored(const std::optional<QString> &word);
// briefing → grid → list → briefing, as the view-mode button cycles.
DashboardViewMode nextViewMode(DashboardViewMode mode);
// "Switch to Grid view" and so on, naming the mode the button moves to.
QString viewModeSwitchTooltip(DashboardViewMode current);

// One widget shape on the user's dashboard.
struct WidgetCustomization
{
    QString shapeId; // family.name, e.g. "generic.subject-pulse"
    WidgetSizeOption size = WidgetSizeOption::medium;
    int order = 0; // smallest first
    bool hidden = false;

    static WidgetCustomization fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    struct Changes
    {
        std::optional<bool> hidden;
        std::optional<int> order;
        std::optional<WidgetSizeOption> size;
    };
    WidgetCustomization copyWith(const Changes &changes) const;

    bool operator==(const WidgetCustomization &) const = default;
};

// A change is sent as {"customizations": [...]}, so there is no toJson.
struct DashboardConfig
{
    QString seedLayoutId;
    QList<WidgetCustomization> customizations;

    static DashboardConfig fromJson(const QJsonObject &json);
    // The body of the configuration PATCH.
    static OrderedJson customizationsBody(const QList<WidgetCustomization> &customizations);

    bool operator==(const DashboardConfig &) const = default;
};

// One shape of the widget catalogue.
struct CatalogEntry
{
    QString shapeId;
    std::optional<QString> moduleId;
    QString title; // the shapeId when the service sends none
    CatalogGroup group = CatalogGroup::general;
    // Shown under the title joined by " · ". A null element is dropped rather
    // than shown to the user as the word "null".
    QStringList matches;

    static CatalogEntry fromJson(const QJsonObject &json);
    bool operator==(const CatalogEntry &) const = default;
};
