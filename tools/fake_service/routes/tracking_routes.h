#pragma once

#include "fake_service.h"

#include <optional>

namespace fake {
class FakeService;

// The failure a tracked stream's id asks for ("fail-404", "fail-409",
// "fail-500", "malformed-", "slow-"), if any.
std::optional<Response> trackingFailureFor(const QString &id);

// The tracker lists ("/tracking/<type>", news under "/tracking/news/feeds")
// with delete, and the input-stream pause and report-broken of the
// tracking-health sheet. Ids starting "fail-404", "fail-409", "fail-500",
// "slow-" or "malformed-" answer with that failure, for the demo.
void installTrackingRoutes(FakeService &service);
} // namespace fake
