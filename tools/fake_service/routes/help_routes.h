#pragma once

namespace fake {
class FakeService;

// The help hub's invite one-pager: POST "/supporters/onboarding-pdf"
// answers a signed link to a PDF the stand-in serves back from
// "/supporters/onboarding-pdf/file" (the link's signature is checked).
// Failures come from the service's per-request faults.
void installHelpRoutes(FakeService &service);
} // namespace fake
