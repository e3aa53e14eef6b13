#pragma once

#include <QString>
#include <optional>

class ChatService;
struct Message;

// The checks every interrupt card runs before it answers. An answer goes
// only to the conversation the card was built in, only for an interrupt the
// service still holds as pending, and never under an id the client made up
// itself (a streamed interrupt without the server's id).

// Whether the id an answer would carry was minted locally.
bool hasLocalInterruptId(const Message &message);

// Why the card must not answer now, or none when it may. builtFor is the
// service's conversation id when the card was built.
std::optional<QString> interruptAnswerRefusal(
    const ChatService &chat, const Message &message, const std::optional<QString> &builtFor);
