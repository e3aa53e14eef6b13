#pragma once

namespace fake {

class FakeService;

// The demonstration metrics server of the live-floor pages, on the sm host
// (the demo points DEMO_MEDIA_HOST and DEMO_MEDIA_METRICS_PORT at it):
// GET "/api/metrics" with counts that move a little on every read. POST
// "/api/metrics/switch" with {"mode": "ok" | "fail" | "malformed" | "empty"}
// turns the next replies into a 500, a body that is no JSON, or a reply with
// neither "metrics" nor "zone_occupancy".
void installDemoFloorRoutes(FakeService &service);

} // namespace fake
