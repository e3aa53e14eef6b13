#pragma once

namespace fake {
class FakeService;

// The menu counters behind the shell's count chips.
void installHomeRoutes(FakeService &service);
} // namespace fake
