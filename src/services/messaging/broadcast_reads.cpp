#include "services/messaging/broadcast_reads.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/path_segment.h"

#include <QDebug>
#include <QUrlQuery>

namespace broadcasts {

QCoro::Task<Page> fetchActivity(DioClient *http, int page, QString status)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPageSize));
    if (status != QLatin1String("ALL"))
        query.addQueryItem(QStringLiteral("status"), status);
    HttpResponse reply;
    try {
        reply = co_await http->get(DioClient::url(QStringLiteral("/broadcast/activity")), query);
    } catch (const std::exception &error) {
        qInfo().noquote() << "broadcast activity failed:" << error.what();
        throw LoadFailed(activityFailure());
    }
    co_return readActivity(reply.json());
}

QCoro::Task<Page> fetchRequests(DioClient *http, int page)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPageSize));
    HttpResponse reply;
    try {
        reply = co_await http->get(DioClient::url(QStringLiteral("/broadcast/pending-actions")), query);
    } catch (const std::exception &error) {
        qInfo().noquote() << "broadcast requests failed:" << error.what();
        throw LoadFailed(requestsFailure());
    }
    co_return readRequests(reply.json());
}

QCoro::Task<std::optional<QJsonObject>> fetchSaga(DioClient *http, QString sagaId)
{
    const std::optional<QString> segment = pathsegment::encode(sagaId);
    if (!segment)
        throw LoadFailed(sagaFailure());
    HttpResponse reply;
    try {
        reply = co_await http->get(DioClient::url(QStringLiteral("/broadcast/saga/") + *segment));
    } catch (const std::exception &error) {
        qInfo().noquote() << "broadcast detail failed:" << error.what();
        throw LoadFailed(sagaFailure());
    }
    co_return readSaga(reply.json());
}

} // namespace broadcasts
