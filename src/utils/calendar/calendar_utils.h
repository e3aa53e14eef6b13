#pragma once

#include "models/tracked_event.h"

#include <QDateTime>
#include <QList>
#include <array>

// Day matching for the calendar. Dates are compared as each value carries
// them (a UTC value's UTC date, a local value's local date): the calendar
// shows events on the day the service dated them.
namespace CalendarUtils {

bool isSameDay(const QDateTime &a, const QDateTime &b);

// Religious and patriotic days recur every year, so for them only the month
// and day count. A 29 February observance therefore shows only in leap years.
bool isSameDayForEventType(const QDateTime &eventDate, const QDateTime &day, EventType type);

// The events of that day, in list order.
QList<TrackedEvent> getEventsForDate(const QDateTime &day, const QList<TrackedEvent> &events);

} // namespace CalendarUtils

// Colours of the calendar's event dots and card gradients, as ARGB (the core
// library has no QColor; QColor::fromRgba takes these values as they are).
namespace EventTypeUtils {

quint32 getCalendarIndicatorColor(EventType type);
// Start and end of the card's gradient.
std::array<quint32, 2> getEventTypeGradient(EventType type);

} // namespace EventTypeUtils
