#pragma once

namespace fake {
class FakeService;

// "/broadcast/activity" (paged, by "status"), "/broadcast/pending-actions"
// (the requests from other leaders, one page as a bare list) and
// "/broadcast/saga/:id" (one broadcast with its posts); "s-empty" answers
// no data. The requests open on the approval page: their records answer
// "/broadcast/pending-actions/:id" and its approve and reject here, other
// ids pass on to the review routes.
void installBroadcastRoutes(FakeService &service);
} // namespace fake
