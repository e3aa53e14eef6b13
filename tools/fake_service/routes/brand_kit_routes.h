#pragma once

namespace fake {
class FakeService;

// "/brand-kits" (list, the default kit, create, update, delete) and
// "/skills" (the catalog and its switches). Kept per service instance, so
// a change shows in the next read.
void installBrandKitRoutes(FakeService &service);
} // namespace fake
