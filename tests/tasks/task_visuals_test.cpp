// The task list's rules: status words to labels and groups, due dates to
// texts and the overdue flag, filtering, sorting and grouping. Dates are
// checked under several local zones, across clock changes.
#include "local_zone.h"
#include "utils/task_visuals.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace taskrules;
using testsupport::LocalZone;

namespace {

// The title repeats the id, and everything not passed in stays at the Task default. Tags and
// assignee are therefore unset unless a test fills them in afterwards.
Task task(const QString &id, const QString &status = QStringLiteral("PENDING"),
    std::optional<QDateTime> due = std::nullopt, const QString &priority = QStringLiteral("MEDIUM"))
{
    Task t;
    t.id = id;
    t.title = id;
    t.status = status;
    t.dueDate = due;
    t.priority = priority;
    return t;
}

// Reduces a result to its ids in list order, so one comparison checks both which tasks are present
// and how they are ordered.
QStringList ids(const QList<Task> &tasks)
{
    QStringList out;
    for (const Task &t : tasks)
        out.append(t.id);
    return out;
}

// The instant this yields depends on the local zone in force, so a test that sets a LocalZone has
// to do so before building its dates.
QDateTime local(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

} // namespace

TEST(TaskRules, StatusWordsReadAsLabels)
{
    // Known words match in any letter case. Unknown ones are split at underscores and spaces and
    // each part is capitalised, so "waiting for_client" becomes three words. An empty status stays
    // empty rather than getting a fallback label.
    const std::pair<const char *, const char *> cases[] = {
        { "PENDING", "Not started" },
        { "in_progress", "Working on it" },
        { "BLOCKED", "Stuck" },
        { "COMPLETED", "Done" },
        { "DONE", "Done" },
        { "CANCELLED", "Cancelled" },
        { "ON_HOLD", "On Hold" },
        { "waiting for_client", "Waiting For Client" },
        { "", "" },
    };
    for (const auto &[word, label] : cases)
        EXPECT_EQ(formatTaskStatus(QString::fromLatin1(word)), QString::fromLatin1(label)) << word;
}

// A tag's colour is the FNV-1a hash of its UTF-16 units modulo twelve: it
// depends on case and on every unit, a letter outside the basic plane adds
// both its surrogates, and the empty tag takes the first colour (its bare
// hash would take the second).
TEST(TaskRules, ATagsColourComesFromEveryUtf16UnitOfIt)
{
    const struct
    {
        QString tag;
        int index;
        QRgb colour;
    } cases[] = {
        { QStringLiteral("abc"), 11, 0xFFF59E0B },
        { QStringLiteral("Abc"), 3, 0xFFCA5D00 },
        { QString(), 0, 0xFFD97548 },
        { QStringLiteral("print"), 0, 0xFFD97548 },
        { QStringLiteral("ward"), 7, 0xFF64748B },
        // Hashing only the low byte of each unit would give 6.
        { QString::fromUtf8("\xc5\x81\xc5\x9a"), 10, 0xFF10B981 },
        // Hashing the code point U+1F600 once would give 11.
        { QString::fromUtf8("\xf0\x9f\x98\x80"), 8, 0xFFEC4899 },
    };
    for (const auto &c : cases) {
        // Index and colour are checked separately: reordering the palette would leave the index
        // right and change only the colour.
        EXPECT_EQ(tagPaletteIndex(c.tag), c.index) << c.tag.toStdString();
        EXPECT_EQ(tagColor(c.tag), c.colour) << c.tag.toStdString();
    }
}

TEST(TaskRules, DueTextsCountCalendarDaysAcrossClockChanges)
{
    for (const char *zone : { "America/New_York", "Pacific/Kiritimati", "UTC" }) {
        // Set before the table below is built, because local() resolves its dates in this zone.
        LocalZone tz(zone);
        // 2026-03-08 is New York's spring-forward day; 2026-11-01 its fall-back.
        struct Case
        {
            QDate today;
            QDateTime due;
            const char *text;
        };
        // Elapsed hours would give wrong answers here. In New York, 8 March lasts 23 hours, so
        // midnight to midnight is less than one 24-hour day, yet the text must be "Tomorrow". The
        // UTC row matters in Kiritimati, 14 hours ahead: 23:00 UTC on 6 March is already 13:00 on
        // the 7th there, so converting to local time would count two days. Dates further off show
        // day and month without a year, even exactly one year ahead.
        const Case cases[] = {
            { QDate(2026, 3, 7), local(2026, 3, 8, 0, 0), "Tomorrow" },
            { QDate(2026, 3, 8), local(2026, 3, 9, 23, 30), "Tomorrow" },
            { QDate(2026, 10, 31), local(2026, 11, 1, 1, 30), "Tomorrow" },
            { QDate(2026, 3, 5), local(2026, 3, 5, 23, 59), "Today" },
            { QDate(2026, 3, 5), local(2026, 3, 4, 8), "Yesterday" },
            { QDate(2026, 3, 5), local(2027, 3, 5, 8), "5 Mar" },
            { QDate(2026, 3, 5), local(2025, 12, 28), "28 Dec" },
            // A UTC value keeps its UTC date in every zone.
            { QDate(2026, 3, 5), QDateTime(QDate(2026, 3, 6), QTime(23, 0), Qt::UTC), "Tomorrow" },
        };
        for (const Case &c : cases)
            EXPECT_EQ(formatTaskDueDate(c.due, c.today), QString::fromLatin1(c.text)) << zone << " " << c.text;
        // No due date gives no text at all, which callers can tell apart from an empty string.
        EXPECT_FALSE(formatTaskDueDate(std::nullopt, QDate(2026, 3, 5)).has_value());
    }
}

TEST(TaskRules, OverdueStartsAtTheNextLocalMidnightAndSparesClosedWork)
{
    for (const char *zone : { "America/New_York", "Africa/Cairo" }) {
        LocalZone tz(zone);
        // The time of day does not make a task late: due at 08:00, it is still on time at 23:00
        // and overdue at 00:01 the next day.
        const Task dueAtEight = task("t", "PENDING", local(2026, 3, 5, 8));
        EXPECT_FALSE(isTaskOverdue(dueAtEight, local(2026, 3, 5, 23))) << zone;
        EXPECT_TRUE(isTaskOverdue(dueAtEight, local(2026, 3, 6, 0, 1))) << zone;
        // BLOCKED is exempt along with the closed statuses, and the lower-case word shows that
        // letter case is ignored.
        for (const char *closed : { "BLOCKED", "completed", "CANCELLED" })
            EXPECT_FALSE(isTaskOverdue(task("t", closed, local(2026, 3, 1)), local(2026, 3, 6))) << closed;
        EXPECT_TRUE(isTaskOverdue(task("t", "DONE", local(2026, 3, 1)), local(2026, 3, 6))) << "DONE is no exemption";
        // Without a due date there is nothing to be late for.
        EXPECT_FALSE(isTaskOverdue(task("t"), local(2026, 3, 6)));
    }
    // A day whose midnight the clocks skip (Cairo, 2026-04-24 00:00 → 01:00)
    // still has a start.
    LocalZone cairo("Africa/Cairo");
    EXPECT_TRUE(startOfLocalDay(QDate(2026, 4, 24)).isValid());
    // The day after this due date has no 00:00, so the overdue check has to work from the day's
    // first existing moment.
    EXPECT_TRUE(isTaskOverdue(task("t", "PENDING", local(2026, 4, 23, 22)), local(2026, 4, 24, 12)));
}

TEST(TaskRules, SortingByEachOption)
{
    // The given order differs from each expected order below, so a sort that did nothing would
    // fail.
    const QList<Task> tasks { task("undated", "PENDING", std::nullopt, "LOW"),
        task("late", "PENDING", local(2026, 3, 9), "URGENT"), task("soon", "PENDING", local(2026, 3, 6), "HIGH"),
        task("odd", "PENDING", local(2026, 3, 7), "whenever") };
    // Undated tasks count as later than any date. The parentheses around the expected list are
    // needed because the preprocessor would otherwise split the macro's arguments at the commas
    // inside the braces.
    EXPECT_EQ(ids(sortTasks(tasks, TaskSortOption::dueDate, true)), (QStringList { "soon", "odd", "late", "undated" }));
    // Descending is the full reverse, so undated tasks come first instead of staying at the end.
    EXPECT_EQ(
        ids(sortTasks(tasks, TaskSortOption::dueDate, false)), (QStringList { "undated", "late", "odd", "soon" }));
    // URGENT and HIGH weigh the same: their given order stays.
    EXPECT_EQ(
        ids(sortTasks(tasks, TaskSortOption::priority, true)), (QStringList { "late", "soon", "undated", "odd" }));
    Task b = task("b");
    b.title = QStringLiteral("banana");
    Task a = task("a");
    a.title = QStringLiteral("Apple");
    EXPECT_EQ(ids(sortTasks({ b, a }, TaskSortOption::alphabetical, true)), (QStringList { "a", "b" }));
    EXPECT_EQ(ids(tasks), (QStringList { "undated", "late", "soon", "odd" })) << "the given list stays as it was";
    // Weights ignore letter case, and an empty priority weighs nothing. For priorities, the flag
    // value true puts the heaviest first, which leaves the unknown word "whenever" behind LOW.
    EXPECT_EQ(priorityWeight(QStringLiteral("normal")), 2);
    EXPECT_EQ(priorityWeight(QString()), 0);
}

TEST(TaskRules, FiltersKeepWhatPassesEveryCriterion)
{
    LocalZone tz("America/New_York");
    const QDateTime monday = local(2026, 3, 2, 10);
    Task tagged = task("tagged", "IN_PROGRESS", local(2026, 3, 2, 18));
    // Only "print" matches the filter below, since "Social" and "social" differ in case. One
    // shared tag is enough to keep the task.
    tagged.effectiveTags = { "print", "Social" };
    tagged.assignedTo = QStringLiteral("u1");
    // Due exactly on the week's closing instant, which still belongs to the week. The next task, a
    // day later, falls outside.
    const Task sunday = task("sunday", "PENDING", local(2026, 3, 8, 0));
    const Task nextMonday = task("next", "PENDING", local(2026, 3, 9, 0));
    // isTaskOverdue exempts COMPLETED, but the overdue filter goes by the date alone and keeps
    // this task.
    const Task pastDone = task("pastDone", "COMPLETED", local(2026, 2, 20));
    const Task undated = task("undated", "done");
    const QList<Task> all { tagged, sunday, nextMonday, pastDone, undated };
    struct Case
    {
        const char *name;
        TaskFilters filters;
        // Held per case because the week filter is also tried from a Sunday.
        QDateTime now;
        QStringList kept;
    };
    TaskFilters statuses;
    statuses.statuses = { "PENDING" };
    TaskFilters assignee;
    assignee.assigneeId = QStringLiteral("u1");
    TaskFilters tags;
    tags.tags = { "social", "print" };
    const auto due = [](TaskDueDateFilter f) {
        TaskFilters filters;
        filters.dueDateFilter = f;
        return filters;
    };
    // On Sunday at 09:00 the week's window runs from that day's start to the same midnight. The
    // task due at 00:00 is kept although it lies nine hours back, so the lower bound is the start
    // of the day, not the current time. Every due date filter drops the undated task.
    const Case cases[] = {
        { "none", {}, monday, { "tagged", "sunday", "next", "pastDone", "undated" } },
        // "done" upper-cases to DONE, which is not PENDING.
        { "status", statuses, monday, { "sunday", "next" } },
        { "assignee drops the unassigned", assignee, monday, { "tagged" } },
        { "either tag, exact case", tags, monday, { "tagged" } },
        { "overdue keeps completed work", due(TaskDueDateFilter::overdue), monday, { "pastDone" } },
        { "today", due(TaskDueDateFilter::today), monday, { "tagged" } },
        { "this week ends at Sunday's midnight", due(TaskDueDateFilter::thisWeek), monday, { "tagged", "sunday" } },
        { "on a Sunday only its midnight", due(TaskDueDateFilter::thisWeek), local(2026, 3, 8, 9), { "sunday" } },
        { "upcoming", due(TaskDueDateFilter::upcoming), monday, { "tagged", "sunday", "next" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(filterTasks(all, c.filters, c.now)), c.kept) << c.name;
    // Default filters count as inactive; a due date choice alone makes them active.
    EXPECT_FALSE(TaskFilters().hasActiveFilters());
    EXPECT_TRUE(due(TaskDueDateFilter::today).hasActiveFilters());
}

TEST(TaskRules, TheWeekEndsAtSundaysMidnightAlsoInAWeekWithAClockChange)
{
    // Cairo's clocks go back on Thursday 2026-10-29: counting 6 × 24 hours
    // from Monday's midnight would end the week at Saturday 23:00.
    LocalZone tz("Africa/Cairo");
    TaskFilters week;
    week.dueDateFilter = TaskDueDateFilter::thisWeek;
    // Due exactly at the limit: Monday to Sunday midnight is 145 hours in this week, so an end
    // computed one hour short would drop the task.
    const QList<Task> tasks { task("sunday", "PENDING", local(2026, 11, 1, 0)) };
    EXPECT_EQ(ids(filterTasks(tasks, week, local(2026, 10, 26, 9))), QStringList { "sunday" });
}

TEST(TaskRules, GroupsInTheirOrderEachByDueDate)
{
    LocalZone tz("UTC");
    // Statuses and dates are mixed so that neither the group order nor the order within a group
    // can come from the input. The lower-case "pending" must join the same group as PENDING.
    const QList<Task> tasks { task("p2", "PENDING", local(2026, 3, 9)), task("done", "DONE", local(2026, 3, 8)),
        task("b", "BLOCKED"), task("c", "CANCELLED"), task("p1", "pending", local(2026, 3, 6)),
        task("w", "IN_PROGRESS"), task("x", "COMPLETED") };
    const QList<TaskGroup> groups = groupTasksByStatus(tasks);
    QStringList labels;
    for (const TaskGroup &g : groups)
        labels.append(g.label);
    EXPECT_EQ(labels, (QStringList { "Stuck", "Working on it", "Not started", "Done", "Cancelled" }));
    // The indexes here and below follow the label order just checked: 0 is Stuck, 2 Not started, 3
    // Done and 4 Cancelled.
    EXPECT_TRUE(groups[0].highlighted);
    EXPECT_EQ(ids(groups[2].tasks), (QStringList { "p1", "done", "p2" })) << "DONE waits under Not started";
    EXPECT_TRUE(groups[3].collapsible);
    EXPECT_TRUE(groups[4].dimmed);
    // With no tasks there are no groups, not five empty ones.
    EXPECT_TRUE(groupTasksByStatus({}).isEmpty());
}

TEST(TaskRules, APickedDayGoesOutAtNoonUtcInEveryZone)
{
    // These zones reach from 14 hours ahead of UTC to 11 hours behind it.
    for (const char *zone : { "Pacific/Kiritimati", "America/New_York", "Pacific/Pago_Pago" }) {
        LocalZone tz(zone);
        // The picker answers the day at its local start, here on New York's
        // spring-forward day.
        const QDateTime picked = startOfLocalDay(QDate(2026, 3, 8));
        // Only the calendar day is passed on. Converting the picked instant itself would go wrong
        // in Kiritimati, where midnight on 8 March is 10:00 UTC on the 7th.
        const QDateTime out = dueInstantForPickedDay(picked.date());
        EXPECT_EQ(out.toString(Qt::ISODateWithMs), "2026-03-08T12:00:00.000Z") << zone;
        // The result reads back as the picked day because it is a UTC value. formatTaskDueDate
        // likewise goes by the UTC date of such values.
        EXPECT_EQ(out.date(), QDate(2026, 3, 8)) << zone;
    }
}

TEST(TaskRules, CompletedAgesAreTruncated)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // Ages are in seconds, and partial units are dropped: 18059 seconds is five hours and 59
    // seconds, shown as "5h ago". Eight days back from 10 March is shown as the date, 2 March.
    const std::pair<qint64, const char *> cases[] = {
        { 30, "Just now" },
        { 59 * 60, "59m ago" },
        { 5 * 3600 + 59, "5h ago" },
        { 6 * 86400, "6d ago" },
        { 8 * 86400, "2 Mar" },
    };
    for (const auto &[ago, text] : cases)
        EXPECT_EQ(formatCompletedAt(now.addSecs(-ago), now), QString::fromLatin1(text)) << text;
}

TEST(TaskRules, HistoryEntriesReadAsSentences)
{
    LocalZone tz("America/New_York");
    const QDate today(2026, 3, 5);
    // An absent old or new value is nullopt, which differs from a value that is present but of the
    // wrong type.
    const auto entry = [](const char *kind, std::optional<QJsonValue> before, std::optional<QJsonValue> after,
                           std::optional<QString> who = QStringLiteral("Ana")) {
        TaskHistoryEntry e;
        e.changeType = QString::fromLatin1(kind);
        e.oldValue = std::move(before);
        e.newValue = std::move(after);
        e.userName = std::move(who);
        return e;
    };
    const auto name = [](const char *n) { return QJsonValue(QJsonObject { { "name", n } }); };
    const auto due = [](const char *d) { return QJsonValue(QJsonObject { { "dueDate", d } }); };
    // A status may be a bare string or an object. A number yields no label and shortens the
    // sentence, while an empty string is still quoted. Names that are blank after trimming count
    // as missing, both for assignees and for the author, who then becomes "Someone". An old
    // deadline only decides between "set" and "moved"; its date is not shown. A new one that
    // cannot be parsed reads as cleared. The plain date 2026-03-06 must keep its day: read as UTC
    // midnight and converted to New York, it would fall on 5 March and say "Today".
    const std::pair<TaskHistoryEntry, const char *> cases[] = {
        { entry("STATUS_CHANGED", std::nullopt, QJsonValue("BLOCKED")), "Ana changed the status to 'Stuck'" },
        { entry("status_updated", std::nullopt, QJsonValue(QJsonObject { { "status", "IN_PROGRESS" } })),
            "Ana changed the status to 'Working on it'" },
        { entry("status_changed", std::nullopt, QJsonValue(3)), "Ana changed the status" },
        { entry("status_changed", std::nullopt, QJsonValue(QJsonObject { { "status", "" } })),
            "Ana changed the status to ''" },
        { entry("assignee_changed", name("Ben"), name("Vera")), "Ana reassigned this from Ben to Vera" },
        { entry("assignee_changed", name(" "), name("Vera")), "Ana assigned this to Vera" },
        { entry("assignee_changed", name("Ben"), std::nullopt), "Ana unassigned Ben" },
        { entry("assignee_changed", name(""), name(" ")), "Ana unassigned this" },
        { entry("due_date_changed", std::nullopt, due("2026-03-06")), "Ana set the deadline to Tomorrow" },
        { entry("due_date_changed", due("2026-03-01"), due("2026-03-20T12:00:00.000Z")),
            "Ana moved the deadline to 20 Mar" },
        { entry("due_date_changed", due("2026-03-01"), due("not a date")), "Ana cleared the deadline" },
        { entry("created", std::nullopt, std::nullopt, std::nullopt), "Someone created this" },
        { entry("PROGRESS_NOTE", std::nullopt, std::nullopt, QStringLiteral("  ")), "Someone added a note" },
        { entry("renamed", std::nullopt, std::nullopt), "Ana updated this" },
    };
    for (const auto &[e, sentence] : cases)
        EXPECT_EQ(summarizeTaskChange(e, today), QString::fromUtf8(sentence)) << sentence;

    // This variable hides the task() helper for the rest of the test.
    Task task;
    // A task whose history was never set gives an empty list.
    EXPECT_TRUE(progressNotes(task).isEmpty());
    // The kind is matched in any letter case, so both spellings of the note count and the
    // "created" entry is left out.
    task.history = QList<TaskHistoryEntry> { entry("progress_note", {}, {}), entry("created", {}, {}),
        entry("Progress_Note", {}, {}) };
    EXPECT_EQ(progressNotes(task).size(), 2);
}
