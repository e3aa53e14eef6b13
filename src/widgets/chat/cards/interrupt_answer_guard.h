#pragma once

#include "models/message.h"

class ChatService;

// Whether a card on screen may still answer its interrupt. The conversation
// may have switched under it (the service takes the new id at once and keeps
// the old messages until the load returns), the interrupt may have been
// resolved by a reload or another device, or its id may be a local stand-in
// the server never issued. In each case the answer is not sent; a log line
// under the given prefix says why.
bool mayAnswerInterrupt(const ChatService &service, const Message &message, const char *logPrefix);
