#pragma once

#include "models/user.h"
#include "pages/office/task_card_painter.h"
#include "pages/office/task_list_model.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>

// Paints the rows of a TaskListModel: headers, task cards and the
// placeholders of steps on their way.
class TaskRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // width: the width rows are laid out at (the view's viewport).
    TaskRowDelegate(const TaskListModel *model, std::function<taskcard::Look(int width)> look,
        std::function<int()> width, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // How many card heights were worked out: a row is measured again only
    // when the width it is laid out at or the day changes.
    int rowsMeasured() const { return m_measured; }

private:
    const TaskListModel *m_model;
    std::function<taskcard::Look(int width)> m_look;
    std::function<int()> m_width;
    mutable int m_measured = 0;
};

// A scrolling list of task rows that creates nothing per row: the view asks
// for the rows it shows and paints them. Taps are read against the card's
// own layout and reported with what they landed on.
class TaskListView : public QListView
{
    Q_OBJECT

public:
    // board: the board's compact cards.
    explicit TaskListView(bool board, QWidget *parent = nullptr);

    TaskListModel *taskModel() const { return m_model; }
    void setMembers(const QList<User> *members) { m_members = members; }
    void setClock(std::function<QDateTime()> clock)
    {
        m_clock = std::move(clock);
        m_nowAge.invalidate();
    }
    taskcard::Look look(int width) const;
    // The width rows are laid out at: the viewport's, less the scroll bar's
    // when the rows are too many to fit and the bar is yet to show.
    int rowWidth() const;
    int rowsMeasured() const;
    // Where a task's card lies in the view, for tests and anchored menus.
    QRect rectOf(const QString &key) const;
    // Room at the sides of the rows.
    void setSideMargins(int margin) { setViewportMargins(margin, 0, margin, 0); }
    // Reports a tap at pos as a real tap would.
    void tapAt(QPoint pos);

Q_SIGNALS:
    void taskTapped(const QString &id, taskcard::Hit hit, QPoint globalPos);
    void headerTapped(const QString &status);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void doItemsLayout() override;

private:
    TaskListModel *m_model;
    TaskRowDelegate *m_delegate = nullptr;
    int m_laidWidth = 0; // the width the rows were last laid out at
    mutable int m_barExtent = -1; // what the scroll bar takes from the width; -1: not yet asked
    bool m_board;
    const QList<User> *m_members = nullptr;
    std::function<QDateTime()> m_clock;
    mutable QDateTime m_now;
    mutable QDate m_today;
    mutable QDateTime m_startOfToday;
    mutable QElapsedTimer m_nowAge;
};
