#pragma once

namespace fake {
class FakeService;

// The planning side of the business: goals, strategies (with their lifecycle
// moves), decisions (standing rules and their actions), the watched subjects
// and the tracked input streams under "/bios/input-streams". The paged lists
// honour "page" and "limit"; unknown ids are 404 (ids beginning "demo" answer
// with a generic record, for the chat's entity links). Tests add failures
// with FakeService::fault.
void installGoalsRoutes(FakeService &service);
} // namespace fake
