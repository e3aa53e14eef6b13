#include "app/routes/leader_routes.h"

#include "app/client_services.h"
#include "pages/settings/notifications_settings_page.h"

namespace {

RouteDef settingsRoute(const char *pattern, PageFactory page)
{
    RouteDef route;
    route.pattern = QString::fromLatin1(pattern);
    route.transition = PageTransition::Platform;
    route.permissionFamily = QStringLiteral("/settings");
    route.page = std::move(page);
    return route;
}

} // namespace

void addLeaderRoutes(RouteTree &tree, const ClientServices &services)
{
    const PageContext *pages = services.pages;
    if (!pages)
        return;
    tree.add(settingsRoute("/settings/notifications",
        [pages](const RouteState &) -> QWidget * { return new NotificationsSettingsPage(*pages); }));
}
