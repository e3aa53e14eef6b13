#pragma once

#include "config/routing/route_tree.h"

struct ClientServices;

// The pages of the server-driven setup walk, outside the shell and shown
// with a fade. Pages name each other by path only, so this group is the one
// place that includes them all.
void addOnboardingWalkRoutes(RouteTree &tree, const ClientServices &services);
