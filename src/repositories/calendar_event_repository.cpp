#include "repositories/calendar_event_repository.h"

#include "services/http/dio_client.h"
#include "utils/json_reader.h"

CalendarEventRepository::CalendarEventRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<PaginatedResponse<TrackedEvent>> CalendarEventRepository::getEvents()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("all"));
    query.addQueryItem(QStringLiteral("status"), event_status::toWire(EventStatus::Active));
    QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/events")), query);
    const HttpResponse response = co_await std::move(sending);

    // A body that cannot be read by key (a list, a bare word) is a failure
    // for the caller, not an empty calendar.
    const QJsonValue body = response.json();
    if (!body.isObject() && !body.isNull() && !response.body.trimmed().isEmpty())
        throw JsonShapeError(QStringLiteral("the events reply is not an object"));
    if (body.toObject().value(QStringLiteral("status")) != QLatin1String("success")) {
        PaginatedResponse<TrackedEvent> empty;
        empty.pagination = PaginationMeta { 1, 0, 0, 0, false, false };
        co_return empty;
    }
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" of the events reply is not an object"));
    // An element that is not an object fails the page.
    co_return PaginatedResponse<TrackedEvent>::fromJson(data.toObject(), &TrackedEvent::fromJson);
}
