/*
 * Fills a routing context with the installed team context and the given width, and ties its
 * mounted check to the owner's lifetime.
 */
#include "utils/app_route_context.h"

#include "view_models/team_context_view_model.h"

#include <QPointer>

namespace AppRouteContext {

RouteContext make(const QObject *owner, int windowWidth)
{
    RouteContext context;
    context.teamContext = TeamContextViewModel::installed();
    context.windowWidth = windowWidth;
    // Without an owner, isMounted stays as RouteContext creates it.
    if (owner) {
        QPointer<const QObject> guard(owner);
        context.isMounted = [guard] { return !guard.isNull(); };
    }
    return context;
}

} // namespace AppRouteContext
