#pragma once

namespace fake {
class FakeService;

// Customer reviews, bare objects without an envelope: "/reviews" pages by
// cursor (20 a page) and filters by state, provider, rating and subject;
// "/reviews/:provider/:id" answers one review or a 404. Also the connected
// social accounts ("/sm-accounts/:userId") with their posts, profiles,
// insights and comments on the social-media host, the latest-updates feed
// ("/content/:kind", 20 a page; "/content/post/:id") and the review grid of
// a broadcast ("/broadcast/saga/:id/review").
void installSocialRoutes(FakeService &service);
} // namespace fake
