/*
 * Lists input streams and changes them one at a time. Both listings send the same query and differ
 * only in whether the reply is parsed into rows or handed back raw. Pause, resume and archive all
 * go through patchStream with a fixed status, so its logging and its success rule apply to them
 * too.
 */
#include "services/goals/input_stream_repository.h"

#include "services/goals/planning_requests.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace planning_requests;

namespace {
// This route says "ok" where the decision routes say "success", so successData cannot read it.
// Another status, or a "data" that is not an object, gives a default result and no exception.
InputStreamListResult streamList(const HttpResponse &response)
{
    const std::optional<QJsonObject> body = objectBody(response);
    if (!body || body->value(QStringLiteral("status")) != QLatin1String("ok"))
        return {};
    const QJsonValue dataValue = body->value(QStringLiteral("data"));
    if (!dataValue.isObject())
        return {};
    const QJsonObject data = dataValue.toObject();
    InputStreamListResult result;
    for (const QJsonValue &item : json::optArray(data, QStringLiteral("items")).value_or(QJsonArray())) {
        if (item.isObject())
            result.items.append(InputStreamRow::fromJson(item.toObject()));
    }
    // Range and finiteness are tested before the cast, as converting a double that does not fit in
    // qint64 is undefined. With 3 rows kept, a total of 250 gives 250, while 1e300 or a missing
    // total gives 3. A fraction is cut off: 12.7 gives 12.
    const std::optional<double> total = json::optNumber(data, QStringLiteral("total"));
    // A total beyond what a count can be is the rows' own count.
    result.total = total && std::isfinite(*total) && std::fabs(*total) < 9.0e15 ? static_cast<qint64>(*total)
                                                                                : result.items.size();
    return result;
}
// The first 100 active and paused streams, one provider's when named.
QUrlQuery streamListQuery(const QString &provider)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), QStringLiteral("ACTIVE,PAUSED"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("100"));
    query.addQueryItem(QStringLiteral("offset"), QStringLiteral("0"));
    if (!provider.isEmpty())
        query.addQueryItem(QStringLiteral("provider"), provider);
    return query;
}
} // namespace

InputStreamRepository::InputStreamRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QJsonValue> InputStreamRepository::listStreamsReply(QString provider)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/bios/input-streams")), streamListQuery(provider));
        const HttpResponse response = co_await std::move(sending);
        // Neither "status" nor "data" is checked here; that is left to the caller.
        co_return response.json();
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[InputStreamRepository] list failed: ") + failureText(error));
        throw;
    }
}

QCoro::Task<InputStreamListResult> InputStreamRepository::listStreams(QString provider)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/bios/input-streams")), streamListQuery(provider));
        const HttpResponse response = co_await std::move(sending);
        co_return streamList(response);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[InputStreamRepository] list failed: ") + failureText(error));
        throw;
    }
}

QCoro::Task<bool> InputStreamRepository::patchStream(
    QString id, std::optional<InputStreamRowStatus> status, std::optional<qint64> cadenceMinutes)
{
    // Comes before the address is built, so even an unusable id gives true when there is nothing
    // to change.
    if (!status && !cadenceMinutes)
        co_return true;
    try {
        OrderedJson body = OrderedJson::object();
        // Only the values given become keys, so a status change says nothing about the cadence. A
        // cadence of 0 counts as given and is sent.
        if (status)
            body["status"] = ordered_json::text(toWire(*status));
        if (cadenceMinutes)
            body["cadenceMinutes"] = *cadenceMinutes;
        // itemUrl throws for an unusable id; inside the try block that becomes a debug line and
        // false.
        QCoro::Task<HttpResponse> sending = m_client.patch(itemUrl(QStringLiteral("/bios/input-streams"), id),
            RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json"));
        const HttpResponse response = co_await std::move(sending);
        // The body is not read. Another success code, such as 204, also gives false, and without a
        // debug line.
        co_return response.statusCode == 200;
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[InputStreamRepository] patch %1 failed: %2").arg(id, failureText(error)));
        co_return false;
    }
}

QCoro::Task<bool> InputStreamRepository::pauseStream(QString id)
{
    // A failure is already logged and turned into false by patchStream, so no handler is needed
    // here.
    const bool done = co_await patchStream(std::move(id), InputStreamRowStatus::paused);
    co_return done;
}

QCoro::Task<bool> InputStreamRepository::resumeStream(QString id)
{
    const bool done = co_await patchStream(std::move(id), InputStreamRowStatus::active);
    co_return done;
}

QCoro::Task<bool> InputStreamRepository::archiveStream(QString id)
{
    // The listing's status filter asks for active and paused streams only, not for archived ones.
    const bool done = co_await patchStream(std::move(id), InputStreamRowStatus::archived);
    co_return done;
}
