#include "pages/office/task_detail_page.h"

#include "pages/office/task_card_painter.h"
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
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"
#include "utils/path_segment.h"
#include "utils/task_visuals.h"
#include "widgets/composer/screen_context.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

class TaskNotLoaded : public std::runtime_error
{
public:
    TaskNotLoaded()
        : std::runtime_error("Task not found.")
    { }
};

// A plain area that answers a tap; the rows and texts of the page.
class Tappable : public QWidget
{
public:
    Tappable(QWidget *content, std::function<void()> onTap, Qt::CursorShape cursor = Qt::PointingHandCursor)
        : m_onTap(std::move(onTap))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content);
        setCursor(cursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The in-place editor of the title and the description: losing the focus
// saves, Escape drops the edit. Enter is a new line, never a save.
class InlineEditor : public QPlainTextEdit
{
public:
    InlineEditor(const QString &text, const QString &hint, int minLines, int maxLines, TextRole role,
        std::function<void(QString)> commit, std::function<void()> cancel)
        : m_commit(std::move(commit))
        , m_cancel(std::move(cancel))
    {
        setPlainText(text);
        setPlaceholderText(hint);
        setFont(AppTheme::textStyle(role).font());
        setFrameShape(QFrame::NoFrame);
        const int line = fontMetrics().lineSpacing();
        setMinimumHeight(line * minLines + 12);
        setMaximumHeight(line * maxLines + 12);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    }
    void commitNow()
    {
        if (m_done)
            return;
        m_done = true;
        m_commit(toPlainText());
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            m_done = true;
            m_cancel();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        // Deferred: the save redraws the page, which replaces this editor.
        QMetaObject::invokeMethod(
            this, [this] { commitNow(); }, Qt::QueuedConnection);
    }

private:
    std::function<void(QString)> m_commit;
    std::function<void()> m_cancel;
    bool m_done = false;
};

QWidget *column(int spacing = 8)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return holder;
}

ElegantLabel *heading(const QString &text)
{
    auto *label = kit::text(
        TextRole::LabelMedium, text, [] { return AppTheme::txtSecondary(); }, 600);
    return label;
}

QString priorityLabel(const QString &priority)
{
    const QString word = priority.toUpper();
    if (word == QLatin1String("HIGH"))
        return QStringLiteral("High");
    if (word == QLatin1String("LOW"))
        return QStringLiteral("Low");
    return QStringLiteral("Medium");
}

QByteArray printOf(const Task &task)
{
    return task.toJson().isEmpty() ? QByteArray() : QJsonDocument(task.toJson()).toJson(QJsonDocument::Compact);
}

QCoro::Task<TaskDetailLoad> loadTask(QString id)
{
    QCoro::Task<std::optional<Task>> taskCall = TaskService::getTaskById(id);
    QCoro::Task<std::optional<QList<User>>> membersCall = TeamService::getTeamMembersAsUsers();
    const std::optional<Task> task = co_await std::move(taskCall);
    const std::optional<QList<User>> members = co_await std::move(membersCall);
    if (!task)
        throw TaskNotLoaded();
    co_return TaskDetailLoad { *task, members.value_or(QList<User>()) };
}

} // namespace

TaskDetailPage::TaskDetailPage(
    const PageContext &context, QString id, ActiveScreenContext *screenContext, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("taskDetailPage"));
    m_done = new QAction(this);
    m_done->setObjectName(QStringLiteral("taskDoneToggle"));
    connect(m_done, &QAction::triggered, this, [this] { detachTask(toggleDone(), this, "mark a task done"); });
    m_more = new QAction(QStringLiteral("More"), this);
    m_more->setObjectName(QStringLiteral("taskMore"));
    m_more->setToolTip(QStringLiteral("More"));
    connect(m_more, &QAction::triggered, this, [this] { detachTask(openOverflow(), this, "open a task's menu"); });

    DetailPage<TaskDetailLoad>::Spec spec;
    spec.subject = QStringLiteral("this task");
    const QString taskId = m_id;
    spec.fetch = [taskId] { return loadTask(taskId); };
    spec.title = [](const TaskDetailLoad *) { return QStringLiteral("Tasks"); };
    spec.actions = [this](const TaskDetailLoad &load) { return actions(load); };
    spec.sections = [this](const TaskDetailLoad &load) { return sections(load); };
    spec.onBack = [this] { popWithResult(); };
    m_view = new DetailPage<TaskDetailLoad>(m_context, std::move(spec), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    if (screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("tasks.detail");
        config.serialize = [this]() -> std::optional<QJsonObject> {
            if (const Task *shown = task())
                return serialize(*shown);
            return std::nullopt;
        };
        m_screenContext = std::make_unique<SingleEntityScreenContext>(this, screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/tasks"), m_id).value_or(QString()));
    }
}

TaskDetailPage::~TaskDetailPage() = default;

const Task *TaskDetailPage::task() const
{
    const TaskDetailLoad *load = m_view->record();
    return load ? &load->task : nullptr;
}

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

QString TaskDetailPage::assigneeLabel(
    const Task &task, const std::optional<QString> &selfId, const QList<User> &members)
{
    const QString assigned = task.assignedTo.value_or(QString()).trimmed();
    if (assigned.isEmpty() || (selfId && *selfId == assigned))
        return QStringLiteral("Yourself");
    for (const User &member : members) {
        if (member.id == assigned)
            return member.name && !member.name->isEmpty() ? *member.name : member.email;
    }
    if (task.assignedToName && !task.assignedToName->trimmed().isEmpty())
        return *task.assignedToName;
    return QStringLiteral("Someone");
}

QList<QAction *> TaskDetailPage::actions(const TaskDetailLoad &load)
{
    const bool completed = load.task.status.toUpper() == taskrules::kCompleted;
    m_done->setText(completed ? QStringLiteral("Reopen") : QStringLiteral("Mark as done"));
    m_done->setToolTip(m_done->text());
    return { m_done, m_more };
}

QList<KeyedColumn::Entry> TaskDetailPage::sections(const TaskDetailLoad &load)
{
    const Task &task = load.task;
    const QByteArray print = printOf(task);
    QList<KeyedColumn::Entry> entries;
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
    add(QStringLiteral("title"), task.title.toUtf8() + (m_editingTitle ? "|edit" : ""),
        [this, task] { return titleSection(task); });
    add(QStringLiteral("strip"), print + QByteArray::number(load.members.size()),
        [this, load] { return stripSection(load); });
    if (!task.dependsOn.isEmpty())
        add(QStringLiteral("waiting"), print, [this, task] { return dependencySection(task, true); });
    if (!task.blocking.isEmpty())
        add(QStringLiteral("blocking"), print, [this, task] { return dependencySection(task, false); });
    if ((task.description && !task.description->trimmed().isEmpty()) || m_editingDescription)
        add(QStringLiteral("description"),
            task.description.value_or(QString()).toUtf8() + (m_editingDescription ? "|edit" : ""),
            [this, task] { return descriptionSection(task); });
    if (!task.childTasks.isEmpty())
        add(QStringLiteral("steps"), print, [this, task] { return stepsSection(task); });
    if (!task.attachments.isEmpty())
        add(QStringLiteral("files"), print, [this, task] { return filesSection(task); });
    if (!taskrules::progressNotes(task).isEmpty())
        add(QStringLiteral("updates"), print, [this, task] { return updatesSection(task); });
    add(QStringLiteral("add"), QByteArray("add"), [this] { return addSection(); });
    return entries;
}

QWidget *TaskDetailPage::titleSection(const Task &task)
{
    const TextRole role = window() && window()->width() >= 840 ? TextRole::HeadlineMedium : TextRole::HeadlineSmall;
    if (m_editingTitle) {
        auto *editor = new InlineEditor(
            task.title, QStringLiteral("What needs to happen?"), 1, 2, role,
            [this](QString text) { commitTitle(text); }, [this] { cancelEditing(); });
        editor->setObjectName(QStringLiteral("taskTitleEditor"));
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

QWidget *TaskDetailPage::stripSection(const TaskDetailLoad &load)
{
    const Task &task = load.task;
    auto *strip = new QWidget;
    auto *flow = new FlowLayout(strip, 16, 12);
    const auto field = [&](const QString &name, const QString &caption, QWidget *value) {
        auto *holder = column(4);
        holder->setObjectName(QStringLiteral("taskField:") + name);
        holder->layout()->addWidget(kit::text(TextRole::LabelSmall, caption, [] { return AppTheme::txtTertiary(); }));
        holder->layout()->addWidget(value);
        flow->addWidget(holder);
    };
    const auto button = [](const QString &name, const QString &text, std::function<void(QWidget *)> onTap) {
        auto *b = new CleanButton(text, CleanButtonVariant::Outline);
        b->setObjectName(QStringLiteral("taskFieldValue:") + name);
        b->setOnPressed([b, onTap] { onTap(b); });
        return b;
    };
    const auto below = [](QWidget *anchor) { return anchor->mapToGlobal(QPoint(0, anchor->height() + 4)); };

    field(QStringLiteral("status"), QStringLiteral("Status"),
        button(QStringLiteral("status"), taskrules::formatTaskStatus(task.status) + QStringLiteral(" ▾"),
            [this, below](QWidget *b) { detachTask(pickStatus(below(b)), this, "change a task's status"); }));
    const std::optional<QString> self
        = m_context.session.user() ? std::optional<QString>(m_context.session.user()->id) : std::nullopt;
    field(QStringLiteral("assignee"), QStringLiteral("Assigned to"),
        button(QStringLiteral("assignee"), assigneeLabel(task, self, load.members),
            [this](QWidget *) { detachTask(pickAssignee(), this, "assign a task"); }));
    const QString due = taskrules::formatTaskDueDate(task.dueDate, m_context.now().toLocalTime().date())
                            .value_or(QStringLiteral("No deadline"));
    field(QStringLiteral("due"), QStringLiteral("Due date"),
        button(QStringLiteral("due"), due, [this](QWidget *) { detachTask(pickDueDate(), this, "set a due date"); }));
    field(QStringLiteral("priority"), QStringLiteral("Priority"),
        button(QStringLiteral("priority"), priorityLabel(task.priority),
            [this, below](QWidget *b) { detachTask(pickPriority(below(b)), this, "change a task's priority"); }));

    auto *tags = new QWidget;
    auto *tagFlow = new FlowLayout(tags, 6, 6);
    for (const QString &tag : task.effectiveTags.mid(0, 8)) {
        auto *chip = new ElegantToneChip(QStringLiteral("#") + tag, ElegantTone::Neutral, false);
        chip->setObjectName(QStringLiteral("taskTag:") + tag);
        if (task.tags.contains(tag))
            tagFlow->addWidget(new Tappable(chip, [this, tag] { detachTask(removeTag(tag), this, "remove a tag"); }));
        else
            tagFlow->addWidget(chip);
    }
    auto *more = new CleanButton(task.effectiveTags.isEmpty() ? QStringLiteral("Not tagged") : QStringLiteral("+ tag"),
        CleanButtonVariant::Ghost, [this] { detachTask(addTag(), this, "add a tag"); });
    more->setObjectName(QStringLiteral("taskAddTag"));
    tagFlow->addWidget(more);
    field(QStringLiteral("tags"), QStringLiteral("Tags"), tags);
    return strip;
}

QWidget *TaskDetailPage::dependencySection(const Task &task, bool waiting)
{
    auto *section = column(4);
    section->setObjectName(waiting ? QStringLiteral("taskWaitingOn") : QStringLiteral("taskBlocking"));
    section->layout()->addWidget(heading(waiting ? QStringLiteral("Waiting on") : QStringLiteral("Blocking")));
    const QDate today = m_context.now().toLocalTime().date();
    for (const TaskRef &ref : waiting ? task.dependsOn : task.blocking) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        const QColor tone = taskcard::statusTone(ref.status);
        line->addWidget(kit::text(
            TextRole::LabelSmall, taskrules::formatTaskStatus(ref.status), [tone] { return tone; }, 600));
        auto *title = kit::text(TextRole::BodyMedium, ref.title);
        title->setMaxLines(1);
        line->addWidget(title, 1);
        if (const auto due = taskrules::formatTaskDueDate(ref.dueDate, today))
            line->addWidget(kit::text(TextRole::LabelSmall, *due, [] { return AppTheme::txtTertiary(); }));
        if (waiting) {
            const QString link = ref.dependencyId;
            auto *remove = new CleanButton(QStringLiteral("✕"), CleanButtonVariant::Ghost,
                [this, link] { detachTask(removeDependency(link), this, "remove a dependency"); });
            remove->setToolTip(QStringLiteral("Remove"));
            remove->setObjectName(QStringLiteral("removeDependency:") + ref.dependencyId);
            remove->setMinimumSize(28, 28);
            line->addWidget(remove);
        }
        const QString other = ref.id;
        auto *tap = new Tappable(row, [this, other] {
            if (const auto location = pathsegment::location(QStringLiteral("/tasks"), other);
                location && m_context.navigator)
                m_context.navigator->push(*location);
        });
        tap->setObjectName(QStringLiteral("dependency:") + ref.id);
        section->layout()->addWidget(tap);
    }
    return section;
}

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

QWidget *TaskDetailPage::stepsSection(const Task &task)
{
    auto *section = column(4);
    section->setObjectName(QStringLiteral("taskSteps"));
    for (const Task &step : task.childTasks) {
        const QString word = step.status.toUpper();
        const bool done = word == taskrules::kCompleted;
        const bool closed = done || word == taskrules::kCancelled;
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(10);
        const QString id = step.id;
        auto *box = new CleanButton(done ? QStringLiteral("✓") : QStringLiteral(" "), CleanButtonVariant::Outline,
            [this, id] { detachTask(toggleStep(id), this, "tick a step"); });
        box->setObjectName(QStringLiteral("stepBox:") + step.id);
        box->setFixedSize(28, 28);
        box->setPadding({});
        if (done)
            box->setLabelColor([] { return QColor::fromRgba(0xFF0F7B0F); });
        line->addWidget(box);
        auto *title = kit::text(TextRole::BodyMedium, step.title,
            closed ? std::function<QColor()>([] { return AppTheme::txtTertiary(); }) : std::function<QColor()>());
        title->setMaxLines(2);
        QFont font = title->font();
        font.setStrikeOut(closed);
        title->setFont(font);
        line->addWidget(title, 1);
        if (step.childCount > 0)
            line->addWidget(new ElegantToneChip(QString::number(step.completionPercent) + u'%',
                step.completionPercent >= 100 ? ElegantTone::Success : ElegantTone::Neutral, false));
        auto *tap = new Tappable(row, [this, id] { detachTask(openStep(id), this, "open a step"); });
        tap->setObjectName(QStringLiteral("step:") + step.id);
        section->layout()->addWidget(tap);
    }
    return section;
}

QWidget *TaskDetailPage::filesSection(const Task &task)
{
    auto *section = column(4);
    section->setObjectName(QStringLiteral("taskFiles"));
    section->layout()->addWidget(heading(QStringLiteral("Files")));
    for (const Attachment &file : task.attachments)
        section->layout()->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("📎 ") + file.fileName));
    return section;
}

QWidget *TaskDetailPage::updatesSection(const Task &task)
{
    auto *section = column(6);
    section->setObjectName(QStringLiteral("taskUpdates"));
    section->layout()->addWidget(heading(QStringLiteral("Updates")));
    const QDateTime now = m_context.now();
    for (const TaskHistoryEntry &note : taskrules::progressNotes(task)) {
        const QString comment = note.comment ? note.comment->trimmed() : QString();
        auto *text = kit::text(TextRole::BodyMedium, comment.isEmpty() ? QStringLiteral("—") : comment);
        text->setWordWrap(true);
        section->layout()->addWidget(text);
        const QString who = note.userName ? note.userName->trimmed() : QString();
        section->layout()->addWidget(kit::text(TextRole::LabelSmall,
            (who.isEmpty() ? QStringLiteral("Someone") : who) + QStringLiteral(" · ")
                + formatRelativeTime(note.createdAt, now.toUTC()),
            [] { return AppTheme::txtTertiary(); }));
    }
    return section;
}

QWidget *TaskDetailPage::addSection()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 16, 0, 24);
    line->setSpacing(8);
    const auto add = [&](const QString &name, const QString &text, std::function<void()> onTap) {
        auto *b = new CleanButton(text, CleanButtonVariant::Ghost, std::move(onTap));
        b->setObjectName(name);
        line->addWidget(b);
    };
    add(QStringLiteral("taskAddUpdate"), QStringLiteral("+ Add an update"),
        [this] { detachTask(addUpdate(), this, "add an update"); });
    add(QStringLiteral("taskAddStep"), QStringLiteral("+ Step"), [this] { detachTask(addStep(), this, "add a step"); });
    add(QStringLiteral("taskAddDependency"), QStringLiteral("+ Wait on a task"),
        [this] { detachTask(addDependency(), this, "add a dependency"); });
    line->addStretch(1);
    return row;
}

void TaskDetailPage::showTask(const Task &task)
{
    const TaskDetailLoad *load = m_view->record();
    m_view->resource()->setValue(TaskDetailLoad { task, load ? load->members : QList<User>() });
}

void TaskDetailPage::reload()
{
    m_view->resource()->reload();
}

void TaskDetailPage::popWithResult()
{
    if (!m_context.navigator)
        return;
    const Task *shown = task();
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

QCoro::Task<void> TaskDetailPage::toggleDone()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const bool completed = shown->status.toUpper() == taskrules::kCompleted;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated
        = co_await TaskService::updateTaskStatus(shown->id, completed ? taskrules::kPending : taskrules::kCompleted);
    if (!guard)
        co_return;
    if (!updated)
        m_context.toast(ToastVariant::Error,
            completed ? QStringLiteral("Could not reopen") : QStringLiteral("Could not mark done"));
    else
        reload();
}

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
    const std::optional<QString> picked
        = co_await chooseElegantPopupAt(this, mapToGlobal(QPoint(width() - 24, 56)), items, options);
    if (!guard || !picked)
        co_return;
    if (*picked == QLatin1String("history"))
        showHistory();
    else if (*picked == QLatin1String("cancel"))
        co_await cancelTask();
    else
        co_await deleteTask();
}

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
    if (!guard || confirmed != true)
        co_return;
    const std::optional<Task> updated = co_await TaskService::updateTaskStatus(id, taskrules::kCancelled);
    if (!guard)
        co_return;
    if (!updated)
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not cancel the task"));
    else
        reload();
}

QCoro::Task<void> TaskDetailPage::deleteTask()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    ElegantConfirmOptions ask;
    ask.title = QStringLiteral("Delete this task?");
    ask.body = u'"' + shown->title + QStringLiteral("\" will be removed. Any steps under it go too.");
    ask.confirmLabel = QStringLiteral("Delete");
    ask.cancelLabel = QStringLiteral("Keep it");
    ask.destructive = true;
    const std::optional<bool> confirmed = co_await showElegantConfirm(this, ask);
    if (!guard || confirmed != true)
        co_return;
    const bool deleted = co_await TaskService::deleteTask(id);
    if (!guard)
        co_return;
    if (!deleted) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not delete the task"));
        co_return;
    }
    m_deleted = true;
    popWithResult();
}

QCoro::Task<void> TaskDetailPage::removeDependency(QString dependencyId)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    // The path names the link itself, never the task waited on.
    const std::optional<Task> updated = co_await TaskService::removeDependency(shown->id, dependencyId);
    if (!guard)
        co_return;
    if (!updated)
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't remove the dependency"));
    else
        showTask(*updated);
}

QCoro::Task<void> TaskDetailPage::addDependency()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated = co_await taskpickers::pickTaskDependency(this, *shown, m_context);
    if (guard && updated)
        showTask(*updated);
}

QCoro::Task<void> TaskDetailPage::toggleStep(QString stepId)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    bool found = false;
    bool done = false;
    for (const Task &step : shown->childTasks) {
        if (step.id == stepId) {
            found = true;
            done = step.status.toUpper() == taskrules::kCompleted;
        }
    }
    if (!found)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated
        = co_await TaskService::updateTaskStatus(stepId, done ? taskrules::kPending : taskrules::kCompleted);
    if (!guard)
        co_return;
    if (!updated)
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not update the step"));
    else
        reload();
}

QCoro::Task<void> TaskDetailPage::openStep(QString stepId)
{
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/tasks"), stepId);
    if (!location || !m_context.navigator)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    co_await m_context.navigator->pushForResult(*location);
    if (guard)
        reload();
}

QCoro::Task<void> TaskDetailPage::addStep()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    if (shown->depth >= 2) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Can't nest steps any deeper."));
        co_return;
    }
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    ElegantTextPromptOptions ask;
    ask.title = QStringLiteral("Add a step");
    ask.fieldLabel = QStringLiteral("What needs to happen?");
    ask.confirmLabel = QStringLiteral("Add");
    const std::optional<QString> text = co_await showElegantTextPrompt(this, ask);
    if (!guard || !text || text->trimmed().isEmpty())
        co_return;
    const std::optional<Task> created = co_await TaskService::createTask(id, text->trimmed());
    if (!guard)
        co_return;
    if (!created)
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't add the step"));
    else
        reload();
}

QCoro::Task<void> TaskDetailPage::addUpdate()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    ElegantTextPromptOptions ask;
    ask.title = QStringLiteral("Add a note");
    ask.fieldLabel = QStringLiteral("What happened?");
    ask.confirmLabel = QStringLiteral("Add");
    const std::optional<QString> text = co_await showElegantTextPrompt(this, ask);
    if (!guard || !text || text->trimmed().isEmpty())
        co_return;
    const std::optional<TaskHistoryEntry> added = co_await TaskService::addTaskUpdate(id, text->trimmed());
    if (!guard)
        co_return;
    if (!added)
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't add the note"));
    else
        reload();
}

QCoro::Task<void> TaskDetailPage::saveField(TaskUpdate update, QString failure)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated = co_await TaskService::updateTask(shown->id, std::move(update));
    if (!guard)
        co_return;
    if (!updated)
        m_context.toast(ToastVariant::Error, failure);
    else
        reload();
}

QCoro::Task<void> TaskDetailPage::pickStatus(QPoint globalPos)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated = co_await taskpickers::pickTaskStatus(this, globalPos, *shown, m_context);
    if (guard && updated)
        reload();
}

QCoro::Task<void> TaskDetailPage::pickDueDate()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated = co_await taskpickers::pickTaskDueDate(this, *shown, m_context);
    if (guard && updated)
        reload();
}

QCoro::Task<void> TaskDetailPage::pickPriority(QPoint globalPos)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QString current = shown->priority.toUpper();
    QList<ElegantPopupItem<QString>> items;
    for (const auto &[word, label] : { std::pair { "HIGH", "High priority" }, std::pair { "MEDIUM", "Medium priority" },
             std::pair { "LOW", "Low priority" } }) {
        ElegantPopupItem<QString> item { QString::fromLatin1(word), QString::fromLatin1(label) };
        item.icon = U'⚑';
        item.selected = current == item.value;
        items.append(item);
    }
    ElegantPopupOptions options;
    options.menuWidth = 200;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<QString> picked = co_await chooseElegantPopupAt(this, globalPos, items, options);
    if (!guard || !picked || *picked == current)
        co_return;
    TaskUpdate update;
    update.priority = *picked;
    co_await saveField(update, QStringLiteral("Could not change priority"));
}

QCoro::Task<void> TaskDetailPage::pickAssignee()
{
    const TaskDetailLoad *load = m_view->record();
    if (!load)
        co_return;
    const Task task = load->task;
    const std::optional<QString> self
        = m_context.session.user() ? std::optional<QString>(m_context.session.user()->id) : std::nullopt;
    const QString current = task.assignedTo.value_or(QString()).trimmed();
    QStringList labels { QStringLiteral("Yourself") };
    QStringList values { QString() };
    QList<bool> marks { current.isEmpty() || (self && *self == current) };
    for (const User &member : load->members) {
        // The signed-in user is "Yourself"; a member listed twice shows once.
        if ((self && member.id == *self) || values.contains(member.id) || member.id.isEmpty())
            continue;
        labels.append(member.name && !member.name->isEmpty() ? *member.name : member.email);
        values.append(member.id);
        marks.append(member.id == current);
    }
    QPointer<TaskDetailPage> guard(this);
    const std::optional<int> picked = co_await showElegantPickerRows(this, QStringLiteral("Assign to"), labels, marks);
    if (!guard || !picked || *picked < 0 || *picked >= values.size())
        co_return;
    if (values.at(*picked) == current)
        co_return;
    TaskUpdate update;
    update.assignedTo = values.at(*picked);
    co_await saveField(update, QStringLiteral("Could not assign"));
}

QCoro::Task<void> TaskDetailPage::addTag()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QStringList own = shown->tags;
    QPointer<TaskDetailPage> guard(this);
    ElegantTextPromptOptions ask;
    ask.title = QStringLiteral("Add tag");
    ask.fieldLabel = QStringLiteral("e.g. q3, design");
    ask.confirmLabel = QStringLiteral("Add");
    const std::optional<QString> text = co_await showElegantTextPrompt(this, ask);
    if (!guard || !text)
        co_return;
    const QString tag = text->trimmed().toLower();
    if (tag.isEmpty() || own.contains(tag))
        co_return;
    TaskUpdate update;
    update.tags = own + QStringList { tag };
    co_await saveField(update, QStringLiteral("Could not add tag"));
}

QCoro::Task<void> TaskDetailPage::removeTag(QString tag)
{
    const Task *shown = task();
    if (!shown || !shown->tags.contains(tag))
        co_return;
    TaskUpdate update;
    QStringList kept = shown->tags;
    kept.removeAll(tag);
    update.tags = kept;
    co_await saveField(update, QStringLiteral("Could not remove tag"));
}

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

void TaskDetailPage::cancelEditing()
{
    m_editingTitle = false;
    m_editingDescription = false;
    if (m_view->frame())
        m_view->frame()->refresh();
}

void TaskDetailPage::commitTitle(const QString &text)
{
    const Task *shown = task();
    if (!shown || !m_editingTitle)
        return;
    // A pasted line break has no place in a title.
    const QString title = QString(text).replace(u'\n', u' ').trimmed();
    const QString stored = shown->title;
    m_editingTitle = false;
    m_view->frame()->refresh();
    if (title.isEmpty() || title == stored)
        return;
    TaskUpdate update;
    update.title = title;
    detachTask(saveField(update, QStringLiteral("Could not save the title")), this, "save a title");
}

void TaskDetailPage::commitDescription(const QString &text)
{
    const Task *shown = task();
    if (!shown || !m_editingDescription)
        return;
    const QString description = text.trimmed();
    const QString stored = shown->description.value_or(QString()).trimmed();
    m_editingDescription = false;
    m_view->frame()->refresh();
    if (description == stored)
        return;
    TaskUpdate update;
    update.description = description;
    detachTask(saveField(update, QStringLiteral("Could not save the description")), this, "save a description");
}
