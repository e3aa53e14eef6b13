/*
 * Turns notification JSON into records and back, and maps the service's type words to the enum.
 * One table of types feeds the word lookup, the wire name and the list of all types, so a new type
 * needs its row there to be known to all three. Reading accepts several older or alternative keys
 * for the time and the read state, while writing uses a single key for each.
 */
#include "models/notification_model.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QHash>
#include <nlohmann/json.hpp>

namespace {
struct TypeWords
{
    NotificationType type;
    const char *name;
    std::initializer_list<const char *> aliases;
};

// One row per type. Names and aliases must be upper case, because the lookup upper-cases the
// incoming word before it searches. The row order is also the order allNotificationTypes()
// returns, so keep it in step with the enum.
const TypeWords kTypes[] = {
    { NotificationType::NEW_TWEET, "NEW_TWEET", { "TWEET" } },
    { NotificationType::NEW_NEWS, "NEW_NEWS", { "NEWS" } },
    { NotificationType::CONTENT_READY, "CONTENT_READY", { "DIGEST_READY" } },
    { NotificationType::RESPONSE_SUGGESTION, "RESPONSE_SUGGESTION", {} },
    { NotificationType::ONBOARDING, "ONBOARDING", {} },
    { NotificationType::ACCOUNT, "ACCOUNT", {} },
    { NotificationType::NEW_CONVERSATION, "NEW_CONVERSATION", { "CONVERSATION" } },
    { NotificationType::NEW_REEL, "NEW_REEL", { "REEL" } },
    { NotificationType::NEW_YOUTUBE_VIDEO, "NEW_YOUTUBE_VIDEO", { "YOUTUBE" } },
    { NotificationType::NEW_FACEBOOK_POST, "NEW_FACEBOOK_POST", { "FACEBOOK" } },
    { NotificationType::NEW_INSTAGRAM_POST, "NEW_INSTAGRAM_POST", { "INSTAGRAM" } },
    { NotificationType::NEW_REDDIT_POST, "NEW_REDDIT_POST", { "REDDIT" } },
    { NotificationType::NEW_LINKEDIN_POST, "NEW_LINKEDIN_POST", { "LINKEDIN" } },
    { NotificationType::PENDING_APPROVAL, "PENDING_APPROVAL", { "PENDING-APPROVAL", "PENDING_APPROVAL_NOTIFICATION" } },
    { NotificationType::CONTENT_PROPOSAL_READY, "CONTENT_PROPOSAL_READY", { "CONTENT_PROPOSAL" } },
    { NotificationType::CONTACT_SPECIAL_DAY, "CONTACT_SPECIAL_DAY", { "CONTACT_SPECIAL_DAY_REMINDER", "SPECIAL_DAY" } },
    { NotificationType::BROADCAST_COMPLETE, "BROADCAST_COMPLETE", { "BROADCAST_COMPLETION" } },
    { NotificationType::ENGAGEMENT_ALERT, "ENGAGEMENT_ALERT", { "ENGAGEMENT" } },
    { NotificationType::INCOMING_DM, "INCOMING_DM", { "DM", "DIRECT_MESSAGE" } },
};

const QHash<QString, NotificationType> &wordTable()
{
    // Built once, on the first call, and shared by later ones. Inserting a word twice keeps the
    // later row, so an alias must not repeat a word of another type.
    static const QHash<QString, NotificationType> table = [] {
        QHash<QString, NotificationType> words;
        for (const TypeWords &entry : kTypes) {
            words.insert(QLatin1String(entry.name), entry.type);
            for (const char *alias : entry.aliases)
                words.insert(QLatin1String(alias), entry.type);
        }
        return words;
    }();
    return table;
}
} // namespace

NotificationType notificationTypeFromString(const std::optional<QString> &word)
{
    if (!word)
        return NotificationType::ACCOUNT;
    // "dm" becomes "DM" and finds INCOMING_DM; " dm" with its space finds nothing and gives
    // ACCOUNT.
    return wordTable().value(word->toUpper(), NotificationType::ACCOUNT);
}

// Gives the row's main name and not an alias, so a type read from "DM" is written as
// "INCOMING_DM".
QString toWire(NotificationType type)
{
    for (const TypeWords &entry : kTypes) {
        if (entry.type == type)
            return QLatin1String(entry.name);
    }
    // Reached only by a value without a row; it matches the default used for unknown words.
    return QStringLiteral("ACCOUNT");
}

QString debugName(NotificationType type)
{
    return QStringLiteral("NotificationType.") + toWire(type);
}

const QList<NotificationType> &allNotificationTypes()
{
    static const QList<NotificationType> all = [] {
        QList<NotificationType> types;
        for (const TypeWords &entry : kTypes)
            types.append(entry.type);
        return types;
    }();
    return all;
}

NotificationModel NotificationModel::fromJson(const QJsonObject &json)
{
    NotificationModel out;
    // Any JSON type is an id. A missing one stays empty instead of becoming
    // the word "null", which would send a mark-read for "/null/read".
    out.id = json::textForm(json.value(QStringLiteral("id")));
    out.title = json::string(json, QStringLiteral("title"));
    out.body = json::string(json, QStringLiteral("body"));
    std::optional<QDateTime> time = json::optDateTime(json, QStringLiteral("timestamp"));
    // Looked at only when "timestamp" gives no date, so "timestamp" wins when both are sent.
    if (!time)
        time = json::optDateTime(json, QStringLiteral("createdAt"));
    // With neither date the time of reading is used, so reading the same JSON twice can give
    // records that compare unequal.
    out.timestamp = time ? *time : QDateTime::currentDateTime();
    std::optional<bool> read = json::optBool(json, QStringLiteral("read"));
    if (!read)
        read = json::optBool(json, QStringLiteral("isRead"));
    // An explicit flag wins over "readAt": with "read" false and a "readAt" present the
    // notification stays unread. Without either flag, the presence of "readAt" alone marks it
    // read.
    out.isRead = read ? *read : !json::isAbsent(json, QStringLiteral("readAt"));
    out.data = json::optObject(json, QStringLiteral("data"));
    return out;
}

OrderedJson NotificationModel::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = ordered_json::text(id);
    out["title"] = ordered_json::text(title);
    out["body"] = ordered_json::text(body);
    // Only a time held as UTC takes the UTC form; every other time spec goes through the local
    // one.
    out["timestamp"] = ordered_json::text(
        timestamp.timeSpec() == Qt::UTC ? formatIso8601Utc(timestamp) : formatIso8601Local(timestamp));
    out["read"] = isRead;
    return out;
}
