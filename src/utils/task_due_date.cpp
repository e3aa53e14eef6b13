/*
 * Labels a due time by its distance in days from the caller's `today`.
 */
#include "utils/task_due_date.h"

#include <array>

std::optional<QString> formatTaskDueDate(const std::optional<QDateTime> &due, const QDate &today)
{
    if (!due || !due->isValid())
        return std::nullopt;
    // Converted before the date is taken: 23:30 UTC is already the next day two hours further
    // east.
    const QDate day = due->toLocalTime().date();
    switch (today.daysTo(day)) {
    case 0:
        return QStringLiteral("Today");
    case 1:
        return QStringLiteral("Tomorrow");
    case -1:
        return QStringLiteral("Yesterday");
    default:
        break;
    }
    static constexpr std::array<const char *, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
        "Sep", "Oct", "Nov", "Dec" };
    // Months count from 1, the array from 0.
    return QString::number(day.day()) + u' ' + QString::fromLatin1(kMonths.at(day.month() - 1));
}
