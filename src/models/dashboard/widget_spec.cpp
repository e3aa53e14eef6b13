#include "models/dashboard/widget_spec.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include <nlohmann/json.hpp>

std::optional<WidgetSize> widgetSizeFromWire(const std::optional<QString> &word)
{
    if (!word)
        return std::nullopt;
    const QString lower = word->toLower();
    if (lower == QLatin1String("small"))
        return WidgetSize::small;
    if (lower == QLatin1String("medium"))
        return WidgetSize::medium;
    if (lower == QLatin1String("large"))
        return WidgetSize::large;
    return std::nullopt;
}

QString toWire(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small:
        return QStringLiteral("small");
    case WidgetSize::medium:
        return QStringLiteral("medium");
    case WidgetSize::large:
        return QStringLiteral("large");
    }
    return QStringLiteral("medium");
}

QString debugName(WidgetSize size)
{
    return QStringLiteral("WidgetSize.") + toWire(size);
}

WidgetProposalDisposition widgetProposalDispositionFromWire(const std::optional<QString> &word)
{
    return word && word->toLower() == QLatin1String("update") ? WidgetProposalDisposition::update
                                                              : WidgetProposalDisposition::create;
}

QString debugName(WidgetProposalDisposition disposition)
{
    return disposition == WidgetProposalDisposition::update ? QStringLiteral("WidgetProposalDisposition.update")
                                                            : QStringLiteral("WidgetProposalDisposition.create");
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
