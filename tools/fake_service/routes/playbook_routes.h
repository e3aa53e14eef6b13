#pragma once

namespace fake {
class FakeService;

// The personal setup pages' routes: the user's playbooks and the playbook
// library, the things the user runs with the constituency catalogue, and
// the competitors with their activity. Every write is kept for the life of
// this stand-in.
void installPlaybookRoutes(FakeService &service);

// Each part alone, for tests of one page family.
// The playbook notes read in one page of 200 (other note pages pass to the
// notes routes), their edits and removals, and the library with imports.
void installPlaybookNoteRoutes(FakeService &service);
// "/user/operates-subjects" with add, rename and remove, and
// "/catalog/constituencies".
void installOperatesRoutes(FakeService &service);
// "/competitors" with add and remove, and "/competitors/person/:id".
void installCompetitorRoutes(FakeService &service);
} // namespace fake
