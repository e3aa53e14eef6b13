#pragma once

#include "models/social_dm_message.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// A thread's messages on Instagram and Messenger, over the shared client.
class SocialMessagingService
{
public:
    virtual ~SocialMessagingService() = default;
    static SocialMessagingService &instance();

    // Failures are logged and raised again.
    virtual QCoro::Task<SocialMessagesResponse> getMessages(
        QString conversationId, std::optional<QString> igAccountId, QString pageId, QString platform);
};

// A WhatsApp thread's messages, over the shared client.
class WhatsAppMessagingService
{
public:
    virtual ~WhatsAppMessagingService() = default;
    static WhatsAppMessagingService &instance();

    virtual QCoro::Task<SocialMessagesResponse> getMessages(QString conversationId);
};
