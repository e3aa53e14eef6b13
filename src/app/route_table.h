#pragma once

#include "config/routing/route_tree.h"

// Every location whose page exists in this build, in first-match order, plus
// the redirect-only locations. A location without a route ends on the
// not-found page.
RouteTree buildRouteTable();
