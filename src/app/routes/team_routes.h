#pragma once

#include "config/routing/route_tree.h"

// "/team-selector" (picks a team after sign-in) and "/switching" (runs a
// team switch).
void addTeamRoutes(RouteTree &tree);
