#pragma once

#include "models/pending_action_snapshot.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;

// Asks the assistant to draft a reply for a direct-message thread, or to
// redraft one, steered by what the user typed, over the client it is built
// on. Holds nothing else.
//
// Both calls throw ColdStartNoSeedError when the thread has nothing to start
// from, JsonShapeError for a reply of the wrong shape, and the client's
// HttpError otherwise.
class MessagingComposerApi
{
public:
    explicit MessagingComposerApi(DioClient &http)
        : m_http(&http)
    { }

    // platform in upper case ("WHATSAPP", "INSTAGRAM", "FACEBOOK"); threadId
    // is the contact's phone for WhatsApp, else the conversation id.
    QCoro::Task<PendingActionSnapshot> draftForThread(QString threadId, QString platform,
        std::optional<QString> platformAccountId, std::optional<QString> guidance = std::nullopt) const;
    QCoro::Task<PendingActionSnapshot> regenerateDraft(
        QString pendingActionId, std::optional<QString> guidance = std::nullopt) const;

private:
    DioClient *m_http;
};
