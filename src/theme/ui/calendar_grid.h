#pragma once

#include "models/tracked_event.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

enum class CalendarView { Days, Months, Years };

// The arithmetic of the month calendar, apart from its painting. Days are
// stepped with QDate, never by adding seconds, so DST days are neither
// skipped nor repeated.
namespace CalendarGrid {

struct MonthLayout
{
    // Empty cells before day 1: the weekday of the first, counted from Sunday.
    int blanks = 0;
    int days = 0;
    int rows = 0;
};
MonthLayout monthLayout(QDate anyDayOfMonth);

// The first year of the twelve the year grid shows.
int yearPageStart(int year);

// "January" … "December" and "Jan" … "Dec", in English whatever the locale.
QString monthName(int month);
QString shortMonthName(int month);

QString headerPrimary(CalendarView view, QDate currentMonth, int yearPageStart);
QString headerSecondary(CalendarView view, QDate currentMonth);

// "2026-03-05": the key of the events index.
QString dayKey(QDate day);
// The events of every day from the month before the given one through the
// month after it; days without events have no entry.
QHash<QString, QList<TrackedEvent>> eventsIndex(QDate currentMonth, const QList<TrackedEvent> &events);

struct Range
{
    std::optional<QDate> first;
    std::optional<QDate> last;

    bool dayOutOfRange(QDate day) const;
    bool monthOutOfRange(int year, int month) const;
    bool yearOutOfRange(int year) const;
};

} // namespace CalendarGrid
