#include "config/routing/route_access.h"

#include "utils/permission_utils.h"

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
