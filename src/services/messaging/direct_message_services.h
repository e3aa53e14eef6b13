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

    // The inbox's threads of one page or Instagram account; each thread
    // knows the ids it was fetched under. Failures are logged and raised again.
    virtual QCoro::Task<SocialConversationsResponse> getConversations(
        QString platform, QString pageId, std::optional<QString> igAccountId);
    // Failures are logged and raised again.
    virtual QCoro::Task<SocialMessagesResponse> getMessages(
        QString conversationId, std::optional<QString> igAccountId, QString pageId, QString platform);
    // Posts the user's typed reply; platform is "facebook" for Messenger and
    // "instagram" for Instagram, which also passes its account id. Failures
    // are logged and raised again; nothing is ever re-sent from here.
    virtual QCoro::Task<void> sendReply(QString conversationId, QString message, QString pageId, QString platform,
        QString recipientId, std::optional<QString> igAccountId = std::nullopt);
};

// A WhatsApp thread's messages, over the shared client.
class WhatsAppMessagingService
{
public:
    virtual ~WhatsAppMessagingService() = default;
    static WhatsAppMessagingService &instance();

    // Threads come back under the page id "self" and the platform "whatsapp".
    virtual QCoro::Task<SocialConversationsResponse> getConversations();
    virtual QCoro::Task<SocialMessagesResponse> getMessages(QString conversationId);
    // conversationId is the contact's phone number. Failures are logged and
    // raised again.
    virtual QCoro::Task<void> sendReply(
        QString conversationId, QString message, std::optional<QString> platformAccountId);
};
