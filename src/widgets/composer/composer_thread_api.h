#pragma once

#include "models/pending_action_snapshot.h"
#include "services/messaging/pending_action_errors.h"
#include "state/floating_composer_session.h"

#include <QCoroTask>
#include <optional>

class DioClient;

// What the floating composer asks of a direct-message thread: a reply sent
// as typed, and a draft (new or rewritten) that the assistant brings back for
// approval. Every call throws on failure; a reply that went out has already
// run its binding's onSent.
class ComposerThreadApi
{
public:
    virtual ~ComposerThreadApi() = default;

    virtual QCoro::Task<void> sendLiteral(LiteralSendBinding binding, QString text) = 0;
    virtual QCoro::Task<PendingActionSnapshot> draftForThread(
        QString threadId, QString platform, std::optional<QString> platformAccountId, std::optional<QString> guidance)
        = 0;
    virtual QCoro::Task<PendingActionSnapshot> regenerateDraft(QString draftId, std::optional<QString> guidance) = 0;
};

// The one the client runs: the direct-message reply senders and the
// assistant's draft calls, over the client it is built on.
class ServiceThreadApi : public ComposerThreadApi
{
public:
    explicit ServiceThreadApi(DioClient &http)
        : m_http(&http)
    { }

    QCoro::Task<void> sendLiteral(LiteralSendBinding binding, QString text) override;
    QCoro::Task<PendingActionSnapshot> draftForThread(QString threadId, QString platform,
        std::optional<QString> platformAccountId, std::optional<QString> guidance) override;
    QCoro::Task<PendingActionSnapshot> regenerateDraft(QString draftId, std::optional<QString> guidance) override;

private:
    DioClient *m_http;
};

// The document open beside the conversation, as the composer sends it along.
struct OpenArtifactContext
{
    std::optional<QString> backendArtifactId;
    std::optional<QString> openedFromConversationId;
    QString fingerprint;
};
