/*
 * Runs the three broadcast reads as coroutines over one client. Each builds its address and query,
 * passes them to loaded() for the request, and gives the JSON to the matching read function, which
 * checks and unpacks it. A failed request and a refused reply both end as LoadFailed with the same
 * text, so a caller handles one error type for both.
 */
#include "services/messaging/broadcast_reads.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/path_segment.h"

#include <QDebug>
#include <QUrlQuery>

namespace broadcasts {

namespace {

// The reply's JSON. A request that fails writes `what` with the error and
// throws LoadFailed with `failure`, the line the page shows.
QCoro::Task<QJsonValue> loaded(DioClient *http, QString url, QUrlQuery query, const char *what, QString failure)
{
    // Declared before the try so that the JSON is read outside it; the catch covers the request
    // alone.
    HttpResponse reply;
    try {
        reply = co_await http->get(url, query);
    } catch (const std::exception &error) {
        qInfo().noquote() << what << error.what();
        throw LoadFailed(failure);
    }
    co_return reply.json();
}

QUrlQuery pageQuery(int page)
{
    // Page 3 gives page=3 and limit=20.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPageSize));
    return query;
}

} // namespace

QCoro::Task<Page> fetchActivity(DioClient *http, int page, QString status)
{
    QUrlQuery query = pageQuery(page);
    // The comparison is exact; another word goes to the server as given, even an empty one.
    if (status != QLatin1String("ALL"))
        query.addQueryItem(QStringLiteral("status"), status);
    const QJsonValue reply = co_await loaded(http, DioClient::url(QStringLiteral("/broadcast/activity")), query,
        "broadcast activity failed:", activityFailure());
    co_return readActivity(reply);
}

QCoro::Task<Page> fetchRequests(DioClient *http, int page)
{
    const QJsonValue reply = co_await loaded(http, DioClient::url(QStringLiteral("/broadcast/pending-actions")),
        pageQuery(page), "broadcast requests failed:", requestsFailure());
    co_return readRequests(reply);
}

QCoro::Task<std::optional<QJsonObject>> fetchSaga(DioClient *http, QString sagaId)
{
    // Checked before the address is built, so a refused id costs no request.
    const std::optional<QString> segment = pathsegment::encode(sagaId);
    if (!segment)
        throw LoadFailed(sagaFailure());
    const QJsonValue reply = co_await loaded(http, DioClient::url(QStringLiteral("/broadcast/saga/") + *segment), {},
        "broadcast detail failed:", sagaFailure());
    co_return readSaga(reply);
}

} // namespace broadcasts
