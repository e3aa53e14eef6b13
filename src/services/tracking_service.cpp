#include "services/tracking_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "services/http/log_masking.h"
#include "utils/exception_text.h"
#include "utils/wire_words.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <stdexcept>

namespace {

void trackingDebug(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[TrackingService] ") + line;
}

QString trackingSegment(const QString &id)
{
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("unusable tracked item id");
    return ConversationService::segment(id);
}

QString kindOf(const QJsonValue &value)
{
    static constexpr std::array kKinds { WireWord { QJsonValue::Object, "object" },
        WireWord { QJsonValue::Array, "list" }, WireWord { QJsonValue::String, "text" },
        WireWord { QJsonValue::Double, "number" }, WireWord { QJsonValue::Bool, "bool" } };
    return wire::wordOf(kKinds, value.type(), "null");
}

QString compact(const QJsonValue &value)
{
    return logmask::maskJson(value);
}

PaginatedResponse<QJsonObject> wholeListPage(const QJsonArray &list, const PaginationParams &params)
{
    PaginatedResponse<QJsonObject> page;
    for (const QJsonValue &item : list)
        page.items.append(item.toObject());
    page.pagination = PaginationMeta { params.page, params.limit, page.items.size(), 1, false, false };
    return page;
}

QString inputStreamUrl(const QString &id, const QString &tail = {})
{
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("unusable input stream id");
    return DioClient::url(QStringLiteral("/bios/input-streams/") + ConversationService::segment(id) + tail);
}

} // namespace

TrackingService::TrackingService(DioClient &client)
    : m_client(client)
{ }

QString TrackingService::endpointFor(const QString &type)
{
    if (type == QLatin1String("news"))
        return QStringLiteral("/tracking/news/feeds");
    static const QStringList kPlain { QStringLiteral("twitter"), QStringLiteral("youtube"), QStringLiteral("facebook"),
        QStringLiteral("instagram"), QStringLiteral("reddit") };
    if (kPlain.contains(type))
        return QStringLiteral("/tracking/") + type;
    throw std::invalid_argument(("Unknown tracker type: " + type).toStdString());
}

PaginatedResponse<QJsonObject> TrackingService::pageFromBody(
    const QJsonValue &body, const PaginationParams &params, const QString &type)
{
    if (body.isObject() && body.toObject().contains(QStringLiteral("data"))
        && !body.toObject().value(QStringLiteral("data")).isNull()) {
        trackingDebug(QStringLiteral("Processing paginated response"));
        const QJsonObject data = body.toObject().value(QStringLiteral("data")).toObject();
        trackingDebug(QStringLiteral("Data keys: ") + data.keys().join(QStringLiteral(", ")));
        trackingDebug(QStringLiteral("Has items key: ")
            + (data.contains(QStringLiteral("items")) ? QStringLiteral("true") : QStringLiteral("false")));
        trackingDebug(QStringLiteral("Has pagination key: ")
            + (data.contains(QStringLiteral("pagination")) ? QStringLiteral("true") : QStringLiteral("false")));
        if (const QJsonValue items = data.value(QStringLiteral("items")); !items.isUndefined()) {
            trackingDebug(QStringLiteral("Items type: ") + kindOf(items));
            if (items.isArray()) {
                trackingDebug(QStringLiteral("Items length: ") + QString::number(items.toArray().size()));
                if (!items.toArray().isEmpty())
                    trackingDebug(QStringLiteral("First item: ") + compact(items.toArray().first()));
            }
        }
        if (const QJsonValue meta = data.value(QStringLiteral("pagination")); !meta.isUndefined())
            trackingDebug(QStringLiteral("Pagination: ") + compact(meta));
        return PaginatedResponse<QJsonObject>::fromJson(data, [](const QJsonObject &item) { return item; });
    }
    if (body.isObject()) {
        trackingDebug(QStringLiteral("Processing legacy wrapped response"));
        const QJsonObject object = body.toObject();
        QJsonArray list;
        if (type == QLatin1String("news"))
            list = object.value(QStringLiteral("feeds")).toArray();
        else if (type == QLatin1String("twitter"))
            list = object.value(QStringLiteral("data")).toArray();
        return wholeListPage(list, params);
    }
    if (body.isArray()) {
        trackingDebug(QStringLiteral("Processing legacy list response"));
        return wholeListPage(body.toArray(), params);
    }
    trackingDebug(QStringLiteral("No valid tracking data found"));
    return PaginatedResponse<QJsonObject>::emptyFor(params);
}

QCoro::Task<PaginatedResponse<QJsonObject>> TrackingService::getTrackedItems(PaginationParams params, QString type)
{
    const QString endpoint = endpointFor(type);
    try {
        trackingDebug(
            QStringLiteral("Getting %1 items: page=%2, limit=%3").arg(type).arg(params.page).arg(params.limit));
        const HttpResponse response = co_await m_client.get(DioClient::url(endpoint), params.toQueryParams());
        const QJsonValue body = response.body.trimmed().isEmpty() ? QJsonValue() : response.json();
        trackingDebug(QStringLiteral("Response type: ") + kindOf(body));
        trackingDebug(QStringLiteral("🔍 RAW RESPONSE: ") + compact(body));
        try {
            co_return pageFromBody(body, params, type);
        } catch (const std::exception &error) {
            trackingDebug(QStringLiteral("Error parsing tracked items: ") + QString::fromUtf8(error.what()));
            trackingDebug(QStringLiteral("Stack trace: (not available)"));
            throw;
        }
    } catch (...) {
        trackingDebug(QStringLiteral("Failed to fetch tracked items: ") + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<void> TrackingService::deleteTrackedItem(QString id, QString type)
{
    const QString endpoint = endpointFor(type);
    trackingDebug(QStringLiteral("Deleting %1 item: %2").arg(type, id));
    const QJsonObject idBody { { QStringLiteral("id"), id } };
    if (type == QLatin1String("news")) {
        co_await m_client.del(DioClient::url(endpoint), RequestBody::json(idBody));
    } else {
        const QString url = DioClient::url(endpoint + QLatin1Char('/') + trackingSegment(id));
        if (type == QLatin1String("youtube"))
            co_await m_client.del(url, RequestBody::json(idBody));
        else
            co_await m_client.del(url);
    }
    trackingDebug(QStringLiteral("Successfully deleted %1 item: %2").arg(type, id));
}

namespace {

QCoro::Task<void> pauseOn(DioClient *client, QString inputStreamId)
{
    const QString url = inputStreamUrl(inputStreamId);
    const RequestBody body
        = RequestBody::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("PAUSED") } }).sentOnce();
    co_await client->patch(url, body);
}

QCoro::Task<void> reportBrokenOn(DioClient *client, QString inputStreamId)
{
    const QString url = inputStreamUrl(inputStreamId, QStringLiteral("/report-broken"));
    const RequestBody none = RequestBody().sentOnce();
    co_await client->post(url, none);
}

} // namespace

TrackingHealthApi::TrackingHealthApi(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<void> TrackingHealthApi::pause(QString inputStreamId) const
{
    return pauseOn(m_client, std::move(inputStreamId));
}

QCoro::Task<void> TrackingHealthApi::reportBroken(QString inputStreamId) const
{
    return reportBrokenOn(m_client, std::move(inputStreamId));
}
