#include "services/messaging/direct_message_services.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"

#include <QDebug>
#include <stdexcept>

namespace {

// The page sits in "data" when the reply is enveloped, else it is the reply.
SocialMessagesResponse readPage(const QJsonValue &body)
{
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    const QJsonValue page = data.isObject() ? data : body;
    if (!page.isObject())
        return {};
    return SocialMessagesResponse::fromJson(page.toObject());
}

} // namespace

SocialMessagingService &SocialMessagingService::instance()
{
    static SocialMessagingService service;
    return service;
}

QCoro::Task<SocialMessagesResponse> SocialMessagingService::getMessages(
    QString conversationId, std::optional<QString> igAccountId, QString pageId, QString platform)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform);
    query.addQueryItem(QStringLiteral("pageId"), pageId);
    if (igAccountId)
        query.addQueryItem(QStringLiteral("igAccountId"), *igAccountId);
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("25"));
    if (!ConversationService::isUsableId(conversationId))
        throw std::invalid_argument("unusable thread id");
    const QString url = DioClient::url(QStringLiteral("/social-messaging/conversations/")
        + ConversationService::segment(conversationId) + QStringLiteral("/messages"));
    try {
        const HttpResponse response = co_await DioClient::instance().get(url, query);
        co_return readPage(response.json());
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[SocialMessagingService] getMessages error: ")
                + QString::fromUtf8(error.what());
        throw;
    }
}

WhatsAppMessagingService &WhatsAppMessagingService::instance()
{
    static WhatsAppMessagingService service;
    return service;
}

QCoro::Task<SocialMessagesResponse> WhatsAppMessagingService::getMessages(QString conversationId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("50"));
    if (!ConversationService::isUsableId(conversationId))
        throw std::invalid_argument("unusable thread id");
    const QString url = DioClient::url(QStringLiteral("/whatsapp/messaging/conversations/")
        + ConversationService::segment(conversationId) + QStringLiteral("/messages"));
    try {
        const HttpResponse response = co_await DioClient::instance().get(url, query);
        co_return readPage(response.json());
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[WhatsAppMessagingService] getMessages error: ")
                + QString::fromUtf8(error.what());
        throw;
    }
}
