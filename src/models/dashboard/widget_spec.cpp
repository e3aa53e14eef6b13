/*
 * Reads, writes and edits the widget spec the assistant proposes, and maps the size and
 * disposition words. One field table drives both fromJson and toJson, with small converters for
 * the keys that need their own rule. An edited copy is made through a second, shorter table that
 * lists what may change.
 */
#include "models/dashboard/widget_spec.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {
constexpr std::array kDispositionWords { WireWord { WidgetProposalDisposition::create, "create" },
    WireWord { WidgetProposalDisposition::update, "update" } };

// A blank shape is no shape: the default one stays.
std::optional<QString> readShapeId(const json::Member &member)
{
    // Only the blank test trims: "  " gives none, but a shape with spaces around it is returned as
    // it came.
    std::optional<QString> shapeId = json::member::optString(member);
    if (shapeId && shapeId->trimmed().isEmpty())
        return std::nullopt;
    return shapeId;
}

// Dereferences without a test, so it relies on the table entry's Emit::unlessNull to skip a spec
// that has no size.
OrderedJson writeSize(const std::optional<WidgetSize> &size)
{
    return ordered_json::text(toWire(*size));
}

// Only a number is an order; "2" as text is no order at all.
std::optional<int> readOrder(const json::Member &member)
{
    return member.isDouble() ? std::optional<int>(jsonrules::truncateToInt(member.toDouble())) : std::nullopt;
}

using record::Emit;
// The three convertedText keys are lenient, so a value of another type there does not reject the
// spec, while "shapeId", "size" and "updatesWidgetId" must be text or null. Size, order and
// updatesWidgetId are left out of the output when unset.
constexpr std::tuple kSpecFields {
    record::field<readShapeId>("shapeId", &WidgetSpec::shapeId),
    record::field<record::convertedText>("subjectId", &WidgetSpec::subjectId),
    record::field<record::convertedText>("synthesisFocus", &WidgetSpec::synthesisFocus),
    record::field<record::convertedText>("actionPolicy", &WidgetSpec::actionPolicy),
    record::field<record::wordField<widgetSizeFromWire>, writeSize>("size", &WidgetSpec::size, Emit::unlessNull),
    record::field<readOrder>("order", &WidgetSpec::order, Emit::unlessNull),
    record::field<json::optString>("updatesWidgetId", &WidgetSpec::updatesWidgetId, Emit::unlessNull),
};
} // namespace

std::optional<WidgetSize> widgetSizeFromWire(const std::optional<QString> &word)
{
    return wire::valueOfLowered(WireEnum<WidgetSize>::words, word);
}

WidgetProposalDisposition widgetProposalDispositionFromWire(const std::optional<QString> &word)
{
    // An absent or unknown word means create, so a proposal counts as an update only when the
    // service says so.
    return wire::valueOfLowered(kDispositionWords, word).value_or(WidgetProposalDisposition::create);
}

QString debugName(WidgetProposalDisposition disposition)
{
    // Gives the type name and the word, as in "WidgetProposalDisposition.update".
    return QStringLiteral("WidgetProposalDisposition.") + wire::wordOf(kDispositionWords, disposition, "create");
}

WidgetSpec WidgetSpec::fromJson(const QJsonObject &json)
{
    return record::read<WidgetSpec>(json, kSpecFields);
}

OrderedJson WidgetSpec::toJson() const
{
    return record::write(*this, kSpecFields);
}

WidgetSpec WidgetSpec::copyWith(const Changes &changes) const
{
    // Only these three members can be edited; shapeId, subjectId, order and updatesWidgetId carry
    // over from this spec.
    static constexpr std::tuple kChanges {
        record::change(&Changes::actionPolicy, &WidgetSpec::actionPolicy),
        record::change(&Changes::size, &WidgetSpec::size),
        record::change(&Changes::synthesisFocus, &WidgetSpec::synthesisFocus),
    };
    return record::copyWith(*this, changes, kChanges);
}
