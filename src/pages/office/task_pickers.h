#pragma once

#include "models/task.h"
#include "models/user.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPoint>
#include <QWidget>
#include <optional>

// Each picker changes one field of one task through the task service and
// yields the task as the server answered, or nothing: dismissed, nothing to
// change, refused (its own error toast), or its page closed meanwhile.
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

} // namespace taskpickers
