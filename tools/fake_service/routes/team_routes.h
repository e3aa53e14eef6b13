#pragma once

namespace fake {
class FakeService;

// The demo owner's team ("/teams/members": pages of the roster, one member's
// full record with introduction, grants and task counts, the role and
// introduction edit, the grants edit merged into what is kept, so a key a
// request leaves out keeps its value, and the removal). Installed after the
// entity routes, whose plain member record this replaces; the failures come
// from the service's per-request faults.
void installTeamRoutes(FakeService &service);
} // namespace fake
