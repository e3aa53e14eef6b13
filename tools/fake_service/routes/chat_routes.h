#pragma once

namespace fake {
class FakeService;

// The assistant's turn stream, run status and stop, and stored conversations.
void installChatRoutes(FakeService &service);
} // namespace fake
