#pragma once

#include "models/message.h"

#include <QString>

namespace interrupt_ids {

// The id every answer to an interrupt carries: the message's interrupt id
// when present, else the message id.
QString proposalIdFor(const Message &message);

// A local placeholder the server never issued: answering it would resume a
// run under an id nobody knows, so the card waits for the real one.
bool isTemporary(const QString &id);

} // namespace interrupt_ids
