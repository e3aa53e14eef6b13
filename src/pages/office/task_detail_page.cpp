/*
 * Runs the page for one task: it loads the task together with the team's members, cuts the record
 * into keyed sections, and carries out the user's changes. The record lives in m_view, and task()
 * reads it from there, so the page keeps no second copy. A change goes out through saveField or
 * sendStatus, and success leads to reload(), which fetches the record again. Editing the title or
 * description is page state, held in two flags that sections() reads on each refresh, so a flag
 * has to be set before the frame is refreshed. Leaving goes through popWithResult, which hands the
 * shown task back to the page underneath.
 */
#include "pages/office/task_detail_page.h"

#include "pages/office/task_card_painter.h"
#include "pages/office/task_detail_support.h"
#include "pages/office/task_pickers.h"
#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "services/team_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"
#include "utils/path_segment.h"
#include "utils/task_visuals.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <stdexcept>

namespace {

// Lets loadTask report a missing task as a failed load: the exception comes out where the fetch is
// awaited, so no record without a task is ever made.
class TaskNotLoaded : public std::runtime_error
{
public:
    TaskNotLoaded()
        : std::runtime_error("Task not found.")
    { }
};

// Serves as a fingerprint for the sections: compact JSON of the whole task, so a change in any
// field that toJson writes gives different bytes. A task that serializes to an empty object gives
// an empty print.
QByteArray printOf(const Task &task)
{
    return task.toJson().isEmpty() ? QByteArray() : QJsonDocument(task.toJson()).toJson(QJsonDocument::Compact);
}

// Both requests are started before either is awaited, so they overlap instead of running one after
// the other. The two services are locals of the coroutine and stay alive until both answers are
// in.
QCoro::Task<TaskDetailLoad> loadTask(DioClient *http, QString id)
{
    TaskService service(*http);
    QCoro::Task<std::optional<Task>> taskCall = service.getTaskById(id);
    TeamService team(*http);
    QCoro::Task<std::optional<QList<User>>> membersCall = team.getTeamMembersAsUsers();
    const std::optional<Task> task = co_await std::move(taskCall);
    const std::optional<QList<User>> members = co_await std::move(membersCall);
    // Checked after both awaits, so the members request has finished before the coroutine ends.
    if (!task)
        throw TaskNotLoaded();
    // The member list is optional: if it fails, the page still opens with an empty list, and
    // assigneeLabel falls back to "Assigned" for a name it cannot find.
    co_return TaskDetailLoad { *task, members.value_or(QList<User>()) };
}

} // namespace

using namespace taskdetail;

// Creates the two actions first, then describes the page in a spec and gives it to the view. The
// spec is moved into the view, so each of its fields must be set before that point.
TaskDetailPage::TaskDetailPage(
    const PageContext &context, QString id, ActiveScreenContext *screenContext, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("taskDetailPage"));
    // Has no text yet, because the caption depends on the task's status; actions() sets it once a
    // record is there.
    m_done = new QAction(this);
    m_done->setObjectName(QStringLiteral("taskDoneToggle"));
    connect(m_done, &QAction::triggered, this, [this] { detachTask(toggleDone(), this, "mark a task done"); });
    m_more = kit::action(this, QStringLiteral("More"), QStringLiteral("taskMore"),
        [this] { detachTask(openOverflow(), this, "open a task's menu"); });
    m_more->setToolTip(QStringLiteral("More"));

    DetailPage<TaskDetailLoad>::Spec spec;
    spec.subject = QStringLiteral("this task");
    const QString taskId = m_id;
    // Captures the client's address and a copy of the id rather than the page, so the load itself
    // never reaches into the page's members.
    spec.fetch = [http = &m_context.http, taskId] { return loadTask(http, taskId); };
    spec.title = [](const TaskDetailLoad *) { return QStringLiteral("Tasks"); };
    spec.actions = [this](const TaskDetailLoad &load) { return actions(load); };
    spec.sections = [this](const TaskDetailLoad &load) { return sections(load); };
    spec.onBack = [this] { popWithResult(); };
    spec.failure.title = QStringLiteral("Failed to load task.");
    // A pull (a wheel past the top, F5, Ctrl+R) reads the task again: the
    // page follows no change made elsewhere.
    spec.pullToRefresh = true;
    m_view = new DetailPage<TaskDetailLoad>(m_context, std::move(spec), this);
    pagehost::fill(this, m_view);

    // The screen context is optional; without one the page works the same and m_screenContext
    // stays null.
    if (screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("tasks.detail");
        // Asked for on demand and answered from the present record, so it gives nothing until the
        // task has loaded.
        config.serialize = [this]() -> std::optional<QJsonObject> {
            if (const Task *shown = task())
                return serialize(*shown);
            return std::nullopt;
        };
        m_screenContext = std::make_unique<SingleEntityScreenContext>(this, screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/tasks"), m_id).value_or(QString()));
    }
}

// Defined here, where the type held by m_screenContext is complete, as its unique_ptr needs that
// to delete it.
TaskDetailPage::~TaskDetailPage() = default;

// Null until a record is loaded, so callers test it first. The pointer leads into the view's
// record and is not a copy: take out what is needed before a co_await or a refresh, as a reload
// may replace the record behind it.
const Task *TaskDetailPage::task() const
{
    const TaskDetailLoad *load = m_view->record();
    return load ? &load->task : nullptr;
}

// Leaves out what is not set instead of writing blanks: a description of spaces alone is skipped,
// while a real one goes in untrimmed. A due date is written in the form 2030-01-31T09:00:00.000.
QJsonObject TaskDetailPage::serialize(const Task &task)
{
    QJsonObject map { { QStringLiteral("id"), task.id }, { QStringLiteral("title"), task.title },
        { QStringLiteral("status"), task.status } };
    if (task.description && !task.description->trimmed().isEmpty())
        map.insert(QStringLiteral("description"), *task.description);
    if (task.dueDate)
        map.insert(QStringLiteral("dueDate"), task.dueDate->toString(Qt::ISODateWithMs));
    return map;
}

// Tries the sources in order: no assignee or the user's own id gives "Yourself", then the name
// sent with the task, then the member list by id, where a nameless member shows the email. If all
// fail, "Assigned" still tells that somebody has it. The stored id is trimmed first, so " u7 "
// matches "u7".
QString TaskDetailPage::assigneeLabel(
    const Task &task, const std::optional<QString> &selfId, const QList<User> &members)
{
    const QString assigned = task.assignedTo.value_or(QString()).trimmed();
    if (assigned.isEmpty() || (selfId && *selfId == assigned))
        return QStringLiteral("Yourself");
    // The name the service sent with the task comes before the team list.
    QString named = task.assignedToName.value_or(QString()).trimmed();
    if (!named.isEmpty())
        return named;
    for (const User &member : members) {
        if (member.id == assigned)
            return member.name && !member.name->isEmpty() ? *member.name : member.email;
    }
    return QStringLiteral("Assigned");
}

// Returns the same two QAction objects on each call and only changes the caption, so their
// connections from the constructor stay valid.
QList<QAction *> TaskDetailPage::actions(const TaskDetailLoad &load)
{
    const bool completed = load.task.status.toUpper() == taskrules::kCompleted;
    m_done->setText(completed ? QStringLiteral("Reopen") : QStringLiteral("Mark as done"));
    m_done->setToolTip(m_done->text());
    return { m_done, m_more };
}

// Lists the sections in display order, each with a key, a fingerprint and a builder. Optional
// sections are left out when their data is empty. The fingerprint has to cover all that its
// builder draws from the record and the page state.
QList<KeyedColumn::Entry> TaskDetailPage::sections(const TaskDetailLoad &load)
{
    const Task &task = load.task;
    const QByteArray print = printOf(task);
    QList<KeyedColumn::Entry> entries;
    // The builder may run after this function has returned, so build is copied into it and the
    // callers below capture the task or load by value. Only entries is held by reference, for use
    // during this call.
    const auto add = [&entries](const QString &key, QByteArray fingerprint, std::function<QWidget *()> build) {
        entries.append({ key, std::move(fingerprint),
            [build](QWidget *) {
                // The frame's column runs edge to edge on a narrow window.
                QWidget *section = build();
                section->setContentsMargins(16, 0, 16, 0);
                return section;
            },
            {} });
    };
    // Uses the title and the edit flag alone: "Buy paper" turns into "Buy paper|edit" when editing
    // starts, while a new priority leaves it unchanged.
    add(QStringLiteral("title"), task.title.toUtf8() + (m_editingTitle ? "|edit" : ""),
        [this, task] { return titleSection(task); });
    // The member count is added because the assignee label may come from the member list, which is
    // not part of the task's JSON.
    add(QStringLiteral("strip"), print + QByteArray::number(load.members.size()),
        [this, load] { return stripSection(load); });
    if (!task.dependsOn.isEmpty())
        add(QStringLiteral("waiting"), print, [this, task] { return dependencySection(task, true); });
    if (!task.blocking.isEmpty())
        add(QStringLiteral("blocking"), print, [this, task] { return dependencySection(task, false); });
    // An empty description is normally hidden, but the section must exist while it is being
    // edited, or there would be no place for the editor.
    if ((task.description && !task.description->trimmed().isEmpty()) || m_editingDescription)
        add(QStringLiteral("description"),
            task.description.value_or(QString()).toUtf8() + (m_editingDescription ? "|edit" : ""),
            [this, task] { return descriptionSection(task); });
    if (!task.childTasks.isEmpty())
        add(QStringLiteral("steps"), print, [this, task] { return stepsSection(task); });
    // The voice note being played is page state and not in the task's JSON, so it is joined to the
    // print to make starting or stopping one count as a change.
    if (!task.attachments.isEmpty())
        add(QStringLiteral("files"), print + "|" + playingVoiceNote().toUtf8(),
            [this, task] { return filesSection(task); });
    if (!taskrules::progressNotes(task).isEmpty())
        add(QStringLiteral("updates"), print, [this, task] { return updatesSection(task); });
    // A constant fingerprint: this section does not depend on the record, so a reload gives it no
    // reason to change.
    add(QStringLiteral("add"), QByteArray("add"), [this] { return addSection(); });
    return entries;
}

// Gives either the editor or the tappable text, depending on m_editingTitle. The size is chosen
// when the section is built: a window 840 or wider gets the larger headline, and a page without a
// window the smaller.
QWidget *TaskDetailPage::titleSection(const Task &task)
{
    const TextRole role = window() && window()->width() >= 840 ? TextRole::HeadlineMedium : TextRole::HeadlineSmall;
    if (m_editingTitle) {
        auto *editor = new InlineEditor(
            task.title, QStringLiteral("What needs to happen?"), 1, 2, role,
            [this](QString text) { commitTitle(text); }, [this] { cancelEditing(); });
        editor->setObjectName(QStringLiteral("taskTitleEditor"));
        // The editor has not been placed in the page yet, so focus is set from the event loop,
        // after the caller has inserted it. With the editor as context object, the call is dropped
        // if the editor is destroyed first.
        QMetaObject::invokeMethod(
            editor, [editor] { editor->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        return editor;
    }
    auto *title = kit::text(role, task.title, {}, 700);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("taskTitle"));
    return new Tappable(
        title, [this] { editTitle(); }, Qt::IBeamCursor);
}

// Follows the same pattern as titleSection, with the editor's commit and cancel leading to
// commitDescription and cancelEditing.
QWidget *TaskDetailPage::descriptionSection(const Task &task)
{
    if (m_editingDescription) {
        auto *editor = new InlineEditor(
            task.description.value_or(QString()), QStringLiteral("Add context (optional)"), 3, 12, TextRole::BodyLarge,
            [this](QString text) { commitDescription(text); }, [this] { cancelEditing(); });
        editor->setObjectName(QStringLiteral("taskDescriptionEditor"));
        QMetaObject::invokeMethod(
            editor, [editor] { editor->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        return editor;
    }
    auto *text
        = kit::text(TextRole::BodyLarge, task.description.value_or(QString()), [] { return AppTheme::txtSecondary(); });
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("taskDescription"));
    return new Tappable(
        text, [this] { editDescription(); }, Qt::IBeamCursor);
}

// Replaces only the task in the record and carries the loaded members over, so no request is made
// and the assignee's name can still be found.
void TaskDetailPage::showTask(const Task &task)
{
    const TaskDetailLoad *load = m_view->record();
    m_view->resource()->setValue(TaskDetailLoad { task, load ? load->members : QList<User>() });
}

void TaskDetailPage::reload()
{
    m_view->resource()->reload();
}

// Passes the shown task back so that the page underneath can take over its latest state. When
// there is nothing to pop to, it goes to the task list instead.
void TaskDetailPage::popWithResult()
{
    if (!m_context.navigator)
        return;
    const Task *shown = task();
    // After a delete the record still holds the removed task, so m_deleted is tested as well, to
    // keep that task from being returned as a result.
    if (!shown || m_deleted) {
        if (m_context.navigator->canPop())
            m_context.navigator->pop();
        else
            m_context.navigator->go(QStringLiteral("/tasks"));
        return;
    }
    if (m_context.navigator->canPop())
        m_context.navigator->popWith(QVariant::fromValue(*shown));
    else
        m_context.navigator->go(QStringLiteral("/tasks"));
}

// A completed task goes back to pending; any other status, a cancelled one included, becomes
// completed.
QCoro::Task<void> TaskDetailPage::toggleDone()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const bool completed = shown->status.toUpper() == taskrules::kCompleted;
    // Named before the await: GCC 12 mishandles the temporaries of a
    // conditional expression inside an awaited call.
    const QString id = shown->id;
    const QString status = completed ? taskrules::kPending : taskrules::kCompleted;
    const QString failure = completed ? QStringLiteral("Could not reopen") : QStringLiteral("Could not mark done");
    co_await sendStatus(id, status, failure);
}

// Takes over a change already under way and waits for it. An empty answer means nothing to show,
// whether the user backed out or the request failed, so the record is left alone.
QCoro::Task<void> TaskDetailPage::reloadWhenChanged(QCoro::Task<std::optional<Task>> change)
{
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated = co_await std::move(change);
    if (guard && updated)
        reload();
}

// Hands the failure text to the helper along with the request, so no message is shown here.
QCoro::Task<void> TaskDetailPage::sendStatus(QString id, QString status, QString failure)
{
    QCoro::Task<std::optional<Task>> sending = taskpickers::sendTaskStatus(this, id, status, m_context, failure);
    co_await reloadWhenChanged(std::move(sending));
}

// Builds the menu from the present status and then runs the chosen entry inside this same
// coroutine. A task already cancelled is not offered "Cancel task".
QCoro::Task<void> TaskDetailPage::openOverflow()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QList<ElegantPopupItem<QString>> items { { QStringLiteral("history"), QStringLiteral("View history") } };
    if (shown->status.toUpper() != taskrules::kCancelled)
        items.append({ QStringLiteral("cancel"), QStringLiteral("Cancel task") });
    ElegantPopupItem<QString> remove { QStringLiteral("delete"), QStringLiteral("Delete") };
    remove.destructive = true;
    items.append(remove);
    ElegantPopupOptions options;
    options.menuWidth = 200;
    options.align = PopupAlign::end;
    QPointer<TaskDetailPage> guard(this);
    // Near the page's top right corner: for a page 1000 wide this is local (976, 56), and the menu
    // is aligned by its end there.
    const QPoint globalPos = mapToGlobal(QPoint(width() - 24, 56));
    const std::optional<QString> picked = co_await chooseElegantPopupAt(this, globalPos, items, options);
    if (!guard || !picked)
        co_return;
    // The last branch takes every value other than "history" and "cancel", so a new menu item
    // needs its own branch before it, or choosing it would start a delete.
    if (*picked == QLatin1String("history"))
        showHistory();
    else if (*picked == QLatin1String("cancel"))
        co_await cancelTask();
    else
        co_await deleteTask();
}

// Copies the id before asking, since the record may be replaced while the dialog is open.
QCoro::Task<void> TaskDetailPage::cancelTask()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    ElegantConfirmOptions ask;
    ask.title = QStringLiteral("Cancel this task?");
    ask.body = QStringLiteral("It closes without being marked done. You can still see it in history.");
    ask.confirmLabel = QStringLiteral("Cancel task");
    ask.cancelLabel = QStringLiteral("Keep it");
    const std::optional<bool> confirmed = co_await showElegantConfirm(this, ask);
    // Comparing with true covers both refusals: an explicit "Keep it" and a dialog closed without
    // an answer.
    if (!guard || confirmed != true)
        co_return;
    const QString failure = QStringLiteral("Could not cancel the task");
    co_await sendStatus(id, taskrules::kCancelled, failure);
}

// Reads the id and title before the first await, so the question and the request concern the same
// task even if the record changes between them.
QCoro::Task<void> TaskDetailPage::deleteTask()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    const QString title = QStringLiteral("Delete this task?");
    const QString body = u'"' + shown->title + QStringLiteral("\" will be removed. Any steps under it go too.");
    const QString confirmLabel = QStringLiteral("Delete");
    const QString cancelLabel = QStringLiteral("Keep it");
    if (!co_await confirmDestructive(this, title, body, confirmLabel, cancelLabel))
        co_return;
    TaskService service(m_context.http);
    const bool deleted = co_await service.deleteTask(id);
    if (!guard)
        co_return;
    if (!deleted) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not delete the task"));
        co_return;
    }
    // Has to be set before popWithResult, which otherwise would return the deleted task as the
    // page's result.
    m_deleted = true;
    popWithResult();
}

// Fills a sheet from the history already in the record and makes no request. A missing history is
// treated like an empty one and gives the single muted line.
void TaskDetailPage::showHistory()
{
    const Task *shown = task();
    if (!shown)
        return;
    auto *content = column(12);
    content->setObjectName(QStringLiteral("taskHistory"));
    const QList<TaskHistoryEntry> history = shown->history.value_or(QList<TaskHistoryEntry>());
    if (history.isEmpty())
        content->layout()->addWidget(kit::text(
            TextRole::BodyMedium, QStringLiteral("Nothing's happened yet."), [] { return AppTheme::txtTertiary(); }));
    // Read once, so all rows are measured against the same moment. The sentence needs the local
    // calendar date, the age below it a UTC time.
    const QDateTime now = m_context.now();
    for (const TaskHistoryEntry &entry : history) {
        auto *row = column(4);
        auto *sentence
            = kit::text(TextRole::BodyMedium, taskrules::summarizeTaskChange(entry, now.toLocalTime().date()));
        sentence->setWordWrap(true);
        row->layout()->addWidget(sentence);
        row->layout()->addWidget(kit::text(TextRole::LabelSmall, formatRelativeTime(entry.createdAt, now.toUTC()),
            [] { return AppTheme::txtTertiary(); }));
        content->layout()->addWidget(row);
    }
    ElegantSheetOptions options;
    options.title = QStringLiteral("History");
    options.scrollable = true;
    openElegantSheet(this, content, options);
}

// Sets the flag first and refreshes after, because the refresh is what makes sections() read the
// flag and swap the text for the editor. Without a loaded task there is nothing to edit.
void TaskDetailPage::editTitle()
{
    if (!task())
        return;
    m_editingTitle = true;
    m_view->frame()->refresh();
}

void TaskDetailPage::editDescription()
{
    if (!task())
        return;
    m_editingDescription = true;
    m_view->frame()->refresh();
}

// Shared by both editors, so it clears both flags. The typed text is dropped and the sections are
// drawn from the unchanged record.
void TaskDetailPage::cancelEditing()
{
    m_editingTitle = false;
    m_editingDescription = false;
    if (m_view->frame())
        m_view->frame()->refresh();
}

// Ignores a commit that arrives when title editing is already over, so one edit cannot be saved
// twice.
void TaskDetailPage::commitTitle(const QString &text)
{
    const Task *shown = task();
    if (!shown || !m_editingTitle)
        return;
    // A pasted line break has no place in a title.
    const QString title = QString(text).replace(u'\n', u' ').trimmed();
    // The new and the stored title are both copied before the refresh, which may remove the
    // editor. The old title then shows until the reload after a successful save.
    const QString stored = shown->title;
    m_editingTitle = false;
    m_view->frame()->refresh();
    // A blank title is never sent and the old one stays. "Buy\npaper " becomes "Buy paper" and is
    // sent only if it differs from the stored title.
    if (title.isEmpty() || title == stored)
        return;
    TaskUpdate update;
    update.title = title;
    detachTask(saveField(update, QStringLiteral("Could not save the title")), this, "save a title");
}

// Works like commitTitle, except that line breaks are kept and an empty text is a valid result:
// clearing "Notes" sends an empty description.
void TaskDetailPage::commitDescription(const QString &text)
{
    const Task *shown = task();
    if (!shown || !m_editingDescription)
        return;
    const QString description = text.trimmed();
    // Both sides are trimmed, so adding or removing outer spaces alone causes no request, and a
    // missing description equals an empty one.
    const QString stored = shown->description.value_or(QString()).trimmed();
    m_editingDescription = false;
    m_view->frame()->refresh();
    if (description == stored)
        return;
    TaskUpdate update;
    update.description = description;
    detachTask(saveField(update, QStringLiteral("Could not save the description")), this, "save a description");
}
