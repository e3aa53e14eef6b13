#include "services/messaging/direct_message_services.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/messaging/direct_message_reads.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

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

// A failed call in the console under the service's name; the caller passes
// the error on.
void logFailure(const char *service, const char *call, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[%1] %2 error: ").arg(QLatin1String(service), QLatin1String(call))
            + QString::fromUtf8(error.what());
}

// The client a service was built on; a stand-in built without one has
// nothing to send over.
DioClient *clientOf(DioClient *http)
{
    if (!http)
        throw std::logic_error("the messaging service was built without a client");
    return http;
}

// The inbox of one messaging area, read from its payload by `read`; an
// absent payload is an empty inbox.
QCoro::Task<SocialConversationsResponse> fetchConversations(DioClient *http, QString area, QUrlQuery query,
    const char *service, std::function<SocialConversationsResponse(QJsonObject)> read)
{
    try {
        QCoro::Task<HttpResponse> fetching = http->get(DioClient::url(area + QStringLiteral("/conversations")), query);
        const HttpResponse response = co_await std::move(fetching);
        const std::optional<QJsonObject> payload = conversationsPayload(response.json());
        if (!payload)
            co_return SocialConversationsResponse {};
        co_return read(*payload);
    } catch (const std::exception &error) {
        logFailure(service, "getConversations", error);
        throw;
    }
}

// One page of a thread's messages. The id goes into the path as one
// segment; one that cannot be an id is refused before any request.
QCoro::Task<SocialMessagesResponse> fetchMessages(
    DioClient *http, QString area, QString conversationId, QUrlQuery query, const char *service)
{
    if (!ConversationService::isUsableId(conversationId))
        throw std::invalid_argument("unusable thread id");
    const QString url = DioClient::url(area + QStringLiteral("/conversations/")
        + ConversationService::segment(conversationId) + QStringLiteral("/messages"));
    try {
        QCoro::Task<HttpResponse> fetching = http->get(url, query);
        const HttpResponse response = co_await std::move(fetching);
        co_return directmessages::readPage(response.json());
    } catch (const std::exception &error) {
        logFailure(service, "getMessages", error);
        throw;
    }
}

// Sends one reply under `area`, once.
QCoro::Task<void> postReply(
    DioClient *http, QString area, QString conversationId, OrderedJson body, const char *service)
{
    try {
        const QString url = replyUrl(area, conversationId);
        QCoro::Task<HttpResponse> posting = http->post(url, replyBody(body));
        co_await std::move(posting);
    } catch (const std::exception &error) {
        logFailure(service, "sendReply", error);
        throw;
    }
}

// The page a social inbox reads: its platform, its page and, for Instagram,
// the account on it; 25 a read.
QUrlQuery pageQuery(const QString &platform, const QString &pageId, const std::optional<QString> &igAccountId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform);
    query.addQueryItem(QStringLiteral("pageId"), pageId);
    if (igAccountId)
        query.addQueryItem(QStringLiteral("igAccountId"), *igAccountId);
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("25"));
    return query;
}

} // namespace

QCoro::Task<SocialConversationsResponse> SocialMessagingService::getConversations(
    QString platform, QString pageId, std::optional<QString> igAccountId)
{
    const QUrlQuery query = pageQuery(platform, pageId, igAccountId);
    return fetchConversations(clientOf(m_http), QStringLiteral("/social-messaging"), query, "SocialMessagingService",
        [pageId, platform, igAccountId](const QJsonObject &payload) {
            return SocialConversationsResponse::fromJson(payload, pageId, platform, igAccountId);
        });
}

QCoro::Task<SocialMessagesResponse> SocialMessagingService::getMessages(
    QString conversationId, std::optional<QString> igAccountId, QString pageId, QString platform)
{
    const QUrlQuery query = pageQuery(platform, pageId, igAccountId);
    return fetchMessages(
        clientOf(m_http), QStringLiteral("/social-messaging"), conversationId, query, "SocialMessagingService");
}

QCoro::Task<void> SocialMessagingService::sendReply(QString conversationId, QString message, QString pageId,
    QString platform, QString recipientId, std::optional<QString> igAccountId)
{
    OrderedJson body = OrderedJson::object();
    body["platform"] = ordered_json::text(platform);
    body["pageId"] = ordered_json::text(pageId);
    ordered_json::putText(body, "igAccountId", igAccountId);
    body["recipientId"] = ordered_json::text(recipientId);
    body["message"] = ordered_json::text(message);
    return postReply(clientOf(m_http), QStringLiteral("/social-messaging"), conversationId, std::move(body),
        "SocialMessagingService");
}

QCoro::Task<SocialConversationsResponse> WhatsAppMessagingService::getConversations()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("25"));
    return fetchConversations(clientOf(m_http), QStringLiteral("/whatsapp/messaging"), query,
        "WhatsAppMessagingService", [](const QJsonObject &payload) {
            return SocialConversationsResponse::fromJson(
                payload, QStringLiteral("self"), QStringLiteral("whatsapp"), std::nullopt);
        });
}

QCoro::Task<SocialMessagesResponse> WhatsAppMessagingService::getMessages(QString conversationId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("50"));
    return fetchMessages(
        clientOf(m_http), QStringLiteral("/whatsapp/messaging"), conversationId, query, "WhatsAppMessagingService");
}

QCoro::Task<void> WhatsAppMessagingService::sendReply(
    QString conversationId, QString message, std::optional<QString> platformAccountId)
{
    OrderedJson body = OrderedJson::object();
    body["message"] = ordered_json::text(message);
    ordered_json::putText(body, "platformAccountId", platformAccountId);
    return postReply(clientOf(m_http), QStringLiteral("/whatsapp/messaging"), conversationId, std::move(body),
        "WhatsAppMessagingService");
}
