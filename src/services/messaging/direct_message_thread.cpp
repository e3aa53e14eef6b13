#include "services/messaging/direct_message_thread.h"

namespace dmthread {

QString canonicalPlatform(const QString &platform)
{
    const QString lower = platform.toLower();
    if (lower == QLatin1String("whatsapp"))
        return QStringLiteral("WHATSAPP");
    if (lower == QLatin1String("instagram"))
        return QStringLiteral("INSTAGRAM-DM");
    if (lower == QLatin1String("facebook") || lower == QLatin1String("messenger"))
        return QStringLiteral("FACEBOOK-MESSENGER");
    return platform.toUpper();
}

std::optional<LiteralSendBinding> bindingFor(const ThreadParams &thread, std::function<void(const QString &)> onSent)
{
    const QString recipientName = thread.name.value_or(thread.conversationId);
    if (thread.platform == QLatin1String("whatsapp"))
        return LiteralSendBinding::whatsappDm(thread.conversationId, recipientName, std::move(onSent));
    if (thread.platform == QLatin1String("instagram")) {
        if (!thread.recipientId || !thread.igAccountId)
            return std::nullopt;
        return LiteralSendBinding::igDm(thread.conversationId, thread.pageId, *thread.igAccountId, *thread.recipientId,
            recipientName, std::move(onSent));
    }
    if (!thread.recipientId)
        return std::nullopt;
    return LiteralSendBinding::fbDm(
        thread.conversationId, thread.pageId, *thread.recipientId, recipientName, std::move(onSent));
}

QString channelLabel(const QString &platform)
{
    if (platform == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (platform == QLatin1String("instagram"))
        return QStringLiteral("Instagram DM");
    return QStringLiteral("Messenger");
}

QString title(const ThreadParams &thread)
{
    return thread.name && !thread.name->isEmpty() ? *thread.name : QStringLiteral("Conversation");
}

} // namespace dmthread
