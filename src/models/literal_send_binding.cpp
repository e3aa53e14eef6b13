/*
 * Builds the binding for each direct message channel: a kind word, a label to show, the
 * recipient's name and the ids that address the conversation. The factories differ only in those
 * words and in the params they fill.
 */
#include "models/literal_send_binding.h"

LiteralSendBinding LiteralSendBinding::fbDm(QString conversationId, QString pageId, QString recipientId,
    QString recipientName, std::function<void(const QString &)> onSent)
{
    // The values follow the member order of the struct. The name has its own member and is not
    // among the params.
    return { QStringLiteral("fb_dm"), QStringLiteral("Messenger"), std::move(recipientName),
        { { QStringLiteral("conversationId"), std::move(conversationId) },
            { QStringLiteral("pageId"), std::move(pageId) },
            { QStringLiteral("recipientId"), std::move(recipientId) } },
        std::move(onSent) };
}

LiteralSendBinding LiteralSendBinding::igDm(QString conversationId, QString pageId, QString igAccountId,
    QString recipientId, QString recipientName, std::function<void(const QString &)> onSent)
{
    return { QStringLiteral("ig_dm"), QStringLiteral("Instagram DM"), std::move(recipientName),
        { { QStringLiteral("conversationId"), std::move(conversationId) },
            { QStringLiteral("pageId"), std::move(pageId) }, { QStringLiteral("igAccountId"), std::move(igAccountId) },
            { QStringLiteral("recipientId"), std::move(recipientId) } },
        std::move(onSent) };
}

LiteralSendBinding LiteralSendBinding::whatsappDm(
    QString contactPhone, QString recipientName, std::function<void(const QString &)> onSent)
{
    // Without a callback onSent is an empty std::function, and calling that throws, so test it
    // first.
    return { QStringLiteral("whatsapp_dm"), QStringLiteral("WhatsApp"), std::move(recipientName),
        { { QStringLiteral("contactPhone"), std::move(contactPhone) } }, std::move(onSent) };
}
