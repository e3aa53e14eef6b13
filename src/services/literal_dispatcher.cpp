#include "services/literal_dispatcher.h"

#include "services/messaging/direct_message_services.h"

#include <QDebug>
#include <functional>
#include <vector>

namespace {

using Sender = std::function<QCoro::Task<void>(const LiteralSendBinding &, const QString &, int attachmentCount)>;

struct Route
{
    const char *kind;
    Sender sender;
};

std::optional<QString> param(const LiteralSendBinding &binding, const QString &key)
{
    for (const auto &[name, value] : binding.params)
        if (name == key && !value.isEmpty())
            return value;
    return std::nullopt;
}

QString required(const LiteralSendBinding &binding, const QString &key)
{
    std::optional<QString> value = param(binding, key);
    if (!value)
        throw LiteralSendError(LiteralSendError::Reason::missingParam,
            QStringLiteral("The %1 thread has no \"%2\" to send to.").arg(binding.kind, key));
    return *value;
}

void logIgnored(const char *channel, int attachmentCount)
{
    if (attachmentCount > 0)
        qDebug().noquote() << QStringLiteral("[LiteralDispatcher] %1 ignoring %2 attachment(s) — Phase 2 work.")
                                  .arg(QLatin1String(channel))
                                  .arg(attachmentCount);
}

QCoro::Task<void> sendWhatsAppDm(LiteralSendBinding binding, QString text, int attachmentCount)
{
    logIgnored("WhatsApp DM", attachmentCount);
    const QString phone = required(binding, QStringLiteral("contactPhone"));
    const std::optional<QString> account = param(binding, QStringLiteral("platformAccountId"));
    co_await WhatsAppMessagingService::instance().sendReply(phone, text, account);
}

QCoro::Task<void> sendSocialDm(LiteralSendBinding binding, QString text, int attachmentCount, bool instagram)
{
    logIgnored(instagram ? "IG DM" : "FB DM", attachmentCount);
    const QString conversationId = required(binding, QStringLiteral("conversationId"));
    const QString pageId = required(binding, QStringLiteral("pageId"));
    const QString recipientId = required(binding, QStringLiteral("recipientId"));
    const std::optional<QString> igAccountId = instagram ? param(binding, QStringLiteral("igAccountId")) : std::nullopt;
    co_await SocialMessagingService::instance().sendReply(conversationId, text, pageId,
        instagram ? QStringLiteral("instagram") : QStringLiteral("facebook"), recipientId, igAccountId);
}

const std::vector<Route> &table()
{
    static const std::vector<Route> routes {
        { "whatsapp_dm", [](const LiteralSendBinding &b, const QString &t, int n) { return sendWhatsAppDm(b, t, n); } },
        { "fb_dm", [](const LiteralSendBinding &b, const QString &t, int n) { return sendSocialDm(b, t, n, false); } },
        { "ig_dm", [](const LiteralSendBinding &b, const QString &t, int n) { return sendSocialDm(b, t, n, true); } },
    };
    return routes;
}

} // namespace

LiteralSendError::LiteralSendError(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_reason(reason)
{ }

QCoro::Task<void> LiteralDispatcher::send(
    LiteralSendBinding binding, QString text, std::optional<QList<Attachment>> attachments)
{
    const Route *route = nullptr;
    for (const Route &candidate : table())
        if (binding.kind == QLatin1String(candidate.kind))
            route = &candidate;
    if (!route)
        throw LiteralSendError(LiteralSendError::Reason::unsupportedKind,
            QStringLiteral("No literal-send route for kind=") + binding.kind
                + QStringLiteral(". Phase 2/3 channel — register a sender in LiteralDispatcher._table."));
    const int attachmentCount = attachments ? int(attachments->size()) : 0;
    QCoro::Task<void> sending = route->sender(binding, text, attachmentCount);
    co_await sending;
    if (!binding.onSent)
        co_return;
    // The reply is out: a fault in what the thread does with it must not read
    // as a failed send, which would invite sending it again.
    try {
        binding.onSent(text);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("[LiteralDispatcher] after-send callback failed: ")
                + QString::fromUtf8(error.what());
    }
}
