#pragma once

#include "config/routing/route_tree.h"

// The first, step-list onboarding: "/onboarding" (the steps),
// "/onboarding/summary" (how it went) and "/onboarding/qa-test" (a preview
// of the question card, with "stepId" and "substepId" from the query).
void addOnboardingRoutes(RouteTree &tree);
