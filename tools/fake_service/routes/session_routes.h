#pragma once

namespace fake {
class FakeService;

// The calendar's active events for the demo owner.
void installSessionRoutes(FakeService &service);
} // namespace fake
