/*
 * Picks the events that fall on a day and maps event types to fixed colours, keeping no state.
 * getEventsForDate tests each event by its own type, so one list can mix yearly and dated events.
 * Both colour getters read the same palette row.
 */
#include "utils/calendar/calendar_utils.h"

namespace CalendarUtils {

bool isSameDay(const QDateTime &a, const QDateTime &b)
{
    // The time of day plays no part: 00:01 and 23:59 on one date match.
    return a.date() == b.date();
}

bool isSameDayForEventType(const QDateTime &eventDate, const QDateTime &day, EventType type)
{
    if (type == EventType::Religious || type == EventType::Patriotic) {
        const QDate a = eventDate.date();
        const QDate b = day.date();
        // The year is left out, so an event dated 5 May also matches 5 May in years before its
        // own.
        return a.month() == b.month() && a.day() == b.day();
    }
    return isSameDay(eventDate, day);
}

// Goes through the whole list on each call and copies the matches; no match gives an empty list.
QList<TrackedEvent> getEventsForDate(const QDateTime &day, const QList<TrackedEvent> &events)
{
    QList<TrackedEvent> result;
    for (const TrackedEvent &event : events) {
        if (isSameDayForEventType(event.date, day, event.type))
            result.append(event);
    }
    return result;
}

} // namespace CalendarUtils

namespace EventTypeUtils {

namespace {

// One row per type keeps its dot and gradient together. Each colour in the table has alpha FF, so
// it is opaque.
struct Palette
{
    quint32 dot;
    quint32 start;
    quint32 end;
};

Palette paletteFor(EventType type)
{
    switch (type) {
    case EventType::Event:
        return { 0xFF42A5F5, 0xFF4299E1, 0xFF90CDF4 };
    case EventType::Deadline:
    case EventType::Political:
    case EventType::Patriotic:
        return { 0xFFEF5350, 0xFFE53E3E, 0xFFFC8181 };
    case EventType::Milestone:
        return { 0xFFAB47BC, 0xFF9F7AEA, 0xFFC3A6FF };
    case EventType::Reminder:
        return { 0xFFFFA726, 0xFFED8936, 0xFFFBD38D };
    case EventType::ContentPost:
    case EventType::Content:
        return { 0xFF66BB6A, 0xFF38A169, 0xFF68D391 };
    case EventType::Meeting:
        return { 0xFF1E88E5, 0xFF3182CE, 0xFF63B3ED };
    case EventType::TaskDue:
        return { 0xFFFFCA28, 0xFFD69E2E, 0xFFF6E05E };
    case EventType::Automation:
        return { 0xFF5C6BC0, 0xFF667EEA, 0xFF764BA2 };
    case EventType::Social:
        return { 0xFF42A5F5, 0xFF3182CE, 0xFF63B3ED };
    case EventType::Special:
        return { 0xFFFFA726, 0xFFD69E2E, 0xFFF6E05E };
    case EventType::Religious:
        return { 0xFFAB47BC, 0xFF805AD5, 0xFFB794F6 };
    }
    // Reached by a value that has no case above; it gets the same colours as Special.
    return { 0xFFFFA726, 0xFFD69E2E, 0xFFF6E05E };
}

} // namespace

quint32 getCalendarIndicatorColor(EventType type)
{
    return paletteFor(type).dot;
}

std::array<quint32, 2> getEventTypeGradient(EventType type)
{
    const Palette palette = paletteFor(type);
    return { palette.start, palette.end };
}

} // namespace EventTypeUtils
