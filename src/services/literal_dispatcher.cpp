/*
 * Sends a literal reply over the channel named by the binding's kind. send() moves its arguments
 * into the coroutine sendOver(), which looks the kind up in table() and awaits the sender found
 * there; the sender checks its parameters and calls a messaging service. onSent runs after the
 * send has succeeded. A missing parameter or unknown kind is thrown inside a coroutine, so the
 * error surfaces when the returned task is awaited.
 */
#include "services/literal_dispatcher.h"

#include "services/messaging/direct_message_services.h"

#include <QDebug>
#include <functional>
#include <vector>

namespace {

using Sender
    = std::function<QCoro::Task<void>(DioClient &, const LiteralSendBinding &, const QString &, int attachmentCount)>;

struct Route
{
    const char *kind;
    Sender sender;
};

// An empty value counts as missing and the search goes on past it, so among duplicates the first
// non-empty one wins.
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

// The binding and text are taken by value to live in the coroutine, since the table's lambdas
// receive them by reference. The client is just pointed to and has to outlive the task.
QCoro::Task<void> sendWhatsAppDm(DioClient *http, LiteralSendBinding binding, QString text, int attachmentCount)
{
    logIgnored("WhatsApp DM", attachmentCount);
    const QString phone = required(binding, QStringLiteral("contactPhone"));
    const std::optional<QString> account = param(binding, QStringLiteral("platformAccountId"));
    WhatsAppMessagingService service(*http);
    // Awaited here rather than returned, because the service is a local that must last until the
    // send ends.
    co_await service.sendReply(phone, text, account);
}

// Serves both platforms, and a missing required parameter throws before the service is called.
// igAccountId is looked up for Instagram alone, so a Facebook send passes nullopt even if the
// binding has one.
QCoro::Task<void> sendSocialDm(
    DioClient *http, LiteralSendBinding binding, QString text, int attachmentCount, bool instagram)
{
    logIgnored(instagram ? "IG DM" : "FB DM", attachmentCount);
    const QString conversationId = required(binding, QStringLiteral("conversationId"));
    const QString pageId = required(binding, QStringLiteral("pageId"));
    const QString recipientId = required(binding, QStringLiteral("recipientId"));
    const std::optional<QString> igAccountId = instagram ? param(binding, QStringLiteral("igAccountId")) : std::nullopt;
    SocialMessagingService service(*http);
    co_await service.sendReply(conversationId, text, pageId,
        instagram ? QStringLiteral("instagram") : QStringLiteral("facebook"), recipientId, igAccountId);
}

// Built on the first call and then left unchanged, so the route pointer that sendOver() holds
// across its co_await stays valid.
const std::vector<Route> &table()
{
    static const std::vector<Route> routes {
        { "whatsapp_dm",
            [](DioClient &http, const LiteralSendBinding &b, const QString &t, int n) {
                return sendWhatsAppDm(&http, b, t, n);
            } },
        { "fb_dm",
            [](DioClient &http, const LiteralSendBinding &b, const QString &t, int n) {
                return sendSocialDm(&http, b, t, n, false);
            } },
        { "ig_dm",
            [](DioClient &http, const LiteralSendBinding &b, const QString &t, int n) {
                return sendSocialDm(&http, b, t, n, true);
            } },
    };
    return routes;
}

} // namespace

LiteralSendError::LiteralSendError(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_reason(reason)
{ }

namespace {

QCoro::Task<void> sendOver(
    DioClient *http, LiteralSendBinding binding, QString text, std::optional<QList<Attachment>> attachments)
{
    const Route *route = nullptr;
    // The loop has no break: if two routes had the same kind, the later one would be used.
    for (const Route &candidate : table())
        if (binding.kind == QLatin1String(candidate.kind))
            route = &candidate;
    if (!route)
        throw LiteralSendError(LiteralSendError::Reason::unsupportedKind,
            QStringLiteral("No literal-send route for kind=") + binding.kind
                + QStringLiteral(". Phase 2/3 channel — register a sender in LiteralDispatcher._table."));
    // A missing list and an empty one both count as 0.
    const int attachmentCount = attachments ? int(attachments->size()) : 0;
    QCoro::Task<void> sending = route->sender(*http, binding, text, attachmentCount);
    // If the send throws, the function ends here and onSent is not called.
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

} // namespace

// The client is passed on as a pointer, not owned, so the caller keeps it alive until the task is
// done.
QCoro::Task<void> LiteralDispatcher::send(
    DioClient &http, LiteralSendBinding binding, QString text, std::optional<QList<Attachment>> attachments)
{
    return sendOver(&http, std::move(binding), std::move(text), std::move(attachments));
}
