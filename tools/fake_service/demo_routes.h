#pragma once

namespace fake {
class FakeService;

// The routes the demo answers, with plausible data for a signed-in owner.
void installDemoRoutes(FakeService &service);
} // namespace fake
