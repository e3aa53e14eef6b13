#pragma once

namespace fake {
class FakeService;

// The personal settings: the password change (refused when the current
// password is "not-my-password") and the notification preferences with the
// categories a user may tune. A PUT merges the categories it carries key
// by key and replaces the quiet hours or digest it carries, as the real
// service does; the version goes up by one per save. Tests make any of
// them fail or stall with FakeService::fault.
void installPersonalSettingsRoutes(FakeService &service);
} // namespace fake
