#pragma once

namespace fake {
class FakeService;

// "/reports" (the hub, special reports, one report), "/sm-audit" (start an
// audit; the recent audits, one audit, the latest, a finished audit's PDF
// link), "/dossier/mentions" (order a dossier on a subject or on oneself;
// live and stored mentions, a stored dossier's PDF link), "/notes/memory"
// (the memory inventory) and the push diagnostics' two server checks
// ("/push-notification/send-test", "/push-notification/verify-credentials").
// Requests missing what they need get the server's rejection reply.
void installReportsRoutes(FakeService &service);
} // namespace fake
