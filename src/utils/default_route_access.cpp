/*
 * Answers the router's access questions through PermissionUtils and RoleBasedNavigation. The
 * context is built anew for each question that needs it, so a changed team or window width counts
 * from the next call on.
 */
#include "utils/default_route_access.h"

#include "state/auth_state.h"
#include "utils/permission_utils.h"
#include "utils/role_based_navigation.h"
#include "utils/route_context.h"

// One route permission table serves the router and the controls: the
// router's helpers read the one kept by PermissionUtils.
std::optional<QString> requiredPermissionFor(const QString &location)
{
    return PermissionUtils::getRequiredPermission(location);
}

QString permissionDisplayName(const QString &permission)
{
    return PermissionUtils::getPermissionDisplayName(permission);
}

// The sources are stored and called later, so whatever they capture by reference must outlive this
// object.
DefaultRouteAccess::DefaultRouteAccess(TeamSource team, WidthSource windowWidth)
    : m_team(std::move(team))
    , m_width(std::move(windowWidth))
{ }

RouteContext DefaultRouteAccess::context() const
{
    RouteContext context;
    // An empty source is allowed and stands for no team or a width of 0.
    context.teamContext = m_team ? m_team() : nullptr;
    context.windowWidth = m_width ? m_width() : 0;
    return context;
}

QString DefaultRouteAccess::homeLocation() const
{
    // Checked before the context is built, so neither source is called while signed out.
    if (!AuthState::instance().isAuthenticated())
        return QString::fromLatin1(RoleBasedNavigation::kLogin);
    return RoleBasedNavigation::getHomeRouteSync(context());
}

bool DefaultRouteAccess::isTeamMember() const
{
    return PermissionUtils::isTeamMember(context());
}

bool DefaultRouteAccess::hasPermission(const QString &permission) const
{
    return PermissionUtils::hasPermission(context(), permission);
}
