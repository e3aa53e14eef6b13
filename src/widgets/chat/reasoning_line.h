#pragma once

#include "models/message.h"

#include <QString>
#include <optional>

// The one-line summary of what the assistant thought and ran for a
// message, painted above its text or card: the live line while the turn
// streams with no answer yet, else the settled "Thought for …" line.
QString reasoningLineText(const Message &message, bool live, const std::optional<QString> &statusMessage);
