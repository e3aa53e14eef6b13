#pragma once

#include "config/routing/route_access.h"

#include <QString>
#include <functional>
#include <optional>

class TeamContextViewModel;

// The permission a family path needs: the equal key of the route-permission
// table, else the first key in table order that the path begins with.
std::optional<QString> requiredPermissionFor(const QString &location);
// "View Tasks" for task_view; the key itself when it has no label.
QString permissionDisplayName(const QString &permission);

// The application's answers: home from the session (RoleBasedNavigation),
// team membership and permissions from the team context (PermissionUtils).
// Signed out, home is the sign-in page.
class DefaultRouteAccess : public RouteAccess
{
public:
    using TeamSource = std::function<TeamContextViewModel *()>;
    using WidthSource = std::function<int()>;

    DefaultRouteAccess(TeamSource team, WidthSource windowWidth);

    QString homeLocation() const override;
    bool isTeamMember() const override;
    bool hasPermission(const QString &permission) const override;

private:
    struct RouteContext context() const;

    TeamSource m_team;
    WidthSource m_width;
};
