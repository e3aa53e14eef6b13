/*
 * Reads the queue of pending actions and bulk operators from JSON and writes it back with its keys
 * in a set order. ActionQueue hands each list entry to its record type; ActionItem goes through a
 * field table with the special readers defined here, and its getters then answer from the stored
 * payload and options. The timestamp needs a second step around the table: fromJson fills in the
 * current time when none was readable and records that in sourceTimestampSent, and toJson consults
 * that flag to drop the key again.
 */
#include "models/dashboard/action_queue.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/readable_records.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>

namespace {
const QString kLabel = QStringLiteral("label");
// Shared by readPayload, which checks the key, and messageMode, which reads it, so that both look
// at the same name.
const QString kMessageMode = QStringLiteral("messageMode");

// "coldStart" is the word written; the older "cold-start" still reads.
constexpr std::array kScopeWords { WireWord { BulkOperatorScope::all, "all" },
    WireWord { BulkOperatorScope::sufficientContext, "sufficient-context" } };

constexpr std::tuple kActionOptionFields {
    record::field<json::optString>("channel", &ActionOption::channel),
    record::field<json::optString>("artifactKind", &ActionOption::artifactKind),
    record::field<json::optString>("label", &ActionOption::label),
};

constexpr std::tuple kConnectHintFields {
    record::field<json::optString>("channel", &ActionConnectHint::channel),
    record::field<json::optString>("connectRoute", &ActionConnectHint::connectRoute),
};

constexpr std::tuple kPrimaryActionFields {
    record::field<json::optString>("label", &ActionItemPrimaryAction::label),
    record::field<json::optString>("kind", &ActionItemPrimaryAction::kind),
};
// A timestamp that does not parse counts as none (see sourceTimestampSent).
std::optional<QDateTime> sourceTimestamp(const QJsonObject &json, const QString &key)
{
    // A value that is not text is treated like an absent one, so a bad timestamp does not cost the
    // whole item, unlike a wrong type in a json::optString row.
    const QJsonValue timestamp = json.value(key);
    const std::optional<QDateTime> parsed = timestamp.isString() ? parseIso8601(timestamp.toString()) : std::nullopt;
    // toLocalTime keeps the instant and changes only its zone: 12:00 UTC is held as 14:00 on a
    // machine at UTC+2.
    return parsed ? std::optional<QDateTime>(parsed->toLocalTime()) : std::nullopt;
}

// Writes UTC although the field holds local time, so the text compared by the queue card does not
// depend on the machine's time zone.
OrderedJson writeTimestamp(const QDateTime &time)
{
    return ordered_json::text(formatIso8601Utc(time));
}

OrderedJson writeContextStatus(ActionItemContextStatus status)
{
    return ordered_json::text(toWire(status));
}

// Checked here so that messageMode() never has to fail on a drawn item.
std::optional<QJsonObject> readPayload(const QJsonObject &json, const QString &key)
{
    // A payload that is not an object becomes none and the item survives. An object whose
    // "messageMode" has the wrong type throws, and the queue then skips that item.
    std::optional<QJsonObject> payload = jsonrules::objectIfObject(json, key);
    if (payload)
        jsonrules::checkText(*payload, kMessageMode);
    return payload;
}

// Any other word is no phase.
std::optional<QString> readPhase(const QJsonObject &json, const QString &key)
{
    // A wrong JSON type still throws here; only an unknown word is forgiven. The comparison is
    // case-sensitive, so "Drafted" is no phase.
    std::optional<QString> phase = json::optString(json, key);
    if (phase == QLatin1String("options") || phase == QLatin1String("drafted"))
        return phase;
    return std::nullopt;
}

std::optional<QList<ActionOption>> readOptions(const QJsonObject &json, const QString &key)
{
    // Anything but an array means no options, and chosenOption then finds nothing even when a
    // channel is chosen.
    const QJsonValue options = json.value(key);
    if (!options.isArray())
        return std::nullopt;
    return jsonrules::objectList(options, ActionOption::fromJson);
}

// Optional keys are left out rather than written as null.
constexpr record::Emit kUnlessNull = record::Emit::unlessNull;

// The rows set the key order of toJson, so a new row needs a deliberate place. sourceTimestamp,
// contextStatus and primaryAction are plain members with a default, so they have no null case to
// leave out; the timestamp is removed later by toJson when it was not sent.
constexpr std::tuple kActionItemFields {
    record::field<json::optString>("id", &ActionItem::id),
    record::field<json::optString>("source", &ActionItem::source),
    record::field<sourceTimestamp, writeTimestamp>("sourceTimestamp", &ActionItem::sourceTimestamp),
    record::field<json::optString>("context", &ActionItem::context, kUnlessNull),
    record::field<json::optString>("draft", &ActionItem::draft, kUnlessNull),
    record::field<record::wordField<actionItemContextStatusFromWire>, writeContextStatus>(
        "contextStatus", &ActionItem::contextStatus),
    record::field<jsonrules::objectIfObject>("primaryAction", &ActionItem::primaryAction),
    record::field<readPayload>("payload", &ActionItem::payload, kUnlessNull),
    record::field<readPhase>("phase", &ActionItem::phase, kUnlessNull),
    record::field<jsonrules::optTruncated>("rung", &ActionItem::rung, kUnlessNull),
    record::field<json::optString>("situation", &ActionItem::situation, kUnlessNull),
    record::field<readOptions>("options", &ActionItem::options, kUnlessNull),
    record::field<jsonrules::objectIfObject>("connectHint", &ActionItem::connectHint, kUnlessNull),
    record::field<json::optString>("chosenChannel", &ActionItem::chosenChannel, kUnlessNull),
    record::field<json::optString>("draftSubject", &ActionItem::draftSubject, kUnlessNull),
    record::field<json::optString>("recipientName", &ActionItem::recipientName, kUnlessNull),
    record::field<json::optString>("recipientEmail", &ActionItem::recipientEmail, kUnlessNull),
    record::field<json::optString>("recipientPhone", &ActionItem::recipientPhone, kUnlessNull),
};
} // namespace

ActionItemContextStatus actionItemContextStatusFromWire(const std::optional<QString> &word)
{
    return wire::valueOr(WireEnum<ActionItemContextStatus>::words, word, ActionItemContextStatus::sufficient);
}

BulkOperatorScope bulkOperatorScopeFromWire(const std::optional<QString> &word)
{
    // The fallback is the narrower scope, so a missing or unknown word does not widen an operator
    // to the whole queue.
    return wire::valueOr(kScopeWords, word, BulkOperatorScope::sufficientContext);
}

QString toWire(BulkOperatorScope scope)
{
    // The last argument answers for a scope without an entry in kScopeWords. Both current values
    // have one, so it matters only when a scope is added without its word.
    return wire::wordOf(kScopeWords, scope, "sufficient-context");
}

QString debugName(BulkOperatorScope scope)
{
    // With two scopes one test is enough; a third would be reported as sufficientContext until it
    // gets its own branch.
    return scope == BulkOperatorScope::all ? QStringLiteral("BulkOperatorScope.all")
                                           : QStringLiteral("BulkOperatorScope.sufficientContext");
}

ActionOption ActionOption::fromJson(const QJsonObject &json)
{
    return record::read<ActionOption>(json, kActionOptionFields);
}

OrderedJson ActionOption::toJson() const
{
    return record::write(*this, kActionOptionFields);
}

ActionConnectHint ActionConnectHint::fromJson(const QJsonObject &json)
{
    return record::read<ActionConnectHint>(json, kConnectHintFields);
}

OrderedJson ActionConnectHint::toJson() const
{
    return record::write(*this, kConnectHintFields);
}

ActionItemPrimaryAction ActionItemPrimaryAction::fromJson(const QJsonObject &json)
{
    return record::read<ActionItemPrimaryAction>(json, kPrimaryActionFields);
}

OrderedJson ActionItemPrimaryAction::toJson() const
{
    return record::write(*this, kPrimaryActionFields);
}

ActionItem ActionItem::fromJson(const QJsonObject &json)
{
    ActionItem out = record::read<ActionItem>(json, kActionItemFields);
    // The flag has to be taken before the fallback below, because afterwards the time is valid
    // either way. For a timestamp such as "soon", the reader gives none, the member stays invalid,
    // the flag becomes false and the current time is filled in.
    out.sourceTimestampSent = out.sourceTimestamp.isValid();
    if (!out.sourceTimestampSent)
        out.sourceTimestamp = QDateTime::currentDateTime();
    return out;
}

OrderedJson ActionItem::toJson() const
{
    OrderedJson out = record::write(*this, kActionItemFields);
    // The table has written the key by now, so a time that was only filled in is taken out again.
    // The same JSON without a timestamp, parsed at 10:00 and at 10:05, gives the same text here,
    // while operator== still tells the two items apart by the stored time.
    if (!sourceTimestampSent)
        out.erase("sourceTimestamp");
    return out;
}

std::optional<QString> ActionItem::messageMode() const
{
    if (!payload)
        return std::nullopt;
    const QJsonValue value = payload->value(kMessageMode);
    // The type is tested again because a payload set directly or through copyWith has not passed
    // readPayload.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

bool ActionItem::isVip() const
{
    if (!payload)
        return false;
    const QJsonValue value = payload->value(QStringLiteral("vip"));
    // Only the JSON value true counts; the text "true" or the number 1 gives false.
    return value.isBool() && value.toBool();
}

std::optional<ActionOption> ActionItem::chosenOption() const
{
    if (!chosenChannel || !options)
        return std::nullopt;
    // If two options share a channel, the first one in the list wins.
    for (const ActionOption &option : *options) {
        if (option.channel == *chosenChannel)
            return option;
    }
    return std::nullopt;
}

// Works on a full copy, so fields that Changes does not offer, such as id, source and the
// timestamp with its flag, carry over untouched.
ActionItem ActionItem::copyWith(const Changes &changes) const
{
    ActionItem copy = *this;
    // An unset change means "leave alone", so the fields passed through keep can be replaced here
    // but not reset to none.
    auto keep = [](auto &field, const auto &change) {
        if (change)
            field = change;
    };
    keep(copy.draft, changes.draft);
    keep(copy.phase, changes.phase);
    keep(copy.rung, changes.rung);
    keep(copy.situation, changes.situation);
    keep(copy.options, changes.options);
    keep(copy.connectHint, changes.connectHint);
    keep(copy.chosenChannel, changes.chosenChannel);
    keep(copy.draftSubject, changes.draftSubject);
    keep(copy.recipientName, changes.recipientName);
    keep(copy.recipientEmail, changes.recipientEmail);
    keep(copy.recipientPhone, changes.recipientPhone);
    // Payload bypasses keep on purpose of the contract: leaving it unset clears it, and
    // messageMode and isVip then answer none and false. A caller that wants to keep the payload
    // has to pass the current one along.
    copy.payload = changes.payload;
    return copy;
}

BulkOperator BulkOperator::fromJson(const QJsonObject &json)
{
    BulkOperator out;
    out.id = json::string(json, QStringLiteral("id"));
    out.label = json::string(json, kLabel);
    out.count = jsonrules::truncated(json, QStringLiteral("count"));
    // An unknown word falls back to the default scope, but a value that is not text throws in
    // json::optString, and the queue then skips the operator.
    out.appliesTo = bulkOperatorScopeFromWire(json::optString(json, QStringLiteral("appliesTo")));
    return out;
}

OrderedJson BulkOperator::toJson() const
{
    // Built by hand instead of from a table; the keys come out in the order they are assigned.
    OrderedJson out = OrderedJson::object();
    out["id"] = ordered_json::text(id);
    out["label"] = ordered_json::text(label);
    out["count"] = count;
    out["appliesTo"] = ordered_json::text(toWire(appliesTo));
    return out;
}

ActionQueue ActionQueue::fromJson(const QJsonObject &json)
{
    ActionQueue out;
    // Skipped entries leave no trace: if no item can be read, the queue looks empty, and
    // hasRenderableContent then rests on synthesisOnEmpty alone.
    out.items = record::readableRecords<ActionItem>(json.value(QStringLiteral("items")));
    out.bulkOperators = record::readableRecords<BulkOperator>(json.value(QStringLiteral("bulkOperators")));
    out.synthesisOnEmpty = json::string(json, QStringLiteral("synthesisOnEmpty"));
    return out;
}

OrderedJson ActionQueue::toJson() const
{
    // The trailing underscore keeps this array apart from the member items, which the loop reads.
    OrderedJson items_ = OrderedJson::array();
    for (const ActionItem &item : items)
        items_.push_back(item.toJson());
    OrderedJson operators = OrderedJson::array();
    for (const BulkOperator &op : bulkOperators)
        operators.push_back(op.toJson());
    OrderedJson out = OrderedJson::object();
    out["items"] = std::move(items_);
    out["bulkOperators"] = std::move(operators);
    out["synthesisOnEmpty"] = ordered_json::text(synthesisOnEmpty);
    return out;
}
