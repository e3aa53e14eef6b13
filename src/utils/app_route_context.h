#pragma once

#include "utils/route_context.h"

#include <QObject>
#include <QPointer>

class TeamContextViewModel;

// The application's team context, for code that has no holder to ask (the
// router's gate, drawers, scaffolds): the application view installs it.
namespace AppRouteContext {

TeamContextViewModel *teamContext();
void installTeamContext(TeamContextViewModel *context);

// A routing context for a caller that counts as mounted while `owner` lives.
RouteContext make(const QObject *owner, int windowWidth);

} // namespace AppRouteContext
