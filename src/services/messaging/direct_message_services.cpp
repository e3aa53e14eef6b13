#include "services/messaging/direct_message_services.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <nlohmann/json.hpp>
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

// The inbox's payload: "data" unless it is absent or null, then the body. A
// body that is not an object cannot be looked into and throws; a payload
// that is not an object is an empty page.
std::optional<QJsonObject> conversationsPayload(const QJsonValue &body)
{
    if (body.isUndefined() || body.isNull())
        return std::nullopt;
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("the inbox reply is not an object"));
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    const QJsonValue payload = data.isNull() || data.isUndefined() ? body : data;
    return payload.isObject() ? std::optional<QJsonObject>(payload.toObject()) : std::nullopt;
}

QString replyUrl(const QString &area, const QString &conversationId)
{
    if (!ConversationService::isUsableId(conversationId))
        throw std::invalid_argument("unusable thread id");
    return DioClient::url(area + QStringLiteral("/conversations/") + ConversationService::segment(conversationId)
        + QStringLiteral("/reply"));
}

// The reply body's keys go out in a fixed order, hence ordered JSON; and a
// reply is never sent twice, also not by the network stack after a drop.
RequestBody replyBody(const OrderedJson &body)
{
    return RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json").sentOnce();
}

} // namespace

SocialMessagingService &SocialMessagingService::instance()
{
    static SocialMessagingService service;
    return service;
}

QCoro::Task<SocialConversationsResponse> SocialMessagingService::getConversations(
    QString platform, QString pageId, std::optional<QString> igAccountId)
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("platform"), platform);
        query.addQueryItem(QStringLiteral("pageId"), pageId);
        if (igAccountId)
            query.addQueryItem(QStringLiteral("igAccountId"), *igAccountId);
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("25"));
        QCoro::Task<HttpResponse> fetching
            = DioClient::instance().get(DioClient::url(QStringLiteral("/social-messaging/conversations")), query);
        const HttpResponse response = co_await std::move(fetching);
        const std::optional<QJsonObject> payload = conversationsPayload(response.json());
        if (!payload)
            co_return SocialConversationsResponse {};
        co_return SocialConversationsResponse::fromJson(*payload, pageId, platform, igAccountId);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[SocialMessagingService] getConversations error: ")
                + QString::fromUtf8(error.what());
        throw;
    }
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

QCoro::Task<void> SocialMessagingService::sendReply(QString conversationId, QString message, QString pageId,
    QString platform, QString recipientId, std::optional<QString> igAccountId)
{
    try {
        OrderedJson body = OrderedJson::object();
        body["platform"] = ordered_json::text(platform);
        body["pageId"] = ordered_json::text(pageId);
        if (igAccountId)
            body["igAccountId"] = ordered_json::text(*igAccountId);
        body["recipientId"] = ordered_json::text(recipientId);
        body["message"] = ordered_json::text(message);
        const QString url = replyUrl(QStringLiteral("/social-messaging"), conversationId);
        co_await DioClient::instance().post(url, replyBody(body));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[SocialMessagingService] sendReply error: ")
                + QString::fromUtf8(error.what());
        throw;
    }
}

WhatsAppMessagingService &WhatsAppMessagingService::instance()
{
    static WhatsAppMessagingService service;
    return service;
}

QCoro::Task<SocialConversationsResponse> WhatsAppMessagingService::getConversations()
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("25"));
        QCoro::Task<HttpResponse> fetching
            = DioClient::instance().get(DioClient::url(QStringLiteral("/whatsapp/messaging/conversations")), query);
        const HttpResponse response = co_await std::move(fetching);
        const std::optional<QJsonObject> payload = conversationsPayload(response.json());
        if (!payload)
            co_return SocialConversationsResponse {};
        co_return SocialConversationsResponse::fromJson(
            *payload, QStringLiteral("self"), QStringLiteral("whatsapp"), std::nullopt);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[WhatsAppMessagingService] getConversations error: ")
                + QString::fromUtf8(error.what());
        throw;
    }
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

QCoro::Task<void> WhatsAppMessagingService::sendReply(
    QString conversationId, QString message, std::optional<QString> platformAccountId)
{
    try {
        OrderedJson body = OrderedJson::object();
        body["message"] = ordered_json::text(message);
        if (platformAccountId)
            body["platformAccountId"] = ordered_json::text(*platformAccountId);
        const QString url = replyUrl(QStringLiteral("/whatsapp/messaging"), conversationId);
        co_await DioClient::instance().post(url, replyBody(body));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[WhatsAppMessagingService] sendReply error: ")
                + QString::fromUtf8(error.what());
        throw;
    }
}
