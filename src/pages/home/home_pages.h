#pragma once

#include <QString>
#include <optional>

// Which page "/unified-home" shows.
enum class HomePageKind { Unified, Desktop, ConversationDetail };
// Expanded windows (840 and wider) get the chat start, or the conversation
// when one is named; narrower windows always get the compact home.
HomePageKind homePageFor(int windowWidth, const std::optional<QString> &conversationId);
