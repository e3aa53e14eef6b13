/*
 * Builds a month of demo events anew on each GET, placed around whatever the supplied clock
 * returns, and sends them in a success envelope. Nothing is stored and the request's query is not
 * looked at.
 */
#include "routes/calendar_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

void installCalendarRoutes(FakeService &service, std::function<QDateTime()> now)
{
    service.route(Host::Api, "GET", QStringLiteral("/events"), [now = std::move(now)](const Request &) {
        // The clock is read once per request and turned to UTC, so all the dates in one answer
        // come from the same moment.
        const QDateTime at = now().toUTC();
        const QDate today = at.date();
        const QString created = at.addDays(-20).toString(Qt::ISODateWithMs);
        // Days of the current month, so the month the page opens on is filled.
        const auto event = [&](const char *id, const char *title, const char *type, int day, int hour,
                               const char *description) {
            // Limits the day to the month's length, since a QDate past it would be invalid: day 31
            // in April would become 30. The days passed below are at most 26 or today's own, so
            // they stay as given.
            const QDate date(today.year(), today.month(), qMin(day, today.daysInMonth()));
            return QJsonObject { { QStringLiteral("id"), QLatin1String(id) },
                { QStringLiteral("userId"), QStringLiteral("user-demo-1") },
                { QStringLiteral("title"), QLatin1String(title) },
                { QStringLiteral("description"), QLatin1String(description) },
                { QStringLiteral("date"), QDateTime(date, QTime(hour, 0), Qt::UTC).toString(Qt::ISODateWithMs) },
                { QStringLiteral("type"), QLatin1String(type) }, { QStringLiteral("status"), QStringLiteral("ACTIVE") },
                { QStringLiteral("createdAt"), created }, { QStringLiteral("updatedAt"), created } };
        };
        QJsonArray items { event("evt-review", "Quarterly review", "MEETING", 3, 10,
                               "Numbers and next quarter's plan with the campaign team."),
            event("evt-townhall", "Town hall in Riverside", "EVENT", 8, 18, "Open questions from residents."),
            event("evt-filing", "Finance report due", "DEADLINE", 14, 12, "Quarterly filing to the commission."),
            event("evt-launch", "Spring launch", "MILESTONE", 21, 9, "The new platform goes public."),
            event("evt-newsletter", "Newsletter goes out", "CONTENT_POST", 26, 8, "The monthly supporters' letter.") };
        // Guarantees an event on the current day. It is appended last, so the list is not in date
        // order, and on the 8th, for example, it shares its day with the town hall.
        items.append(
            event("evt-today", "Volunteer call", "MEETING", today.day(), 17, "Weekly call with the organisers."));
        return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
            { QStringLiteral("data"), QJsonObject { { QStringLiteral("items"), items } } } });
    });
}

} // namespace fake
