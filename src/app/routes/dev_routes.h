#pragma once

#include "config/routing/route_tree.h"

class AuthService;

// The developer pages: "/_dev/onboarding-lab" (the demonstration of the
// setup walk) and "/_dev/strategy-card" (the strategy card sandbox). In production only a demonstration workspace
// reaches it; everyone else is sent home.
void addDevRoutes(RouteTree &tree, AuthService &auth);
