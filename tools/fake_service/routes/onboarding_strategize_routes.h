#pragma once

#include <functional>
#include <memory>

namespace fake {
class FakeService;
struct OnboardingSwitches;

// The strategize step of the walk, from the service's side: the committed
// goals with their planning sessions (start, skip, quick draft, commit),
// and the planning conversations those sessions run in (their messages, a
// turn that answers with a strategy draft, and the draft's lock-in, which
// marks the goal ratified). Conversation routes for other ids pass to the
// chat routes. `onCommitted` runs when the step is committed.
void installOnboardingStrategizeRoutes(
    FakeService &service, std::shared_ptr<OnboardingSwitches> switches, std::function<void()> onCommitted);
} // namespace fake
