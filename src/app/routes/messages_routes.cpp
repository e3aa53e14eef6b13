#include "app/routes/messages_routes.h"

#include "pages/messages/notifications_page.h"
#include "services/notification_service.h"

namespace {

NotificationsPage::Actions notificationActions()
{
    NotificationsPage::Actions actions;
    actions.markRead = [](QString id) { return NotificationService::instance().markNotificationAsRead(std::move(id)); };
    actions.markAllRead = [] { return NotificationService::instance().markAllAsRead(); };
    actions.open = [](const QJsonObject &data) { NotificationService::instance().navigateBasedOnNotification(data); };
    return actions;
}

} // namespace

void addMessagesRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    RouteDef notifications;
    notifications.pattern = QStringLiteral("/notifications");
    notifications.transition = PageTransition::Fade;
    notifications.page = [pages](const RouteState &state) -> QWidget * {
        return new NotificationsPage(*pages, notificationActions(), state.location.queryValue(QStringLiteral("tab")),
            state.location.queryValue(QStringLiteral("filter")));
    };
    tree.add(std::move(notifications));
}
