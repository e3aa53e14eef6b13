#pragma once

namespace fake {
class FakeService;

// Direct-message threads (WhatsApp, Instagram, Messenger) and the
// assistant's reply drafts for them.
void installMessagingRoutes(FakeService &service);
} // namespace fake
