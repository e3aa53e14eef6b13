#pragma once

#include "config/routing/route_tree.h"

class AuthService;

// "/team-selector" (picks a team after sign-in) and "/switching" (runs a
// team switch).
void addTeamRoutes(RouteTree &tree, AuthService &auth);
