#include "repositories/calendar_event_repository.h"

#include "config/env_config.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

QCoro::Task<PaginatedResponse<TrackedEvent>> CalendarEventRepository::getEvents()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("all"));
    query.addQueryItem(QStringLiteral("status"), event_status::toWire(EventStatus::Active));
    const HttpResponse response
        = co_await DioClient::instance().get(EnvConfig::apiBaseUrl() + QStringLiteral("/events"), query);

    const QJsonObject body = response.jsonObject();
    if (body.value(QStringLiteral("status")) != QLatin1String("success")) {
        PaginatedResponse<TrackedEvent> empty;
        empty.pagination = PaginationMeta { 1, 0, 0, 0, false, false };
        co_return empty;
    }
    const QJsonObject data = json::optObject(body, QStringLiteral("data")).value_or(QJsonObject());
    co_return PaginatedResponse<TrackedEvent>::fromJson(data, [](const QJsonValue &item) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("an event is not an object"));
        return TrackedEvent::fromJson(item.toObject());
    });
}
