#include "services/messaging/notification_inbox_service.h"

#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"

#include <QUrlQuery>

namespace notificationinbox {

using reviewlist::PendingActionsFilter;

namespace {
void logSkipped(const QStringList &notes)
{
    for (const QString &note : notes)
        FileLogger::log(note);
}
} // namespace

const QList<TypeGroup> &typeGroups()
{
    static const QList<TypeGroup> groups {
        { QStringLiteral("approvals"), QStringLiteral("Approvals"), { QStringLiteral("PENDING_APPROVAL") }, 0xE07C },
        { QStringLiteral("content"), QStringLiteral("Content"),
            { QStringLiteral("NEW_TWEET"), QStringLiteral("NEW_NEWS"), QStringLiteral("CONTENT_READY"),
                QStringLiteral("NEW_REEL"), QStringLiteral("NEW_YOUTUBE_VIDEO"), QStringLiteral("NEW_FACEBOOK_POST"),
                QStringLiteral("NEW_INSTAGRAM_POST"), QStringLiteral("NEW_REDDIT_POST"),
                QStringLiteral("NEW_LINKEDIN_POST"), QStringLiteral("CONTENT_PROPOSAL_READY"),
                QStringLiteral("BROADCAST_COMPLETE") },
            0xE0CC },
        { QStringLiteral("mentions"), QStringLiteral("Mentions"),
            { QStringLiteral("ENGAGEMENT_ALERT"), QStringLiteral("RESPONSE_SUGGESTION") }, 0xE1C2 },
        { QStringLiteral("messages"), QStringLiteral("Messages"),
            { QStringLiteral("INCOMING_DM"), QStringLiteral("NEW_CONVERSATION") }, 0xE116 },
        { QStringLiteral("system"), QStringLiteral("System"),
            { QStringLiteral("ONBOARDING"), QStringLiteral("ACCOUNT"), QStringLiteral("CONTACT_SPECIAL_DAY") },
            0xE19F },
    };
    return groups;
}

QStringList typesOf(const QStringList &groupKeys)
{
    QStringList types;
    for (const QString &key : groupKeys)
        for (const TypeGroup &group : typeGroups())
            if (group.key == key)
                for (const QString &type : group.types)
                    if (!types.contains(type))
                        types.append(type);
    return types;
}

std::optional<QString> notificationType(const NotificationModel &notification)
{
    if (!notification.data)
        return std::nullopt;
    for (const char *key : { "notificationType", "type" }) {
        const QJsonValue value = notification.data->value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        return value.isString() ? value.toString() : value.toVariant().toString();
    }
    return std::nullopt;
}

QCoro::Task<Feed> fetchFeed(DioClient *http, QStringList types)
{
    QUrlQuery query;
    if (!types.isEmpty())
        query.addQueryItem(QStringLiteral("types"), types.join(u','));
    RequestOptions options;
    options.headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") });
    const HttpResponse reply = co_await http->get(DioClient::url(QStringLiteral("/push-notification")), query, options);
    Feed feed = readFeed(reply.json());
    logSkipped(feed.skippedNotes);
    co_return feed;
}

QStringList actionTypesOf(PendingActionsFilter filter)
{
    switch (filter) {
    case PendingActionsFilter::All:
        return {};
    case PendingActionsFilter::Engagement:
        return { QStringLiteral("COMMENT_REPLY") };
    case PendingActionsFilter::Messaging:
        return { QStringLiteral("DM_REPLY") };
    case PendingActionsFilter::Calendar:
        return { QStringLiteral("CALENDAR_RSVP"), QStringLiteral("CALENDAR_CONFLICT"),
            QStringLiteral("CALENDAR_PROPOSE_NEW_TIME"), QStringLiteral("CALENDAR_CREATE"),
            QStringLiteral("CALENDAR_UPDATE"), QStringLiteral("CALENDAR_DELETE") };
    case PendingActionsFilter::Email:
        return { QStringLiteral("EMAIL_REPLY"), QStringLiteral("SEQUENCE_STEP") };
    }
    return {};
}

QString filterLabel(PendingActionsFilter filter)
{
    switch (filter) {
    case PendingActionsFilter::All:
        return QStringLiteral("All");
    case PendingActionsFilter::Engagement:
        return QStringLiteral("Comment replies");
    case PendingActionsFilter::Messaging:
        return QStringLiteral("Messages");
    case PendingActionsFilter::Calendar:
        return QStringLiteral("Calendar");
    case PendingActionsFilter::Email:
        return QStringLiteral("Email");
    }
    return {};
}

const QList<PendingActionsFilter> &filters()
{
    static const QList<PendingActionsFilter> all { PendingActionsFilter::All, PendingActionsFilter::Engagement,
        PendingActionsFilter::Messaging, PendingActionsFilter::Calendar, PendingActionsFilter::Email };
    return all;
}

QCoro::Task<ApprovalsPage> fetchApprovals(DioClient *http, PendingActionsFilter filter, int page)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), QStringLiteral("PENDING"));
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kApprovalsPageSize));
    const QStringList types = actionTypesOf(filter);
    if (!types.isEmpty())
        query.addQueryItem(QStringLiteral("actionType"), types.join(u','));
    const HttpResponse reply = co_await http->get(DioClient::url(QStringLiteral("/pending-actions")), query);
    ApprovalsPage approvals = readApprovals(reply.json());
    logSkipped(approvals.skippedNotes);
    co_return approvals;
}

} // namespace notificationinbox
