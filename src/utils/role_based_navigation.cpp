/*
 * Chooses the home route from the session and the window width, and decides which routes a user is
 * offered. getHomeRouteSync() uses the session already held, while getHomeRoute() fetches one
 * first; both leave the choice to homeForSession(), fall back on a current team and end at the
 * login route. canAccessRoute() is separate: a fixed open list first, then one permission per
 * route.
 */
#include "utils/role_based_navigation.h"

#include "services/auth/auth_service.h"
#include "view_models/team_context_view_model.h"

#include <QDebug>

namespace {
// The session the team context was built from; none without a team context.
const std::optional<SessionContext> &heldSession(const RouteContext &context)
{
    // Static because a reference to it is returned; a local would be gone before the caller reads
    // it.
    static const std::optional<SessionContext> none;
    return context.teamContext ? context.teamContext->auth().sessionContext() : none;
}
} // namespace

namespace RoleBasedNavigation {

QString homeForBreakpoint(const RouteContext &context)
{
    // The limit itself belongs to the wide layout: 840 gives the dashboard, 839 the unified home.
    return QString::fromLatin1(context.windowWidth >= kExpandedWidth ? kDashboard : kUnifiedHome);
}

// An own workspace decides first, even for someone who is also in a team; missing details count as
// onboarding not done. Without one, a team membership leads home, supporting someone leads to the
// supporter home, and having neither leads to onboarding.
QString homeForSession(const RouteContext &context, const SessionContext &session)
{
    if (session.hasOwnWorkspace) {
        if (!session.ownWorkspace || !session.ownWorkspace->onboardingComplete)
            return QString::fromLatin1(kOnboardingStart);
        return homeForBreakpoint(context);
    }
    if (!session.teamMemberships || session.teamMemberships->isEmpty()) {
        return QString::fromLatin1(session.supporterOf.isEmpty() ? kOnboardingStart : kSupporterHome);
    }
    return homeForBreakpoint(context);
}

QString getHomeRouteSync(const RouteContext &context)
{
    if (const std::optional<SessionContext> &session = heldSession(context))
        return homeForSession(context, *session);
    if (!context.teamContext)
        qDebug().noquote() << "[RoleBasedNav] Error determining home route: no team context provided";
    else if (context.teamContext->currentTeam())
        return homeForBreakpoint(context);
    qDebug().noquote() << "[RoleBasedNav] No cached session - forcing re-auth";
    return QString::fromLatin1(kLogin);
}

// The context is taken by value because the coroutine goes on after the caller's argument may be
// gone.
QCoro::Task<QString> getHomeRoute(RouteContext context)
{
    try {
        std::optional<SessionContext> session;
        if (context.teamContext) {
            QCoro::Task<std::optional<SessionContext>> fetching = context.teamContext->auth().fetchSessionContext();
            session = co_await std::move(fetching);
        }
        if (session && context.mounted())
            co_return homeForSession(context, *session);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RoleBasedNav] Error fetching session context: " + QString::fromUtf8(error.what());
    }
    // Reached when the fetch threw or gave no session; a current team is still enough for a home
    // route. The page may have closed during the wait, so teamContext is read only while it is
    // mounted.
    if (context.mounted()) {
        if (!context.teamContext)
            qDebug().noquote() << "[RoleBasedNav] No team context available: no team context provided";
        else if (context.teamContext->currentTeam())
            co_return homeForBreakpoint(context);
    }
    qDebug().noquote() << "[RoleBasedNav] ⚠️ No session context - forcing re-auth";
    co_return QString::fromLatin1(kLogin);
}

bool canAccessRoute(const RouteContext &context, const QString &route)
{
    static const char *const publicRoutes[] = { "/profile", "/settings", "/notifications", "/contact" };
    for (const char *open : publicRoutes) {
        // Whole paths are compared, so "/settings/x" would not match "/settings".
        if (route == QLatin1String(open))
            return true;
    }
    if (!context.teamContext)
        return false;
    if (!context.teamContext->currentTeam()) {
        const std::optional<SessionContext> &session = heldSession(context);
        // Without a current team the answer no longer depends on the route.
        return session && session->hasOwnWorkspace;
    }
    static const QPair<const char *, const char *> drawerRules[] = {
        { "/tasks", "task_view" },
        { "/calendar", "calendar_view" },
        { "/content", "content_management" },
        { "/associates", "team_view" },
        { "/notes", "notes_management" },
        { "/analytics", "analytics_access" },
        { "/goals", "goals_view" },
    };
    for (const auto &[path, name] : drawerRules) {
        if (route == QLatin1String(path))
            return context.teamContext->hasPermission(QString::fromLatin1(name));
    }
    // With a current team, a route in neither table, such as "/dashboard", is refused.
    return false;
}

} // namespace RoleBasedNavigation
