#pragma once

namespace fake {
class FakeService;

// The authentication host and the account-side routes of the main host for
// the demo: four accounts whose session contexts differ (an owner, a member
// acting for a leader, a supporter, a user not yet onboarded), all with the
// password "demo-password". "other-edition@example.com" is refused as an
// account of the other edition.
void installAuthRoutes(FakeService &service);
} // namespace fake
