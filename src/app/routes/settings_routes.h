#pragma once

#include "config/routing/route_tree.h"
#include "pages/onboarding_v2/connector_setup_on_web.h"

struct ClientServices;

// The settings pages: "/settings/accounts" (the accounts and connections
// hub) and its set-up stack, "/settings/accounts/setup/:key" (a connector's
// wizard) and "/settings/accounts/watch" (a connection's watch settings,
// its arguments in the query). The personal settings pages join them here.
void addSettingsRoutes(RouteTree &tree, const ClientServices &services);

// The onboarding pages' way into a connector's wizard: the same wizards
// on the onboarding's own navigator ("/onboarding/setup/:key"), answering
// true only when the wizard handed back exactly true.
ConnectorSetupLauncher connectorWizardLauncher(const ClientServices &services);
