#include "models/message.h"

#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/record_changes.h"

#include <QJsonArray>

namespace {

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QDateTime dateOrNow(const QJsonObject &json, const QString &key)
{
    return json::optDateTime(json, key).value_or(QDateTime::currentDateTime());
}

MessageDirection readDirection(const QJsonObject &json)
{
    if (const std::optional<QString> direction = json::optString(json, QStringLiteral("direction")))
        return messageDirectionFromWire(*direction).value_or(MessageDirection::OUTBOUND);
    const QJsonValue role = json.value(QStringLiteral("role"));
    if (role.isUndefined() || role.isNull() || role == QJsonValue(QStringLiteral("user")))
        return MessageDirection::OUTBOUND;
    return MessageDirection::INBOUND;
}

// A top-level "artifacts" list wins over the one inside "metadata"; only its
// object items are kept.
std::optional<QJsonObject> readMetadata(const QJsonObject &json)
{
    std::optional<QJsonObject> metadata = json::optObject(json, QStringLiteral("metadata"));
    const QJsonValue artifacts = json.value(QStringLiteral("artifacts"));
    if (!artifacts.isArray() || artifacts.toArray().isEmpty())
        return metadata;
    QJsonObject merged = metadata.value_or(QJsonObject());
    QJsonArray objects;
    for (const QJsonValue &item : artifacts.toArray()) {
        if (item.isObject())
            objects.append(item);
    }
    merged.insert(QStringLiteral("artifacts"), objects);
    return merged;
}

bool hasNonBlank(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// Segments' reasoning texts joined as they came (leading spaces matter to
// the reasoning box); otherwise the top-level "reasoning" text.
std::optional<QString> readReasoning(const QJsonObject &json, const std::optional<QJsonObject> &metadata)
{
    if (metadata) {
        const QJsonValue segments = metadata->value(QStringLiteral("thinkingSegments"));
        QStringList texts;
        if (segments.isArray()) {
            for (const QJsonValue &segment : segments.toArray()) {
                const QJsonValue reasoning = segment.toObject().value(QStringLiteral("reasoning"));
                if (reasoning.isString() && hasNonBlank(reasoning.toString()))
                    texts.append(reasoning.toString());
            }
        }
        if (!texts.isEmpty())
            return texts.join(QStringLiteral("\n\n"));
    }
    const QJsonValue reasoning = json.value(QStringLiteral("reasoning"));
    if (reasoning.isString())
        return reasoning.toString();
    return std::nullopt;
}

} // namespace

Message Message::fromJson(const QJsonObject &json)
{
    Message m;
    m.id = json::string(json, QStringLiteral("id"));
    m.conversationId = json::string(json, QStringLiteral("conversationId"));
    m.content = json::string(json, QStringLiteral("content"));
    const std::optional<QString> typeText = json::optString(json, QStringLiteral("type"));
    m.type = messageTypeFromWire(typeText).value_or(MessageType::TEXT);
    m.direction = readDirection(json);
    m.metadata = readMetadata(json);
    m.status = statusFromWire(json::optString(json, QStringLiteral("status"))).value_or(Status::ACTIVE);
    m.createdAt = dateOrNow(json, QStringLiteral("createdAt"));
    m.updatedAt = dateOrNow(json, QStringLiteral("updatedAt"));
    const std::optional<QString> messageTypeKey = json::optString(json, QStringLiteral("messageType"));
    m.messageType = typeText ? typeText : messageTypeKey;
    if (const std::optional<QJsonObject> raw = json::optObject(json, QStringLiteral("metadata")))
        m.interruptId = json::optString(*raw, QStringLiteral("interruptId"));
    m.reasoning = readReasoning(json, m.metadata);
    if (const std::optional<QJsonArray> list = json::optArray(json, QStringLiteral("attachments"))) {
        QList<Attachment> attachments;
        attachments.reserve(list->size());
        for (const QJsonValue &item : *list) {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("\"attachments\" holds an item that is not an object"));
            attachments.append(Attachment::fromJson(item.toObject()));
        }
        m.attachments = std::move(attachments);
    }
    m.sentBy = json::optString(json, QStringLiteral("sentBy"));
    m.senderName = json::optString(json, QStringLiteral("senderName"));
    return m;
}

QJsonObject Message::toJson() const
{
    QJsonObject json {
        { QStringLiteral("id"), id },
        { QStringLiteral("conversationId"), conversationId },
        { QStringLiteral("content"), content },
        { QStringLiteral("type"), toWire(type) },
        { QStringLiteral("direction"), toWire(direction) },
        { QStringLiteral("metadata"), metadata ? QJsonValue(*metadata) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("status"), toWire(status) },
        { QStringLiteral("createdAt"), formatRecordDate(createdAt) },
        { QStringLiteral("updatedAt"), formatRecordDate(updatedAt) },
        { QStringLiteral("messageType"), orNull(messageType) },
        { QStringLiteral("interruptId"), orNull(interruptId) },
    };
    if (reasoning)
        json.insert(QStringLiteral("reasoning"), *reasoning);
    if (attachments) {
        QJsonArray list;
        for (const Attachment &attachment : *attachments)
            list.append(attachment.toJson());
        json.insert(QStringLiteral("attachments"), list);
    }
    if (sentBy)
        json.insert(QStringLiteral("sentBy"), *sentBy);
    if (senderName)
        json.insert(QStringLiteral("senderName"), *senderName);
    return json;
}

Message Message::copyWith(const Changes &changes) const
{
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
