#pragma once

#include "config/routing/route_tree.h"

struct ClientServices;

// Every location whose page exists in this build, in first-match order, plus
// the redirect-only locations. A location without a route ends on the
// not-found page. The pages are built with the given services, which
// outlive the tree.
RouteTree buildRouteTable(const ClientServices &services);
