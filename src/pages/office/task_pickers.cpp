/*
 * Lets the user change one field of a task from a popup, a date picker or a sheet, and sends that
 * change through TaskService. The pickers are coroutines with a shared course: ask, drop a
 * dismissed or unchanged choice, send, then answer the updated task, or nullopt when nothing was
 * changed or the call failed. The context widget may be destroyed during an await, so a QPointer
 * to it is tested after the waits, before the page is used again. The dependency sheet filters
 * tasks fetched beforehand, so typing in it asks nothing of the server.
 */
#include "pages/office/task_pickers.h"

#include "config/routing/route_access.h"
#include "pages/office/task_card_painter.h"
#include "services/task_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "utils/error_translation.h"
#include "utils/exception_text.h"
#include "utils/task_visuals.h"

#include <QDebug>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace taskpickers {

namespace {

// Stands among the member ids as the value of the "Unassigned" row. pickTaskAssignee turns it into
// an empty string before the update is sent.
const QString kUnassign = QStringLiteral("__unassign__");

} // namespace

// A blank or all-space query matches every task, so clearing the field brings the whole list back.
// The query is one phrase, not separate words: "fix door" does not find "door to fix". A task
// without a description is judged by its title alone.
bool matchesSearch(const Task &task, const QString &query)
{
    const QString needle = query.trimmed();
    if (needle.isEmpty())
        return true;
    return task.title.contains(needle, Qt::CaseInsensitive)
        || (task.description && task.description->contains(needle, Qt::CaseInsensitive));
}

namespace {

// The tasks' titles, the labels the list is searched and read by.
QStringList titlesOf(const QList<Task> &tasks)
{
    // One label per task in the tasks' own order, so a row's index in the list is also its task's
    // index.
    QStringList titles;
    titles.reserve(tasks.size());
    for (const Task &task : tasks)
        titles.append(task.title);
    return titles;
}

// A candidate's row: its status pill, its title on one line and its due day.
void paintDependencyRow(QPainter &painter, const QRect &row, const Task &task, QDate today)
{
    // The row is filled from both ends, and the title gets what is left. In a row 300 wide from x
    // = 0, right starts at 291; a due text 60 wide takes it to 219. A pill 70 wide ends at 77, so
    // the title starts at 87 and has 219 - 77 - 10 = 132 pixels before it is elided.
    const QFont titleFont = AppTheme::textStyle(TextRole::BodyMedium).font();
    const QFont dueFont = AppTheme::textStyle(TextRole::LabelSmall).font();
    const QSize pill = taskcard::statusPillSize(task.status);
    const QRect pillRect(row.left() + 8, row.center().y() - pill.height() / 2 + 1, pill.width(), pill.height());
    taskcard::paintStatusPill(&painter, pillRect, task.status);
    int right = row.right() - 8;
    if (const std::optional<QString> due = taskrules::formatTaskDueDate(task.dueDate, today)) {
        painter.setFont(dueFont);
        const int w = painter.fontMetrics().horizontalAdvance(*due);
        painter.setPen(AppTheme::txtSecondary());
        painter.drawText(QRect(right - w, row.top(), w, row.height()), Qt::AlignVCenter | Qt::AlignRight, *due);
        right -= w + 12;
    }
    painter.setFont(titleFont);
    painter.setPen(AppTheme::txtPrimary());
    // A long due text in a narrow row could make the width negative; it stops at 0.
    const QRect titleRect(pillRect.right() + 10, row.top(), std::max(0, right - pillRect.right() - 10), row.height());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(task.title, Qt::ElideRight, titleRect.width()));
}

} // namespace

DependencyPickerSheet::DependencyPickerSheet(QList<Task> candidates, QDate today, QWidget *parent)
    : QWidget(parent)
    , m_candidates(std::move(candidates))
{
    setObjectName(QStringLiteral("dependencyPicker"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_search = new PageSearchField(QStringLiteral("Search by title or description"));
    m_search->setObjectName(QStringLiteral("dependencySearch"));
    connect(m_search, &PageSearchField::textChanged, this, &DependencyPickerSheet::filter);
    layout->addWidget(m_search);
    // m_shown is what a row index refers to, both when a row is painted and when it answers. It is
    // filled before the list is built and has to stay in step with the list's labels.
    m_shown = m_candidates;
    m_list = new PickerList(titlesOf(m_shown), {});
    m_list->setObjectName(QStringLiteral("dependencyRows"));
    // The index is checked against m_shown, so a row beyond the tasks now shown paints nothing.
    m_list->setRowPainter([this, today](QPainter &painter, const QRect &row, int index) {
        if (index < m_shown.size())
            paintDependencyRow(painter, row, m_shown.at(index), today);
    });
    // A chosen row answers its task's id.
    m_list->setAnswer([this](int index) { return QVariant::fromValue(m_shown.value(index).id); });
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_list);
    layout->addWidget(m_scroll, 1);
    auto *empty
        = kit::text(TextRole::BodyMedium, QStringLiteral("No matches."), [] { return AppTheme::txtSecondary(); });
    empty->setObjectName(QStringLiteral("dependencyNoMatches"));
    empty->setAlignment(Qt::AlignCenter);
    empty->hide();
    m_empty = empty;
    // Has the same stretch as the scroll area. filter() shows one and hides the other, so the
    // message takes the room the list had.
    layout->addWidget(empty, 1);
}

void DependencyPickerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Three quarters of the window, less the sheet's own handle and title.
    if (QWidget *top = window())
        setFixedHeight(std::max(200, top->height() * 3 / 4 - 96));
    // Focus waits for the next turn of the event loop, once this show event has been handled. With
    // the line edit as the timer's context, the call is dropped if the edit is destroyed first.
    QTimer::singleShot(
        0, m_search->lineEdit(), [edit = m_search->lineEdit()] { edit->setFocus(Qt::OtherFocusReason); });
}

// Filters from m_candidates, not from what is shown, so deleting a letter can bring tasks back.
void DependencyPickerSheet::filter(const QString &text)
{
    QList<Task> shown;
    for (const Task &task : m_candidates) {
        if (matchesSearch(task, text))
            shown.append(task);
    }
    // Read before the move below, which leaves the local list without dependable contents.
    const bool none = shown.isEmpty();
    // Replaced before the list gets its new labels, so a repaint caused by setRows() already finds
    // the matching tasks.
    m_shown = std::move(shown);
    m_list->setRows(titlesOf(m_shown), {});
    m_scroll->setVisible(!none);
    m_empty->setVisible(none);
}

QStringList statusChoices()
{
    // The order is the menu's order, and pickTaskStatus turns the picked index back into a status
    // through this same list.
    return { taskrules::kPending, taskrules::kInProgress, taskrules::kBlocked, taskrules::kCompleted };
}

// The strings and the page are taken by value because the coroutine may still be suspended when
// the caller's own variables are gone.
QCoro::Task<std::optional<Task>> sendTaskStatus(
    QWidget *context, QString taskId, QString status, PageContext page, QString failureTitle)
{
    QPointer<QWidget> guard(context);
    std::optional<Task> updated;
    // Set only when the call throws. A call that ends without a task shows the failure title with
    // no reason.
    std::optional<QString> reason;
    try {
        TaskService service(page.http);
        QCoro::Task<std::optional<Task>> sending = service.changeTaskStatus(taskId, status);
        updated = co_await std::move(sending);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Failed to update task status: ")
                + exceptionText(std::current_exception());
        reason = friendlyErrorMessage(std::current_exception());
    }
    // With the widget gone the answer is nullopt and no toast is shown, even if the server
    // accepted the change.
    if (!guard)
        co_return std::nullopt;
    if (!updated)
        page.toast(ToastVariant::Error, failureTitle, reason);
    co_return updated;
}

QCoro::Task<std::optional<Task>> pickTaskStatus(QWidget *context, QPoint globalPos, Task task, PageContext page)
{
    QPointer<QWidget> guard(context);
    // Upper-cased so that a status stored in another case still finds its row and counts as
    // unchanged when picked again.
    const QString current = task.status.toUpper();
    QList<ElegantPopupRow> rows;
    for (const QString &word : statusChoices()) {
        ElegantPopupRow row;
        row.label = taskrules::formatTaskStatus(word);
        row.icon = U'●';
        row.selected = word == current;
        // The size is read before the append, so the four rows get groups 0 to 3, one each.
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
    // Tells a cleared date from a dismissed picker when no date comes back. The flag lives in the
    // coroutine's frame, so the reference held by onClear stays good while the picker is awaited.
    bool clearing = false;
    ElegantDatePickerOptions options;
    // The range runs from 365 days back to 1825 days ahead, counted in seconds: on 10 March 2025
    // it is 10 March 2024 to 9 March 2030, a day short of five years because of the leap day in
    // 2028.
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
    // Clearing is tested first because picked may be empty then, and reading its date would be
    // undefined.
    TaskUpdate update;
    if (clearing)
        update.clearDueDate = true;
    else
        update.dueDate = taskrules::dueInstantForPickedDay(picked->date());
    TaskService service(page.http);
    std::optional<Task> updated = co_await service.updateTask(task.id, update);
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
    if (page.access && !page.access->hasPermission(QStringLiteral("task_management"))) {
        page.toast(ToastVariant::Error, QStringLiteral("You don't have permission to reassign tasks"));
        co_return std::nullopt;
    }
    // Three lists share one index, with "Unassigned" at 0 and the members after it. With members A
    // and B and the task held by B, the marks are false, false, true; picking row 2 gives B again
    // and nothing is sent.
    QStringList labels { QStringLiteral("Unassigned") };
    QStringList values { kUnassign };
    QList<bool> marks { false };
    for (const User &member : members) {
        const QString name = member.name.value_or(QString());
        labels.append(name.isEmpty() ? QStringLiteral("Unknown") : name);
        values.append(member.id);
        marks.append(task.assignedTo == member.id);
    }
    const QString title = QStringLiteral("Assign to");
    const std::optional<int> picked = co_await showElegantPickerRows(context, title, labels, marks);
    if (!guard || !picked || *picked < 0 || *picked >= values.size())
        co_return std::nullopt;
    const QString choice = values.at(*picked);
    const bool unassign = choice == kUnassign;
    // Choosing the present state again, unassigned or the same member, ends here without a request
    // or a toast.
    if ((unassign && !task.assignedTo) || (!unassign && task.assignedTo == choice))
        co_return std::nullopt;
    TaskUpdate update;
    update.assignedTo = unassign ? QString() : choice;
    TaskService service(page.http);
    std::optional<Task> updated = co_await service.updateTask(task.id, update);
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
    TaskService service(page.http);
    const std::optional<QList<Task>> all = co_await service.getAllUserTasks();
    if (!guard)
        co_return std::nullopt;
    // No list means the load failed, which gets its own message; a list that was loaded but offers
    // nothing to link is handled further down.
    if (!all) {
        page.toast(ToastVariant::Error, QStringLiteral("Couldn't load your tasks"));
        co_return std::nullopt;
    }
    // The task itself, its child tasks and the tasks it already waits on are not offered. If A has
    // child B and depends on C, then of A, B, C and D only D is left.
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
    ElegantSheetOptions options;
    options.title = QStringLiteral("Wait on which task?");
    const std::optional<QVariant> picked = co_await showElegantSheet(
        context, new DependencyPickerSheet(candidates, page.now().toLocalTime().date()), options);
    if (!guard || !picked)
        co_return std::nullopt;
    // The sheet's answer is the id set by the list's setAnswer(), not a row index, so it holds
    // however the list was filtered.
    const QString pickedId = picked->toString();
    std::optional<Task> updated = co_await service.addDependency(task.id, pickedId);
    if (!guard)
        co_return std::nullopt;
    if (!updated)
        page.toast(ToastVariant::Error, QStringLiteral("Couldn't add the dependency"));
    co_return updated;
}

} // namespace taskpickers
