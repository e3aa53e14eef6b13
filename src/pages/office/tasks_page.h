#pragma once

#include "models/screen_snapshot.h"
#include "models/task.h"
#include "models/user.h"
#include "pages/office/task_card_painter.h"
#include "utils/resource.h"
#include "utils/task_visuals.h"
#include "widgets/page/page_context.h"

#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>

class PageFrame;
class PreferenceStore;
class QAction;
class QStackedWidget;
class SectionsPage;
class TaskGridView;
class TaskListView;
class TaskStateProvider;
class ElegantLabel;

// What "/tasks" loads: the user's tasks and the team's members, together.
struct TasksLoad
{
    QList<Task> tasks;
    QList<User> members;
    bool isEmpty() const { return tasks.isEmpty(); }
};

// "/tasks": the user's tasks grouped by status, or as a board. A change made
// from a card (the box, the status, due date or assignee pickers) goes to
// the server first; the answer replaces the task in place, so the list moves
// that one row and the board that one card, and a refused change leaves the
// task as the server last said. A failed load is the error with Retry. The
// page is one section of a hub whose rows, the list or the board, scroll by
// themselves.
class TasksPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kViewModeKey = "tasks_view_mode";
    static constexpr int kBoardFrom = 900;

    // preferences: where the view choice is kept (none: not kept). The page
    // tells the assistant what it shows through the context's screen context.
    TasksPage(const PageContext &context, PreferenceStore *preferences = nullptr, QWidget *parent = nullptr);
    ~TasksPage() override;

    Resource<TasksLoad> *resource() const { return m_resource; }
    PageFrame *frame() const;
    SectionsPage *sections() const { return m_view; }
    // The list and the board while the page shows its tasks (else nullptr).
    TaskListView *list() const;
    TaskGridView *board() const;
    bool showsBoard() const;
    const QList<Task> &tasks() const { return m_tasks; }
    QList<Task> processedTasks() const;
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

    void setFilters(taskrules::TaskFilters filters);
    void setSort(taskrules::TaskSortOption option, bool ascending);
    void toggleViewMode();
    // The filter and sort sheet; its choice applies on "Apply" only.
    QCoro::Task<void> showFilterSheet();
    void setSectionOpen(const QString &status, bool open);
    // What a card's tap does, by what it landed on.
    void handleTap(const QString &id, taskcard::Hit hit, QPoint globalPos);
    // Puts a task the server answered with in place of the one with its id.
    void handleTaskChanged(const Task &task);
    QCoro::Task<void> toggleCompletion(QString id);
    QCoro::Task<void> openTaskDetail(QString id);
    // Forgets expanded rows and cached steps, then loads again.
    void refresh();
    // A pull on the list or the board (a wheel past the top, F5, Ctrl+R):
    // refresh, done once the tasks have answered.
    QCoro::Task<void> pullRefresh();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildBody(QWidget *parent);
    void loaded();
    void redraw();
    void rebuildActions();
    // Positions in m_tasks, filtered and sorted as shown.
    QList<qsizetype> processedOrder() const;
    QList<struct TaskRow> listRows(const QList<qsizetype> &processed) const;
    std::optional<Task> find(const QString &id) const;
    QCoro::Task<void> runPicker(QString id, taskcard::Hit hit, QPoint globalPos);

    const PageContext &m_context;
    PreferenceStore *m_preferences;
    Resource<TasksLoad> *m_resource = nullptr;
    SectionsPage *m_view = nullptr;
    std::unique_ptr<TaskStateProvider> m_state;
    QList<Task> m_tasks;
    QList<User> m_members;
    taskrules::TaskFilters m_filters;
    taskrules::TaskSortOption m_sort = taskrules::TaskSortOption::dueDate;
    bool m_ascending = true;
    std::optional<bool> m_gridChoice;
    bool m_doneOpen = false;
    bool m_cancelledOpen = false;
    QSet<QString> m_updating;
    QAction *m_viewAction = nullptr;
    QAction *m_filterAction = nullptr;
    QIcon m_filterIcon;
    QIcon m_filterMarkedIcon;
    bool m_drawPending = false;
    QPointer<QWidget> m_body;
    QPointer<QStackedWidget> m_views;
    QPointer<TaskListView> m_list;
    QPointer<TaskGridView> m_board;
    QPointer<QWidget> m_noMatch;
    QPointer<QWidget> m_summary;
    QPointer<ElegantLabel> m_summaryText;
    QPointer<QWidget> m_fade;
};
