#include "app/routes/messages_routes.h"

#include "app/routes/route_parts.h"
#include "pages/messages/conversation_messages_page.h"
#include "pages/messages/messaging_page.h"
#include "pages/messages/notifications_page.h"
#include "pages/messages/review_detail_page.h"
#include "pages/messages/reviews_page.h"
#include "pages/messages/your_activity_page.h"
#include "services/messaging/direct_message_inbox.h"
#include "services/notification_service.h"
#include "utils/path_segment.h"

namespace {

NotificationsPage::Actions notificationActions(DioClient &client)
{
    NotificationsPage::Actions actions;
    actions.markRead = [http = &client](QString id) {
        return NotificationService::instance().markNotificationAsRead(http, std::move(id));
    };
    actions.markAllRead = [http = &client] { return NotificationService::instance().markAllAsRead(http); };
    actions.open = [](const QJsonObject &data) { NotificationService::instance().navigateBasedOnNotification(data); };
    return actions;
}

} // namespace

void addMessagesRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    tree.add(pageRoute(
        QStringLiteral("/notifications"), PageTransition::Fade, [pages](const RouteState &state) -> QWidget * {
            return new NotificationsPage(*pages, notificationActions(pages->http),
                state.location.queryValue(QStringLiteral("tab")), state.location.queryValue(QStringLiteral("filter")));
        }));

    tree.add(
        pageRoute(QStringLiteral("/messaging"), PageTransition::Platform, [pages](const RouteState &) -> QWidget * {
            return new MessagingPage(*pages, DirectMessageInbox::overServices(pages->http));
        }));

    // The id arrives as one encoded segment; one that cannot be a thread's
    // id ("", "." or "..") opens nothing.
    tree.add(pageRoute(QStringLiteral("/messaging/:conversationId"), PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            dmthread::ThreadParams params;
            params.conversationId = pathsegment::decode(state.param(QStringLiteral("conversationId")));
            if (!pathsegment::usable(params.conversationId))
                return nullptr;
            params.platform = state.query(QStringLiteral("platform"), QStringLiteral("facebook"));
            params.pageId = state.query(QStringLiteral("pageId"));
            params.recipientId = state.location.queryValue(QStringLiteral("recipientId"));
            params.igAccountId = state.location.queryValue(QStringLiteral("igAccountId"));
            params.name = state.location.queryValue(QStringLiteral("name"));
            return new ConversationMessagesPage(*pages, std::move(params));
        }));

    tree.add(pageRoute(QStringLiteral("/reviews"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new ReviewsPage(*pages); }));

    tree.add(pageRoute(QStringLiteral("/reviews/:provider/:reviewId"), PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const QString provider = pathsegment::decode(state.param(QStringLiteral("provider")));
            const QString id = pathsegment::decode(state.param(QStringLiteral("reviewId")));
            if (!pathsegment::usable(provider) || !pathsegment::usable(id))
                return nullptr;
            return new ReviewDetailPage(*pages, provider, id);
        }));

    tree.add(gatedRoute(QStringLiteral("/your-activity"), QStringLiteral("/your-activity"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new YourActivityPage(*pages); }));
}
