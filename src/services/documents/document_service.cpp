#include "services/documents/document_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/iso8601.h"

#include <QDebug>

namespace {

std::optional<QString> textOf(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

Document Document::fromJson(const QJsonObject &json)
{
    Document document;
    document.id = textOf(json, "id").value_or(textOf(json, "documentId").value_or(QString()));
    document.fileName = textOf(json, "fileName");
    document.documentUrl = textOf(json, "documentUrl");
    if (!document.documentUrl)
        document.documentUrl = textOf(json, "url");
    document.summary = textOf(json, "summary");
    document.mimeType = textOf(json, "mimeType");
    if (const std::optional<QString> created = textOf(json, "createdAt"))
        document.createdAt = parseIso8601(*created);
    return document;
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
