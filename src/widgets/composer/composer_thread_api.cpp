/*
 * Forwards the composer's thread requests to the literal dispatcher or the messaging API, all over
 * the one client in m_http. Nothing is caught here, so a failure reaches whoever awaits the task.
 */
#include "widgets/composer/composer_thread_api.h"

#include "services/literal_dispatcher.h"
#include "services/messaging/messaging_composer_api.h"

QCoro::Task<void> ServiceThreadApi::sendLiteral(LiteralSendBinding binding, QString text)
{
    QCoro::Task<void> sending = LiteralDispatcher::send(*m_http, std::move(binding), std::move(text));
    co_await sending;
}

QCoro::Task<PendingActionSnapshot> ServiceThreadApi::draftForThread(
    QString threadId, QString platform, std::optional<QString> platformAccountId, std::optional<QString> guidance)
{
    // The API object lives in this coroutine's frame, so it stays valid while the call is
    // suspended.
    const MessagingComposerApi composer(*m_http);
    PendingActionSnapshot draft = co_await composer.draftForThread(threadId, platform, platformAccountId, guidance);
    co_return draft;
}

QCoro::Task<PendingActionSnapshot> ServiceThreadApi::regenerateDraft(QString draftId, std::optional<QString> guidance)
{
    const MessagingComposerApi composer(*m_http);
    PendingActionSnapshot draft = co_await composer.regenerateDraft(draftId, guidance);
    co_return draft;
}
