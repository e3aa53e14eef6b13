#include "utils/app_route_context.h"

#include "view_models/team_context_view_model.h"

namespace {
QPointer<TeamContextViewModel> g_teamContext;
}

namespace AppRouteContext {

TeamContextViewModel *teamContext()
{
    return g_teamContext.data();
}

void installTeamContext(TeamContextViewModel *context)
{
    g_teamContext = context;
}

RouteContext make(const QObject *owner, int windowWidth)
{
    RouteContext context;
    context.teamContext = teamContext();
    context.windowWidth = windowWidth;
    if (owner) {
        QPointer<const QObject> guard(owner);
        context.isMounted = [guard] { return !guard.isNull(); };
    }
    return context;
}

} // namespace AppRouteContext
