#pragma once

#include "models/task.h"
#include "models/user.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QDate>
#include <QPoint>
#include <QWidget>
#include <optional>

// Each picker changes one field of one task through the task service and
// yields the task as the server answered, or nothing: dismissed, nothing to
// change, refused (its own error toast), or its page closed meanwhile.
class PageSearchField;
class PickerList;
class QScrollArea;

namespace taskpickers {

// The four statuses a menu offers (no "CANCELLED"), at the point given.
QCoro::Task<std::optional<Task>> pickTaskStatus(QWidget *context, QPoint globalPos, Task task, PageContext page);
// The calendar; a picked day goes out at noon UTC of that day.
QCoro::Task<std::optional<Task>> pickTaskDueDate(QWidget *context, Task task, PageContext page);
QCoro::Task<std::optional<Task>> pickTaskAssignee(QWidget *context, Task task, QList<User> members, PageContext page);
// Another task for this one to wait on.
QCoro::Task<std::optional<Task>> pickTaskDependency(QWidget *context, Task task, PageContext page);

// Sends a task's new status word. A refusal is told in an error toast with
// the title and the service's own sentence (a 409's reason); nothing is
// told once context is gone. The task as the server answered, or nothing.
QCoro::Task<std::optional<Task>> sendTaskStatus(
    QWidget *context, QString taskId, QString status, PageContext page, QString failureTitle);

// The menu's status words, in its order.
QStringList statusChoices();

// Whether a candidate matches the search: the text trimmed and its case
// ignored, found in the title or the description; an empty one matches all.
bool matchesSearch(const Task &task, const QString &query);

// The dependency picker's sheet: a search field over the candidates, which
// stay fixed, and the matches in the candidates' order or "No matches.":
// each row the task's status pill, its title on one line and its due day; a
// tap closes the sheet with the row's task's id.
class DependencyPickerSheet : public QWidget
{
    Q_OBJECT
public:
    DependencyPickerSheet(QList<Task> candidates, QDate today, QWidget *parent = nullptr);

    PageSearchField *search() const { return m_search; }
    PickerList *list() const { return m_list; }
    // The candidates the search keeps, in the rows' order.
    const QList<Task> &shown() const { return m_shown; }
    QWidget *noMatches() const { return m_empty; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void filter(const QString &text);

    QList<Task> m_candidates;
    QList<Task> m_shown;
    PageSearchField *m_search = nullptr;
    PickerList *m_list = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_empty = nullptr;
};

} // namespace taskpickers
