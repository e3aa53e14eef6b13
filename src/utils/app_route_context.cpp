#include "utils/app_route_context.h"

#include "view_models/team_context_view_model.h"

namespace AppRouteContext {

// One installed context for every reader: the view model keeps the slot.
TeamContextViewModel *teamContext()
{
    return TeamContextViewModel::installed();
}

void installTeamContext(TeamContextViewModel *context)
{
    TeamContextViewModel::install(context);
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
