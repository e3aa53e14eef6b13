#pragma once

#include "config/routing/route_tree.h"

struct ClientServices;

// The personal settings: "/settings/notifications" and the other pages of
// the settings menu that are not about connected accounts.
void addLeaderRoutes(RouteTree &tree, const ClientServices &services);
