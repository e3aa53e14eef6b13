#pragma once

#include "models/social_dm_message.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;

// A thread's messages on Instagram and Messenger, over the client it is
// built on.
class SocialMessagingService
{
public:
    explicit SocialMessagingService(DioClient &http)
        : m_http(&http)
    { }
    virtual ~SocialMessagingService() = default;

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

protected:
    // A stand-in that answers every call itself; the calls it leaves to
    // this class throw std::logic_error.
    SocialMessagingService() = default;

private:
    DioClient *m_http = nullptr;
};

// A WhatsApp thread's messages, over the client it is built on.
class WhatsAppMessagingService
{
public:
    explicit WhatsAppMessagingService(DioClient &http)
        : m_http(&http)
    { }
    virtual ~WhatsAppMessagingService() = default;

    // Threads come back under the page id "self" and the platform "whatsapp".
    virtual QCoro::Task<SocialConversationsResponse> getConversations();
    virtual QCoro::Task<SocialMessagesResponse> getMessages(QString conversationId);
    // conversationId is the contact's phone number. Failures are logged and
    // raised again.
    virtual QCoro::Task<void> sendReply(
        QString conversationId, QString message, std::optional<QString> platformAccountId);

protected:
    // A stand-in that answers every call itself; the calls it leaves to
    // this class throw std::logic_error.
    WhatsAppMessagingService() = default;

private:
    DioClient *m_http = nullptr;
};
