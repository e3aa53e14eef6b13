/*
 * Works out what a calendar needs to show its day, month and year views: the layout of a month,
 * page starts, header texts, events by day and range checks. Nothing here keeps state between
 * calls; results follow from the arguments, or from the two optional ends of a Range. The key that
 * files a day's events is also the one to look them up with.
 */
#include "theme/ui/calendar_grid.h"

#include "utils/calendar/calendar_utils.h"

#include <array>

namespace {

constexpr std::array<const char *, 12> kMonths = { "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December" };

// Numbers months consecutively so that they compare across years: December 2024 gives 24299,
// January 2025 gives 24300.
int monthIndex(int year, int month)
{
    return year * 12 + (month - 1);
}

} // namespace

CalendarGrid::MonthLayout CalendarGrid::monthLayout(QDate anyDayOfMonth)
{
    if (!anyDayOfMonth.isValid())
        return {};
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    // QDate counts Monday as 1 and Sunday as 7.
    const int blanks = first.dayOfWeek() % 7;
    const int days = first.daysInMonth();
    // Adding 6 rounds the week rows up: August 2026 starts on a Saturday, so 6 blanks and 31 days
    // need 43 / 7 = 6 rows.
    return { blanks, days, (blanks + days + 6) / 7 };
}

int CalendarGrid::yearPageStart(int year)
{
    // Floor division, so years before 0 page the same way.
    const int q = year >= 0 ? year / 12 : -((-year + 11) / 12);
    // 2025 gives 2016; -1 gives -12, where plain division would have put it on the page of year 0.
    return q * 12;
}

QString CalendarGrid::monthName(int month)
{
    // An invalid QDate reports month 0, which ends here as an empty name.
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(kMonths.at(std::size_t(month - 1)));
}

QString CalendarGrid::shortMonthName(int month)
{
    return monthName(month).left(3);
}

QString CalendarGrid::headerPrimary(CalendarView view, QDate currentMonth, int yearPageStart)
{
    switch (view) {
    case CalendarView::Days:
        return monthName(currentMonth.month());
    case CalendarView::Months:
        return QString::number(currentMonth.year());
    case CalendarView::Years:
        return QStringLiteral("%1 \u2013 %2").arg(yearPageStart).arg(yearPageStart + 11);
    }
    return {};
}

QString CalendarGrid::headerSecondary(CalendarView view, QDate currentMonth)
{
    switch (view) {
    case CalendarView::Days:
        return QString::number(currentMonth.year());
    case CalendarView::Months:
        return QStringLiteral("Pick a month");
    case CalendarView::Years:
        return QStringLiteral("Pick a year");
    }
    return {};
}

QString CalendarGrid::dayKey(QDate day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Days without events get no entry, so a missing key means an empty day.
QHash<QString, QList<TrackedEvent>> CalendarGrid::eventsIndex(QDate currentMonth, const QList<TrackedEvent> &events)
{
    QHash<QString, QList<TrackedEvent>> index;
    if (!currentMonth.isValid() || events.isEmpty())
        return index;
    const QDate month(currentMonth.year(), currentMonth.month(), 1);
    const QDate from = month.addMonths(-1);
    // The span includes both neighbouring months in full: for March 2025, 1 February to 30 April.
    const QDate to = month.addMonths(2).addDays(-1);
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        QList<TrackedEvent> ofDay = CalendarUtils::getEventsForDate(day.startOfDay(), events);
        if (!ofDay.isEmpty())
            index.insert(dayKey(day), ofDay);
    }
    return index;
}

bool CalendarGrid::Range::dayOutOfRange(QDate day) const
{
    // Both ends are themselves in range, and an unset end sets no limit.
    return (first && day < *first) || (last && day > *last);
}

bool CalendarGrid::Range::monthOutOfRange(int year, int month) const
{
    const int m = monthIndex(year, month);
    return (first && m < monthIndex(first->year(), first->month()))
        || (last && m > monthIndex(last->year(), last->month()));
}

bool CalendarGrid::Range::yearOutOfRange(int year) const
{
    return (first && year < first->year()) || (last && year > last->year());
}
