#pragma once

namespace fake {
class FakeService;

// The analytics and ads screens' routes: the connected social accounts,
// stored account snapshots, per-platform ad totals, daily series, ad sets and
// ads, the broadcast messaging summary and the campaign changes. The ads
// routes answer {"success": true, "data": [...]}, one entry per ad account;
// a platform without an ad account answers an empty list.
void installAnalyticsRoutes(FakeService &service);
} // namespace fake
