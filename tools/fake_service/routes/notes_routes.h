#pragma once

namespace fake {
class FakeService;

// "/notes" (one page of the user's notes, playbooks among them), single
// notes with read, create, update and delete, the bulk delete, and the
// playbook library with its entries and their import.
void installNotesRoutes(FakeService &service);
} // namespace fake
