#pragma once

namespace fake {
class FakeService;

// One record per kind behind the entity links of the chat ("/tasks/:id",
// "/goals/:id", "/decisions/:id", "/notes/:id", "/strategies/:id",
// "/reports/:id", "/contacts/:id", "/teams/members/:id"), the documents a
// conversation refers to ("/documents/:id", "/demo/documents/:name") and
// the unbinding of a document from a conversation. Unknown ids are 404.
void installEntityRoutes(FakeService &service);
} // namespace fake
