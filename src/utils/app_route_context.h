#pragma once

#include "utils/route_context.h"

class QObject;

// Routing contexts for code that has no holder to ask (the router's gate,
// drawers, scaffolds): they carry the team context the application view
// installed (TeamContextViewModel::install).
namespace AppRouteContext {

// A routing context for a caller that counts as mounted while `owner` lives.
RouteContext make(const QObject *owner, int windowWidth);

} // namespace AppRouteContext
