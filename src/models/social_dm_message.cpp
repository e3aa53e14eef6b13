/*
 * Reads direct messages and inbox threads from JSON in two manners. Messages are read leniently: a
 * value of the wrong kind leaves its field empty or unset, and entries that are not objects are
 * skipped. Threads are read strictly, and an exception from one thread ends the reading of the
 * whole page. Each thread also stores the ids its caller passes in, which later decide who the
 * other person is, and with that the recipient id and display name.
 */
#include "models/social_dm_message.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"

#include <QJsonArray>

namespace {
// Only strings and numbers have a text here; a boolean, null, object, list or missing key gives an
// empty string instead of an error.
QString textOf(const QJsonValue &value)
{
    if (value.isString() || value.isDouble())
        return json::textForm(value);
    return {};
}
} // namespace

SocialParticipant SocialParticipant::fromJson(const QJsonObject &json)
{
    SocialParticipant participant;
    participant.id = textOf(json.value(QStringLiteral("id")));
    // The default "Unknown" survives only when neither key is found. If the key found holds, say,
    // a boolean, the name becomes empty and the other key is not tried.
    if (const std::optional<QString> key = json::firstPresentKey(json, { "name", "username" }))
        participant.name = textOf(json.value(*key));
    return participant;
}

QJsonObject SocialParticipant::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name } };
}

// The text is parsed anew on each call, so a message with an unreadable time can give a different
// answer from one call to the next.
QDateTime SocialDMMessage::createdAt() const
{
    const std::optional<QDateTime> parsed = parseIso8601(createdTime);
    return parsed ? *parsed : QDateTime::currentDateTime();
}

SocialDMMessage SocialDMMessage::fromJson(const QJsonObject &json)
{
    SocialDMMessage message;
    message.id = textOf(json.value(QStringLiteral("id")));
    // A missing or non-text body stays unset, and toJson then leaves the key out; an empty string
    // is kept as a body.
    if (json.value(QStringLiteral("message")).isString())
        message.message = json.value(QStringLiteral("message")).toString();
    message.createdTime = textOf(json.value(QStringLiteral("created_time")));
    if (json.value(QStringLiteral("from")).isObject())
        message.from = SocialParticipant::fromJson(json.value(QStringLiteral("from")).toObject());
    message.unsupported = json.value(QStringLiteral("unsupported")) == QJsonValue(true);
    return message;
}

QJsonObject SocialDMMessage::toJson() const
{
    QJsonObject json { { QStringLiteral("id"), id }, { QStringLiteral("created_time"), createdTime } };
    if (message)
        json.insert(QStringLiteral("message"), *message);
    if (from)
        json.insert(QStringLiteral("from"), from->toJson());
    // False is not written, which loses nothing: fromJson reads a missing key as false.
    if (unsupported)
        json.insert(QStringLiteral("unsupported"), true);
    return json;
}

SocialMessagesResponse SocialMessagesResponse::fromJson(const QJsonObject &json)
{
    SocialMessagesResponse page;
    // toArray() gives an empty list when "data" is missing or no list, so such a reply reads as an
    // empty page.
    for (const QJsonValue &entry : json.value(QStringLiteral("data")).toArray())
        if (entry.isObject())
            page.data.append(SocialDMMessage::fromJson(entry.toObject()));
    return page;
}

namespace {
// The paging cursor is checked and not kept: no page offers a next one.
void checkDirectMessagePaging(const QJsonObject &json)
{
    const std::optional<QJsonObject> paging = json::optObject(json, QStringLiteral("paging"));
    if (!paging)
        return;
    if (const std::optional<QJsonObject> cursors = json::optObject(*paging, QStringLiteral("cursors")))
        jsonrules::checkText(*cursors, QStringLiteral("after"));
}
} // namespace

// "message_count" is read for its check alone and the value is dropped. The last three fields come
// from the arguments, not from the JSON.
SocialConversation SocialConversation::fromJson(const QJsonObject &json, const QString &pageId, const QString &platform,
    const std::optional<QString> &sourceIgAccountId)
{
    SocialConversation thread;
    thread.id = json::string(json, QStringLiteral("id"));
    thread.snippet = json::optString(json, QStringLiteral("snippet"));
    thread.updatedTime = json::optString(json, QStringLiteral("updated_time"));
    thread.unreadCount = json::integer(json, QStringLiteral("unread_count"));
    (void)json::optInt(json, QStringLiteral("message_count"));
    if (const std::optional<QJsonObject> participants = json::optObject(json, QStringLiteral("participants"))) {
        // An absent list is accepted as no participants, but an entry in it that is not an object
        // fails the thread. Inside an entry the lenient rules of SocialParticipant apply.
        for (const QJsonValue &item : json::optArray(*participants, QStringLiteral("data")).value_or(QJsonArray())) {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("a participant is not an object"));
            thread.participants.append(SocialParticipant::fromJson(item.toObject()));
        }
    }
    thread.pageId = pageId;
    thread.platform = platform;
    thread.sourceIgAccountId = sourceIgAccountId;
    return thread;
}

// The pointer aims into participants, so it holds only while this thread exists and the list is
// unchanged.
const SocialParticipant *SocialConversation::otherParticipant() const
{
    if (participants.isEmpty())
        return nullptr;
    // With pageId "P1" and participants "P1" and "U7", the loop passes over "P1" and returns "U7".
    // If every participant is one of the user's own, the loop ends without a match and the first
    // is returned. A lone participant is returned without comparing ids.
    if (participants.size() >= 2) {
        for (const SocialParticipant &participant : participants) {
            const bool own = participant.id == pageId || (sourceIgAccountId && participant.id == *sourceIgAccountId);
            if (!own)
                return &participant;
        }
    }
    return &participants.first();
}

// None means a thread without participants. The id inside may still be empty, when the participant
// came without a usable one.
std::optional<QString> SocialConversation::recipientId() const
{
    const SocialParticipant *other = otherParticipant();
    return other ? std::optional<QString>(other->id) : std::nullopt;
}

QString SocialConversation::displayName() const
{
    const SocialParticipant *other = otherParticipant();
    return other ? other->name : QStringLiteral("Unknown");
}

SocialConversationsResponse SocialConversationsResponse::fromJson(const QJsonObject &json, const QString &pageId,
    const QString &platform, const std::optional<QString> &sourceIgAccountId)
{
    SocialConversationsResponse page;
    for (const QJsonValue &item : json::optArray(json, QStringLiteral("data")).value_or(QJsonArray())) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("a thread is not an object"));
        page.data.append(SocialConversation::fromJson(item.toObject(), pageId, platform, sourceIgAccountId));
    }
    // This runs after the threads are read, so an exception from the check discards them as well.
    checkDirectMessagePaging(json);
    return page;
}
