/*
 * Turns cron expressions and minute intervals into short English labels. cadenceLabel prefers an
 * interval and otherwise names the exact time through cronLabel, while cronToLabel tries a table
 * of known expressions and then daily schedules. Both use the same field splitting and clock
 * parsing, and fall back to a general label for what they cannot put into words.
 */
#include "utils/calendar/cron_labels.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

const QString kCustomSchedule = QStringLiteral("Custom schedule");

// Tabs and repeated blanks count as one separator. A blank text gives an empty list, so callers
// check the size before indexing.
QStringList cronFields(const QString &cron)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return cron.trimmed().split(blanks, Qt::SkipEmptyParts);
}

// A whole number within [low, high]; anything else (a step, a list, a range,
// an hour of 24 or a minute of 75) has no clock time to show.
std::optional<int> clockField(const QString &field, int low, int high)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+$"));
    // A sign is let through: "+5" reads as 5, and "-1" is turned away by the range check below.
    if (!number.match(field).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = field.toInt(&ok);
    // ok is false when the digits are too many for an int.
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

struct ClockTime
{
    int hour;
    int minute;
};

// Cron puts the minute before the hour. At least two fields must be present; both callers have
// checked for five.
std::optional<ClockTime> clockTime(const QStringList &fields)
{
    const auto minute = clockField(fields[0], 0, 59);
    const auto hour = clockField(fields[1], 0, 23);
    if (!minute || !hour)
        return std::nullopt;
    return ClockTime { *hour, *minute };
}

// "8:05 AM", "12:00 PM", "12:30 AM".
QString timeText(const ClockTime &time)
{
    // Hours 0 and 12 both read as 12, and 14 reads as 2.
    const int twelve = time.hour % 12 == 0 ? 12 : time.hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(twelve)
        .arg(time.minute, 2, 10, QLatin1Char('0'))
        .arg(time.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

bool isWildcard(const QString &field)
{
    // Some cron dialects write "?" for a day field that sets no value.
    return field == QLatin1String("*") || field == QLatin1String("?");
}

std::optional<QString> weekdayName(const QString &field)
{
    static const std::array<const char *, 7> kNames { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
        "Saturday" };
    static const std::array<const char *, 7> kAbbreviations { "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT" };
    const QString upper = field.toUpper();
    // Cron counts Sunday as 0 and also as 7, which the loop below does not reach.
    if (upper == QLatin1String("7"))
        return QString::fromLatin1(kNames[0]);
    for (int day = 0; day < 7; ++day) {
        // Compared as text, so the whole field must be one day; a list such as "1,3" finds no
        // name.
        if (upper == QString::number(day))
            return QString::fromLatin1(kNames[static_cast<std::size_t>(day)]);
    }
    for (int day = 0; day < 7; ++day) {
        if (upper == QLatin1String(kAbbreviations[static_cast<std::size_t>(day)]))
            return QString::fromLatin1(kNames[static_cast<std::size_t>(day)]);
    }
    return std::nullopt;
}

// Gives a label when the whole schedule can be told, and nothing otherwise. "30 14 * * 1-5"
// becomes "Weekdays at 2:30 PM", and "5 8 * * 7" becomes "Every Sunday at 8:05 AM".
std::optional<QString> cronLabel(const QString &cron)
{
    const QStringList fields = cronFields(cron);
    if (fields.size() != 5 || fields[3] != QLatin1String("*"))
        return std::nullopt;
    const auto time = clockTime(fields);
    if (!time)
        return std::nullopt;
    const QString &dayOfMonth = fields[2];
    const QString &dayOfWeek = fields[4];
    // A set day of the month has no wording here, whatever the weekday field says.
    if (!isWildcard(dayOfMonth))
        return std::nullopt;
    if (isWildcard(dayOfWeek))
        return QStringLiteral("Every day at ") + timeText(*time);
    const QString upper = dayOfWeek.toUpper();
    if (upper == QLatin1String("1-5") || upper == QLatin1String("MON-FRI"))
        return QStringLiteral("Weekdays at ") + timeText(*time);
    if (const auto name = weekdayName(dayOfWeek))
        return QStringLiteral("Every ") + *name + QStringLiteral(" at ") + timeText(*time);
    return std::nullopt;
}

} // namespace

QString cadenceLabel(const std::optional<QString> &cron, std::optional<qint64> intervalMinutes)
{
    // A zero or negative interval counts as absent, and the cron expression decides.
    if (intervalMinutes && *intervalMinutes > 0) {
        const qint64 minutes = *intervalMinutes;
        // The largest unit that divides evenly is used: 2880 gives "Every 2 days", 120 "Every 2
        // hours" and 90 "Every 90 minutes". Days must come before hours, since a multiple of 1440
        // is also a multiple of 60.
        if (minutes % 1440 == 0) {
            const qint64 days = minutes / 1440;
            return days == 1 ? QStringLiteral("Every day") : QStringLiteral("Every %1 days").arg(days);
        }
        if (minutes % 60 == 0) {
            const qint64 hours = minutes / 60;
            return hours == 1 ? QStringLiteral("Every hour") : QStringLiteral("Every %1 hours").arg(hours);
        }
        return minutes == 1 ? QStringLiteral("Every minute") : QStringLiteral("Every %1 minutes").arg(minutes);
    }
    const QString expression = cron.value_or(QString()).trimmed();
    if (expression.isEmpty())
        return QStringLiteral("On a custom schedule");
    return cronLabel(expression).value_or(QStringLiteral("On a custom schedule"));
}

QString cronToLabel(const QString &cron)
{
    struct Known
    {
        const char *expression;
        const char *label;
    };
    // The size must match the number of entries: a larger one would leave entries with null
    // pointers.
    static const std::array<Known, 15> kKnown { {
        { "0 8 * * 1", "Monday mornings" },
        { "0 8 * * 2", "Tuesday mornings" },
        { "0 8 * * 3", "Wednesday mornings" },
        { "0 8 * * 4", "Thursday mornings" },
        { "0 8 * * 5", "Friday mornings" },
        { "0 8 * * 6", "Saturday mornings" },
        { "0 8 * * 0", "Sunday mornings" },
        { "0 9 * * 1", "Monday mornings" },
        { "0 8 * * *", "Every morning" },
        { "0 9 * * *", "Every morning" },
        { "0 7 * * *", "Every morning" },
        { "0 9 1 * *", "First of the month" },
        { "0 8 1 * *", "First of the month" },
        { "0 9 15 * *", "Mid-month" },
        { "0 8 15 * *", "Mid-month" },
    } };
    const QString trimmed = cron.trimmed();
    // The table goes first because its weekday and monthly entries would fail the daily test
    // below.
    for (const auto &known : kKnown) {
        if (trimmed == QLatin1String(known.expression))
            return QString::fromLatin1(known.label);
    }

    const QStringList fields = cronFields(trimmed);
    if (fields.size() == 5 && fields[2] == QLatin1String("*") && fields[3] == QLatin1String("*")
        && fields[4] == QLatin1String("*")) {
        // Only a morning time is "Every morning"; a daily evening run or an
        // every-few-minutes job must not be told as one.
        const auto time = clockTime(fields);
        // "30 6 * * *" ends here, while "30 18 * * *" goes on to "Every day at 6:30 PM".
        if (time && time->hour < 12)
            return QStringLiteral("Every morning");
        if (time)
            return QStringLiteral("Every day at ") + timeText(*time);
    }
    return kCustomSchedule;
}

QString cronTooltip(const QString &cron)
{
    // The fallback is recognised by its text, so no other label may read the same. For a schedule
    // that has its own label the tooltip is empty.
    return cronToLabel(cron) == kCustomSchedule ? cron.trimmed() : QString();
}
