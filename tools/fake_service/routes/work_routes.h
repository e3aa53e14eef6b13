#pragma once

namespace fake {
class FakeService;

// The user's standing work: projects (with context and members), routines,
// sequences (with enrollments), tracked competitors and the sales prospects
// under "/dashboard/widget-observations". Unknown ids are 404; status changes
// echo the record with the new status.
void installWorkRoutes(FakeService &service);
} // namespace fake
