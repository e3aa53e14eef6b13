#include "services/conversation_service.h"

#include "services/http/dio_client.h"
#include "utils/iso8601.h"

#include <QDebug>
#include <QJsonArray>
#include <QUrl>

namespace {

void log(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[ConversationService] ") + line;
}

QString kindOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Null: return QStringLiteral("null");
    default: return QStringLiteral("none");
    }
}

QString optionalNumber(std::optional<int> value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

const QString kTruncateFallback = QStringLiteral("Failed to edit this message. Please try again.");

} // namespace

ConversationNotFoundException::ConversationNotFoundException(QString conversationId)
    : m_conversationId(std::move(conversationId)), m_what(toString().toUtf8())
{
}

QString ConversationNotFoundException::toString() const
{
    return QStringLiteral("ConversationNotFoundException(") + m_conversationId + QLatin1Char(')');
}

TruncateFailedException::TruncateFailedException(QString message)
    : m_message(std::move(message)), m_what(toString().toUtf8())
{
}

QString TruncateFailedException::toString() const
{
    return QStringLiteral("TruncateFailedException(") + m_message + QLatin1Char(')');
}

QString ConversationService::segment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<std::optional<Conversation>> ConversationService::getConversationById(QString id, std::optional<int> page,
                                                                                  std::optional<int> limit,
                                                                                  bool includeArtifacts,
                                                                                  bool suppressErrorToast)
{
    log(QStringLiteral("Getting conversation by ID: ") + id + QStringLiteral(" (page=") + optionalNumber(page)
        + QStringLiteral(", limit=") + optionalNumber(limit) + QLatin1Char(')'));
    QUrlQuery query;
    if (page)
        query.addQueryItem(QStringLiteral("page"), QString::number(*page));
    if (limit)
        query.addQueryItem(QStringLiteral("limit"), QString::number(*limit));
    if (includeArtifacts)
        query.addQueryItem(QStringLiteral("includeArtifacts"), QStringLiteral("1"));
    RequestOptions options;
    options.suppressErrorToast = suppressErrorToast;
    HttpResponse response;
    try {
        response = co_await DioClient::instance().get(DioClient::url(QStringLiteral("/conversations/") + segment(id)),
                                                      query, options);
    } catch (const HttpError &error) {
        if (error.statusCode() == 404)
            throw ConversationNotFoundException(id);
        log(QStringLiteral("Failed to fetch conversation: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    const QJsonValue body = response.json();
    log(QStringLiteral("Response type: ") + kindOf(body));
    try {
        if (body.isObject() && body.toObject().contains(QStringLiteral("id"))) {
            log(QStringLiteral("Processing direct conversation response"));
            co_return Conversation::fromJson(body.toObject());
        }
        const QJsonValue data = body.toObject().value(QStringLiteral("data"));
        if (body.isObject() && !data.isUndefined() && !data.isNull()) {
            log(QStringLiteral("Processing wrapped conversation response"));
            if (!data.isObject())
                throw std::runtime_error("data is not an object");
            co_return Conversation::fromJson(data.toObject());
        }
    } catch (const std::exception &error) {
        log(QStringLiteral("Error parsing conversation: ") + QString::fromUtf8(error.what()));
        log(QStringLiteral("Stack trace: <none>"));
        co_return std::nullopt;
    }
    log(QStringLiteral("No valid conversation data found"));
    co_return std::nullopt;
}

QCoro::Task<ConversationPage> ConversationService::getConversations(int page, int limit, std::optional<QString> search,
                                                                    std::optional<QString> source)
{
    log(QStringLiteral("Getting conversations: page=%1, limit=%2, search=%3")
            .arg(page)
            .arg(limit)
            .arg(search ? *search : QStringLiteral("-")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    if (source)
        query.addQueryItem(QStringLiteral("source"), *source);
    if (search && !search->trimmed().isEmpty())
        query.addQueryItem(QStringLiteral("search"), search->trimmed());
    ConversationPage result;
    result.page = page;
    result.limit = limit;
    try {
        const HttpResponse response =
            co_await DioClient::instance().get(DioClient::url(QStringLiteral("/conversations")), query);
        const QJsonValue body = response.json();
        log(QStringLiteral("Response type: ") + kindOf(body));
        const QJsonValue data = body.toObject().value(QStringLiteral("data"));
        if (body.isObject() && !data.isUndefined() && !data.isNull()) {
            log(QStringLiteral("Processing paginated response"));
            if (!data.isObject())
                throw std::runtime_error("data is not a page envelope");
            const QJsonObject envelope = data.toObject();
            const QJsonValue items = envelope.value(QStringLiteral("items"));
            if (!items.isArray())
                throw std::runtime_error("page items are not a list");
            for (const QJsonValue &item : items.toArray()) {
                if (!item.isObject())
                    throw std::runtime_error("a page item is not an object");
                result.items.append(Conversation::fromJson(item.toObject()));
            }
            const QJsonObject meta = envelope.value(QStringLiteral("pagination")).toObject();
            result.page = meta.value(QStringLiteral("page")).toInteger(page);
            result.limit = meta.value(QStringLiteral("limit")).toInteger(limit);
            result.total = meta.value(QStringLiteral("total")).toInteger(result.items.size());
            result.totalPages = meta.value(QStringLiteral("totalPages")).toInteger(0);
            result.hasNext = meta.value(QStringLiteral("hasNext")).toBool(false);
            result.hasPrevious = meta.value(QStringLiteral("hasPrevious")).toBool(false);
        } else if (body.isArray()) {
            log(QStringLiteral("Processing legacy list response"));
            for (const QJsonValue &item : body.toArray()) {
                if (!item.isObject())
                    throw std::runtime_error("a list item is not an object");
                result.items.append(Conversation::fromJson(item.toObject()));
            }
            result.total = result.items.size();
            result.totalPages = 1;
        } else {
            log(QStringLiteral("No valid conversation data found"));
        }
    } catch (const HttpError &error) {
        log(QStringLiteral("Failed to fetch conversations: ") + QString::fromUtf8(error.what()));
        throw;
    } catch (const std::exception &error) {
        log(QStringLiteral("Error parsing conversations: ") + QString::fromUtf8(error.what()));
        log(QStringLiteral("Stack trace: <none>"));
        log(QStringLiteral("Failed to fetch conversations: ") + QString::fromUtf8(error.what()));
        throw;
    }
    co_return result;
}

QCoro::Task<TruncateResult> ConversationService::truncateMessages(QString conversationId, QString messageId)
{
    HttpResponse response;
    try {
        response = co_await DioClient::instance().post(DioClient::url(QStringLiteral("/conversations/")
                                                                      + segment(conversationId) + QStringLiteral("/messages/")
                                                                      + segment(messageId) + QStringLiteral("/truncate")));
    } catch (const HttpError &error) {
        log(QStringLiteral("Failed to truncate messages: ") + QString::fromUtf8(error.what()));
        const QJsonObject reply = error.jsonBody().toObject();
        const QJsonValue errorText = reply.value(QStringLiteral("error"));
        const QJsonValue messageText = reply.value(QStringLiteral("message"));
        if (errorText.isString())
            throw TruncateFailedException(errorText.toString());
        if (messageText.isString())
            throw TruncateFailedException(messageText.toString());
        throw TruncateFailedException(kTruncateFallback);
    } catch (const std::exception &error) {
        log(QStringLiteral("Failed to truncate messages: ") + QString::fromUtf8(error.what()));
        throw TruncateFailedException(kTruncateFallback);
    }
    const QJsonValue body = response.json();
    QJsonObject reply;
    if (body.isObject() && body.toObject().value(QStringLiteral("data")).isObject())
        reply = body.toObject().value(QStringLiteral("data")).toObject();
    else if (body.isObject())
        reply = body.toObject();
    const QJsonValue count = reply.value(QStringLiteral("truncatedCount"));
    const QJsonValue boundary = reply.value(QStringLiteral("boundaryCreatedAt"));
    std::optional<QDateTime> parsed = boundary.isString() ? parseIso8601(boundary.toString()) : std::nullopt;
    if (!count.isDouble() || !parsed)
        throw TruncateFailedException(QStringLiteral("Unexpected response shape from truncate endpoint"));
    co_return TruncateResult{*parsed};
}

QCoro::Task<bool> ConversationService::deleteConversation(QString id)
{
    try {
        const HttpResponse response =
            co_await DioClient::instance().del(DioClient::url(QStringLiteral("/conversations/") + segment(id)));
        co_return response.statusCode == 200;
    } catch (const std::exception &error) {
        log(QStringLiteral("Failed to delete conversation: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}
