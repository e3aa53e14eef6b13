#pragma once

#include "models/task.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>

// The stateless rules every task screen draws from: status words to labels
// and groups, due dates to short texts and the overdue flag, and the list's
// filtering, sorting and grouping. Status and priority words are compared
// upper-cased; "now" is always handed in, so the rules read no clock.
namespace taskrules {

enum class TaskSortOption { dueDate, priority, createdAt, alphabetical };
enum class TaskDueDateFilter { all, overdue, today, thisWeek, upcoming };

// The words of the list's status groups and the board's status columns.
inline const QString kPending = QStringLiteral("PENDING");
inline const QString kInProgress = QStringLiteral("IN_PROGRESS");
inline const QString kBlocked = QStringLiteral("BLOCKED");
inline const QString kCompleted = QStringLiteral("COMPLETED");
inline const QString kCancelled = QStringLiteral("CANCELLED");

struct TaskFilters
{
    // Insertion-ordered, upper-case words.
    QStringList statuses;
    QStringList priorities;
    std::optional<QString> assigneeId;
    TaskDueDateFilter dueDateFilter = TaskDueDateFilter::all;
    QStringList tags;

    bool hasActiveFilters() const;
    bool operator==(const TaskFilters &) const = default;
};

struct TaskGroup
{
    // The status word of the bucket ("PENDING" for everything pending).
    QString status;
    QString label;
    QList<Task> tasks;
    bool collapsible = false;
    bool highlighted = false;
    bool dimmed = false;
};

QString formatTaskStatus(const QString &status);
// "Today", "Tomorrow", "Yesterday", else "5 Mar"; none without a date. The
// due value's own calendar date counts (a UTC value keeps its UTC date).
// The one rule for every list that says a day this way: a caller whose value
// is a moment rather than a day hands it over in local time.
std::optional<QString> formatTaskDueDate(const std::optional<QDateTime> &due, const QDate &today);
// now: the local "now"; a task is overdue once its due instant lies before
// today's local start.
bool isTaskOverdue(const Task &task, const QDateTime &now);
// The same against the start of the local day already worked out (a list
// asks it of every row it lays out).
bool isTaskOverdueSince(const Task &task, const QDateTime &startOfToday);
int priorityWeight(const QString &priority);
QList<Task> sortTasks(QList<Task> tasks, TaskSortOption option, bool ascending);
QList<Task> filterTasks(const QList<Task> &tasks, const TaskFilters &filters, const QDateTime &now);
QList<TaskGroup> groupTasksByStatus(const QList<Task> &tasks);

// The same three over positions in a list, for a screen of thousands of
// tasks that must not copy every record on every redraw.
struct TaskIndexGroup
{
    QString status;
    QString label;
    QList<qsizetype> indices;
    bool collapsible = false;
    bool highlighted = false;
    bool dimmed = false;
};
QList<qsizetype> filterTaskIndices(const QList<Task> &tasks, const TaskFilters &filters, const QDateTime &now);
void sortTaskIndices(const QList<Task> &tasks, QList<qsizetype> &indices, TaskSortOption option, bool ascending);
QList<TaskIndexGroup> groupTaskIndices(const QList<Task> &tasks, const QList<qsizetype> &indices);
// The start of a local day; a day whose midnight a clock change skips
// starts at its first valid time.
QDateTime startOfLocalDay(const QDate &day);
// The instant a due date picked on a local calendar day goes out as: noon
// UTC of that day, so every zone reads the same calendar date back.
QDateTime dueInstantForPickedDay(const QDate &day);
// One history entry as a sentence: "Ana changed the status to 'Stuck'".
QString summarizeTaskChange(const TaskHistoryEntry &entry, const QDate &today);
// The history entries that are progress notes, in the history's order.
QList<TaskHistoryEntry> progressNotes(const Task &task);

// "Just now", "5m ago", "3h ago", "6d ago", else the day and month.
QString formatCompletedAt(const QDateTime &updatedAt, const QDateTime &now);

// A tag's chip colour: one of twelve, picked by a 32-bit FNV-1a hash of
// the tag's UTF-16 code units, so a tag keeps its colour on every screen and
// at every start (a seeded or per-process hash would not). The empty tag
// takes the first colour.
int tagPaletteIndex(const QString &tag);
QRgb tagColor(const QString &tag);

} // namespace taskrules
