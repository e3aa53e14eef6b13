#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// A dashboard widget the assistant proposes in chat; the proposal card sends
// the edited spec back through toJson.

enum class WidgetSize { small, medium, large };
template<> struct WireEnum<WidgetSize>
{
    static constexpr const char *name = "WidgetSize";
    static constexpr std::array words { WireWord { WidgetSize::small, "small" },
        WireWord { WidgetSize::medium, "medium" }, WireWord { WidgetSize::large, "large" } };
};
// Compared lower-cased; an unknown word, or none, gives none.
std::optional<WidgetSize> widgetSizeFromWire(const std::optional<QString> &word);

enum class WidgetProposalDisposition { create, update };
// "update" in any case; everything else creates.
WidgetProposalDisposition widgetProposalDispositionFromWire(const std::optional<QString> &word);
QString debugName(WidgetProposalDisposition disposition);

struct WidgetSpec
{
    static inline const QString kDefaultShapeId = QStringLiteral("generic.subject-pulse");

    QString shapeId = kDefaultShapeId;
    QString subjectId;
    QString synthesisFocus;
    QString actionPolicy;
    std::optional<WidgetSize> size; // the card shows none as medium
    std::optional<int> order;
    std::optional<QString> updatesWidgetId;

    // Throws JsonShapeError when "shapeId", "size" or "updatesWidgetId" is
    // not text or null; the card then skips that proposal.
    static WidgetSpec fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    // A size once set cannot be cleared this way.
    struct Changes
    {
        std::optional<QString> actionPolicy;
        std::optional<WidgetSize> size;
        std::optional<QString> synthesisFocus;
    };
    WidgetSpec copyWith(const Changes &changes) const;

    bool operator==(const WidgetSpec &) const = default;
};
