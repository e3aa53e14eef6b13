#pragma once

namespace fake {
class FakeService;

// The address book, its contact lists, the supporter network and the
// contact-us lead: "/contacts/...", "/contact-lists/...", "/supporters/..."
// and "/lead/submit", over a small in-memory book that writes change.
// Listings page with "page" and "limit" and filter with "search".
// `generatedContacts` more contacts (and six ward lists over them, and sixty
// more supporters) make the book the size of a real one.
void installContactsRoutes(FakeService &service, int generatedContacts = 0);
} // namespace fake
