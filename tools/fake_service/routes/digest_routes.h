#pragma once

namespace fake {
class FakeService;

// "/digest": the latest brief, the paged history, one brief and its audio.
void installDigestRoutes(FakeService &service);
} // namespace fake
