#pragma once

#include "models/bound_artifact.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The documents bound to a conversation, for the chat header's "Files in
// this conversation".
class ConversationArtifactService
{
public:
    // In reply order; never throws: a failure is logged and gives an empty
    // list, and an item that cannot be read is skipped.
    static QCoro::Task<QList<BoundArtifact>> list(QString conversationId);
};
