#pragma once

#include "models/user.h"
#include "theme/ui/button.h"
#include "utils/task_visuals.h"

#include <QColor>
#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class PageSearchField;
class QVBoxLayout;

// What the filter sheet hands back on "Apply".
struct TaskFilterChoice
{
    taskrules::TaskFilters filters;
    taskrules::TaskSortOption sort = taskrules::TaskSortOption::dueDate;
    bool ascending = true;
};

// The sheet's content: a working copy of the filters and the sort that
// reaches the page only through "Apply"; any other close drops it.
class TaskFilterSheet : public QWidget
{
    Q_OBJECT

public:
    TaskFilterSheet(TaskFilterChoice current, QList<User> members, QStringList tags, QWidget *parent = nullptr);

    // Opens the sheet; the working choice on "Apply", nothing otherwise.
    static QCoro::Task<std::optional<TaskFilterChoice>> show(
        QWidget *context, TaskFilterChoice current, QList<User> members, QStringList tags);

    const TaskFilterChoice &working() const { return m_working; }
    void chooseSort(taskrules::TaskSortOption option);
    void toggleStatus(const QString &word);
    void togglePriority(const QString &word);
    void chooseDue(taskrules::TaskDueDateFilter filter);
    void toggleTag(const QString &tag);
    void chooseAssignee(std::optional<QString> id);
    void clearAll();
    void apply();
    // The members the assignee search keeps, in the order given.
    static QList<User> membersMatching(const QList<User> &members, const QString &query);

private:
    void rebuild();

    TaskFilterChoice m_working;
    QList<User> m_members;
    QStringList m_tags;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    PageSearchField *m_memberSearch = nullptr;
    std::shared_ptr<std::optional<TaskFilterChoice>> m_result;
};

// The tags over all tasks, most used first, ties in code-unit order.
QStringList availableTaskTags(const QList<Task> &tasks);
