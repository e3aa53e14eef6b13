#pragma once

namespace fake {
class FakeService;

// Customer reviews, bare objects without an envelope: "/reviews" pages by
// cursor (20 a page) and filters by state, provider, rating and subject;
// "/reviews/:provider/:id" answers one review or a 404.
void installSocialRoutes(FakeService &service);
} // namespace fake
