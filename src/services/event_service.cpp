/*
 * Reads one page of calendar events through a repository made for the call, and turns a thrown
 * failure into a debug line and none.
 */
#include "services/event_service.h"

#include "repositories/calendar_event_repository.h"
#include "services/http/http_types.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <exception>

QCoro::Task<std::optional<QList<TrackedEvent>>> EventService::getActiveEvents(DioClient *client)
{
    CalendarEventRepository repository(*client);
    qDebug().noquote() << QStringLiteral("🗓️ [EventService] getActiveEvents called with forceRefresh: true");
    // Each handler only stores its text here, so the log line and the none below are written in
    // one place for every kind of failure.
    QString failure;
    try {
        const PaginatedResponse<TrackedEvent> page = co_await repository.getEvents();
        qDebug().noquote() << QStringLiteral("🗓️ [EventService] Repository returned %1 events").arg(page.items.size());
        co_return page.items;
    } catch (const HttpError &e) {
        failure = e.message();
    } catch (const JsonShapeError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    qDebug().noquote() << QStringLiteral("🗓️ [EventService] Failed to fetch active events: ") + failure;
    co_return std::nullopt;
}
