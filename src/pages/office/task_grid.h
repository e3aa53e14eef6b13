#pragma once

#include "models/task.h"
#include "models/user.h"
#include "pages/office/task_card_painter.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PreferenceStore;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class TaskListView;
class TaskTabStrip;
class ElegantSegmentedControlBase;

enum class KanbanDimension { byStatus, byTag, byAssignee };

// A column's tasks: places in the one list of tasks the board was given,
// which every column shares rather than keeping copies of its own.
class BoardTasks
{
public:
    BoardTasks() = default;
    explicit BoardTasks(QList<Task> all)
        : m_all(std::move(all))
    { }

    void append(qsizetype at) { m_at.append(at); }
    qsizetype size() const { return m_at.size(); }
    bool isEmpty() const { return m_at.isEmpty(); }
    const Task &at(qsizetype i) const { return m_all.at(m_at.at(i)); }
    // The task as a row holds it, in the shared list.
    TaskInList held(qsizetype i) const { return TaskInList(m_all, m_at.at(i)); }

    class const_iterator
    {
    public:
        const_iterator(const BoardTasks *tasks, qsizetype i)
            : m_tasks(tasks)
            , m_i(i)
        { }
        const Task &operator*() const { return m_tasks->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const BoardTasks *m_tasks;
        qsizetype m_i;
    };
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

private:
    QList<Task> m_all;
    QList<qsizetype> m_at;
};

struct BoardColumn
{
    // Identifies the column across redraws: the status word, "tag:<tag>", …
    QString key;
    QString title;
    // The colour of its title's count, asked each time it is drawn, so it
    // follows the theme (none: the theme's secondary text).
    std::function<QColor()> color;
    BoardTasks tasks;
};

namespace taskboard {
// The board's columns over tasks in their given order.
QList<BoardColumn> columns(const QList<Task> &tasks, KanbanDimension dimension);
// The board's columns over the tasks at these places of the list, in that
// order; the columns hold places in the list, never copies of its tasks.
QList<BoardColumn> columns(const QList<Task> &tasks, const QList<qsizetype> &order, KanbanDimension dimension);
QString dimensionWord(KanbanDimension dimension);
std::optional<KanbanDimension> dimensionOf(const QString &word);
} // namespace taskboard

// The tasks as a board of columns by status, tag or assignee. On a board at
// least 900 px wide the columns stand side by side, 320 px each; narrower,
// a tab strip picks the one column shown. Each column is a painted list, so
// a board of thousands of cards realises only those in view. A task moves
// between columns only when its fields change and the page hands it back.
class TaskGridView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWideFrom = 900;
    static constexpr int kColumnWidth = 320;
    static constexpr const char *kDimensionKey = "tasks_kanban_dimension_v2";

    // preferences: where the dimension is kept (none: not kept).
    TaskGridView(PreferenceStore *preferences, std::function<QDateTime()> clock, QWidget *parent = nullptr);
    ~TaskGridView() override;

    void setTasks(const QList<Task> &tasks, const QList<User> *members);
    // The tasks at these places of the list, in that order: the page's own
    // list, filtered and sorted, shown without a copy of it.
    void setTasks(const QList<Task> &tasks, QList<qsizetype> order, const QList<User> *members);
    KanbanDimension dimension() const { return m_dimension; }
    void setDimension(KanbanDimension dimension);
    bool isWide() const;
    const QList<BoardColumn> &shownColumns() const { return m_columns; }
    int currentColumn() const { return m_current; }
    void showColumn(int index);
    // A tab's tap: on a narrow board the pager slides to the column over
    // 220 ms, eased out.
    void slideToColumn(int index);
    // The narrow board's tab strip and a tab's place on it.
    QWidget *tabStrip() const;
    QRect tabRect(int index) const;
    // The list of the column with this key (nullptr when none).
    TaskListView *columnView(const QString &key) const;

Q_SIGNALS:
    void taskTapped(const QString &id, taskcard::Hit hit, QPoint globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // On a narrow board a sideways swipe (a horizontal wheel or touchpad
    // stroke) over a column shows the next or the previous one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Column;
    void rebuild();
    void applyLayout();

    PreferenceStore *m_preferences;
    std::function<QDateTime()> m_clock;
    KanbanDimension m_dimension = KanbanDimension::byStatus;
    int m_current = 0;
    int m_swipe = 0;
    QList<Task> m_tasks;
    QList<qsizetype> m_order; // places in m_tasks, in the order shown
    const QList<User> *m_members = nullptr;
    QList<BoardColumn> m_columns;
    QList<Column *> m_views;
    ElegantSegmentedControlBase *m_switcher = nullptr;
    TaskTabStrip *m_tabs = nullptr;
    QStackedWidget *m_area = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    QPointer<QWidget> m_slide;
};
