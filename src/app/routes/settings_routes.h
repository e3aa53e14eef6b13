#pragma once

#include "config/routing/route_tree.h"

struct ClientServices;

// The settings pages: "/settings/accounts" (the accounts and connections
// hub) and its set-up stack, "/settings/accounts/setup/:key" (a connector's
// wizard) and "/settings/accounts/watch" (a connection's watch settings,
// its arguments in the query). The personal settings pages join them here.
void addSettingsRoutes(RouteTree &tree, const ClientServices &services);
