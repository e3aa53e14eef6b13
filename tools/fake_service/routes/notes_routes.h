#pragma once

namespace fake {
class FakeService;

// "/notes" (one page of the user's notes, playbooks among them), single
// notes with read and update, and the playbook library with its entries.
void installNotesRoutes(FakeService &service);
} // namespace fake
