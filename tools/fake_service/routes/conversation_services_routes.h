#pragma once

namespace fake {
class FakeService;

// The small services around a conversation: reply drafts asked for by the
// composer, a rule's draft composed per channel, setup sessions, the
// documents of a conversation and the direct-message reply senders.
void installConversationServicesRoutes(FakeService &service);
} // namespace fake
