#pragma once

namespace fake {
class FakeService;

// The demo owner's memory ("/notes/memory": caught memories, kept rules,
// topic and daily briefs, searched by title and text), a rule's edit and
// forgetting ("/notes/<id>") and a caught memory kept or discarded
// ("/pending-actions/<id>/approve|reject") kept for the memory's own ids;
// any other id goes to the routes before.
void installMemoryRoutes(FakeService &service);
} // namespace fake
