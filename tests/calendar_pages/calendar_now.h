#pragma once

#include <QDateTime>

// 5 March 2026, 10:00 local: the page's and the stand-in's "now" in the
// calendar's tests, so the month is the same on every run.
inline QDateTime calendarTestNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(10, 0));
}
