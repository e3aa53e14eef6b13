#pragma once

namespace fake {
class FakeService;

// "/documents/available": a small library of notes, tables and pictures,
// filtered by the "formats" words and paged by "page" and "limit".
void installDocumentLibraryRoutes(FakeService &service);
} // namespace fake
