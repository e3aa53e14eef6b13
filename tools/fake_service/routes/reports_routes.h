#pragma once

namespace fake {
class FakeService;

// "/reports" (the hub, special reports, one report) and "/sm-audit" (the
// recent audits, one audit, the latest).
void installReportsRoutes(FakeService &service);
} // namespace fake
