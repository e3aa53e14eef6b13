#pragma once

namespace fake {
class FakeService;

// The standing rules ("/decisions": pages by status, one rule, its edits
// and response lists kept, deletion), the strategies ("/strategies": pages
// by status and goal, one strategy with its references, the status moves
// and deletion), the watched sources ("/bios/input-streams": the active and
// paused ones by provider, pause, resume, cadence and stop kept) and the
// watched subjects ("/subjects", stopping one kept). Installed after the
// planning routes, whose replies of the same paths these replace; the
// failures come from the service's per-request faults.
void installRulesRoutes(FakeService &service);
} // namespace fake
