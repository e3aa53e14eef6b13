/*
 * Reads single documents and pages of documents from the API and parses them into models. Both
 * calls await the client, test the success marker of the reply and then the shape of its "data".
 * An unsuccessful reply becomes an empty result without a log line, while an exception is logged
 * and rethrown with its type intact.
 */
#include "repositories/document_repository.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonObject>
#include <QUrlQuery>
#include <stdexcept>
#include <utility>

namespace {
// Parses one element of a page, passed to PaginatedResponse as its item reader. toObject() on a
// non-object gives an empty object, so without the check a stray string would reach
// Document::fromJson as a record with no fields.
Document documentPageItem(const QJsonValue &item)
{
    if (!item.isObject())
        throw JsonShapeError(QStringLiteral("a document item is not an object"));
    return Document::fromJson(item.toObject());
}
} // namespace

DocumentRepository::DocumentRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<std::optional<Document>> DocumentRepository::getDocumentById(QString id)
{
    try {
        // An id that is no path segment could name another route.
        if (!ConversationService::isUsableId(id))
            throw std::invalid_argument("the document route was given an unusable id");
        RequestOptions options;
        options.suppressErrorToast = true;
        QCoro::Task<HttpResponse> fetching = m_client.get(
            DioClient::url(QStringLiteral("/documents/") + ConversationService::segment(id)), QUrlQuery(), options);
        const HttpResponse response = co_await std::move(fetching);
        const QJsonValue body = response.json();
        if (!body.isObject())
            co_return std::nullopt;
        const QJsonObject object = body.toObject();
        // Either marker is enough. Both comparisons are strict, so "success": "true" as a string
        // does not count.
        const bool ok = object.value(QLatin1String("status")) == QLatin1String("success")
            || object.value(QLatin1String("success")) == QJsonValue(true);
        const QJsonValue data = object.value(QLatin1String("data"));
        // For example, a "success" status with a list under "data" gives none, not an exception.
        if (!ok || !data.isObject())
            co_return std::nullopt;
        co_return Document::fromJson(data.toObject());
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[DocumentRepository] Failed to fetch document %1: %2")
                                  .arg(id, QString::fromUtf8(error.what()));
        throw;
    }
}

QCoro::Task<PaginatedResponse<Document>> DocumentRepository::getAvailableDocuments(
    QStringList formats, std::optional<PaginationParams> pagination)
{
    // The defaults are settled once, because the same params build the query and, for an
    // unsuccessful reply, the empty page that answers it.
    const PaginationParams params = pagination.value_or(PaginationParams {});
    QUrlQuery query = params.toQueryParams();
    // The words travel as one comma-separated value: "documents" and "data" become
    // "documents,data". An empty list sends no "formats" key at all.
    if (!formats.isEmpty())
        query.addQueryItem(QStringLiteral("formats"), formats.join(QLatin1Char(',')));
    try {
        QCoro::Task<HttpResponse> fetching
            = m_client.get(DioClient::url(QStringLiteral("/documents/available")), query);
        const HttpResponse response = co_await std::move(fetching);
        const QJsonObject body = response.jsonObject();
        if (body.value(QStringLiteral("status")) != QLatin1String("success"))
            co_return PaginatedResponse<Document>::emptyFor(params);
        const QJsonValue data = body.value(QStringLiteral("data"));
        // A list here would turn into an empty object and could pass for an empty library, so it
        // is thrown as a failure.
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("\"data\" of the document page is not an object"));
        co_return PaginatedResponse<Document>::fromJson(data.toObject(), &documentPageItem);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[DocumentRepository] Failed to fetch documents: %1")
                                  .arg(QString::fromUtf8(error.what()));
        throw;
    }
}
