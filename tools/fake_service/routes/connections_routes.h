#pragma once

namespace fake {
class FakeService;

// The connector routes of the authentication host for the demo: provider
// and product connections kept in memory, the connection request, a consent
// page the sign-in window shows (Allow sends the window to the edition's
// callback scheme), the pages LinkedIn and Facebook offer, attach and the
// disconnects.
void installConnectionsRoutes(FakeService &service);
} // namespace fake
