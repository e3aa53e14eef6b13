#include "services/documents/document_service.h"

#include "models/pagination/paginated_response.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QDebug>

namespace {
Document documentItem(const QJsonValue &item)
{
    if (!item.isObject())
        throw JsonShapeError(QStringLiteral("a document item is not an object"));
    return Document::fromJson(item.toObject());
}
} // namespace

QCoro::Task<QList<Document>> DocumentService::getAvailableDocuments(QStringList formats, PaginationParams pagination)
{
    QUrlQuery query = pagination.toQueryParams();
    if (!formats.isEmpty())
        query.addQueryItem(QStringLiteral("formats"), formats.join(QLatin1Char(',')));
    try {
        const QString url = DioClient::url(QStringLiteral("/documents/available"));
        const HttpResponse response = co_await DioClient::instance().get(url, query);
        const QJsonObject body = response.jsonObject();
        if (body.value(QStringLiteral("status")) != QLatin1String("success"))
            co_return {};
        const QJsonValue data = body.value(QStringLiteral("data"));
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("\"data\" of the document page is not an object"));
        const auto page = PaginatedResponse<Document>::fromJson(data.toObject(), &documentItem);
        co_return page.items;
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("[DocumentService] Failed to get documents: %1").arg(QString::fromUtf8(error.what()));
        throw;
    }
}

QCoro::Task<std::optional<Document>> DocumentService::getDocumentById(QString id)
{
    // An id that is no path segment names no document.
    if (!ConversationService::isUsableId(id))
        co_return std::nullopt;
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        QCoro::Task<HttpResponse> fetching = DioClient::instance().get(
            DioClient::url(QStringLiteral("/documents/") + ConversationService::segment(id)), QUrlQuery(), options);
        const HttpResponse response = co_await std::move(fetching);
        const QJsonObject body = response.jsonObject();
        const bool ok = body.value(QLatin1String("status")) == QLatin1String("success")
            || body.value(QLatin1String("success")) == QJsonValue(true);
        const QJsonValue data = body.value(QLatin1String("data"));
        if (!ok || !data.isObject())
            co_return std::nullopt;
        co_return Document::fromJson(data.toObject());
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[DocumentService] Failed to fetch document %1: %2")
                                  .arg(id, QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}
