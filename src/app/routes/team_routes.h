#pragma once

#include "config/routing/route_tree.h"

class AuthService;
class ModalHost;

// "/team-selector" (picks a team after sign-in) and "/switching" (runs a
// team switch); `modals` is the window's dialog host.
void addTeamRoutes(RouteTree &tree, AuthService &auth, ModalHost &modals);
