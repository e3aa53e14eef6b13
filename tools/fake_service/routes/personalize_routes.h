#pragma once

namespace fake {
class FakeService;

// The demo owner's instruction prompts ("/user/prompts": read, and a PUT of
// some keys kept) and profile ("/user/profile" with the introduction and the
// research context; a PUT of "researchContext" kept, any other PUT left to
// the routes before), the memory of memory_routes.h and the follow-up plans
// of follow_up_plan_routes.h. Installed after the onboarding routes, whose profile
// PUT this one lets through.
void installPersonalizeRoutes(FakeService &service);
} // namespace fake
