#include "pages/office/task_list_model.h"

#include <QHashFunctions>
#include <QSet>

namespace {

// Past this many structural steps a reset is cheaper than the steps.
constexpr int kMaxSteps = 64;

} // namespace

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    const TaskRow *r = row(index.row());
    if (!r)
        return {};
    if (role == Qt::DisplayRole)
        return r->kind == TaskRow::Kind::header ? r->label : r->task().title;
    if (role == kRowRole)
        return r->key;
    return {};
}

const TaskRow *TaskListModel::row(int index) const
{
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

int TaskListModel::indexOf(const QString &key) const
{
    return m_index.value(key, -1);
}

std::array<size_t, 2> TaskListModel::fingerprint(const Task &task)
{
    // A digest of what the card draws: built for every row of every redraw,
    // so it stays a few hashes rather than a text of all the fields.
    const qint64 due = task.dueDate ? task.dueDate->toMSecsSinceEpoch() : -1;
    const size_t first = qHashMulti(0, task.title, task.status, task.priority, task.description.value_or(QString()),
        due, task.assignedTo.value_or(QString()), task.assignedToName.value_or(QString()));
    const size_t second = qHashMulti(0, task.updatedAt.toMSecsSinceEpoch(),
        task.lastProgressNote ? task.lastProgressNote->comment : QString(), task.effectiveTags, task.completionPercent,
        task.childCount);
    return { first, second };
}

void TaskListModel::reindex()
{
    m_index.clear();
    m_index.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i).key, i);
}

void TaskListModel::moveRow(int from, int to)
{
    // Qt's destination is the row the moved one will sit before.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.move(from, to);
    endMoveRows();
}

void TaskListModel::setRows(QList<TaskRow> rows)
{
    // A first fill has nothing to keep: no set of the keys wanted.
    if (m_rows.isEmpty()) {
        beginResetModel();
        m_rows = std::move(rows);
        reindex();
        endResetModel();
        return;
    }
    QSet<QString> wanted;
    wanted.reserve(rows.size());
    for (const TaskRow &r : rows)
        wanted.insert(r.key);

    // How far apart the two lists are, before touching the view.
    int removed = 0;
    for (const TaskRow &r : std::as_const(m_rows))
        removed += wanted.contains(r.key) ? 0 : 1;
    const int added = int(rows.size()) - (int(m_rows.size()) - removed);
    if (removed + added > kMaxSteps) {
        beginResetModel();
        m_rows = std::move(rows);
        reindex();
        endResetModel();
        return;
    }

    // 1. Rows that go, in runs from the end.
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (wanted.contains(m_rows.at(i).key)) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !wanted.contains(m_rows.at(first - 1).key))
            --first;
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
    reindex();

    // 2. The kept rows into their new order: one row that moved is one move.
    QStringList target;
    for (const TaskRow &r : rows) {
        if (m_index.contains(r.key))
            target.append(r.key);
    }
    int p = 0;
    while (p < target.size() && m_rows.at(p).key == target.at(p))
        ++p;
    if (p < target.size()) {
        int q = int(target.size()) - 1;
        while (q > p && m_rows.at(q).key == target.at(q))
            --q;
        const auto same = [&](int rowFrom, int targetFrom, int length) {
            for (int k = 0; k < length; ++k) {
                if (m_rows.at(rowFrom + k).key != target.at(targetFrom + k))
                    return false;
            }
            return true;
        };
        if (m_rows.at(p).key == target.at(q) && same(p + 1, p, q - p)) {
            moveRow(p, q);
        } else if (m_rows.at(q).key == target.at(p) && same(p, p + 1, q - p)) {
            moveRow(q, p);
        } else {
            int steps = 0;
            for (int i = p; i <= q; ++i) {
                if (m_rows.at(i).key == target.at(i))
                    continue;
                int j = i + 1;
                while (m_rows.at(j).key != target.at(i))
                    ++j;
                if (++steps > kMaxSteps) {
                    beginResetModel();
                    m_rows = std::move(rows);
                    reindex();
                    endResetModel();
                    return;
                }
                moveRow(j, i);
            }
        }
    }

    // 3. New rows into their places.
    for (int i = 0; i < rows.size(); ++i) {
        if (i < m_rows.size() && m_rows.at(i).key == rows.at(i).key)
            continue;
        beginInsertRows({}, i, i);
        m_rows.insert(i, rows.at(i));
        endInsertRows();
    }
    reindex();

    // 4. Rows whose drawing changed repaint.
    for (int i = 0; i < rows.size(); ++i) {
        TaskRow &shown = m_rows[i];
        const TaskRow &fresh = rows.at(i);
        const bool differs = shown.print != fresh.print || shown.count != fresh.count || shown.open != fresh.open
            || shown.expanded != fresh.expanded || shown.updating != fresh.updating || shown.depth != fresh.depth
            || shown.expandable != fresh.expandable || shown.label != fresh.label;
        shown = fresh;
        if (differs)
            Q_EMIT dataChanged(index(i), index(i));
    }
}
