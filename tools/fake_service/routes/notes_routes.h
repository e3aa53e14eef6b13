#pragma once

namespace fake {
class FakeService;

// "/notes" (the user's notes a page at a time, playbooks among them, with
// "search" matching the title or the content), single
// notes with read, create, update and delete, the bulk delete, and the
// playbook library with its entries and their import.
void installNotesRoutes(FakeService &service);
} // namespace fake
