/*
 * Reads and writes the rows of a tile, with their trailing value, marker and expandable detail.
 * The plain records are driven by field tables, each handed to both record::read and
 * record::write, so one entry defines a key in both directions. Detail blocks are polymorphic and
 * are handled by hand: a factory picks the class from the "kind" word, and each class writes that
 * same word back. Some faulty input is dropped quietly and some raises JsonShapeError, which ends
 * the reading of the row that holds it.
 */
#include "models/dashboard/home_widget_preview_item.h"

#include "models/dashboard/preview_tone_field.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {
const QString kKind = QStringLiteral("kind");
const QString kTone = QStringLiteral("tone");
} // namespace

namespace {
OrderedJson trailingKindWord(PreviewTrailingKind kind)
{
    return ordered_json::text(toWire(kind));
}

// Any value as it came; a missing one is null.
QJsonValue trailingValue(const json::Member &member)
{
    return member.isAbsent() ? QJsonValue(QJsonValue::Null) : member.value();
}

// A row is nothing without both: the check comes before any later key is
// read, so a row without its id fails on that whatever follows.
QString requiredTitle(const QJsonObject &json, const QString &key)
{
    // The id is tested here only for presence; its type is left to its own reader in the field
    // table. An empty title passes, because only a missing one is refused.
    const std::optional<QString> title = json::optString(json, key);
    if (!title || json::isAbsent(json, QStringLiteral("id")))
        throw JsonShapeError(QStringLiteral("a preview row needs a text \"id\" and \"title\""));
    return *title;
}

using record::Emit;
// Each entry names the reader, then the writer where the member needs one, then the key and the
// member. Kind and tone are enumerations, so they carry a function that turns them back into their
// word.
constexpr std::tuple kTrailingFields {
    record::field<record::wordField<previewTrailingKindFromName>, trailingKindWord>("kind", &PreviewItemTrailing::kind),
    record::field<trailingValue>("value", &PreviewItemTrailing::value),
    record::field<record::wordField<previewToneFromName>, previewToneWord>("tone", &PreviewItemTrailing::tone),
};

constexpr std::tuple kMarkerFields {
    record::field<record::wordField<previewToneFromName>, previewToneWord>("tone", &WidgetItemMarker::tone),
};

constexpr std::tuple kDetailRowFields {
    record::field<json::optString>("icon", &WidgetDetailRow::icon, Emit::unlessNull),
    record::field<jsonrules::objectIfObject>("marker", &WidgetDetailRow::marker, Emit::unlessNull),
    record::field<json::optString>("title", &WidgetDetailRow::title),
    record::field<json::optString>("subtitle", &WidgetDetailRow::subtitle, Emit::unlessNull),
};

// "id" goes through the plain optional reader, which does not insist on a value, so a missing id
// is caught by requiredTitle in the next entry. Replacing that reader with a plain one would drop
// the check for both keys. Note that trailing and meta use optObject while marker and expansion
// use objectIfObject; the readers are not interchangeable.
constexpr std::tuple kPreviewItemFields {
    record::field<json::optString>("id", &HomeWidgetPreviewItem::id),
    record::field<requiredTitle>("title", &HomeWidgetPreviewItem::title),
    record::field<json::optString>("subtitle", &HomeWidgetPreviewItem::subtitle, Emit::unlessNull),
    record::field<json::optObject>("trailing", &HomeWidgetPreviewItem::trailing, Emit::unlessNull),
    record::field<jsonrules::objectIfObject>("marker", &HomeWidgetPreviewItem::marker, Emit::unlessNull),
    record::field<json::optString>("icon", &HomeWidgetPreviewItem::icon, Emit::unlessNull),
    record::field<json::optString>("accent", &HomeWidgetPreviewItem::accent, Emit::unlessNull),
    record::field<json::optString>("route", &HomeWidgetPreviewItem::route, Emit::unlessNull),
    record::field<jsonrules::objectIfObject>("expansion", &HomeWidgetPreviewItem::expansion, Emit::unlessNull),
    record::field<json::optObject>("meta", &HomeWidgetPreviewItem::meta, Emit::unlessNull),
};
} // namespace

PreviewTrailingKind previewTrailingKindFromName(const std::optional<QString> &name)
{
    // A missing or unknown word becomes badge: "delta" gives delta, "chart" gives badge.
    return wire::valueOr(WireEnum<PreviewTrailingKind>::words, name, PreviewTrailingKind::badge);
}

PreviewItemTrailing PreviewItemTrailing::fromJson(const QJsonObject &json)
{
    return record::read<PreviewItemTrailing>(json, kTrailingFields);
}

OrderedJson PreviewItemTrailing::toJson() const
{
    return record::write(*this, kTrailingFields);
}

WidgetItemMarker WidgetItemMarker::fromJson(const QJsonObject &json)
{
    return record::read<WidgetItemMarker>(json, kMarkerFields);
}

OrderedJson WidgetItemMarker::toJson() const
{
    return record::write(*this, kMarkerFields);
}

WidgetDetailRow WidgetDetailRow::fromJson(const QJsonObject &json)
{
    return record::read<WidgetDetailRow>(json, kDetailRowFields);
}

OrderedJson WidgetDetailRow::toJson() const
{
    return record::write(*this, kDetailRowFields);
}

TextDetailBlock::TextDetailBlock(std::optional<QString> label_, QString value_)
    : label(std::move(label_))
    , value(std::move(value_))
{ }

OrderedJson TextDetailBlock::toJson() const
{
    OrderedJson out = OrderedJson::object();
    // This word, like "meter" and "rows" below, must match the one compared in
    // WidgetDetailBlock::fromJson, or a written block would be read back as an unknown kind and
    // dropped.
    out["kind"] = "text";
    ordered_json::putText(out, "label", label);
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

// The result is shared and const, so copies of a row can hold the same block without one changing
// it under another.
std::shared_ptr<const WidgetDetailBlock> WidgetDetailBlock::fromJson(const QJsonObject &json)
{
    const std::optional<QString> kind = json::optString(json, kKind);
    if (!kind)
        return nullptr;
    if (*kind == QLatin1String("text")) {
        // The label is read before the value is tested, so a label of the wrong type raises even
        // when the value is missing: {"kind": "text", "label": 5} is an error, while {"kind":
        // "text"} is just null.
        std::optional<QString> label = json::optString(json, QStringLiteral("label"));
        const QJsonValue value = json.value(QStringLiteral("value"));
        if (!value.isString())
            return nullptr;
        return std::make_shared<TextDetailBlock>(std::move(label), value.toString());
    }
    if (*kind == QLatin1String("meter")) {
        const QJsonValue label = json.value(QStringLiteral("label"));
        const QJsonValue value = json.value(QStringLiteral("value"));
        // The tone is also read ahead of the test, so a tone of the wrong type raises. A label
        // that is not text only yields null here, unlike in a text block, because a meter requires
        // its label.
        const PreviewTone tone = previewToneFromName(json::optString(json, kTone));
        if (!value.isDouble() || !label.isString())
            return nullptr;
        return std::make_shared<MeterDetailBlock>(label.toString(), value.toDouble(), tone);
    }
    if (*kind == QLatin1String("rows")) {
        // Only a value that is not a list makes the block null; an empty list still gives a block,
        // with no rows in it.
        const QJsonValue items = json.value(QStringLiteral("items"));
        if (!items.isArray())
            return nullptr;
        return std::make_shared<RowsDetailBlock>(jsonrules::objectList(items, WidgetDetailRow::fromJson));
    }
    return nullptr;
}

WidgetItemExpansion WidgetItemExpansion::fromJson(const QJsonObject &json)
{
    // Without a list the expansion is present but empty, which isEmpty reports. Unusable elements
    // are left out one by one: [7, {"kind": "chart"}, {"kind": "text", "value": "a"}] gives a
    // single text block. An error raised by a block is not caught here, so it costs more than that
    // block.
    WidgetItemExpansion out;
    const QJsonValue blocks = json.value(QStringLiteral("blocks"));
    if (!blocks.isArray())
        return out;
    for (const QJsonValue &item : blocks.toArray()) {
        if (!item.isObject())
            continue;
        // Null results must stay out of the list, since toJson calls through every pointer without
        // a test.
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
    // The members are pointers, so a default comparison would compare addresses and two equal
    // expansions parsed separately would differ. Both sides are serialized in full on each call,
    // and the comparison of whole preview items relies on this. A block member that its toJson
    // leaves out would not count as a difference.
    return toJson() == other.toJson();
}

HomeWidgetPreviewItem HomeWidgetPreviewItem::fromJson(const QJsonObject &json)
{
    return record::read<HomeWidgetPreviewItem>(json, kPreviewItemFields);
}

OrderedJson HomeWidgetPreviewItem::toJson() const
{
    return record::write(*this, kPreviewItemFields);
}
