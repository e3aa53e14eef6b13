#pragma once

namespace fake {
class FakeService;

// "/reports" (the hub, special reports, one report), "/sm-audit" (the
// recent audits, one audit, the latest), "/dossier/mentions" (live and
// stored mentions) and "/notes/memory" (the memory inventory).
void installReportsRoutes(FakeService &service);
} // namespace fake
