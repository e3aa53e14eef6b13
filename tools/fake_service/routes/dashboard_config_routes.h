#pragma once

namespace fake {
class FakeService;

// The dashboard layout ("/dashboard/config" GET and PATCH, reset through
// DELETE "/dashboard/config/customizations") kept in memory from a seed
// layout, the widget catalogue ("/dashboard/widget-catalog") and the pitch
// document of demonstration workspaces ("/demo/pitch-document"). A PATCH
// naming a shape id that starts "fail-404", "fail-409", "fail-500", "slow-"
// or "malformed-" answers with that failure, for the demo; tests fault the
// routes directly.
void installDashboardConfigRoutes(FakeService &service);
} // namespace fake
