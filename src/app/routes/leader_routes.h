#pragma once

#include "config/routing/route_tree.h"

#include <QPointer>
#include <functional>

struct ClientServices;
class TeamContextViewModel;
class ThemeProvider;

// What the personal settings pages are built with beyond the page context;
// the application view installs its holders once.
struct LeaderRouteHolders
{
    QPointer<ThemeProvider> theme;
    QPointer<TeamContextViewModel> teamContext;
    // The main window's logical width: the expanded layout leads past the
    // settings menu and titles the privacy page after its one card.
    std::function<int()> windowWidth;
};

void setLeaderRouteHolders(LeaderRouteHolders holders);

// The personal settings: "/settings" (the compact layout's menu),
// "/settings/privacy", "/settings/theme", "/settings/notifications" and
// the other pages of the settings menu that are not about connected
// accounts.
void addLeaderRoutes(RouteTree &tree, const ClientServices &services);
