#pragma once

#include "models/task.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>

// One row of a task list: a group header, a task at its depth, or the
// placeholder under a task whose steps are on their way.
struct TaskRow
{
    enum class Kind { header, task, loading };
    Kind kind = Kind::task;
    // "group:<STATUS>", "task:<id>" or "loading:<parent id>".
    QString key;
    // Header: the group's status word, label, count, tone and fold state.
    QString status;
    QString label;
    int count = 0;
    QColor tone;
    bool foldable = false;
    bool open = true;
    // Task: the record, its depth, and the card's own state.
    TaskInList held;
    const Task &task() const { return held.get(); }
    int depth = 0;
    bool expandable = false;
    bool expanded = false;
    bool updating = false;
    // What the row is drawn from; a changed one repaints the row. Two
    // hashes held in the row, so ten thousand rows make no allocation each.
    std::array<size_t, 2> print {};
    // The card's height as last measured, at that width on that day: the
    // view lays every row out again on each resize and change of rows, and
    // a new row (a changed task) starts unmeasured.
    mutable int measuredWidth = -1;
    mutable qint64 measuredDay = 0;
    mutable int measuredHeight = 0;
};

// The rows of a task list, kept by key: setRows() turns a new list of rows
// into the fewest row moves, insertions and removals it can find, so a task
// that changes group moves as one row and the view keeps its other rows;
// only a change too large to be worth that resets the model.
class TaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kRowRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setRows(QList<TaskRow> rows);
    const TaskRow *row(int index) const;
    int indexOf(const QString &key) const;
    const QList<TaskRow> &rows() const { return m_rows; }

    // A task row's fingerprint: what its card draws.
    static std::array<size_t, 2> fingerprint(const Task &task);

private:
    void reindex();
    void moveRow(int from, int to);

    QList<TaskRow> m_rows;
    QHash<QString, int> m_index;
};
