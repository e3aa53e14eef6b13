/*
 * Turns a notification's data payload into an in-app location and sends the navigator there,
 * reports notifications as read, and supports the push diagnostics. Routing has two halves:
 * destinationFor only decides, building a NotificationDestination from the payload, and
 * navigateBasedOnNotification acts on it, starting a digest refresh if one is asked for before it
 * moves the router. Requests run as coroutines over a client passed in as a bare pointer, and
 * their failures end in the log or in a result object. Sample payloads carry the same data keys
 * that destinationFor reads.
 */
#include "services/notification_service.h"

#include "platform/core/push_messaging.h"
#include "services/auth/auth_service.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/navigator.h"
#include "services/service_locator.h"
#include "services/storage/preference_store.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/json_reader.h"
#include "utils/path_segment.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace {
// Only lines worth keeping reach the log file; the rest are dropped
// altogether (not even printed).
void logNotification(const QString &message)
{
    // The marker has to appear exactly, case included: "Navigating to chat" is kept, while
    // "navigating to contacts" and "Navigation handling completed" match nothing and are dropped.
    // Rewording a log line can therefore make it appear in or vanish from the log file.
    static const QStringList markers { QStringLiteral("❌"), QStringLiteral("Error"), QStringLiteral("Failed"),
        QStringLiteral("Cannot navigate"), QStringLiteral("Navigating"), QStringLiteral("🧭"), QStringLiteral("🏷️"),
        QStringLiteral("🆔") };
    for (const QString &marker : markers) {
        // One match is enough, and the return keeps a line that holds several markers from being
        // written more than once.
        if (message.contains(marker)) {
            qDebug().noquote() << message;
            FileLogger::log(message);
            return;
        }
    }
}

QString tag(const QString &text)
{
    return QStringLiteral("[NOTIFICATION] ") + text;
}

// The value of a payload key in text form; none when missing or null.
std::optional<QString> textOf(const QJsonObject &data, const char *key)
{
    // Only a missing or null key counts as none. Every other value, an empty text included, comes
    // back as present, so ids bound for a path go through filled instead.
    const QJsonValue value = data.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return json::textForm(value);
}

// Present and usable as one path segment. Payload values come from outside:
// an empty one would only build a broken location, and "." or ".." one that
// steps out of the route it was meant for.
std::optional<QString> filled(const QJsonObject &data, const char *key)
{
    std::optional<QString> text = textOf(data, key);
    // An unusable value is reported just like a missing one, so callers need a single fallback for
    // both.
    if (text && !pathsegment::usable(*text))
        return std::nullopt;
    return text;
}

// Payload values go into locations encoded, so none can add a segment, a
// query or a fragment of its own.
QString seg(const QString &value)
{
    // Percent-encoding leaves only letters, digits and "-._~" as they are, so the result is plain
    // ASCII and Latin-1 loses nothing. "a/b?c" becomes "a%2Fb%3Fc". Dots pass through unchanged,
    // which is why "." and ".." have to be refused earlier, in filled.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// For log lines only: a missing value prints as "null" inside the quotes, so it looks the same as
// the text null.
QString quoted(const std::optional<QString> &value)
{
    return QLatin1Char('"') + value.value_or(QStringLiteral("null")) + QLatin1Char('"');
}

// The id is encoded here, so callers pass it raw; encoding it beforehand would encode it twice. "a
// b" gives "/conversation/a%20b?from=notifications".
QString conversation(const QString &id)
{
    return QStringLiteral("/conversation/") + seg(id) + QStringLiteral("?from=notifications");
}

// Adds the log prefix itself, so callers pass the bare line. Both flags keep their false defaults;
// a caller that needs one sets it on the returned value.
NotificationDestination to(QString location, QString line)
{
    NotificationDestination d;
    d.location = std::move(location);
    d.line = tag(line);
    return d;
}

// The flag makes navigateBasedOnNotification go through navigateToNotificationsPage, which logs
// its own steps, instead of handing the location to the router directly.
NotificationDestination notificationsPage(QString line)
{
    NotificationDestination d = to(QStringLiteral("/notifications"), std::move(line));
    d.notificationsPage = true;
    return d;
}

// The conversation's page; the log line ends with where it goes.
NotificationDestination toConversation(const QString &conversationId, const QString &line)
{
    // Built once and used for both the route and the log, so the logged location is exactly the
    // encoded one the router receives.
    const QString location = conversation(conversationId);
    return to(location, line + location);
}

// The pending action's page; the log line ends with where it goes.
NotificationDestination toPendingAction(const QString &pendingActionId, const QString &line)
{
    const QString location = QStringLiteral("/pending-action/") + seg(pendingActionId);
    return to(location, line + location);
}

// The feed destinations have no page in this client: the user lands on
// their notifications instead of a page that does not exist.
NotificationDestination feed(const std::optional<QString> &conversationId, const QString &emoji, const QString &source)
{
    if (conversationId)
        return toConversation(
            *conversationId, emoji + QStringLiteral(" Navigating to ") + source + QStringLiteral(" conversation: "));
    return notificationsPage(emoji + QStringLiteral(" Navigating to ") + source + QStringLiteral(" feed"));
}
} // namespace

NotificationService &NotificationService::instance()
{
    // Built on the first call and kept until the program exits; the private constructor leaves
    // this as the way to get the service.
    static NotificationService service;
    return service;
}

void NotificationService::initCritical()
{
    // Printed directly because the line holds none of logNotification's markers and would be
    // dropped there. It does not reach the log file.
    qDebug().noquote() << "[NOTIFICATION] ⏭️ initCritical skipped (desktop platform)";
}

void NotificationService::init()
{
    qDebug().noquote() << "[NOTIFICATION] ⏭️ init skipped (desktop platform)";
}

// Reads nothing but the payload and changes no state, so it can be called without a navigator or a
// signed-in user. Carrying out the result, the digest refresh included, is left to the caller.
NotificationDestination NotificationService::destinationFor(const QJsonObject &data)
{
    // "notificationType" wins whenever it is present and not null, and "type" is read only
    // otherwise. With "type" set to "relevance_alert" beside a "notificationType", the broader
    // word is ignored.
    const std::optional<QString> typeWord
        = textOf(data, "notificationType") ? textOf(data, "notificationType") : textOf(data, "type");
    const NotificationType type = notificationTypeFromString(typeWord);
    // All the ids are checked before the switch, so a case sees an unusable id as absent and takes
    // its fallback. A conversationId of ".." on a NEW_CONVERSATION leads to "/chat".
    const std::optional<QString> conversationId = filled(data, "conversationId");
    const std::optional<QString> pendingActionId = filled(data, "pendingActionId");
    const std::optional<QString> pendingActionIds = filled(data, "pendingActionIds");
    const std::optional<QString> digestId = filled(data, "digestId");
    const std::optional<QString> sagaId = filled(data, "sagaId");

    // There is no default label: a value that matches no case leaves the switch and reaches the
    // notifications page at the end. A new enumerator needs its own case here and in sampleKind,
    // or it silently takes the fallback of each.
    switch (type) {
    case NotificationType::NEW_TWEET:
        return feed(conversationId, QStringLiteral("🐦"), QStringLiteral("twitter"));
    case NotificationType::NEW_NEWS:
        return feed(conversationId, QStringLiteral("📰"), QStringLiteral("news"));
    case NotificationType::NEW_REEL:
    case NotificationType::NEW_INSTAGRAM_POST:
        return feed(conversationId, QStringLiteral("📷"), QStringLiteral("instagram"));
    case NotificationType::NEW_YOUTUBE_VIDEO:
        return feed(conversationId, QStringLiteral("📺"), QStringLiteral("youtube"));
    case NotificationType::NEW_FACEBOOK_POST:
        return feed(conversationId, QStringLiteral("📘"), QStringLiteral("facebook"));
    case NotificationType::NEW_REDDIT_POST:
        return feed(conversationId, QStringLiteral("🤖"), QStringLiteral("reddit"));
    case NotificationType::NEW_LINKEDIN_POST:
        return feed(conversationId, QStringLiteral("💼"), QStringLiteral("linkedin"));
    // Both branches fill d first and the flag is set afterwards, because assigning the result of
    // to() would reset it to false. The digest is refreshed whether or not the payload names one.
    case NotificationType::CONTENT_READY: {
        NotificationDestination d;
        if (digestId) {
            const QString location = QStringLiteral("/digest/") + seg(*digestId);
            d = to(location, QStringLiteral("📰 Navigating to digest: ") + location);
        } else {
            d = to(QStringLiteral("/digest/latest"), QStringLiteral("📰 Navigating to latest digest: /digest/latest"));
        }
        d.refreshDigest = true;
        return d;
    }
    // Unlike toConversation, the log line here ends with the raw conversation id and not with the
    // encoded location.
    case NotificationType::RESPONSE_SUGGESTION:
        if (conversationId)
            return to(
                conversation(*conversationId), QStringLiteral("💡 Navigating to conversation ") + *conversationId);
        return to(QStringLiteral("/chat"), QStringLiteral("💡 Navigating to chat"));
    case NotificationType::ONBOARDING:
        return to(QStringLiteral("/onboarding"), QStringLiteral("🚀 Navigating to onboarding"));
    // A conversation id outranks the notifications page even for this type, so an account
    // notification that carries one opens that conversation.
    case NotificationType::ACCOUNT:
        if (conversationId)
            return toConversation(*conversationId,
                QStringLiteral("👤 Unrecognized notification type with conversationId — routing to conversation: "));
        return notificationsPage(QStringLiteral("👤 Account notification, navigating to notifications page"));
    case NotificationType::NEW_CONVERSATION:
        if (conversationId)
            return toConversation(*conversationId, QStringLiteral("💬 Navigating to conversation: "));
        return to(QStringLiteral("/chat"), QStringLiteral("💬 Navigating to chat"));
    // Only pendingActionId matters here; a conversationId in the same payload is not used.
    case NotificationType::PENDING_APPROVAL:
        if (pendingActionId)
            return toPendingAction(*pendingActionId, QStringLiteral("✅ Navigating to pending approval: "));
        return notificationsPage(
            QStringLiteral("⚠️ Pending approval tapped but no pendingActionId - falling back to notifications"));
    case NotificationType::CONTENT_PROPOSAL_READY:
        if (conversationId)
            return toConversation(*conversationId, QStringLiteral("📝 Navigating to content proposal conversation: "));
        return notificationsPage(
            QStringLiteral("⚠️ Content proposal tapped but no conversationId - falling back to notifications"));
    case NotificationType::CONTACT_SPECIAL_DAY:
        if (conversationId)
            return toConversation(*conversationId, QStringLiteral("🎂 Navigating to special day conversation: "));
        return to(QStringLiteral("/contacts"), QStringLiteral("🎂 No conversationId - navigating to contacts"));
    case NotificationType::BROADCAST_COMPLETE:
        if (sagaId) {
            // The conversation id is an optional extra on the saga page: sagaId "s1" with
            // conversationId "c1" gives "/broadcast/saga/s1?conversationId=c1". Without a saga the
            // conversation id is ignored and the general activity page opens.
            QString location = QStringLiteral("/broadcast/saga/") + seg(*sagaId);
            if (conversationId)
                location += QStringLiteral("?conversationId=") + seg(*conversationId);
            return to(location, QStringLiteral("📢 Navigating to broadcast saga: ") + location);
        }
        return to(
            QStringLiteral("/broadcast/activity"), QStringLiteral("📢 No sagaId - navigating to broadcast activity"));
    case NotificationType::ENGAGEMENT_ALERT: {
        // The order of these checks is the priority: a rollup first, then a single pending action,
        // then the engaged user's activity, then the activity overview. A payload with both
        // pendingActionIds and pendingActionId therefore opens the approval tab. The rollup ids
        // only select this branch and are not put into the location.
        if (pendingActionIds) {
            // Read with textOf because this is a query value and not a path segment, so the
            // segment check does not apply. It is still encoded: "a&b" becomes "filter=a%26b" and
            // cannot start another parameter. "engagement" stands in only for a missing or null
            // filter.
            const QString filter = textOf(data, "filter").value_or(QStringLiteral("engagement"));
            const QString location = QStringLiteral("/notifications?tab=approval&filter=") + seg(filter);
            return to(location, QStringLiteral("💬 Navigating to rollup digest: ") + location);
        }
        if (pendingActionId)
            return toPendingAction(*pendingActionId, QStringLiteral("💬 Navigating to engagement pending action: "));
        const std::optional<QString> platform = filled(data, "platform");
        const std::optional<QString> platformUserId = filled(data, "platformUserId");
        // Both parts are needed to form the path; with only one, the overview opens. Platform
        // "linkedin", user "u1" and post "p9" give "/your-activity/linkedin/u1?post=p9", and
        // without a usable post id the query is left off.
        if (platform && platformUserId) {
            QString location
                = QStringLiteral("/your-activity/") + seg(*platform) + QLatin1Char('/') + seg(*platformUserId);
            if (const std::optional<QString> postId = filled(data, "postId"))
                location += QStringLiteral("?post=") + seg(*postId);
            return to(location, QStringLiteral("💬 No pendingActionId - navigating to engagement: ") + location);
        }
        return to(QStringLiteral("/your-activity"), QStringLiteral("💬 Engagement alert - falling back to activity"));
    }
    case NotificationType::INCOMING_DM:
        return to(QStringLiteral("/messaging"), QStringLiteral("💬 Navigating to messaging (incoming DM)"));
    }
    // Reached only by a value that matched none of the cases above.
    return notificationsPage(QStringLiteral("👤 Account notification, navigating to notifications page"));
}

void NotificationService::navigateBasedOnNotification(const QJsonObject &data)
{
    logNotification(tag(QStringLiteral("🧭 Starting navigation based on notification data...")));
    // The fixed part of this line holds no marker, so the payload is logged only when its own text
    // happens to contain one, such as "Error".
    logNotification(tag(QStringLiteral("📋 Navigation data: "))
        + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
    Navigator *router = Navigator::current();
    // Checked before the destination is worked out, so without a navigator no digest refresh
    // starts either.
    if (!router) {
        logNotification(tag(QStringLiteral("❌ Cannot navigate: the router instance is not set")));
        return;
    }
    // The same choice as in destinationFor, repeated for the log. The two must stay in step, or
    // the log would name a different type from the one that was routed.
    const std::optional<QString> typeWord
        = textOf(data, "notificationType") ? textOf(data, "notificationType") : textOf(data, "type");
    logNotification(tag(QStringLiteral("🔍 Notification type string: ")) + quoted(typeWord));
    logNotification(
        tag(QStringLiteral("🏷️ Parsed notification type: ")) + debugName(notificationTypeFromString(typeWord)));
    // These lines show the ids as received, before the path segment check. An id logged here can
    // still be treated as missing by destinationFor, which explains a fallback page logged after a
    // non-null id.
    logNotification(tag(QStringLiteral("🆔 Extracted conversation ID: ")) + quoted(textOf(data, "conversationId")));
    logNotification(tag(QStringLiteral("🆔 Extracted pending action ID: ")) + quoted(textOf(data, "pendingActionId")));
    logNotification(
        tag(QStringLiteral("🆔 Extracted pending action IDs (rollup): ")) + quoted(textOf(data, "pendingActionIds")));
    logNotification(tag(QStringLiteral("🆔 Extracted digest ID: ")) + quoted(textOf(data, "digestId")));
    logNotification(tag(QStringLiteral("🆔 Extracted saga ID: ")) + quoted(textOf(data, "sagaId")));

    const NotificationDestination destination = destinationFor(data);
    // The refresh is started before the router moves but is not waited for, so the digest page can
    // open while the old data is still in place.
    if (destination.refreshDigest)
        refreshDigestWidgetData();
    logNotification(destination.line);
    if (destination.notificationsPage)
        navigateToNotificationsPage();
    else
        router->go(destination.location);
    logNotification(tag(QStringLiteral("✅ Navigation handling completed")));
}

void NotificationService::navigateToNotificationsPage()
{
    logNotification(tag(QStringLiteral("🔄 Navigating to notifications page...")));
    // Looks the navigator up again instead of taking the caller's, so it keeps its own null check
    // and does not depend on who calls it.
    Navigator *router = Navigator::current();
    if (!router) {
        logNotification(tag(QStringLiteral("❌ Cannot navigate to notifications page: the router is not set")));
        return;
    }
    router->go(QStringLiteral("/notifications"));
    logNotification(tag(QStringLiteral("✅ Successfully navigated to notifications page")));
}

namespace {
// Runs detached, with nobody waiting for its result, so both handlers end in a log line and
// failures in the body do not leave the task.
QCoro::Task<void> refreshDigest()
{
    try {
        logNotification(tag(QStringLiteral("🔄 Refreshing digest widget data")));
        WidgetOrchestrator *orchestrator = co_await ServiceLocator::instance().widgetOrchestratorAsync();
        const QString module = QStringLiteral("digest");
        co_await orchestrator->refreshModule(module);
        logNotification(tag(QStringLiteral("✅ Digest widget data refreshed")));
    } catch (const std::exception &e) {
        logNotification(tag(QStringLiteral("❌ Failed to refresh digest widget data: ")) + QString::fromUtf8(e.what()));
    } catch (...) {
        logNotification(tag(QStringLiteral("❌ Failed to refresh digest widget data: unknown error")));
    }
}

bool signedIn()
{
    return AuthService::instance().user().has_value();
}
} // namespace

void NotificationService::refreshDigestWidgetData()
{
    // Signed out, only the refresh is skipped; the navigation that asked for it still goes ahead.
    if (!signedIn())
        return;
    // Not awaited: the navigation goes on at once.
    detachTask(refreshDigest(), &ServiceLocator::instance(), "refreshing the digest");
}

// The id is taken by value, so it lives in the coroutine while the request is pending. The client
// is a bare pointer and must stay alive until the task finishes. When nobody is signed in, the
// task ends without a request or a log line.
QCoro::Task<void> NotificationService::markNotificationAsRead(DioClient *client, QString notificationId)
{
    if (!signedIn())
        co_return;
    logNotification(tag(QStringLiteral("📧 Attempting to mark notification as read: ")) + notificationId);
    // An id that cannot stand as one path segment gives no path, and the task ends before anything
    // is sent.
    const std::optional<QString> path
        = pathsegment::location(QStringLiteral("/push-notification"), notificationId, QStringLiteral("/read"));
    if (!path) {
        logNotification(tag(QStringLiteral("❌ Not a usable notification id: ")) + notificationId);
        co_return;
    }
    // Building the address is inside the try as well, so a failure there is logged like a failed
    // request and does not reach the awaiting caller.
    try {
        const QString url = DioClient::url(*path);
        const HttpResponse response = co_await client->put(url);
        logNotification(tag(QStringLiteral("✅ Successfully marked notification as read: %1, Status: %2"))
                            .arg(notificationId)
                            .arg(response.statusCode));
        logNotification(tag(QStringLiteral("📋 Response data: ")) + QString::fromUtf8(response.body));
    } catch (...) {
        // Both texts go in through one arg call, which fills the two places in a single pass, so a
        // "%1" inside the id or the error text is not taken for a placeholder.
        logNotification(tag(QStringLiteral("❌ Mark notification as read failed: %1, Error: %2"))
                            .arg(notificationId, exceptionText(std::current_exception())));
    }
}

// One request covers every notification, with no ids sent. The sign-in check, the client's
// lifetime and the handling of failures are as in markNotificationAsRead.
QCoro::Task<void> NotificationService::markAllAsRead(DioClient *client)
{
    if (!signedIn())
        co_return;
    logNotification(tag(QStringLiteral("📧 Attempting to mark all notifications as read")));
    try {
        const QString url = DioClient::url(QStringLiteral("/push-notification/read-all"));
        const HttpResponse response = co_await client->put(url);
        logNotification(tag(QStringLiteral("✅ Successfully marked all notifications as read, Status: %1"))
                            .arg(response.statusCode));
        logNotification(tag(QStringLiteral("📋 Response data: ")) + QString::fromUtf8(response.body));
    } catch (...) {
        logNotification(tag(QStringLiteral("❌ Mark all notifications as read failed: "))
            + exceptionText(std::current_exception()));
    }
}

// The history is one preference: a JSON list of texts, each the JSON text
// of one failed notification.
QList<QJsonObject> NotificationService::getFailedNotifications()
{
    // The read is all or nothing: one bad entry throws to the handler below, and the entries
    // already parsed are discarded for an empty list. The stored text is left as it was. To the
    // caller, an unreadable history looks like an empty one; only the log tells them apart.
    try {
        const std::optional<QString> stored
            = PreferenceStore::instance().getString(QLatin1String(kFailedNotificationsKey));
        // No stored preference is the normal empty history, so it is not logged. A stored but
        // empty text is not valid JSON and takes the failure path.
        if (!stored)
            return {};
        QJsonParseError error {};
        const QJsonDocument list = QJsonDocument::fromJson(stored->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !list.isArray())
            throw std::runtime_error("the history is not a list of texts");
        QList<QJsonObject> failures;
        for (const QJsonValue &item : list.array()) {
            if (!item.isString())
                throw std::runtime_error("a history entry is not a text");
            // Each entry is decoded a second time because it is JSON held inside a JSON string:
            // the stored text ["{\"id\":\"7\"}"] yields one object whose id is "7". The parser
            // overwrites error on each call, so sharing it with the outer parse is fine.
            const QJsonDocument entry = QJsonDocument::fromJson(item.toString().toUtf8(), &error);
            if (error.error != QJsonParseError::NoError || !entry.isObject())
                throw std::runtime_error("a history entry is not a JSON object");
            failures.append(entry.object());
        }
        return failures;
    } catch (const std::exception &e) {
        logNotification(
            tag(QStringLiteral("⚠️ Failed to retrieve notification failures: ")) + QString::fromUtf8(e.what()));
        return {};
    }
}

void NotificationService::registerDevice()
{
    PushMessaging::current().registerDevice();
}

void NotificationService::clearFailedNotifications()
{
    try {
        PreferenceStore::instance().remove(QLatin1String(kFailedNotificationsKey));
        // "failed" is in lower case here and matches no marker, so a successful clear leaves no
        // trace in the log; the failure line below does.
        logNotification(tag(QStringLiteral("🧹 Cleared failed notifications history")));
    } catch (const std::exception &e) {
        logNotification(tag(QStringLiteral("⚠️ Failed to clear notification failures: ")) + QString::fromUtf8(e.what()));
    }
}

namespace {
// The coarse "type" word of a sample and the additional data keys that go with it. The pairs hold
// bare pointers, so they must point to text that outlives the struct, as the string literals below
// do.
struct SampleKind
{
    const char *word;
    QList<QPair<const char *, const char *>> extra;
};

// Kinds with no extras exercise the fallbacks of destinationFor: a PENDING_APPROVAL sample has no
// pendingActionId and so leads to the notifications page. The CONTENT_READY sample does carry a
// digest id and leads to "/digest/test-digest-123".
SampleKind sampleKind(NotificationType type)
{
    using E = QList<QPair<const char *, const char *>>;
    // The feed kinds share one type word and one conversation id and differ only in source. Since
    // they carry a conversationId, feed() sends them to that conversation and not to the
    // notifications page.
    const auto relevance = [](const char *source) {
        return SampleKind { "relevance_alert",
            E { { "conversationId", "test-conversation-123" }, { "source", source } } };
    };
    switch (type) {
    case NotificationType::NEW_TWEET:
        return relevance("TWEET");
    case NotificationType::NEW_NEWS:
        return relevance("NEWS");
    case NotificationType::CONTENT_READY:
        return { "digest_ready", E { { "digestId", "test-digest-123" }, { "digestType", "EARLY_MORNING" } } };
    case NotificationType::RESPONSE_SUGGESTION:
        return { "suggestion", {} };
    case NotificationType::ONBOARDING:
        return { "onboarding", {} };
    case NotificationType::ACCOUNT:
        return { "account", {} };
    case NotificationType::NEW_CONVERSATION:
        return { "conversation", E { { "conversationId", "test-conversation-123" }, { "source", "UNKNOWN" } } };
    case NotificationType::NEW_REEL:
        return relevance("INSTAGRAM_REEL");
    case NotificationType::NEW_YOUTUBE_VIDEO:
        return relevance("YOUTUBE");
    case NotificationType::NEW_FACEBOOK_POST:
        return relevance("FACEBOOK");
    case NotificationType::NEW_INSTAGRAM_POST:
        return relevance("INSTAGRAM");
    case NotificationType::NEW_REDDIT_POST:
        return relevance("REDDIT");
    case NotificationType::NEW_LINKEDIN_POST:
        return relevance("LINKEDIN");
    case NotificationType::PENDING_APPROVAL:
        return { "PENDING_APPROVAL", {} };
    case NotificationType::CONTENT_PROPOSAL_READY:
        return { "content_proposal",
            E { { "conversationId", "test-conversation-123" }, { "platform", "LINKEDIN" },
                { "proposalType", "FRESH" } } };
    case NotificationType::CONTACT_SPECIAL_DAY:
        return { "contact_special_day", {} };
    case NotificationType::BROADCAST_COMPLETE:
        return { "broadcast_completion", {} };
    case NotificationType::ENGAGEMENT_ALERT:
        return { "engagement_alert", {} };
    case NotificationType::INCOMING_DM:
        return { "incoming_dm", {} };
    }
    return { "account", {} };
}

QString localTimestamp()
{
    // Local time to the millisecond. Qt writes no zone offset for local times, so the text alone
    // does not say which zone it is in.
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}
} // namespace

OrderedJson NotificationPayloadTester::generatePayload(const QString &title, const QString &body, NotificationType type)
{
    const SampleKind kind = sampleKind(type);
    OrderedJson data = OrderedJson::object();
    // Both type keys are filled: destinationFor reads the exact kind from "notificationType" and
    // would turn to the coarser "type" only without it.
    data["notificationType"] = ordered_json::text(toWire(type));
    data["type"] = kind.word;
    data["timestamp"] = ordered_json::text(localTimestamp());
    // Added last, so an extra that reused one of the three keys above would replace it; none of
    // the present samples does.
    for (const auto &[key, value] : kind.extra)
        data[key] = value;

    OrderedJson payload = OrderedJson::object();
    // The inner braces are pairs that start with a text, which the JSON library reads as key and
    // value, so this builds an object and not an array of arrays.
    payload["notification"]
        = OrderedJson { { "title", ordered_json::text(title) }, { "body", ordered_json::text(body) } };
    // The data is copied here and again into the APNs part below, so it must be complete by now; a
    // key added to it later would miss this copy.
    payload["data"] = data;
    OrderedJson aps = OrderedJson::object();
    aps["alert"] = OrderedJson { { "title", ordered_json::text(title) }, { "body", ordered_json::text(body) } };
    aps["badge"] = 1;
    aps["sound"] = "default";
    // In APNs this asks the system to wake the app in the background for the push, in addition to
    // showing the alert.
    aps["content-available"] = 1;
    OrderedJson apnsPayload = OrderedJson::object();
    apnsPayload["aps"] = aps;
    apnsPayload["data"] = data;
    payload["apns"] = OrderedJson { { "payload", apnsPayload } };
    OrderedJson androidNotification = OrderedJson::object();
    androidNotification["channel_id"] = "high_importance_channel";
    androidNotification["priority"] = "high";
    androidNotification["default_sound"] = true;
    androidNotification["default_vibrate_timings"] = true;
    OrderedJson android = OrderedJson::object();
    android["priority"] = "high";
    android["notification"] = androidNotification;
    payload["android"] = android;
    return payload;
}

bool NotificationPayloadTester::simulateNotification(const QString &title, const QString &body, NotificationType type)
{
    const OrderedJson payload = generatePayload(title, body, type);
    qDebug().noquote() << QStringLiteral("Simulating notification with payload: ")
            + QString::fromUtf8(ordered_json::writeOrderedJson(payload));
    OrderedJson shown = OrderedJson::object();
    // The payload is const, so looking up a key cannot create it: generatePayload must go on
    // setting both of these. The apns and android parts are delivery settings and are not handed
    // to the local notification.
    shown["notification"] = payload["notification"];
    shown["data"] = payload["data"];
    // The upper bound is excluded, so ids run from 1 to 1073741823: never zero or negative, and
    // within a 32-bit int. Drawing them at random makes it unlikely that two samples share an id.
    const int id = int(QRandomGenerator::global()->bounded(1, 1 << 30));
    return PushMessaging::current().showLocalNotification(
        id, title, body, QString::fromUtf8(ordered_json::writeOrderedJson(shown)));
}

QJsonObject FCMDiagnostics::getTokenDiagnostics()
{
    PushMessaging &push = PushMessaging::current();
    QJsonObject diagnostics { { QStringLiteral("timestamp"), localTimestamp() },
        { QStringLiteral("platform"), push.platformName() },
        { QStringLiteral("firebase"),
            push.isSupported() ? QStringLiteral("supported") : QStringLiteral("not_supported") } };
    // The token and the environment are added only when there is one, so readers must test for a
    // missing key and not for an empty text.
    if (const std::optional<QString> token = push.deviceToken())
        diagnostics.insert(QStringLiteral("fcmToken"), *token);
    if (const std::optional<QString> environment = push.apnsEnvironment())
        diagnostics.insert(QStringLiteral("apnsEnvironment"), *environment);
    return diagnostics;
}

namespace {
// Why a push check failed: the service's own sentence when its reply has one.
QString diagnosticsFailure(const std::exception_ptr &error)
{
    // Rethrowing is how the stored exception's type is recovered. A reply {"message": "No device"}
    // returns "No device". A body that is not an object, or a message that is missing, empty or
    // not a text, gives an empty string and falls through to the general text below, as other
    // exception types do.
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &http) {
        QString message = http.jsonBody().toObject().value(QStringLiteral("message")).toString();
        if (!message.isEmpty())
            return message;
    } catch (...) { }
    return exceptionText(error);
}

// The path, body and diagnostics are copies kept in the coroutine, so the caller's own may go away
// while the request runs; the client must outlive it. Both outcomes carry "success" and
// "diagnostics", and then either "serverResponse" or "error".
QCoro::Task<QJsonObject> postDiagnostics(DioClient *client, QString path, QJsonObject body, QJsonObject diagnostics)
{
    try {
        const QString url = DioClient::url(path);
        // Sent once: a repeated test send would push to the device twice.
        RequestBody json = RequestBody::json(body).sentOnce();
        const HttpResponse response = co_await client->post(url, std::move(json));
        co_return QJsonObject { { QStringLiteral("success"), true },
            { QStringLiteral("serverResponse"), response.json() }, { QStringLiteral("diagnostics"), diagnostics } };
    } catch (...) {
        // On failure the diagnostics are gathered afresh, so they show the push state after the
        // failed attempt; the success result returns the set the caller took before sending.
        co_return QJsonObject { { QStringLiteral("success"), false },
            { QStringLiteral("error"), diagnosticsFailure(std::current_exception()) },
            { QStringLiteral("diagnostics"), FCMDiagnostics::getTokenDiagnostics() } };
    }
}
} // namespace

QCoro::Task<QJsonObject> FCMDiagnostics::sendTestNotification(DioClient *client)
{
    const QJsonObject diagnostics = getTokenDiagnostics();
    // Absent keys are sent as null: this desktop has neither value.
    const QJsonObject body { { QStringLiteral("deviceToken"),
                                 diagnostics.value(QStringLiteral("fcmToken")).isUndefined()
                                     ? QJsonValue(QJsonValue::Null)
                                     : diagnostics.value(QStringLiteral("fcmToken")) },
        { QStringLiteral("platform"), QStringLiteral("ANDROID") },
        { QStringLiteral("environment"),
            diagnostics.value(QStringLiteral("apnsEnvironment")).isUndefined()
                ? QJsonValue(QJsonValue::Null)
                : diagnostics.value(QStringLiteral("apnsEnvironment")) } };
    const QString path = QStringLiteral("/push-notification/send-test");
    // The server gets only the body; the full diagnostics travel along just to be returned in the
    // result.
    QJsonObject result = co_await postDiagnostics(client, path, body, diagnostics);
    co_return result;
}

QCoro::Task<QJsonObject> FCMDiagnostics::verifyServerCredentials(DioClient *client)
{
    const QJsonObject diagnostics = getTokenDiagnostics();
    const QString path = QStringLiteral("/push-notification/verify-credentials");
    // Here the diagnostics are both the request body and part of the result. Unlike in
    // sendTestNotification, a missing token or environment is left out of the body and not sent as
    // null.
    QJsonObject result = co_await postDiagnostics(client, path, diagnostics, diagnostics);
    co_return result;
}
