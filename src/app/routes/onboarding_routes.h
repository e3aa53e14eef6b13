#pragma once

#include "config/routing/route_tree.h"

class DioClient;

// The first, step-list onboarding: "/onboarding" (the steps),
// "/onboarding/summary" (how it went) and "/onboarding/qa-test" (a preview
// of the question card, with "stepId" and "substepId" from the query).
// The steps' profile prefill is read over `http`.
void addOnboardingRoutes(RouteTree &tree, DioClient &http);
