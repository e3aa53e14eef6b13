#include "models/dashboard/home_widget_preview_item.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>

namespace {
const QString kKind = QStringLiteral("kind");
const QString kTone = QStringLiteral("tone");

std::optional<WidgetItemMarker> markerIfObject(const QJsonObject &json)
{
    if (auto object = jsonrules::objectIfObject(json, QStringLiteral("marker")))
        return WidgetItemMarker::fromJson(*object);
    return std::nullopt;
}

void putText(OrderedJson &out, const char *key, const std::optional<QString> &value)
{
    if (value)
        out[key] = ordered_json::text(*value);
}
} // namespace

namespace {
constexpr std::array kTrailingKindWords { WireWord { PreviewTrailingKind::badge, "badge" },
    WireWord { PreviewTrailingKind::time, "time" }, WireWord { PreviewTrailingKind::count, "count" },
    WireWord { PreviewTrailingKind::status, "status" }, WireWord { PreviewTrailingKind::delta, "delta" } };
} // namespace

PreviewTrailingKind previewTrailingKindFromName(const std::optional<QString> &name)
{
    return wire::valueOr(kTrailingKindWords, name, PreviewTrailingKind::badge);
}

QString toWire(PreviewTrailingKind kind)
{
    return wire::wordOf(kTrailingKindWords, kind, "badge");
}

QString debugName(PreviewTrailingKind kind)
{
    return QStringLiteral("PreviewTrailingKind.") + toWire(kind);
}

PreviewItemTrailing PreviewItemTrailing::fromJson(const QJsonObject &json)
{
    PreviewItemTrailing out;
    out.kind = previewTrailingKindFromName(json::optString(json, kKind));
    const QJsonValue value = json.value(QStringLiteral("value"));
    out.value = value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    out.tone = previewToneFromName(json::optString(json, kTone));
    return out;
}

OrderedJson PreviewItemTrailing::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["kind"] = ordered_json::text(toWire(kind));
    out["value"] = ordered_json::fromQt(value);
    out["tone"] = ordered_json::text(toWire(tone));
    return out;
}

WidgetItemMarker WidgetItemMarker::fromJson(const QJsonObject &json)
{
    return WidgetItemMarker { previewToneFromName(json::optString(json, kTone)) };
}

OrderedJson WidgetItemMarker::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["tone"] = ordered_json::text(toWire(tone));
    return out;
}

WidgetDetailRow WidgetDetailRow::fromJson(const QJsonObject &json)
{
    WidgetDetailRow out;
    out.icon = json::optString(json, QStringLiteral("icon"));
    out.marker = markerIfObject(json);
    out.title = json::string(json, QStringLiteral("title"));
    out.subtitle = json::optString(json, QStringLiteral("subtitle"));
    return out;
}

OrderedJson WidgetDetailRow::toJson() const
{
    OrderedJson out = OrderedJson::object();
    putText(out, "icon", icon);
    if (marker)
        out["marker"] = marker->toJson();
    out["title"] = ordered_json::text(title);
    putText(out, "subtitle", subtitle);
    return out;
}

TextDetailBlock::TextDetailBlock(std::optional<QString> label_, QString value_)
    : label(std::move(label_))
    , value(std::move(value_))
{ }

OrderedJson TextDetailBlock::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["kind"] = "text";
    putText(out, "label", label);
    out["value"] = ordered_json::text(value);
    return out;
}

MeterDetailBlock::MeterDetailBlock(QString label_, double value_, PreviewTone tone_)
    : label(std::move(label_))
    , value(value_)
    , tone(tone_)
{ }

OrderedJson MeterDetailBlock::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["kind"] = "meter";
    out["label"] = ordered_json::text(label);
    out["value"] = value; // always a decimal: 3 is written 3.0
    out["tone"] = ordered_json::text(toWire(tone));
    return out;
}

RowsDetailBlock::RowsDetailBlock(QList<WidgetDetailRow> items_)
    : items(std::move(items_))
{ }

OrderedJson RowsDetailBlock::toJson() const
{
    OrderedJson rows = OrderedJson::array();
    for (const WidgetDetailRow &row : items)
        rows.push_back(row.toJson());
    OrderedJson out = OrderedJson::object();
    out["kind"] = "rows";
    out["items"] = std::move(rows);
    return out;
}

std::shared_ptr<const WidgetDetailBlock> WidgetDetailBlock::fromJson(const QJsonObject &json)
{
    const std::optional<QString> kind = json::optString(json, kKind);
    if (!kind)
        return nullptr;
    if (*kind == QLatin1String("text")) {
        std::optional<QString> label = json::optString(json, QStringLiteral("label"));
        const QJsonValue value = json.value(QStringLiteral("value"));
        if (!value.isString())
            return nullptr;
        return std::make_shared<TextDetailBlock>(std::move(label), value.toString());
    }
    if (*kind == QLatin1String("meter")) {
        const QJsonValue label = json.value(QStringLiteral("label"));
        const QJsonValue value = json.value(QStringLiteral("value"));
        const PreviewTone tone = previewToneFromName(json::optString(json, kTone));
        if (!value.isDouble() || !label.isString())
            return nullptr;
        return std::make_shared<MeterDetailBlock>(label.toString(), value.toDouble(), tone);
    }
    if (*kind == QLatin1String("rows")) {
        const QJsonValue items = json.value(QStringLiteral("items"));
        if (!items.isArray())
            return nullptr;
        return std::make_shared<RowsDetailBlock>(jsonrules::objectList(items, WidgetDetailRow::fromJson));
    }
    return nullptr;
}

WidgetItemExpansion WidgetItemExpansion::fromJson(const QJsonObject &json)
{
    WidgetItemExpansion out;
    const QJsonValue blocks = json.value(QStringLiteral("blocks"));
    if (!blocks.isArray())
        return out;
    for (const QJsonValue &item : blocks.toArray()) {
        if (!item.isObject())
            continue;
        if (auto block = WidgetDetailBlock::fromJson(item.toObject()))
            out.blocks.append(std::move(block));
    }
    return out;
}

OrderedJson WidgetItemExpansion::toJson() const
{
    OrderedJson list = OrderedJson::array();
    for (const auto &block : blocks)
        list.push_back(block->toJson());
    OrderedJson out = OrderedJson::object();
    out["blocks"] = std::move(list);
    return out;
}

bool WidgetItemExpansion::operator==(const WidgetItemExpansion &other) const
{
    return toJson() == other.toJson();
}

HomeWidgetPreviewItem HomeWidgetPreviewItem::fromJson(const QJsonObject &json)
{
    HomeWidgetPreviewItem out;
    const std::optional<QString> id = json::optString(json, QStringLiteral("id"));
    const std::optional<QString> title = json::optString(json, QStringLiteral("title"));
    if (!id || !title)
        throw JsonShapeError(QStringLiteral("a preview row needs a text \"id\" and \"title\""));
    out.id = *id;
    out.title = *title;
    out.subtitle = json::optString(json, QStringLiteral("subtitle"));
    if (auto trailing = json::optObject(json, QStringLiteral("trailing")))
        out.trailing = PreviewItemTrailing::fromJson(*trailing);
    out.marker = markerIfObject(json);
    out.icon = json::optString(json, QStringLiteral("icon"));
    out.accent = json::optString(json, QStringLiteral("accent"));
    out.route = json::optString(json, QStringLiteral("route"));
    if (auto expansion = jsonrules::objectIfObject(json, QStringLiteral("expansion")))
        out.expansion = WidgetItemExpansion::fromJson(*expansion);
    out.meta = json::optObject(json, QStringLiteral("meta"));
    return out;
}

OrderedJson HomeWidgetPreviewItem::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = ordered_json::text(id);
    out["title"] = ordered_json::text(title);
    putText(out, "subtitle", subtitle);
    if (trailing)
        out["trailing"] = trailing->toJson();
    if (marker)
        out["marker"] = marker->toJson();
    putText(out, "icon", icon);
    putText(out, "accent", accent);
    putText(out, "route", route);
    if (expansion)
        out["expansion"] = expansion->toJson();
    if (meta)
        out["meta"] = ordered_json::fromQt(*meta);
    return out;
}
