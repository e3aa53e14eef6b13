#include "models/dashboard/widget_spec.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>

namespace {
constexpr std::array kSizeWords { WireWord { WidgetSize::small, "small" }, WireWord { WidgetSize::medium, "medium" },
    WireWord { WidgetSize::large, "large" } };
constexpr std::array kDispositionWords { WireWord { WidgetProposalDisposition::create, "create" },
    WireWord { WidgetProposalDisposition::update, "update" } };
} // namespace

std::optional<WidgetSize> widgetSizeFromWire(const std::optional<QString> &word)
{
    return wire::valueOfLowered(kSizeWords, word);
}

QString toWire(WidgetSize size)
{
    return wire::wordOf(kSizeWords, size, "medium");
}

QString debugName(WidgetSize size)
{
    return QStringLiteral("WidgetSize.") + toWire(size);
}

WidgetProposalDisposition widgetProposalDispositionFromWire(const std::optional<QString> &word)
{
    return wire::valueOfLowered(kDispositionWords, word).value_or(WidgetProposalDisposition::create);
}

QString debugName(WidgetProposalDisposition disposition)
{
    return QStringLiteral("WidgetProposalDisposition.") + wire::wordOf(kDispositionWords, disposition, "create");
}

WidgetSpec WidgetSpec::fromJson(const QJsonObject &json)
{
    WidgetSpec out;
    const std::optional<QString> shapeId = json::optString(json, QStringLiteral("shapeId"));
    if (shapeId && !shapeId->trimmed().isEmpty())
        out.shapeId = *shapeId;
    out.subjectId = json::textForm(json.value(QStringLiteral("subjectId")));
    out.synthesisFocus = json::textForm(json.value(QStringLiteral("synthesisFocus")));
    out.actionPolicy = json::textForm(json.value(QStringLiteral("actionPolicy")));
    out.size = widgetSizeFromWire(json::optString(json, QStringLiteral("size")));
    // Only a number is an order; "2" as text is no order at all.
    const QJsonValue order = json.value(QStringLiteral("order"));
    if (order.isDouble())
        out.order = jsonrules::truncateToInt(order.toDouble());
    out.updatesWidgetId = json::optString(json, QStringLiteral("updatesWidgetId"));
    return out;
}

OrderedJson WidgetSpec::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["shapeId"] = ordered_json::text(shapeId);
    out["subjectId"] = ordered_json::text(subjectId);
    out["synthesisFocus"] = ordered_json::text(synthesisFocus);
    out["actionPolicy"] = ordered_json::text(actionPolicy);
    if (size)
        out["size"] = ordered_json::text(toWire(*size));
    if (order)
        out["order"] = *order;
    if (updatesWidgetId)
        out["updatesWidgetId"] = ordered_json::text(*updatesWidgetId);
    return out;
}

WidgetSpec WidgetSpec::copyWith(const Changes &changes) const
{
    WidgetSpec copy = *this;
    copy.actionPolicy = changes.actionPolicy.value_or(actionPolicy);
    if (changes.size)
        copy.size = changes.size;
    copy.synthesisFocus = changes.synthesisFocus.value_or(synthesisFocus);
    return copy;
}
