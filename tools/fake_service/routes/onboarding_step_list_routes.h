#pragma once

#include "onboarding_walker_routes.h"

#include <memory>

namespace fake {
class FakeService;

// The first, step-list onboarding of the demo account: the step plan, the
// progress (answered enveloped), kick-off, skip, retry, completion, reset,
// the summary and the question loop. A started step finishes after a few
// status reads, so the page's poll has something to watch. Failure switches
// as for the walker routes, keyed by pattern.
std::shared_ptr<OnboardingSwitches> installOnboardingStepListRoutes(FakeService &service);
} // namespace fake
