#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// How "You" mode reaches a recipient without the assistant.
struct LiteralSendBinding
{
    QString kind;
    QString channelLabel;
    QString recipientName;
    // Keys in the order the sender expects them.
    std::vector<std::pair<QString, QString>> params;
    std::function<void(const QString &)> onSent;

    static LiteralSendBinding fbDm(QString conversationId, QString pageId, QString recipientId, QString recipientName,
        std::function<void(const QString &)> onSent = {});
    static LiteralSendBinding igDm(QString conversationId, QString pageId, QString igAccountId, QString recipientId,
        QString recipientName, std::function<void(const QString &)> onSent = {});
    static LiteralSendBinding whatsappDm(
        QString contactPhone, QString recipientName, std::function<void(const QString &)> onSent = {});
};
