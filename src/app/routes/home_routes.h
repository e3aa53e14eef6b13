#pragma once

#include "config/routing/route_tree.h"
#include "pages/home/unified_home_page.h"

#include <QPointer>
#include <functional>
#include <optional>

class AuthService;
class DioClient;
class FloatingComposerSession;
class TeamContextViewModel;

// What the home routes' pages are built with; the application view installs
// its holders once.
struct HomeRouteHolders
{
    QPointer<TeamContextViewModel> teamContext;
    QPointer<FloatingComposerSession> composer;
    // The main window's logical width, which picks the home page.
    std::function<int()> windowWidth;
    // The open conversation of a wide window (conversation id, "from").
    std::function<QWidget *(const QString &conversationId, const std::optional<QString> &from)> conversationPage;
};

void setHomeRouteHolders(HomeRouteHolders holders);
// What the compact home shows inside its context; the placeholder when unset.
void setCompactHomeContent(CompactHomeFactory content);

// "/dashboard", "/scope" and "/unified-home"; the dashboard reads over `http`.
void addHomeRoutes(RouteTree &tree, AuthService &auth, DioClient &http);
