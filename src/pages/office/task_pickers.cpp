#include "pages/office/task_pickers.h"

#include "services/task_service.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "utils/app_route_context.h"
#include "utils/error_translation.h"
#include "utils/permission_utils.h"
#include "utils/task_visuals.h"

#include <QPointer>

namespace taskpickers {

namespace {

const QString kUnassign = QStringLiteral("__unassign__");

} // namespace

QStringList statusChoices()
{
    return { taskrules::kPending, taskrules::kInProgress, taskrules::kBlocked, taskrules::kCompleted };
}

QCoro::Task<std::optional<Task>> sendTaskStatus(
    QWidget *context, QString taskId, QString status, PageContext page, QString failureTitle)
{
    QPointer<QWidget> guard(context);
    std::optional<Task> updated;
    std::optional<QString> reason;
    try {
        QCoro::Task<std::optional<Task>> sending = TaskService::changeTaskStatus(taskId, status);
        updated = co_await std::move(sending);
    } catch (...) {
        reason = friendlyErrorMessage(std::current_exception());
    }
    if (!guard)
        co_return std::nullopt;
    if (!updated)
        page.toast(ToastVariant::Error, failureTitle, reason);
    co_return updated;
}

QCoro::Task<std::optional<Task>> pickTaskStatus(QWidget *context, QPoint globalPos, Task task, PageContext page)
{
    QPointer<QWidget> guard(context);
    const QString current = task.status.toUpper();
    QList<ElegantPopupRow> rows;
    for (const QString &word : statusChoices()) {
        ElegantPopupRow row;
        row.label = taskrules::formatTaskStatus(word);
        row.icon = U'●';
        row.selected = word == current;
        row.group = int(rows.size());
        rows.append(row);
    }
    ElegantPopupOptions options;
    options.menuWidth = 220;
    const std::optional<int> picked = co_await chooseElegantPopupRowsAt(context, globalPos, rows, options);
    if (!guard || !picked || *picked < 0 || *picked >= statusChoices().size())
        co_return std::nullopt;
    const QString word = statusChoices().at(*picked);
    if (word == current)
        co_return std::nullopt;
    QCoro::Task<std::optional<Task>> sending
        = sendTaskStatus(context, task.id, word, page, QStringLiteral("Could not change status"));
    co_return co_await std::move(sending);
}

QCoro::Task<std::optional<Task>> pickTaskDueDate(QWidget *context, Task task, PageContext page)
{
    QPointer<QWidget> guard(context);
    const QDateTime now = page.now().toLocalTime();
    bool clearing = false;
    ElegantDatePickerOptions options;
    options.firstDate = now.addSecs(-31536000).date();
    options.lastDate = now.addSecs(157680000).date();
    if (task.dueDate)
        options.onClear = [&clearing] { clearing = true; };
    // The due value's own calendar day: a noon-UTC value read in a zone
    // past +12 h would otherwise preselect the next day.
    const QDateTime initial = task.dueDate ? QDateTime(task.dueDate->date(), QTime(0, 0)) : now;
    const std::optional<QDateTime> picked = co_await showElegantDatePicker(context, initial, options);
    if (!guard || (!picked && !clearing))
        co_return std::nullopt;
    TaskUpdate update;
    if (clearing)
        update.clearDueDate = true;
    else
        update.dueDate = taskrules::dueInstantForPickedDay(picked->date());
    std::optional<Task> updated = co_await TaskService::updateTask(task.id, update);
    if (!guard)
        co_return std::nullopt;
    if (!updated)
        page.toast(ToastVariant::Error,
            clearing ? QStringLiteral("Could not clear due date") : QStringLiteral("Could not set due date"));
    co_return updated;
}

QCoro::Task<std::optional<Task>> pickTaskAssignee(QWidget *context, Task task, QList<User> members, PageContext page)
{
    QPointer<QWidget> guard(context);
    if (!PermissionUtils::hasPermission(
            AppRouteContext::make(context, context->window()->width()), QStringLiteral("task_management"))) {
        page.toast(ToastVariant::Error, QStringLiteral("You don't have permission to reassign tasks"));
        co_return std::nullopt;
    }
    QStringList labels { QStringLiteral("Unassigned") };
    QStringList values { kUnassign };
    QList<bool> marks { false };
    for (const User &member : members) {
        const QString name = member.name.value_or(QString());
        labels.append(name.isEmpty() ? QStringLiteral("Unknown") : name);
        values.append(member.id);
        marks.append(task.assignedTo == member.id);
    }
    const std::optional<int> picked
        = co_await showElegantPickerRows(context, QStringLiteral("Assign to"), labels, marks);
    if (!guard || !picked || *picked < 0 || *picked >= values.size())
        co_return std::nullopt;
    const QString choice = values.at(*picked);
    const bool unassign = choice == kUnassign;
    if ((unassign && !task.assignedTo) || (!unassign && task.assignedTo == choice))
        co_return std::nullopt;
    TaskUpdate update;
    update.assignedTo = unassign ? QString() : choice;
    std::optional<Task> updated = co_await TaskService::updateTask(task.id, update);
    if (!guard)
        co_return std::nullopt;
    if (!updated)
        page.toast(ToastVariant::Error, QStringLiteral("Could not change the assignee"));
    else
        page.toast(
            ToastVariant::Success, unassign ? QStringLiteral("Task unassigned") : QStringLiteral("Task reassigned"));
    co_return updated;
}

QCoro::Task<std::optional<Task>> pickTaskDependency(QWidget *context, Task task, PageContext page)
{
    QPointer<QWidget> guard(context);
    const std::optional<QList<Task>> all = co_await TaskService::getAllUserTasks();
    if (!guard)
        co_return std::nullopt;
    if (!all) {
        page.toast(ToastVariant::Error, QStringLiteral("Couldn't load your tasks"));
        co_return std::nullopt;
    }
    QSet<QString> excluded { task.id };
    for (const Task &child : task.childTasks)
        excluded.insert(child.id);
    for (const TaskRef &ref : task.dependsOn)
        excluded.insert(ref.id);
    QList<Task> candidates;
    for (const Task &other : *all) {
        if (!excluded.contains(other.id))
            candidates.append(other);
    }
    if (candidates.isEmpty()) {
        page.toast(ToastVariant::Error, QStringLiteral("No other tasks to link"));
        co_return std::nullopt;
    }
    QStringList labels;
    const QDate today = page.now().toLocalTime().date();
    for (const Task &candidate : candidates) {
        QString label = taskrules::formatTaskStatus(candidate.status) + QStringLiteral(" · ") + candidate.title;
        if (const auto due = taskrules::formatTaskDueDate(candidate.dueDate, today))
            label += QStringLiteral(" · ") + *due;
        labels.append(label);
    }
    const std::optional<int> picked = co_await showElegantPickerRows(
        context, QStringLiteral("Wait on which task?"), labels, QList<bool>(labels.size(), false));
    if (!guard || !picked || *picked < 0 || *picked >= candidates.size())
        co_return std::nullopt;
    std::optional<Task> updated = co_await TaskService::addDependency(task.id, candidates.at(*picked).id);
    if (!guard)
        co_return std::nullopt;
    if (!updated)
        page.toast(ToastVariant::Error, QStringLiteral("Couldn't add the dependency"));
    co_return updated;
}

} // namespace taskpickers
