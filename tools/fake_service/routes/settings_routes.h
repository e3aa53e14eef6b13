#pragma once

namespace fake {
class FakeService;

// The settings hub: connection health issues, the input stream behind a
// connection ("/bios/input-streams/by-connection", "/by-product", attaching
// a widget) and the notification preferences with their catalogue. A stream
// read for an unknown connection answers 404, as the real service does.
void installSettingsRoutes(FakeService &service);
} // namespace fake
