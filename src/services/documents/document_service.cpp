#include "services/documents/document_service.h"

#include "models/pagination/paginated_response.h"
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
