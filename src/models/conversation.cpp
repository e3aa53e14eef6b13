/*
 * Converts a conversation between its JSON record and the Conversation struct, and derives two
 * views from its free-form metadata. One table, kConversationFields, drives both directions, so a
 * row added there is read by fromJson and written by toJson. The screen snapshot and the setup
 * context are not stored: each getter call parses them again from metadata. screenSnapshot also
 * uses snapshotEnvelopeOrders, which no row of the table fills, so it has to be set after fromJson
 * and before the snapshot is asked for.
 */
#include "models/conversation.h"

#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"

#include <QJsonArray>

namespace {

// The fallback reads the clock for each field, so a record with neither date can get createdAt and
// updatedAt a moment apart, and two parses of it do not compare equal.
QDateTime dateOrNow(const QJsonObject &json, const QString &key)
{
    return json::optDateTime(json, key).value_or(QDateTime::currentDateTime());
}

// Empty text counts as absent, but text made of spaces is kept.
std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

// Unlike the json::optString rows, a value of another type gives none here instead of failing the
// conversation. Empty text is kept.
std::optional<QString> textOnly(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

std::optional<QString> draftText(const QJsonObject &json, const QString &key)
{
    return textOnly(json.value(key));
}

// Gives the field table a writer with one concrete signature for this enum.
QString writeConversationSource(ConversationSource source)
{
    return toWire(source);
}

QString writeConversationStatus(Status status)
{
    return toWire(status);
}

// A non-list is a shape error, and so is any item that is not an object.
std::optional<QList<Message>> readConversationMessages(const QJsonObject &json, const QString &key)
{
    const std::optional<QJsonArray> list = json::optArray(json, key);
    if (!list)
        return std::nullopt;
    QList<Message> messages;
    messages.reserve(list->size());
    for (const QJsonValueConstRef item : *list) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("\"messages\" holds an item that is not an object"));
        // Nothing is caught here, so one message that fails to parse rejects the whole
        // conversation rather than leaving a gap in the page.
        messages.append(Message::fromJson(item.toObject()));
    }
    return messages;
}

// A non-list is no artifacts, but an item that is not an object is a shape error.
std::optional<QList<BoundArtifact>> readOpenArtifacts(const QJsonObject &json, const QString &key)
{
    const QJsonValue open = json.value(key);
    if (!open.isArray())
        return std::nullopt;
    QList<BoundArtifact> artifacts;
    // The loop items are references into this array, so it has to outlive the loop.
    const QJsonArray list = open.toArray();
    for (const QJsonValueConstRef item : list) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("\"openArtifacts\" holds an item that is not an object"));
        artifacts.append(BoundArtifact::fromJson(item.toObject()));
    }
    return artifacts;
}

// The unlessNull rows leave their key out when the member is none. openArtifacts is a plain list
// with no separate "none", so its row leaves the key out when the list is empty.
constexpr std::tuple kConversationFields {
    record::field<json::optString>("id", &Conversation::id),
    record::field<json::optString>("userId", &Conversation::userId),
    record::field<json::optString>("title", &Conversation::title),
    record::field<record::wordField<conversationSourceFromWire>, writeConversationSource>(
        "source", &Conversation::source),
    record::field<json::optString>("sourceUrl", &Conversation::sourceUrl),
    record::field<json::optString>("sourceId", &Conversation::sourceId),
    record::field<record::wordField<statusFromWire>, writeConversationStatus>("status", &Conversation::status),
    record::field<dateOrNow, formatRecordDate>("createdAt", &Conversation::createdAt),
    record::field<dateOrNow, formatRecordDate>("updatedAt", &Conversation::updatedAt),
    record::field<readConversationMessages>("messages", &Conversation::messages),
    record::field<json::optInt>("totalMessages", &Conversation::totalMessages, record::Emit::unlessNull),
    record::field<json::optInt>("page", &Conversation::page, record::Emit::unlessNull),
    record::field<json::optInt>("limit", &Conversation::limit, record::Emit::unlessNull),
    record::field<readOpenArtifacts>("openArtifacts", &Conversation::openArtifacts, record::Emit::unlessNullOrEmpty),
    record::field<jsonrules::objectIfObject>("metadata", &Conversation::metadata, record::Emit::unlessNull),
    record::field<draftText>("draftEntityType", &Conversation::draftEntityType, record::Emit::unlessNull),
    record::field<draftText>("draftEntityId", &Conversation::draftEntityId, record::Emit::unlessNull),
};

} // namespace

SetupSessionContext SetupSessionContext::fromMetadata(const QJsonObject &metadata)
{
    SetupSessionContext context;
    // A missing kind keeps the default "strategy", while an empty text replaces it and makes
    // kindLabel answer "Setup". setupSessionContext turns an empty kind away before it gets here.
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
    // Only the first letter changes: "yearPlan" becomes "YearPlan", and a one-letter kind works
    // because mid(1) is then empty.
    return kind.left(1).toUpper() + kind.mid(1);
}

Conversation Conversation::fromJson(const QJsonObject &json)
{
    return record::read<Conversation>(json, kConversationFields);
}

QJsonObject Conversation::toJson() const
{
    return record::writeQt(*this, kConversationFields);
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
        // Modules and key orders are paired by position and the shorter list ends the loop. With
        // three modules and two orders, the third module keeps whatever ScreenSnapshot::fromJson
        // gave it.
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
    // A conversation qualifies by its source, or by a draft of type "strategy" that has an id. The
    // id is only tested for being set, so an empty one qualifies too.
    const bool setupSession = source == ConversationSource::SETUP_SESSION
        || (draftEntityType == QLatin1String("strategy") && draftEntityId);
    // The test of metadata has to stay before the lookup of "kind", which dereferences it. As a
    // non-empty kind is demanded here, the default kind of SetupSessionContext does not show up
    // through this getter.
    if (!setupSession || !metadata || !nonEmptyText(metadata->value(QStringLiteral("kind"))))
        return std::nullopt;
    return SetupSessionContext::fromMetadata(*metadata);
}
