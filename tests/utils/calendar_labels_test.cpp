/*
 * Checks the text and colours a calendar shows for schedules and events. cadenceLabel gets an
 * interval, a cron expression or both and gives one sentence, while cronToLabel and cronTooltip
 * split the same kind of expression into a short name and a fallback hint. The event tests build
 * TrackedEvent values with eventOn and check which ones fall on a given day. Most tests walk a
 * local table and print the input on failure, so a broken row can be found without a debugger.
 */
#include "utils/calendar/calendar_utils.h"
#include "utils/calendar/cron_labels.h"

#include <gtest/gtest.h>

namespace {

// A positive interval decides the label even though the cron text here would read as a daily run.
// The cron text is consulted once the interval is zero, negative or absent.
TEST(CadenceLabel, IntervalWinsWhenPositive)
{
    struct Case
    {
        qint64 minutes;
        const char *expected;
    };
    // The largest unit that divides the minutes exactly is used, and a count of one drops the
    // number. 2880 / 1440 = 2 gives days. 1500 is no multiple of 1440 but is 25 * 60, so it stays
    // in hours. 90 fits neither unit and stays in minutes.
    const Case cases[] = {
        { 2880, "Every 2 days" },
        { 1440, "Every day" },
        { 120, "Every 2 hours" },
        { 60, "Every hour" },
        { 90, "Every 90 minutes" },
        { 1, "Every minute" },
        { 1500, "Every 25 hours" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(cadenceLabel(QStringLiteral("0 8 * * *"), c.minutes), c.expected) << c.minutes;

    EXPECT_EQ(cadenceLabel(QStringLiteral("0 8 * * *"), 0), "Every day at 8:00 AM");
    EXPECT_EQ(cadenceLabel(QStringLiteral("0 8 * * *"), -30), "Every day at 8:00 AM");
    // With no interval, a missing expression and a blank one end in the same fallback text.
    EXPECT_EQ(cadenceLabel(std::nullopt, 0), "On a custom schedule");
    EXPECT_EQ(cadenceLabel(QStringLiteral("   "), std::nullopt), "On a custom schedule");
}

TEST(CadenceLabel, ReadsDailyWeekdayAndSingleDaySchedules)
{
    struct Case
    {
        const char *cron;
        const char *expected;
    };
    // Fields are split on runs of spaces, and exactly five are needed. "?" reads like "*", day
    // names work like numbers, and both 0 and 7 mean Sunday. Hour 17 turns into 5 PM, hour 0 into
    // 12 AM and hour 12 into 12 PM. A day of month, a month, a list or a step falls back to the
    // custom text.
    const Case cases[] = {
        { "0 8 * * *", "Every day at 8:00 AM" },
        { " 30   17 * * 1-5 ", "Weekdays at 5:30 PM" },
        { "5 0 ? * mon-fri", "Weekdays at 12:05 AM" },
        { "0 12 * * 7", "Every Sunday at 12:00 PM" },
        { "0 13 ? * 0", "Every Sunday at 1:00 PM" },
        { "45 23 * * wed", "Every Wednesday at 11:45 PM" },
        { "0 9 1 * *", "On a custom schedule" },
        { "0 9 * 1 *", "On a custom schedule" },
        { "0 8 * * 1,3", "On a custom schedule" },
        { "*/5 * * * *", "On a custom schedule" },
        { "0 8 * *", "On a custom schedule" },
        { "0 8 * * * 2026", "On a custom schedule" },
        // Out-of-range clock fields have no time to show.
        { "0 -1 * * *", "On a custom schedule" },
        { "0 24 * * *", "On a custom schedule" },
        { "75 8 * * *", "On a custom schedule" },
        { "0 99999999999 * * *", "On a custom schedule" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(cadenceLabel(QString::fromUtf8(c.cron)), c.expected) << c.cron;
}

TEST(CronToLabel, KnownSchedulesMorningsAndTheCustomFallback)
{
    struct Case
    {
        const char *cron;
        const char *label;
        const char *tooltip;
    };
    // The tooltip repeats the cron text only when the label is the custom fallback, since a known
    // label already says it. An empty expression gets the fallback label with an empty tooltip.
    // Monday at nine has a name of its own, but the same hour on Tuesday has none.
    const Case cases[] = {
        { "  0 9 * * 1 ", "Monday mornings", "" },
        { "0 8 * * 0", "Sunday mornings", "" },
        { "0 8 15 * *", "Mid-month", "" },
        { "0 9 1 * *", "First of the month", "" },
        { "0 9 * * 2", "Custom schedule", "0 9 * * 2" },
        { "0 8 * *", "Custom schedule", "0 8 * *" },
        { "0 8 * * *", "Every morning", "" },
        { "15 6  * * *", "Every morning", "" },
        // Daily runs after noon are not mornings, and a job every few minutes
        // has no single time of day.
        { "30 22 * * *", "Every day at 10:30 PM", "" },
        { "0 12 * * *", "Every day at 12:00 PM", "" },
        { "*/5 * * * *", "Custom schedule", "*/5 * * * *" },
        { "0 25 * * *", "Custom schedule", "0 25 * * *" },
        { "", "Custom schedule", "" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cronToLabel(QString::fromUtf8(c.cron)), c.label) << c.cron;
        EXPECT_EQ(cronTooltip(QString::fromUtf8(c.cron)), c.tooltip) << c.cron;
    }
}

// Sets just the fields the date tests read, and leaves the rest of the event at its defaults.
TrackedEvent eventOn(const QDateTime &date, EventType type, const QString &id)
{
    TrackedEvent event;
    event.id = id;
    event.date = date;
    event.type = type;
    return event;
}

TEST(CalendarUtils, ObservancesRecurYearlyOtherEventsDoNot)
{
    const QDateTime christmas2019(QDate(2019, 12, 25), QTime(10, 0));
    const QDateTime christmas2025(QDate(2025, 12, 25), QTime(0, 0));
    const QList<TrackedEvent> events {
        eventOn(christmas2019, EventType::Meeting, "meeting-2019"),
        eventOn(christmas2019, EventType::Religious, "religious-2019"),
        eventOn(QDateTime(QDate(2025, 12, 25), QTime(23, 59)), EventType::Deadline, "deadline"),
        eventOn(QDateTime(QDate(2001, 12, 25), QTime(9, 0)), EventType::Patriotic, "patriotic-2001"),
        eventOn(QDateTime(QDate(2025, 12, 26), QTime(0, 0)), EventType::Religious, "next-day"),
    };
    QStringList ids;
    for (const auto &event : CalendarUtils::getEventsForDate(christmas2025, events))
        ids.append(event.id);
    // The result keeps the order of the input list. The 2019 meeting is dropped because its year
    // differs, while the 2019 and 2001 observances match on month and day alone. The time of day
    // plays no part, so 23:59 still counts and midnight of the 26th does not.
    EXPECT_EQ(ids, (QStringList { "religious-2019", "deadline", "patriotic-2001" }));

    // A 29 February observance matches the next leap year but does not slide to the 28th in a
    // common year.
    const QDateTime leapDay(QDate(2024, 2, 29), QTime(12, 0));
    EXPECT_TRUE(
        CalendarUtils::isSameDayForEventType(leapDay, QDateTime(QDate(2028, 2, 29), QTime()), EventType::Religious));
    EXPECT_FALSE(
        CalendarUtils::isSameDayForEventType(leapDay, QDateTime(QDate(2025, 2, 28), QTime()), EventType::Religious));
}

TEST(CalendarUtils, ComparesTheDatesAsEachValueCarriesThem)
{
    // 23:30 UTC on the 1st is compared as the 1st, whatever this machine's zone.
    const QDateTime utc(QDate(2026, 3, 1), QTime(23, 30), Qt::UTC);
    EXPECT_TRUE(CalendarUtils::isSameDay(utc, QDateTime(QDate(2026, 3, 1), QTime(8, 0))));
    EXPECT_FALSE(CalendarUtils::isSameDay(utc, QDateTime(QDate(2026, 3, 2), QTime(0, 0))));
    EXPECT_FALSE(CalendarUtils::isSameDay(utc, QDateTime(QDate(2025, 3, 1), QTime(23, 30), Qt::UTC)));
}

TEST(EventTypeUtils, DotColoursAndGradients)
{
    using Gradient = std::array<quint32, 2>;
    struct Case
    {
        EventType type;
        quint32 dot;
        Gradient gradient;
    };
    // Dot and gradient are chosen independently, so both need a column: Event and Social share a
    // dot but not a gradient, and Social and Meeting share a gradient but not a dot.
    const Case cases[] = {
        { EventType::Event, 0xFF42A5F5, { 0xFF4299E1, 0xFF90CDF4 } },
        { EventType::Social, 0xFF42A5F5, { 0xFF3182CE, 0xFF63B3ED } },
        { EventType::Meeting, 0xFF1E88E5, { 0xFF3182CE, 0xFF63B3ED } },
        { EventType::TaskDue, 0xFFFFCA28, { 0xFFD69E2E, 0xFFF6E05E } },
        { EventType::Special, 0xFFFFA726, { 0xFFD69E2E, 0xFFF6E05E } },
        { EventType::Reminder, 0xFFFFA726, { 0xFFED8936, 0xFFFBD38D } },
        { EventType::Religious, 0xFFAB47BC, { 0xFF805AD5, 0xFFB794F6 } },
        { EventType::Milestone, 0xFFAB47BC, { 0xFF9F7AEA, 0xFFC3A6FF } },
        { EventType::Automation, 0xFF5C6BC0, { 0xFF667EEA, 0xFF764BA2 } },
        { EventType::Patriotic, 0xFFEF5350, { 0xFFE53E3E, 0xFFFC8181 } },
        { EventType::ContentPost, 0xFF66BB6A, { 0xFF38A169, 0xFF68D391 } },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EventTypeUtils::getCalendarIndicatorColor(c.type), c.dot) << event_type::toWire(c.type).toStdString();
        EXPECT_EQ(EventTypeUtils::getEventTypeGradient(c.type), c.gradient) << event_type::toWire(c.type).toStdString();
    }
}

} // namespace
