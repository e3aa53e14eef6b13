/*
 * Converts chat messages between JSON and Message, and derives changed copies and the chat role
 * from them. One field table drives both reading and writing, so a key and its member are paired
 * in one place. The readers above the table handle fields whose value may come from more than one
 * key or needs a fallback.
 */
#include "models/message.h"

#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/record_changes.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"

#include <QJsonArray>

namespace {

// A message without a date gets the current time. createdAt and updatedAt each take their own
// reading of the clock, so two missing dates need not be equal.
QDateTime dateOrNow(const QJsonObject &json, const QString &key)
{
    return json::optDateTime(json, key).value_or(QDateTime::currentDateTime());
}

MessageDirection readDirection(const QJsonObject &json, const QString &key)
{
    // A direction that is present settles the matter: an unknown word gives OUTBOUND and "role" is
    // not consulted.
    if (const std::optional<QString> direction = json::optString(json, key))
        return messageDirectionFromWire(*direction).value_or(MessageDirection::OUTBOUND);
    const QJsonValue role = json.value(QStringLiteral("role"));
    // Without a direction, a missing or null role counts as the user's own message. Any other
    // value, even one that is not text, gives INBOUND.
    if (role.isUndefined() || role.isNull() || role == QJsonValue(QStringLiteral("user")))
        return MessageDirection::OUTBOUND;
    return MessageDirection::INBOUND;
}

// A top-level "artifacts" list wins over the one inside "metadata"; only its
// object items are kept.
std::optional<QJsonObject> readMetadata(const QJsonObject &json, const QString &key)
{
    std::optional<QJsonObject> metadata = json::optObject(json, key);
    const QJsonValue artifacts = json.value(QStringLiteral("artifacts"));
    // An absent or empty top-level list leaves the metadata untouched, including any artifacts
    // inside it.
    if (!artifacts.isArray() || artifacts.toArray().isEmpty())
        return metadata;
    // Without metadata the result is a new object that holds only the artifacts.
    QJsonObject merged = metadata.value_or(QJsonObject());
    QJsonArray objects;
    for (const QJsonValue &item : artifacts.toArray()) {
        if (item.isObject())
            objects.append(item);
    }
    // This replaces the inner list even when no item was an object: a top-level [1, 2] leaves an
    // empty "artifacts".
    merged.insert(QStringLiteral("artifacts"), objects);
    return merged;
}

bool hasNonBlank(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// Segments' reasoning texts joined as they came (leading spaces matter to
// the reasoning box); otherwise the top-level "reasoning" text. Merging the
// top-level artifacts touches no segment, so the metadata as sent will do.
std::optional<QString> readReasoning(const QJsonObject &json, const QString &key)
{
    const std::optional<QJsonObject> metadata = json::optObject(json, QStringLiteral("metadata"));
    if (metadata) {
        const QJsonValue segments = metadata->value(QStringLiteral("thinkingSegments"));
        QStringList texts;
        if (segments.isArray()) {
            for (const QJsonValue &segment : segments.toArray()) {
                // toObject() gives an empty object for a segment that is not one, so such a
                // segment is skipped instead of failing.
                const QJsonValue reasoning = segment.toObject().value(QStringLiteral("reasoning"));
                if (reasoning.isString() && hasNonBlank(reasoning.toString()))
                    texts.append(reasoning.toString());
            }
        }
        // Blank texts were dropped but the others were not trimmed: " a", "  " and "b" give " a",
        // an empty line and "b".
        if (!texts.isEmpty())
            return texts.join(QStringLiteral("\n\n"));
    }
    // A top-level value that is not text is treated as absent.
    const QJsonValue reasoning = json.value(key);
    if (reasoning.isString())
        return reasoning.toString();
    return std::nullopt;
}

// The text of "type" wins; both keys are checked for their type.
std::optional<QString> readMessageType(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> typeText = json::optString(json, QStringLiteral("type"));
    const std::optional<QString> own = json::optString(json, key);
    return typeText ? typeText : own;
}

// From the metadata as sent, before any top-level artifacts are merged in.
std::optional<QString> readInterruptId(const QJsonObject &json, const QString &key)
{
    // The key is looked up inside the metadata, not at the top level of the message.
    if (const std::optional<QJsonObject> raw = json::optObject(json, QStringLiteral("metadata")))
        return json::optString(*raw, key);
    return std::nullopt;
}

// The field table takes its writers as template arguments; E selects the toWire overload for the
// enum.
template<typename E> QJsonValue writeWord(E value)
{
    return toWire(value);
}

QJsonValue writeDate(const QDateTime &time)
{
    return formatRecordDate(time);
}

// Each reader gets the whole message object along with its key, which lets readDirection look at
// "role" and readMessageType at "type". The "type" key therefore feeds two members: the parsed
// type and, as raw text, messageType.
constexpr std::tuple kMessageFields {
    record::field<json::optString>("id", &Message::id),
    record::field<json::optString>("conversationId", &Message::conversationId),
    record::field<json::optString>("content", &Message::content),
    record::field<record::wordField<messageTypeFromWire>, writeWord<MessageType>>("type", &Message::type),
    record::field<readDirection, writeWord<MessageDirection>>("direction", &Message::direction),
    record::field<readMetadata>("metadata", &Message::metadata),
    record::field<record::wordField<statusFromWire>, writeWord<Status>>("status", &Message::status),
    record::field<dateOrNow, writeDate>("createdAt", &Message::createdAt),
    record::field<dateOrNow, writeDate>("updatedAt", &Message::updatedAt),
    record::field<readMessageType>("messageType", &Message::messageType),
    record::field<readInterruptId>("interruptId", &Message::interruptId),
    record::field<readReasoning>("reasoning", &Message::reasoning, record::Emit::unlessNull),
    record::field<record::checkedRecords<Attachment>>("attachments", &Message::attachments, record::Emit::unlessNull),
    record::field<json::optString>("sentBy", &Message::sentBy, record::Emit::unlessNull),
    record::field<json::optString>("senderName", &Message::senderName, record::Emit::unlessNull),
};

} // namespace

Message Message::fromJson(const QJsonObject &json)
{
    return record::read<Message>(json, kMessageFields);
}

QJsonObject Message::toJson() const
{
    return record::writeQt(*this, kMessageFields);
}

Message Message::copyWith(const Changes &changes) const
{
    // Pairs each member of Changes with the message member it replaces. Fields without a row, such
    // as direction, createdAt and attachments, cannot be changed this way.
    static constexpr std::tuple kMessageChanges {
        record::change(&Changes::content, &Message::content),
        record::change(&Changes::conversationId, &Message::conversationId),
        record::change(&Changes::id, &Message::id),
        record::change(&Changes::interruptId, &Message::interruptId),
        record::change(&Changes::messageType, &Message::messageType),
        record::change(&Changes::metadata, &Message::metadata),
        record::change(&Changes::reasoning, &Message::reasoning),
        record::change(&Changes::status, &Message::status),
        record::change(&Changes::updatedAt, &Message::updatedAt),
    };
    return record::copyWith(*this, changes, kMessageChanges);
}

// A text role in the metadata wins over the direction and is returned as it stands, so an INBOUND
// message whose metadata says "user" has the role "user". Without one, OUTBOUND maps to "user" and
// everything else to "assistant".
QString Message::role() const
{
    if (metadata) {
        const QJsonValue role = metadata->value(QStringLiteral("role"));
        if (role.isString())
            return role.toString();
    }
    // A "role" that is not text is ignored: the chat engine only ever stores
    // "user" or "assistant" there.
    return direction == MessageDirection::OUTBOUND ? QStringLiteral("user") : QStringLiteral("assistant");
}
