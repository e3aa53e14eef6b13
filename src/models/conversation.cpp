#include "models/conversation.h"

#include "models/record_dates.h"
#include "utils/json_reader.h"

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

std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

std::optional<QString> textOnly(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

} // namespace

SetupSessionContext SetupSessionContext::fromMetadata(const QJsonObject &metadata)
{
    SetupSessionContext context;
    if (const QJsonValue kind = metadata.value(QStringLiteral("kind")); kind.isString())
        context.kind = kind.toString();
    context.originHint = nonEmptyText(metadata.value(QStringLiteral("originHint")));
    const QJsonObject inner = metadata.value(QStringLiteral("context")).toObject();
    context.goalName = nonEmptyText(inner.value(QStringLiteral("goalName")));
    context.existingStrategyName = nonEmptyText(inner.value(QStringLiteral("existingStrategyName")));
    return context;
}

QString SetupSessionContext::kindLabel() const
{
    if (kind.isEmpty())
        return QStringLiteral("Setup");
    return kind.left(1).toUpper() + kind.mid(1);
}

Conversation Conversation::fromJson(const QJsonObject &json)
{
    Conversation c;
    c.id = json::string(json, QStringLiteral("id"));
    c.userId = json::string(json, QStringLiteral("userId"));
    c.title = json::string(json, QStringLiteral("title"));
    c.source = conversationSourceFromWire(json::optString(json, QStringLiteral("source")))
                   .value_or(ConversationSource::OTHERS);
    c.sourceUrl = json::optString(json, QStringLiteral("sourceUrl"));
    c.sourceId = json::optString(json, QStringLiteral("sourceId"));
    c.status = statusFromWire(json::optString(json, QStringLiteral("status"))).value_or(Status::ACTIVE);
    c.createdAt = dateOrNow(json, QStringLiteral("createdAt"));
    c.updatedAt = dateOrNow(json, QStringLiteral("updatedAt"));
    if (const std::optional<QJsonArray> list = json::optArray(json, QStringLiteral("messages"))) {
        QList<Message> messages;
        messages.reserve(list->size());
        for (const QJsonValue &item : *list) {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("\"messages\" holds an item that is not an object"));
            messages.append(Message::fromJson(item.toObject()));
        }
        c.messages = std::move(messages);
    }
    c.totalMessages = json::optInt(json, QStringLiteral("totalMessages"));
    c.page = json::optInt(json, QStringLiteral("page"));
    c.limit = json::optInt(json, QStringLiteral("limit"));
    if (const QJsonValue open = json.value(QStringLiteral("openArtifacts")); open.isArray()) {
        for (const QJsonValue &item : open.toArray()) {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("\"openArtifacts\" holds an item that is not an object"));
            c.openArtifacts.append(BoundArtifact::fromJson(item.toObject()));
        }
    }
    if (const QJsonValue metadata = json.value(QStringLiteral("metadata")); metadata.isObject())
        c.metadata = metadata.toObject();
    c.draftEntityType = textOnly(json.value(QStringLiteral("draftEntityType")));
    c.draftEntityId = textOnly(json.value(QStringLiteral("draftEntityId")));
    return c;
}

QJsonObject Conversation::toJson() const
{
    QJsonValue messageList(QJsonValue::Null);
    if (messages) {
        QJsonArray list;
        for (const Message &message : *messages)
            list.append(message.toJson());
        messageList = list;
    }
    QJsonObject json {
        { QStringLiteral("id"), id },
        { QStringLiteral("userId"), userId },
        { QStringLiteral("title"), title },
        { QStringLiteral("source"), toWire(source) },
        { QStringLiteral("sourceUrl"), orNull(sourceUrl) },
        { QStringLiteral("sourceId"), orNull(sourceId) },
        { QStringLiteral("status"), toWire(status) },
        { QStringLiteral("createdAt"), formatRecordDate(createdAt) },
        { QStringLiteral("updatedAt"), formatRecordDate(updatedAt) },
        { QStringLiteral("messages"), messageList },
    };
    if (totalMessages)
        json.insert(QStringLiteral("totalMessages"), *totalMessages);
    if (page)
        json.insert(QStringLiteral("page"), *page);
    if (limit)
        json.insert(QStringLiteral("limit"), *limit);
    if (!openArtifacts.isEmpty()) {
        QJsonArray list;
        for (const BoundArtifact &artifact : openArtifacts)
            list.append(artifact.toJson());
        json.insert(QStringLiteral("openArtifacts"), list);
    }
    if (metadata)
        json.insert(QStringLiteral("metadata"), *metadata);
    if (draftEntityType)
        json.insert(QStringLiteral("draftEntityType"), *draftEntityType);
    if (draftEntityId)
        json.insert(QStringLiteral("draftEntityId"), *draftEntityId);
    return json;
}

std::optional<ScreenSnapshot> Conversation::screenSnapshot() const
{
    if (!metadata)
        return std::nullopt;
    const QJsonValue snapshot = metadata->value(QStringLiteral("screenSnapshot"));
    if (!snapshot.isObject())
        return std::nullopt;
    try {
        ScreenSnapshot read = ScreenSnapshot::fromJson(snapshot.toObject());
        for (qsizetype i = 0; i < read.modules.size() && i < snapshotEnvelopeOrders.size(); ++i)
            read.modules[i].envelopeOrder = snapshotEnvelopeOrders.at(i);
        return read;
    } catch (const JsonShapeError &) {
        // The conversation itself parsed; a malformed snapshot only hides the
        // accordion instead of escaping from a getter into the event loop.
        return std::nullopt;
    }
}

std::optional<SetupSessionContext> Conversation::setupSessionContext() const
{
    const bool setupSession = source == ConversationSource::SETUP_SESSION
        || (draftEntityType == QLatin1String("strategy") && draftEntityId);
    if (!setupSession || !metadata || !nonEmptyText(metadata->value(QStringLiteral("kind"))))
        return std::nullopt;
    return SetupSessionContext::fromMetadata(*metadata);
}
