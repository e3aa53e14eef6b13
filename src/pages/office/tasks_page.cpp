/*
 * Shows the tasks as a grouped list or a board, filtered and sorted on the page itself. loadTasks
 * fetches tasks and members, loaded() copies them into m_tasks and m_members and fills the state
 * provider's cache, and redraw() derives the whole screen from these plus the filters, sort and
 * open sections. Taps arrive in handleTap, which starts coroutines; a task the server answered
 * goes through handleTaskChanged into both m_tasks and the cache, whose change signal redraws.
 * Coroutines that use the page after a wait check a QPointer to it first. Until buildBody has run,
 * redraw() updates only the actions.
 */
#include "pages/office/tasks_page.h"

#include "pages/office/office_pieces.h"
#include "pages/office/task_filter_sheet.h"
#include "pages/office/task_grid.h"
#include "pages/office/task_list_model.h"
#include "pages/office/task_list_view.h"
#include "pages/office/task_pickers.h"
#include "providers/task_state_provider.h"
#include "services/navigator.h"
#include "services/storage/preference_store.h"
#include "services/task_service.h"
#include "services/team_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/kit_tween.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/page/list_page_composer.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QAction>
#include <QCoroSignal>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

constexpr QRgb kBrand = 0xFF3D4A94;
constexpr int kSectionFadeMs = 150;
constexpr int kLoadingCards = 5;

QCoro::Task<TasksLoad> loadTasks(DioClient *http)
{
    qDebug().noquote() << "📋 [TasksPage] Loading tasks and team members...";
    // Both reads start here and run together.
    TaskService service(*http);
    QCoro::Task<QList<Task>> tasksCall = service.readAllUserTasks();
    TeamService team(*http);
    QCoro::Task<std::optional<QList<User>>> membersCall = team.getTeamMembersAsUsers();
    std::optional<QList<Task>> tasks;
    std::exception_ptr failure;
    // The failure is held back instead of leaving at once, so that the members read is still
    // awaited while the service it was called on is in scope. It is thrown again below.
    try {
        tasks = co_await std::move(tasksCall);
    } catch (...) {
        failure = std::current_exception();
    }
    const std::optional<QList<User>> members = co_await std::move(membersCall);
    // A failed read is never shown as "No tasks yet", which would tell the
    // user their work is gone: the failure goes to the page with the
    // service's own words.
    if (failure) {
        qDebug().noquote() << "❌ [TasksPage] Error loading data: the task list could not be read";
        std::rethrow_exception(failure);
    }
    qDebug().noquote() << "📋 [TasksPage] Loaded" << tasks->size() << "tasks and" << (members ? members->size() : 0)
                       << "team members";
    // A missing member list does not fail the load: the tasks are shown with no members to offer.
    co_return TasksLoad { *tasks, members.value_or(QList<User>()) };
}

// Sets show their size and not their names: two statuses, an assignee and the overdue choice give
// "Status: 2 · Assignee: 1 · Overdue". Without filters the text is empty, and redraw() hides the
// line then.
QString summaryText(const taskrules::TaskFilters &filters)
{
    QStringList parts;
    if (!filters.statuses.isEmpty())
        parts.append(QStringLiteral("Status: ") + QString::number(filters.statuses.size()));
    if (!filters.priorities.isEmpty())
        parts.append(QStringLiteral("Priority: ") + QString::number(filters.priorities.size()));
    if (filters.assigneeId)
        parts.append(QStringLiteral("Assignee: 1"));
    switch (filters.dueDateFilter) {
    case taskrules::TaskDueDateFilter::all:
        break;
    case taskrules::TaskDueDateFilter::overdue:
        parts.append(QStringLiteral("Overdue"));
        break;
    case taskrules::TaskDueDateFilter::today:
        parts.append(QStringLiteral("Today"));
        break;
    case taskrules::TaskDueDateFilter::thisWeek:
        parts.append(QStringLiteral("This Week"));
        break;
    case taskrules::TaskDueDateFilter::upcoming:
        parts.append(QStringLiteral("Upcoming"));
        break;
    }
    if (!filters.tags.isEmpty())
        parts.append(QStringLiteral("Tags: ") + QString::number(filters.tags.size()));
    return parts.join(QStringLiteral(" · "));
}

// The list as it looked, laid over the list as it is and fading out: the
// rows of a section that opens or closes cross-fade instead of jumping.
class SectionFade : public QWidget
{
public:
    SectionFade(QPixmap before, QWidget *over)
        : QWidget(over)
        , m_before(std::move(before))
    {
        setObjectName(QStringLiteral("tasksSectionFade"));
        // The overlay covers the whole viewport, so without this it would swallow taps on the rows
        // beneath it until the fade ends.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
        show();
        raise();
        // The overlay removes itself when the tween ends. It is hidden first, because deleteLater
        // acts only once control is back in the event loop.
        m_tween.start(
            { 1.0, 0.0, KitMotion::duration(kSectionFadeMs), KitMotion::easeOut() },
            [this](double opacity) {
                m_opacity = opacity;
                update();
            },
            [this] {
                hide();
                deleteLater();
            });
    }

    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_before);
    }

private:
    QPixmap m_before;
    KitTween m_tween;
    double m_opacity = 1.0;
};

// The order of the tests decides when a group has several flags: highlighted wins over
// collapsible, and collapsible over dimmed.
QColor groupTone(const taskrules::TaskIndexGroup &group)
{
    if (group.highlighted)
        return QColor::fromRgba(0xFFE53E3E);
    if (group.collapsible)
        return QColor::fromRgba(0xFF0F7B0F);
    if (group.dimmed)
        return AppTheme::txtTertiary();
    return AppTheme::txtSecondary();
}

} // namespace

// The order of the steps matters. The actions exist before the view whose spec hands them out, and
// the state provider before the callbacks that use it. The section comes after both, since its
// answer may already be there when addSection returns.
TasksPage::TasksPage(const PageContext &context, PreferenceStore *preferences, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_preferences(preferences)
    , m_state(std::make_unique<TaskStateProvider>(TaskStateProvider::stepsOn(context.http)))
{
    setObjectName(QStringLiteral("tasksPage"));
    if (m_preferences) {
        // A stored word other than "grid" means the list. With nothing stored m_gridChoice stays
        // unset, and showsBoard() goes by the width.
        if (const std::optional<QString> stored = m_preferences->getString(QString::fromLatin1(kViewModeKey)))
            m_gridChoice = *stored == QLatin1String("grid");
    }

    m_viewAction = new QAction(this);
    m_viewAction->setObjectName(QStringLiteral("tasksViewToggle"));
    connect(m_viewAction, &QAction::triggered, this, &TasksPage::toggleViewMode);
    // Qt reads a single ampersand in an action's text as a shortcut mark, so it is doubled here;
    // the tooltip set in rebuildActions() has it once.
    m_filterAction = new QAction(QStringLiteral("Filter && Sort"), this);
    m_filterAction->setObjectName(QStringLiteral("tasksFilter"));
    connect(
        m_filterAction, &QAction::triggered, this, [this] { detachTask(showFilterSheet(), this, "filter the tasks"); });
    rebuildActions();

    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("Tasks"); };
    // The same two actions throughout; their texts and icons follow the page.
    spec.actions = [this] { return QList<QAction *> { m_viewAction, m_filterAction }; };
    // The list centres itself, the board's columns take the page's width,
    // and both scroll on their own.
    spec.rowsScrollThemselves = true;
    spec.headerCard = new PageIntroCard(QStringLiteral("tasks"), QStringLiteral("Tasks"),
        QStringLiteral("Things I or your team are working on. Drag to reorder, kebab to assign."),
        QStringLiteral("What are"),
        QStringLiteral("\"Call the printing vendor about the Friday hoardings\" or \"Draft 5 tweet variants for the "
                       "budget announcement.\""));
    // Every reload starts over: the expanded rows and cached steps go, and
    // the placeholders stand in until the tasks answer.
    spec.onReload = [this] { m_state->reset(); };
    spec.screenSnapshot = [this] { return buildScreenSnapshot(); };
    spec.screenRoute = QStringLiteral("/tasks");
    m_view = new SectionsPage(m_context, std::move(spec), this);
    pagehost::fill(this, m_view);

    SectionsPage::Section<TasksLoad> tasks;
    tasks.key = QStringLiteral("tasks");
    // Every reload starts over behind the placeholder cards.
    tasks.reloadShowsPlaceholder = true;
    tasks.fetch = [http = &m_context.http] { return loadTasks(http); };
    tasks.failure.title = QStringLiteral("Failed to load tasks");
    // Placeholder cards in the list's own place while the tasks load.
    tasks.skeleton = [] {
        auto *placeholders = new TaskListView(false);
        placeholders->setSideMargins(16);
        QList<TaskRow> rows;
        // The index goes into the key so that the cards' keys differ, "loading:0" to "loading:4".
        for (int i = 0; i < kLoadingCards; ++i) {
            TaskRow row;
            row.kind = TaskRow::Kind::loading;
            row.key = QStringLiteral("loading:") + QString::number(i);
            rows.append(row);
        }
        placeholders->taskModel()->setRows(rows);
        return placeholders;
    };
    tasks.empty = [] {
        return new ElegantEmptyState(QStringLiteral("assets/icons/check.svg"), QStringLiteral("No tasks yet"),
            QStringLiteral("Tasks will appear here when created"));
    };
    // One row, kept across answers: the list and the board draw the tasks.
    tasks.rows = [this](const TasksLoad &) -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("body"), QByteArray("tasks"), [this](QWidget *parent) { return buildBody(parent); },
            [](QWidget *) { return true; } } };
    };
    m_resource = m_view->addSection(std::move(tasks));
    // Other states, such as a load under way or failed, leave m_tasks and m_members as they were;
    // only a finished answer replaces them.
    connect(m_resource, &ResourceBase::changed, this, [this] {
        if (m_resource->state() == ResourceState::Ready || m_resource->state() == ResourceState::Empty)
            loaded();
    });
    // An answer that came at once (from the cache) is in before the line above.
    if (m_resource->state() == ResourceState::Ready || m_resource->state() == ResourceState::Empty)
        loaded();
    connect(m_state.get(), &TaskStateProvider::changed, this, &TasksPage::redraw);
}

TasksPage::~TasksPage() = default;

PageFrame *TasksPage::frame() const
{
    return m_view->frame();
}

// Null before the body is built, and also while the board or the "No matching tasks" page is in
// front. setSectionOpen() relies on this to fade only a list that can be seen.
TaskListView *TasksPage::list() const
{
    return m_list && m_views && m_views->currentWidget() == m_list ? m_list.data() : nullptr;
}

TaskGridView *TasksPage::board() const
{
    return m_board && m_views && m_views->currentWidget() == m_board ? m_board.data() : nullptr;
}

bool TasksPage::showsBoard() const
{
    if (m_gridChoice)
        return *m_gridChoice;
    // The breakpoint is measured on the window and not on the page, so side panels do not shift
    // it. A window exactly kBoardFrom wide shows the board.
    return (window() ? window()->width() : width()) >= kBoardFrom;
}

// Gives positions in m_tasks instead of copies: with three tasks, the middle one filtered out and
// the last sorting first, the result is 2, 0. The positions hold only until m_tasks is replaced,
// so they are worked out anew for each redraw and not stored.
QList<qsizetype> TasksPage::processedOrder() const
{
    QList<qsizetype> order = taskrules::filterTaskIndices(m_tasks, m_filters, m_context.now());
    taskrules::sortTaskIndices(m_tasks, order, m_sort, m_ascending);
    return order;
}

QList<Task> TasksPage::processedTasks() const
{
    QList<Task> tasks;
    for (const qsizetype i : processedOrder())
        tasks.append(m_tasks.at(i));
    return tasks;
}

void TasksPage::loaded()
{
    const std::optional<TasksLoad> &value = m_resource->value();
    m_tasks = value ? value->tasks : QList<Task>();
    m_members = value ? value->members : QList<User>();
    // The new answer ends the busy marks of status changes still being sent. When such a send
    // returns, it removes its id again, which does nothing if the set no longer has it.
    m_updating.clear();
    {
        // One redraw for the whole answer, not a second one for the cache.
        const QSignalBlocker quiet(m_state.get());
        m_state->cacheTasks(m_tasks);
    }
    redraw();
}

// Builds the filter line above a stack of three pages: list, board and "No matching tasks".
// Nothing is filled in here; the members set at the end are what redraw() works on, and m_views
// being set tells it that the body exists.
QWidget *TasksPage::buildBody(QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("tasksBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *summary = new QWidget;
    summary->setObjectName(QStringLiteral("tasksFilterSummary"));
    summary->setAutoFillBackground(true);
    QPalette palette = summary->palette();
    QColor tint = QColor::fromRgba(kBrand);
    tint.setAlphaF(0.05);
    palette.setColor(QPalette::Window, tint);
    summary->setPalette(palette);
    auto *line = new QHBoxLayout(summary);
    line->setContentsMargins(16, 8, 16, 8);
    line->addWidget(kit::text(TextRole::LabelMedium, QStringLiteral("⏷"), [] { return QColor::fromRgba(kBrand); }));
    auto *text = kit::text(TextRole::LabelMedium, QString(), [] { return QColor::fromRgba(kBrand); });
    text->setMaxLines(1);
    line->addWidget(text, 1);
    // Empties the filters only; the sort and its direction stay as chosen.
    auto *clear = new CleanButton(QStringLiteral("✕"), CleanButtonVariant::Ghost, [this] { setFilters({}); });
    clear->setObjectName(QStringLiteral("tasksClearSummary"));
    line->addWidget(clear);
    column->addWidget(summary);

    auto *views = new QStackedWidget;
    auto *list = new TaskListView(false);
    list->setObjectName(QStringLiteral("taskList"));
    // The list keeps the address of m_members. loaded() assigns new contents to that same object,
    // so the pointer stays good and needs no second call.
    list->setMembers(&m_members);
    list->setClock([this] { return m_context.now(); });
    list->setSideMargins(16);
    connect(list, &TaskListView::taskTapped, this, &TasksPage::handleTap);
    // Two sections can fold, so a status other than completed is taken here as the cancelled one.
    // setSectionOpen() drops a status that is neither.
    connect(list, &TaskListView::headerTapped, this, [this](const QString &status) {
        setSectionOpen(status, status == taskrules::kCompleted ? !m_doneOpen : !m_cancelledOpen);
    });
    auto *board = new TaskGridView(m_preferences, [this] { return m_context.now(); });
    connect(board, &TaskGridView::taskTapped, this, &TasksPage::handleTap);
    // Both views take the page's pull. The board's columns scroll on their
    // own: a wheel turn a column at its top does not use, and the keys, rise
    // to the board.
    m_view->pullOn(list);
    m_view->pullOn(board);
    auto *noMatch = new QWidget;
    auto *noMatchColumn = new QVBoxLayout(noMatch);
    noMatchColumn->addStretch(1);
    noMatchColumn->addWidget(new ElegantEmptyState(QStringLiteral("assets/icons/filter.svg"),
        QStringLiteral("No matching tasks"), QStringLiteral("Try adjusting your filters")));
    auto *clearFilters = new PrimaryButton(QStringLiteral("Clear Filters"), [this] { setFilters({}); });
    clearFilters->setObjectName(QStringLiteral("tasksClearFilters"));
    noMatchColumn->addWidget(clearFilters, 0, Qt::AlignHCenter);
    noMatchColumn->addStretch(2);
    views->addWidget(list);
    views->addWidget(board);
    views->addWidget(noMatch);
    column->addWidget(views, 1);

    m_body = body;
    m_views = views;
    m_list = list;
    m_board = board;
    m_noMatch = noMatch;
    m_summary = summary;
    m_summaryText = text;
    // Built while the frame applies the answer: draw once it is in place,
    // unless the answer's own redraw has done so by then.
    m_drawPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_drawPending)
                redraw();
        },
        Qt::QueuedConnection);
    return body;
}

// Flattens groups and opened steps into one run of rows, each task followed by its steps one level
// deeper. If A is open with steps B and C, and B is open but still loading, the rows are A at
// depth 0, B at 1, a loading row at 2 and C at 1. The keys carry a prefix for their kind, so a
// task and its loading row, which share an id, stay distinct.
QList<TaskRow> TasksPage::listRows(const QList<qsizetype> &processed) const
{
    QList<TaskRow> rows;
    rows.reserve(processed.size() + 5);
    // A row holds its task where it lies (the cache's copy when there is
    // one, else the list it came in), so the rows share the loaded lists.
    const std::function<void(TaskInList, int)> walk = [&](TaskInList given, int depth) {
        TaskRow row;
        TaskInList cached = m_state->cachedInList(given.get().id);
        row.held = cached.isNull() ? std::move(given) : std::move(cached);
        const Task &task = row.task();
        row.key = QStringLiteral("task:") + task.id;
        row.depth = depth;
        row.expandable = task.childCount > 0;
        row.expanded = m_state->isExpanded(task.id);
        row.updating = m_updating.contains(task.id);
        row.print = TaskListModel::fingerprint(task);
        // Copied out before the row is moved into rows: task is reached through row, so it must
        // not be read after the append.
        const bool expanded = row.expanded;
        const QString id = task.id;
        rows.append(std::move(row));
        if (!expanded)
            return;
        // Steps already cached win over a load under way, so a known list does not give way to a
        // placeholder. An open task with neither gets no rows beneath it.
        if (const std::optional<QList<Task>> children = m_state->getCachedChildren(id)) {
            for (qsizetype i = 0; i < children->size(); ++i)
                walk(TaskInList(*children, i), depth + 1);
        } else if (m_state->isLoadingChildren(id)) {
            TaskRow loading;
            loading.kind = TaskRow::Kind::loading;
            loading.key = QStringLiteral("loading:") + id;
            loading.depth = depth + 1;
            rows.append(loading);
        }
    };
    for (const taskrules::TaskIndexGroup &group : taskrules::groupTaskIndices(m_tasks, processed)) {
        TaskRow header;
        header.kind = TaskRow::Kind::header;
        header.key = QStringLiteral("group:") + group.status;
        header.status = group.status;
        header.label = group.label;
        header.count = int(group.indices.size());
        header.tone = groupTone(group);
        header.foldable = group.collapsible || group.dimmed;
        // A group that cannot fold is open whatever the flags say. Of the two that can, the
        // collapsible one follows m_doneOpen and the dimmed one m_cancelledOpen.
        header.open = !header.foldable || (group.collapsible ? m_doneOpen : m_cancelledOpen);
        rows.append(header);
        // A closed group keeps its header, with the full count, so there is still something to tap
        // to open it.
        if (!header.open)
            continue;
        for (const qsizetype i : group.indices)
            walk(TaskInList(m_tasks, i), 0);
    }
    return rows;
}

// The one place that brings the screen in line with the page's state; code that changes the
// filters, sort, view or tasks ends here. It may be called at any time, also before the body
// exists. Clearing the flag first turns the call queued by buildBody() into a no-op.
void TasksPage::redraw()
{
    m_drawPending = false;
    rebuildActions();
    if (!m_views)
        return;
    const QList<qsizetype> processed = processedOrder();
    m_summary->setVisible(m_filters.hasActiveFilters());
    m_summaryText->setText(summaryText(m_filters));
    // The "No matching tasks" page needs an active filter, since its button clears the filters. An
    // empty result without one goes on to the list or board.
    if (processed.isEmpty() && m_filters.hasActiveFilters()) {
        m_views->setCurrentWidget(m_noMatch);
        return;
    }
    if (showsBoard()) {
        // The board gets the full task list together with the order, because the positions in
        // processed refer to m_tasks.
        m_board->setTasks(m_tasks, processed, &m_members);
        m_views->setCurrentWidget(m_board);
    } else {
        m_list->taskModel()->setRows(listRows(processed));
        m_views->setCurrentWidget(m_list);
    }
}

void TasksPage::rebuildActions()
{
    // The text names the view a tap leads to, not the one in front, so it has to follow each
    // change of view.
    m_viewAction->setText(showsBoard() ? QStringLiteral("Switch to list") : QStringLiteral("Switch to board"));
    m_viewAction->setToolTip(m_viewAction->text());
    // The dot says the list is not the plain one: a filter, or another sort
    // than by due date (a descending due-date sort alone is not marked).
    const bool marked = m_filters.hasActiveFilters() || m_sort != taskrules::TaskSortOption::dueDate;
    // Both icons are made once, on the first call, and then only swapped; redraw() runs far too
    // often to render them each time. Their colours are passed as functions and not as fixed
    // values.
    if (m_filterIcon.isNull()) {
        m_filterIcon = themedIcon(QStringLiteral("assets/icons/filter.svg"), [] { return AppTheme::txtPrimary(); });
        m_filterMarkedIcon = dottedIcon(m_filterIcon, QColor::fromRgba(kBrand), [] { return AppTheme::bg(); });
    }
    m_filterAction->setIcon(marked ? m_filterMarkedIcon : m_filterIcon);
    m_filterAction->setToolTip(QStringLiteral("Filter & Sort"));
}

void TasksPage::setFilters(taskrules::TaskFilters filters)
{
    m_filters = std::move(filters);
    redraw();
}

void TasksPage::setSort(taskrules::TaskSortOption option, bool ascending)
{
    m_sort = option;
    m_ascending = ascending;
    redraw();
}

QCoro::Task<void> TasksPage::showFilterSheet()
{
    // The page can be destroyed while the sheet is open, so the guard is tested before any member
    // is touched. A dismissed sheet yields nothing and leaves filters and sort alone.
    QPointer<TasksPage> guard(this);
    const TaskFilterChoice current = { m_filters, m_sort, m_ascending };
    const auto tags = availableTaskTags(m_tasks);
    const std::optional<TaskFilterChoice> choice = co_await TaskFilterSheet::show(this, current, m_members, tags);
    if (!guard || !choice)
        co_return;
    // Set directly instead of through setFilters() and setSort(), which would each redraw, the
    // first time with the new filters and the old sort.
    m_filters = choice->filters;
    m_sort = choice->sort;
    m_ascending = choice->ascending;
    redraw();
}

void TasksPage::toggleViewMode()
{
    // Flips what is on screen now, which may have come from the width alone. From here on
    // m_gridChoice is set and resizing no longer changes the view. Without a preference store the
    // choice lasts as long as the page.
    const bool grid = !showsBoard();
    m_gridChoice = grid;
    redraw();
    if (m_preferences)
        m_preferences->setString(
            QString::fromLatin1(kViewModeKey), grid ? QStringLiteral("grid") : QStringLiteral("list"));
}

void TasksPage::setSectionOpen(const QString &status, bool open)
{
    if (status == taskrules::kCompleted)
        m_doneOpen = open;
    else if (status == taskrules::kCancelled)
        m_cancelledOpen = open;
    else
        return;
    // The list as it was, to fade out over the list as it now is.
    QPixmap before;
    // Grabbed before redraw() changes the rows, and before an earlier fade is hidden: a quick
    // second tap thus starts from the picture the user saw, half-faded overlay included. With a
    // duration of 0 no picture is taken and the rows simply switch.
    if (list() && KitMotion::duration(kSectionFadeMs) > 0)
        before = m_list->viewport()->grab();
    if (m_fade) {
        m_fade->hide();
        m_fade->deleteLater();
    }
    redraw();
    // The list is asked for again because redraw() may have brought another page to the front, and
    // a fade over a hidden list would be pointless.
    if (!before.isNull() && list())
        m_fade = new SectionFade(std::move(before), m_list->viewport());
}

// Looks in the cache first, as listRows() does, so that a picker starts from the same copy the row
// shows. The result is a copy, which callers can keep across a wait even if m_tasks is replaced
// meanwhile.
std::optional<Task> TasksPage::find(const QString &id) const
{
    if (std::optional<Task> cached = m_state->getCachedTask(id))
        return cached;
    for (const Task &task : m_tasks) {
        if (task.id == id)
            return task;
    }
    return std::nullopt;
}

void TasksPage::handleTap(const QString &id, taskcard::Hit hit, QPoint globalPos)
{
    switch (hit) {
    case taskcard::Hit::none:
        return;
    case taskcard::Hit::card:
        detachTask(openTaskDetail(id), this, "open a task");
        return;
    case taskcard::Hit::chevron:
        detachTask(m_state->toggleExpanded(id), this, "show a task's steps");
        return;
    case taskcard::Hit::checkbox:
        detachTask(toggleCompletion(id), this, "complete a task");
        return;
    case taskcard::Hit::status:
    case taskcard::Hit::due:
    case taskcard::Hit::assignee:
        detachTask(runPicker(id, hit, globalPos), this, "change a task");
        return;
    }
}

// The id comes by value because the coroutine outlives the signal that brought it; a reference
// could dangle after the first wait. The other coroutines started by handleTap do the same.
QCoro::Task<void> TasksPage::runPicker(QString id, taskcard::Hit hit, QPoint globalPos)
{
    const std::optional<Task> task = find(id);
    if (!task)
        co_return;
    QPointer<TasksPage> guard(this);
    std::optional<Task> updated;
    if (hit == taskcard::Hit::status) {
        // While the checkbox's change of this task is being sent, its status menu does not open,
        // so that two status changes do not cross.
        if (m_updating.contains(id))
            co_return;
        updated = co_await taskpickers::pickTaskStatus(this, globalPos, *task, m_context);
    } else if (hit == taskcard::Hit::due) {
        updated = co_await taskpickers::pickTaskDueDate(this, *task, m_context);
    } else {
        updated = co_await taskpickers::pickTaskAssignee(this, *task, m_members, m_context);
    }
    if (guard && updated)
        handleTaskChanged(*updated);
}

// Completed goes back to pending, and other statuses become completed, except blocked, which only
// gets a hint and sends nothing. The status is compared in upper case, so the case in which it
// arrived does not matter.
QCoro::Task<void> TasksPage::toggleCompletion(QString id)
{
    const std::optional<Task> task = find(id);
    if (!task || m_updating.contains(id))
        co_return;
    const QString word = task->status.toUpper();
    if (word == taskrules::kBlocked) {
        m_context.toast(ToastVariant::Info, QStringLiteral("Change status from the badge to keep the blocker context"));
        co_return;
    }
    QPointer<TasksPage> guard(this);
    // Marked before the send starts: the redraw shows the row as busy, and a second tap on the
    // checkbox ends at the test above.
    m_updating.insert(id);
    redraw();
    // Named before the await: GCC 12 mishandles the temporaries of a
    // conditional expression inside an awaited call.
    const QString status = word == taskrules::kCompleted ? taskrules::kPending : taskrules::kCompleted;
    QCoro::Task<std::optional<Task>> sending
        = taskpickers::sendTaskStatus(this, id, status, m_context, QStringLiteral("Failed to update status"));
    const std::optional<Task> updated = co_await std::move(sending);
    if (!guard)
        co_return;
    // Must come before both ways out below, since each redraws and would otherwise draw the row as
    // still busy.
    m_updating.remove(id);
    // A change the server did not confirm is not shown as made: the card
    // keeps the task as the server last described it.
    if (!updated) {
        redraw();
        co_return;
    }
    handleTaskChanged(*updated);
}

// Both copies must change together: filtering, sorting, grouping and the board read m_tasks, while
// the list's rows prefer the cache. m_tasks is written first, because cacheTask() triggers the
// redraw that reads it. A task that is not in m_tasks, such as a step, is only cached.
void TasksPage::handleTaskChanged(const Task &task)
{
    for (Task &shown : m_tasks) {
        if (shown.id == task.id) {
            shown = task;
            break;
        }
    }
    // Notifies, which redraws: the list picks up the cached copy.
    m_state->cacheTask(task);
}

QCoro::Task<void> TasksPage::openTaskDetail(QString id)
{
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/tasks"), id);
    if (!location || !m_context.navigator)
        co_return;
    QPointer<TasksPage> guard(this);
    // Resumes when the opened page hands back its result, which can be long after the tap; by then
    // this page may be gone.
    const QVariant result = co_await m_context.navigator->pushForResult(*location);
    if (!guard)
        co_return;
    // canConvert() alone would also accept a type that merely converts to Task, so the exact type
    // is tested too. A returned task is patched in without a reload; with any other result it is
    // unknown what changed, so everything is read again.
    if (result.canConvert<Task>() && result.userType() == qMetaTypeId<Task>())
        handleTaskChanged(result.value<Task>());
    else
        refresh();
}

void TasksPage::refresh()
{
    m_view->reload();
}

// Passes on the view's task without awaiting it, so this is a plain function and not a coroutine.
QCoro::Task<void> TasksPage::pullRefresh()
{
    return m_view->pullRefresh();
}

// Describes the tasks after filtering and in sorted order, including those in closed sections.
// Before the first answer there is no value, and the module is made from empty lists. Labels and
// entries are filled in the same loop, so the two stay in step; the assignee and due date are left
// out of an entry when the task has none.
std::optional<ScreenSnapshot> TasksPage::buildScreenSnapshot() const
{
    const QList<Task> processed = m_resource->value() ? processedTasks() : QList<Task>();
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("tasks.list");
    snapshot.capturedAt = m_context.now().toUTC().toString(Qt::ISODateWithMs);
    QStringList labels;
    QJsonArray entries;
    for (const Task &task : processed) {
        labels.append(taskrules::formatTaskStatus(task.status));
        QJsonObject entry { { QStringLiteral("id"), task.id }, { QStringLiteral("title"), task.title },
            { QStringLiteral("status"), task.status } };
        if (task.assignedToName)
            entry.insert(QStringLiteral("assignedTo"), *task.assignedToName);
        if (task.dueDate)
            entry.insert(QStringLiteral("dueDate"), task.dueDate->toString(Qt::ISODateWithMs));
        entries.append(entry);
    }
    snapshot.modules.append(officepieces::listModule(QStringLiteral("tasks"), QStringLiteral("Tasks"),
        QStringLiteral("No tasks yet."), labels, QStringLiteral("tasks"), entries));
    return snapshot;
}

void TasksPage::changeEvent(QEvent *event)
{
    // The list's group headers hold the tone of the theme they were made
    // in: on the theme's own palette change the rows are made again.
    if (event->type() == QEvent::PaletteChange && m_views && m_views->currentWidget() == m_list)
        redraw();
    QWidget::changeEvent(event);
}

void TasksPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Without a stored choice the width decides between list and board.
    if (!m_gridChoice && m_views) {
        const bool wantBoard = showsBoard();
        // While the list or board is in front, this holds only when the width crosses kBoardFrom,
        // so dragging the window's edge does not rebuild the rows at each step.
        if (wantBoard != (m_views->currentWidget() == m_board))
            redraw();
    }
}
