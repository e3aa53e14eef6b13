#pragma once

#include "models/team_member_permissions.h"
#include "utils/route_context.h"

#include <QString>
#include <optional>

// Route and control permissions of a user acting in another leader's team.
// A user in the own workspace (no team selected) passes every check here.
namespace PermissionUtils {

// The route to go to instead, or none to let the navigation pass. A refusal
// also shows the "Access denied" notice once the current event is done.
std::optional<QString> checkRoutePermission(const RouteContext &context, const QString &location);
bool hasPermission(const RouteContext &context, const QString &name);
// Exact route first, then the first row whose key the path starts with (as
// text, so "/team-selector" is guarded like "/team"); the query is ignored.
std::optional<QString> getRequiredPermission(const QString &path);
bool isTeamMember(const RouteContext &context);
QString getPermissionDisplayName(const QString &name);
QString getRoleDisplayName(const QString &role);
int countEnabledPermissions(const TeamMemberPermissions &permissions);
void showPermissionDeniedToast(const RouteContext &context, const QString &name);

} // namespace PermissionUtils
