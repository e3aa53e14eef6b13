#include "widgets/composer/composer_thread_api.h"

#include "services/messaging/direct_message_services.h"
#include "services/messaging/messaging_composer_api.h"

#include <stdexcept>

namespace {
QString param(const LiteralSendBinding &binding, const QString &key)
{
    for (const auto &[name, value] : binding.params)
        if (name == key)
            return value;
    return {};
}
} // namespace

ServiceThreadApi &ServiceThreadApi::instance()
{
    static ServiceThreadApi api;
    return api;
}

QCoro::Task<void> ServiceThreadApi::sendLiteral(LiteralSendBinding binding, QString text)
{
    if (binding.kind == QLatin1String("whatsapp_dm")) {
        co_await WhatsAppMessagingService::instance().sendReply(
            param(binding, QStringLiteral("contactPhone")), text, std::nullopt);
        co_return;
    }
    const bool instagram = binding.kind == QLatin1String("ig_dm");
    if (!instagram && binding.kind != QLatin1String("fb_dm"))
        throw std::runtime_error("no sender for this thread");
    co_await SocialMessagingService::instance().sendReply(param(binding, QStringLiteral("conversationId")), text,
        param(binding, QStringLiteral("pageId")), instagram ? QStringLiteral("instagram") : QStringLiteral("facebook"),
        param(binding, QStringLiteral("recipientId")),
        instagram ? std::optional(param(binding, QStringLiteral("igAccountId"))) : std::nullopt);
}

QCoro::Task<PendingActionSnapshot> ServiceThreadApi::draftForThread(
    QString threadId, QString platform, std::optional<QString> platformAccountId, std::optional<QString> guidance)
{
    PendingActionSnapshot draft
        = co_await MessagingComposerApi::instance().draftForThread(threadId, platform, platformAccountId, guidance);
    co_return draft;
}

QCoro::Task<PendingActionSnapshot> ServiceThreadApi::regenerateDraft(QString draftId, std::optional<QString> guidance)
{
    PendingActionSnapshot draft = co_await MessagingComposerApi::instance().regenerateDraft(draftId, guidance);
    co_return draft;
}
