/*
 * Holds the rules by which tasks are labelled, sorted, filtered, grouped and described in their
 * history. Sorting, filtering and grouping work on positions in the caller's list, and the
 * variants that return tasks wrap these and copy at the end. Positions are therefore valid only
 * for the list they were made from. Status and priority words are matched without regard to case,
 * and the current day or time is passed in by the caller.
 */
#include "utils/task_visuals.h"

#include "utils/format_utils.h"
#include "utils/iso8601.h"

#include <QJsonObject>
#include <algorithm>
#include <numeric>

namespace taskrules {

namespace {

const char *const kMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

QString dayAndMonth(const QDate &date)
{
    return QString::number(date.day()) + u' ' + QString::fromLatin1(kMonths[date.month() - 1]);
}

// Negative puts a first, positive puts b first, zero is a tie. Tasks without a due date come after
// dated ones; a descending sort turns this round as well.
int compareTasks(const Task &a, const Task &b, TaskSortOption option)
{
    switch (option) {
    case TaskSortOption::dueDate:
        if (!a.dueDate && !b.dueDate)
            return 0;
        if (!a.dueDate)
            return 1;
        if (!b.dueDate)
            return -1;
        return *a.dueDate < *b.dueDate ? -1 : (*b.dueDate < *a.dueDate ? 1 : 0);
    case TaskSortOption::priority:
        // The operands are swapped so that ascending means most urgent first: for a HIGH and b
        // LOW, 1 - 3 = -2 puts a ahead.
        return priorityWeight(b.priority) - priorityWeight(a.priority);
    case TaskSortOption::createdAt:
        return a.createdAt < b.createdAt ? -1 : (b.createdAt < a.createdAt ? 1 : 0);
    case TaskSortOption::alphabetical:
        // Compared by character code after lower-casing, not by the rules of the user's language.
        return QString::compare(a.title.toLower(), b.title.toLower(), Qt::CaseSensitive);
    }
    return 0;
}

} // namespace

bool TaskFilters::hasActiveFilters() const
{
    return !statuses.isEmpty() || !priorities.isEmpty() || !tags.isEmpty() || assigneeId.has_value()
        || dueDateFilter != TaskDueDateFilter::all;
}

QString formatTaskStatus(const QString &status)
{
    const QString word = status.toUpper();
    if (word == kPending)
        return QStringLiteral("Not started");
    if (word == kInProgress)
        return QStringLiteral("Working on it");
    if (word == kBlocked)
        return QStringLiteral("Stuck");
    if (word == kCompleted || word == QLatin1String("DONE"))
        return QStringLiteral("Done");
    if (word == kCancelled)
        return QStringLiteral("Cancelled");
    // A status without its own wording is made readable piece by piece: "ON_HOLD" becomes "On
    // Hold".
    QStringList pieces = QString(status).replace(u'_', u' ').split(u' ');
    for (QString &piece : pieces) {
        if (!piece.isEmpty())
            piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    return pieces.join(u' ');
}

std::optional<QString> formatTaskDueDate(const std::optional<QDateTime> &due, const QDate &today)
{
    // An unreadable time is no date, not "Today".
    if (!due || !due->isValid())
        return std::nullopt;
    // The day is read in the zone the time is stored in, without conversion; the function of the
    // same name outside this namespace converts to local time first.
    const qint64 days = today.daysTo(due->date());
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Tomorrow");
    if (days == -1)
        return QStringLiteral("Yesterday");
    return dayAndMonth(due->date());
}

QDateTime startOfLocalDay(const QDate &day)
{
    // Gives the first moment that exists on that day, which is later than 00:00 where a clock
    // change skips midnight.
    return day.startOfDay(Qt::LocalTime);
}

bool isTaskOverdue(const Task &task, const QDateTime &now)
{
    return task.dueDate && isTaskOverdueSince(task, startOfLocalDay(now.toLocalTime().date()));
}

// Takes the start of today ready made, so one value can serve a whole list.
bool isTaskOverdueSince(const Task &task, const QDateTime &startOfToday)
{
    if (!task.dueDate)
        return false;
    // A blocked task is never overdue, just like a finished or cancelled one.
    for (const QString &word : { kCompleted, kCancelled, kBlocked }) {
        if (task.status.compare(word, Qt::CaseInsensitive) == 0)
            return false;
    }
    // The whole of today is still in time: at 15:00, a task due at 09:00 the same day is not
    // overdue.
    return *task.dueDate < startOfToday;
}

int priorityWeight(const QString &priority)
{
    const QString word = priority.toUpper();
    if (word == QLatin1String("HIGH") || word == QLatin1String("URGENT"))
        return 3;
    if (word == QLatin1String("MEDIUM") || word == QLatin1String("NORMAL"))
        return 2;
    if (word == QLatin1String("LOW"))
        return 1;
    // An unknown priority weighs less than LOW, so it comes last in an ascending priority sort.
    return 0;
}

// Reorders the positions only; the tasks stay where they are. Each position must lie within the
// list.
void sortTaskIndices(const QList<Task> &tasks, QList<qsizetype> &indices, TaskSortOption option, bool ascending)
{
    // Ties keep their previous order in both directions, so descending is not simply ascending
    // reversed. The comparison must be false for equal tasks, as the sort requires a strict order.
    std::stable_sort(indices.begin(), indices.end(), [&tasks, option, ascending](qsizetype a, qsizetype b) {
        const int order = compareTasks(tasks.at(a), tasks.at(b), option);
        return ascending ? order < 0 : order > 0;
    });
}

QList<Task> sortTasks(QList<Task> tasks, TaskSortOption option, bool ascending)
{
    QList<qsizetype> order(tasks.size());
    // Starts from 0, 1, 2 and so on, the list's own order, which ties then keep.
    std::iota(order.begin(), order.end(), 0);
    sortTaskIndices(tasks, order, option, ascending);
    QList<Task> sorted;
    sorted.reserve(tasks.size());
    for (const qsizetype i : order)
        sorted.append(tasks.at(i));
    return sorted;
}

// A task must pass each criterion that is set; an empty set or an absent assignee restricts
// nothing. The result keeps the order of the list.
QList<qsizetype> filterTaskIndices(const QList<Task> &tasks, const TaskFilters &filters, const QDateTime &now)
{
    const QDate todayDate = now.toLocalTime().date();
    const QDateTime today = startOfLocalDay(todayDate);
    // The coming Sunday's local midnight. Counting hours from today's
    // midnight would land an hour off it in a week with a clock change.
    const QDateTime weekEnd = startOfLocalDay(todayDate.addDays(7 - todayDate.dayOfWeek()));
    QList<qsizetype> kept;
    kept.reserve(tasks.size());
    for (qsizetype index = 0; index < tasks.size(); ++index) {
        const Task &task = tasks.at(index);
        // Only the task's word is upper-cased, so the filter must hold upper-case words: "pending"
        // in it would match nothing. The same goes for priorities.
        if (!filters.statuses.isEmpty() && !filters.statuses.contains(task.status.toUpper()))
            continue;
        if (!filters.priorities.isEmpty() && !filters.priorities.contains(task.priority.toUpper()))
            continue;
        if (filters.assigneeId && task.assignedTo != filters.assigneeId)
            continue;
        // One shared tag is enough; the task need not carry all of the filter's tags.
        if (!filters.tags.isEmpty()
            && std::none_of(filters.tags.begin(), filters.tags.end(),
                [&task](const QString &tag) { return task.effectiveTags.contains(tag); }))
            continue;
        if (filters.dueDateFilter != TaskDueDateFilter::all) {
            // A task without a due date fails every date filter except `all`.
            if (!task.dueDate)
                continue;
            const QDateTime &due = *task.dueDate;
            bool passes = false;
            switch (filters.dueDateFilter) {
            case TaskDueDateFilter::all:
                passes = true;
                break;
            case TaskDueDateFilter::overdue:
                // Only the time counts here; the status is not consulted as it is in
                // isTaskOverdueSince().
                passes = due < today;
                break;
            case TaskDueDateFilter::today:
                passes = due.date() == todayDate;
                break;
            case TaskDueDateFilter::thisWeek:
                passes = !(due < today) && !(weekEnd < due);
                break;
            case TaskDueDateFilter::upcoming:
                passes = !(due < today);
                break;
            }
            if (!passes)
                continue;
        }
        kept.append(index);
    }
    return kept;
}

QList<Task> filterTasks(const QList<Task> &tasks, const TaskFilters &filters, const QDateTime &now)
{
    QList<Task> kept;
    for (const qsizetype i : filterTaskIndices(tasks, filters, now))
        kept.append(tasks.at(i));
    return kept;
}

// Each given position lands in exactly one bucket, with pending taking the words that none of the
// other tests match, so no task drops out. Only positions in `indices` are grouped, which lets a
// filtered list be passed in.
QList<TaskIndexGroup> groupTaskIndices(const QList<Task> &tasks, const QList<qsizetype> &indices)
{
    QList<qsizetype> blocked;
    QList<qsizetype> working;
    QList<qsizetype> pending;
    QList<qsizetype> done;
    QList<qsizetype> cancelled;
    for (const qsizetype i : indices) {
        const QString word = tasks.at(i).status.toUpper();
        if (word == kBlocked)
            blocked.append(i);
        else if (word == kInProgress)
            working.append(i);
        else if (word == kCompleted)
            done.append(i);
        else if (word == kCancelled)
            cancelled.append(i);
        else
            pending.append(i);
    }
    QList<TaskIndexGroup> groups;
    const auto add = [&groups, &tasks](const QString &status, QList<qsizetype> &bucket, bool collapsible,
                         bool highlighted, bool dimmed) {
        // A status without tasks gets no group, so the result may be shorter than five or even
        // empty.
        if (bucket.isEmpty())
            return;
        // Sorts the bucket in place before it is copied into the group; tasks due at the same time
        // keep the order of `indices`.
        sortTaskIndices(tasks, bucket, TaskSortOption::dueDate, true);
        groups.append({ status, formatTaskStatus(status), bucket, collapsible, highlighted, dimmed });
    };
    // The order of these calls is the order of the groups. The flags are collapsible, highlighted
    // and dimmed, in that order: blocked is highlighted, completed collapsible, cancelled dimmed.
    add(kBlocked, blocked, false, true, false);
    add(kInProgress, working, false, false, false);
    add(kPending, pending, false, false, false);
    add(kCompleted, done, true, false, false);
    add(kCancelled, cancelled, false, false, true);
    return groups;
}

// Groups the positions of the whole list, then copies the tasks, so the groups stay valid without
// the list.
QList<TaskGroup> groupTasksByStatus(const QList<Task> &tasks)
{
    QList<qsizetype> all(tasks.size());
    std::iota(all.begin(), all.end(), 0);
    QList<TaskGroup> groups;
    for (const TaskIndexGroup &group : groupTaskIndices(tasks, all)) {
        QList<Task> members;
        members.reserve(group.indices.size());
        for (const qsizetype i : group.indices)
            members.append(tasks.at(i));
        groups.append({ group.status, group.label, members, group.collapsible, group.highlighted, group.dimmed });
    }
    return groups;
}

namespace {

// Accepts both shapes of a history value, an object with a "status" text or the bare text;
// anything else is none, and the sentence then leaves the status out.
std::optional<QString> readStatus(const std::optional<QJsonValue> &value)
{
    if (!value)
        return std::nullopt;
    if (value->isObject() && value->toObject().value(QStringLiteral("status")).isString())
        return value->toObject().value(QStringLiteral("status")).toString();
    if (value->isString() && !value->toString().isEmpty())
        return value->toString();
    return std::nullopt;
}

std::optional<QString> readAssigneeName(const std::optional<QJsonValue> &value)
{
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonValue name = value->toObject().value(QStringLiteral("name"));
    // A name of blanks counts as no name, so the sentence never names an empty person.
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return std::nullopt;
    return name.toString().trimmed();
}

// None stands for "no deadline" on that side of the change, and summarizeTaskChange() picks its
// verb by it.
std::optional<QDateTime> readDate(const std::optional<QJsonValue> &value)
{
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonValue due = value->toObject().value(QStringLiteral("dueDate"));
    if (!due.isString() || due.toString().isEmpty())
        return std::nullopt;
    return parseIso8601(due.toString());
}

} // namespace

// Builds one sentence from the actor and the kind of change. A kind it does not know still gives a
// sentence, the general one at the end.
QString summarizeTaskChange(const TaskHistoryEntry &entry, const QDate &today)
{
    // Trimmed before the test, so a name of spaces also becomes "Someone".
    const QString who = entry.userName ? entry.userName->trimmed() : QString();
    const QString actor = who.isEmpty() ? QStringLiteral("Someone") : who;
    const QString kind = entry.changeType.toLower();
    if (kind == QLatin1String("created") || kind == QLatin1String("task_created"))
        return actor + QStringLiteral(" created this");
    if (kind == QLatin1String("status_updated") || kind == QLatin1String("status_changed")) {
        if (const std::optional<QString> status = readStatus(entry.newValue))
            return actor + QStringLiteral(" changed the status to '") + formatTaskStatus(*status) + u'\'';
        return actor + QStringLiteral(" changed the status");
    }
    if (kind == QLatin1String("progress_note"))
        return actor + QStringLiteral(" added a note");
    if (kind == QLatin1String("attachment_added"))
        return actor + QStringLiteral(" added a file");
    if (kind == QLatin1String("attachment_removed"))
        return actor + QStringLiteral(" removed a file");
    if (kind == QLatin1String("assignee_changed")) {
        // Either side may be missing: both names give a reassignment, only the new one an
        // assignment, only the old one an unassignment that names the person.
        const std::optional<QString> before = readAssigneeName(entry.oldValue);
        const std::optional<QString> after = readAssigneeName(entry.newValue);
        if (before && after)
            return actor + QStringLiteral(" reassigned this from ") + *before + QStringLiteral(" to ") + *after;
        if (after)
            return actor + QStringLiteral(" assigned this to ") + *after;
        if (before)
            return actor + QStringLiteral(" unassigned ") + *before;
        return actor + QStringLiteral(" unassigned this");
    }
    if (kind == QLatin1String("due_date_changed")) {
        const std::optional<QDateTime> before = readDate(entry.oldValue);
        const std::optional<QDateTime> after = readDate(entry.newValue);
        // Without a new date the deadline counts as cleared, whatever the old value was.
        if (!after)
            return actor + QStringLiteral(" cleared the deadline");
        // An unreadable time gives no label; the empty fallback keeps the sentence from reading an
        // empty optional.
        const QString day = formatTaskDueDate(after, today).value_or(QString());
        return actor + (before ? QStringLiteral(" moved the deadline to ") : QStringLiteral(" set the deadline to "))
            + day;
    }
    return actor + QStringLiteral(" updated this");
}

// Keeps the order of the history; a task without one gives an empty list.
QList<TaskHistoryEntry> progressNotes(const Task &task)
{
    QList<TaskHistoryEntry> notes;
    if (!task.history)
        return notes;
    for (const TaskHistoryEntry &entry : *task.history) {
        if (entry.changeType.toLower() == QLatin1String("progress_note"))
            notes.append(entry);
    }
    return notes;
}

QDateTime dueInstantForPickedDay(const QDate &day)
{
    // Noon UTC falls on the picked day in zones from twelve hours behind UTC to just under twelve
    // ahead. Midnight UTC would show the day before anywhere west of it.
    return QDateTime(day, QTime(12, 0), Qt::UTC);
}

QString formatCompletedAt(const QDateTime &updatedAt, const QDateTime &now)
{
    // Takes the elapsed seconds, positive for a past update; when no relative wording comes back,
    // the day and month are used.
    if (const std::optional<QString> ago = agoWithinAWeek(updatedAt.secsTo(now)))
        return *ago;
    return dayAndMonth(updatedAt.date());
}

// Gives a tag the same index on every run, as the hash uses only its characters and no random
// seed. Different tags may share an index.
int tagPaletteIndex(const QString &tag)
{
    if (tag.isEmpty())
        return 0;
    quint32 hash = 2166136261U;
    for (const QChar unit : tag) {
        hash ^= unit.unicode();
        // Unsigned arithmetic wraps on overflow by definition, which the hash relies on; a signed
        // type would make it undefined.
        hash *= 16777619U;
    }
    // The remainder is 0 to 11, matching the twelve entries of the palette in tagColor(); the two
    // sizes must change together.
    return int(hash % 12U);
}

QRgb tagColor(const QString &tag)
{
    // Reordering these entries changes the colours of existing tags, since a tag is tied to a
    // position. The first entry also serves the empty tag.
    static constexpr QRgb palette[12] = { 0xFFD97548, 0xFF0F7B0F, 0xFF0078D4, 0xFFCA5D00, 0xFFE53E3E, 0xFF8B5CF6,
        0xFF14B8A6, 0xFF64748B, 0xFFEC4899, 0xFF6366F1, 0xFF10B981, 0xFFF59E0B };
    return palette[tagPaletteIndex(tag)];
}

} // namespace taskrules
