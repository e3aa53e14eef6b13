#pragma once

namespace fake {
class FakeService;

// The demo owner's follow-up plans ("/sequences": the list, one plan, its
// people) with a plan's status change and a person's pause, resume or stop
// kept.
void installFollowUpPlanRoutes(FakeService &service);
} // namespace fake
