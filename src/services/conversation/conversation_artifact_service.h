#pragma once

#include "models/bound_artifact.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class DioClient;

// The documents bound to a conversation, for the chat header's "Files in
// this conversation", read over the client the service is made on, which
// each read holds on its own.
class ConversationArtifactService
{
public:
    explicit ConversationArtifactService(DioClient &client);

    // In reply order; never throws: a failure is logged and gives an empty
    // list, and an item that cannot be read is skipped.
    QCoro::Task<QList<BoundArtifact>> list(QString conversationId) const;

private:
    DioClient *m_client;
};
