/*
 * Serves a table to Qt views by translating display rows to buffer rows. While a sort or filter is
 * set, m_order lists the shown row ids; without it, display and buffer positions are the same. Row
 * operations change the buffer and m_order together between the matching begin and end calls, so
 * views never see them disagree. orderOf() computes the order, either at once or in a worker on a
 * snapshot, and the counters m_orderRun and m_rowsRevision decide whether a worker's result is
 * applied, computed again or dropped.
 */
#include "widgets/artifact_panel/csv/csv_grid_model.h"

#include "services/documents/csv_buffer.h"
#include "theme/ui/kit_text.h"

#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent>
#include <algorithm>

namespace {

// Numbers compare as numbers, everything else as text without case; a
// number sorts before text.
int compareCells(const QString &a, const QString &b)
{
    // "9" comes before "10" because both parse, though as text they would sort the other way.
    // Parsing follows the C locale, so "1,5" counts as text. An empty cell does not parse either
    // and lands after the numbers, ahead of other text.
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return x < y ? -1 : (x > y ? 1 : 0);
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

CsvGridModel::CsvGridModel(CsvBuffer *buffer, QObject *parent)
    : QAbstractTableModel(parent)
    , m_buffer(buffer)
{ }

int CsvGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells in a table have no children. The buffer is a
    // QPointer, so a destroyed buffer leaves an empty grid.
    if (parent.isValid() || !m_buffer)
        return 0;
    return static_cast<int>(m_order ? m_order->size() : m_buffer->rowCount());
}

int CsvGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_buffer)
        return 0;
    return static_cast<int>(m_buffer->columnCount());
}

// Gives -1 for a row outside the grid or a missing buffer, which spares callers their own null
// test. With m_order holding ids 7 and 3, display row 1 means id 3, and the buffer is asked where
// that row stands now.
qsizetype CsvGridModel::bufferIndexAt(int displayRow) const
{
    if (!m_buffer || displayRow < 0 || displayRow >= rowCount())
        return -1;
    if (m_order)
        return m_buffer->indexOfRowId(m_order->at(displayRow));
    return displayRow;
}

std::optional<qint64> CsvGridModel::rowIdAt(int displayRow) const
{
    const qsizetype index = bufferIndexAt(displayRow);
    if (index < 0)
        return std::nullopt;
    return m_buffer->rowIdAt(index);
}

int CsvGridModel::displayRowOf(qint64 rowId) const
{
    if (!m_buffer)
        return -1;
    // A linear search that gives -1 for a row hidden by a filter.
    if (m_order)
        return static_cast<int>(m_order->indexOf(rowId));
    return static_cast<int>(m_buffer->indexOfRowId(rowId));
}

QVariant CsvGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    const qsizetype row = bufferIndexAt(index.row());
    if (row < 0)
        return {};
    const QString value = m_buffer->cell(row, index.column());
    if (role == Qt::ToolTipRole)
        return value.isEmpty() ? QVariant() : QVariant(kit::plainToolTip(value));
    return value;
}

bool CsvGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    const std::optional<qint64> id = rowIdAt(index.row());
    if (!id || index.column() < 0 || index.column() >= columnCount())
        return false;
    // The write goes by id, the same path other callers of writeCell() use, so the change signal
    // is sent in one place.
    writeCell(*id, index.column(), value.toString());
    return true;
}

void CsvGridModel::writeCell(qint64 rowId, int column, const QString &text)
{
    if (!m_buffer)
        return;
    m_buffer->setCellById(rowId, column, text);
    // A row hidden by a filter is still written, but there is no cell to announce. The order is
    // not recomputed, so an edited row keeps its place in a sorted grid.
    const int row = displayRowOf(rowId);
    if (row >= 0)
        emit dataChanged(index(row, column), index(row, column));
}

QVariant CsvGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_buffer)
        return {};
    if (orientation == Qt::Vertical) {
        // The row number is the position on screen, not the id.
        if (role == Qt::DisplayRole)
            return section + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (section < 0 || section >= m_buffer->columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_buffer->headers().at(section);
    if (role == Qt::ToolTipRole)
        return kit::plainToolTip(m_buffer->headers().at(section));
    return {};
}

Qt::ItemFlags CsvGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void CsvGridModel::sort(int column, Qt::SortOrder order)
{
    if (!m_buffer)
        return;
    const bool unsorted = column < 0 || column >= m_buffer->columnCount();
    // Turning sorting on asks for "no column" once: nothing moves, and a
    // layout change would make both headers walk every row.
    if (unsorted && !m_sortColumn)
        return;
    // Must come before the persistent indexes are read, since selection models may create theirs
    // in answer to this signal.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<qint64> beforeIds;
    beforeIds.reserve(before.size());
    // Ids are collected while m_order is still the old one; after recomputeOrder() the same
    // display rows would name other rows.
    for (const QModelIndex &index : before)
        beforeIds.append(rowIdAt(index.row()).value_or(-1));

    if (unsorted)
        m_sortColumn.reset();
    else
        m_sortColumn = column;
    m_sortOrder = order;
    recomputeOrder();

    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = beforeIds[i] < 0 ? -1 : displayRowOf(beforeIds[i]);
        // Selections and the current cell follow their row to its new place. A row the new order
        // leaves out gets an invalid index.
        changePersistentIndex(before[i], row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    emit layoutChanged();
}

std::optional<QList<qint64>> CsvGridModel::orderOf(
    const CsvTable &table, const QHash<int, QString> &filters, std::optional<int> sortColumn, Qt::SortOrder sortOrder)
{
    // No value differs from an empty list: the first means buffer order with every row, the second
    // that the filters matched nothing.
    if (!sortColumn && filters.isEmpty())
        return std::nullopt;
    const qsizetype count = table.rowCount();
    QList<qsizetype> positions;
    positions.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        bool matches = true;
        // A row must satisfy every filter, and the loop stops at the first that fails.
        for (auto it = filters.cbegin(); matches && it != filters.cend(); ++it)
            matches = table.cell(i, it.key()).contains(it.value(), Qt::CaseInsensitive);
        if (matches)
            positions.append(i);
    }
    if (sortColumn) {
        // The sort column read once per row, not once per comparison: each
        // read of a row decodes it.
        const int column = *sortColumn;
        // Sized for the whole table because it is indexed by table position; if the filters leave
        // rows 0, 2 and 5, only those entries are filled.
        QStringList keys(count);
        for (qsizetype i : positions)
            keys[i] = table.cell(i, column);
        // Equal cells keep their table order in both directions, because descending flips the test
        // instead of reversing the result: cells 5, 9, 5 give rows 1, 0, 2.
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            const int c = compareCells(keys.at(a), keys.at(b));
            return sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    }
    QList<qint64> ids;
    ids.reserve(positions.size());
    for (qsizetype i : positions)
        ids.append(table.rowIdAt(i));
    return ids;
}

// Needs a live buffer, and has to run inside a model reset or layout change, because the number
// and order of rows may change.
void CsvGridModel::recomputeOrder()
{
    // Whatever runs in the background is outdated by this order.
    ++m_orderRun;
    m_order = orderOf(*m_buffer, m_filters, m_sortColumn, m_sortOrder);
}

void CsvGridModel::setColumnFilterInBackground(int column, const QString &text)
{
    if (!m_buffer || column < 0 || column >= m_buffer->columnCount())
        return;
    // An unset column reads as empty text, so clearing a filter that is not there starts no run.
    if (text == m_filters.value(column))
        return;
    // The filter is recorded at once although the rows follow later. A sort in the meantime
    // therefore already uses it, and the pending run is dropped.
    if (text.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, text);
    startBackgroundRun();
}

void CsvGridModel::startBackgroundRun()
{
    const quint64 run = ++m_orderRun;
    const quint64 rows = m_rowsRevision;
    auto *watcher = new QFutureWatcher<std::optional<QList<qint64>>>(this);
    // Connected before setFuture() so that a run that ends quickly is not missed. The counter
    // falls before the result is applied, so a listener to filterApplied() no longer finds this
    // run counted.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run, rows] {
        watcher->deleteLater();
        --m_running;
        applyBackgroundOrder(run, rows, watcher->result());
    });
    ++m_running;
    // The snapshot and settings are copied here, on the calling thread, and the worker touches no
    // member of the model. Older runs are not cancelled; they finish and their results are
    // discarded.
    watcher->setFuture(QtConcurrent::run([table = m_buffer->snapshot(), filters = m_filters, column = m_sortColumn,
                                             order = m_sortOrder] { return orderOf(table, filters, column, order); }));
}

void CsvGridModel::applyBackgroundOrder(quint64 run, quint64 rowsRevision, std::optional<QList<qint64>> order)
{
    // A later sort, filter or rebuild has raised m_orderRun, so this result answers an outdated
    // question.
    if (run != m_orderRun || !m_buffer)
        return;
    // If a run starts at revision 2 and a row is inserted, the revision is 3 and the order is
    // computed again. Cell edits do not raise it, as the ids stay valid.
    if (rowsRevision != m_rowsRevision) {
        // Rows came or went while it ran: its ids are not the table's now.
        startBackgroundRun();
        return;
    }
    emit filterAboutToApply();
    beginResetModel();
    m_order = std::move(order);
    endResetModel();
    emit filterApplied();
}

void CsvGridModel::setColumnFilter(int column, const QString &text)
{
    if (!m_buffer || column < 0 || column >= m_buffer->columnCount())
        return;
    const QString &wanted = text;
    if (wanted == m_filters.value(column))
        return;
    // The number of shown rows changes: the grid starts again.
    beginResetModel();
    if (wanted.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, wanted);
    recomputeOrder();
    endResetModel();
}

void CsvGridModel::clearFilters()
{
    if (m_filters.isEmpty())
        return;
    beginResetModel();
    m_filters.clear();
    // Drops any background run and keeps a sort that is set.
    recomputeOrder();
    endResetModel();
}

void CsvGridModel::insertRowAt(int displayRow, qsizetype bufferIndex, const QStringList &values)
{
    if (!m_buffer)
        return;
    // With three rows, a display row of 10 becomes 3, which appends. Without m_order the view is
    // told this position while the buffer uses bufferIndex, so the caller must pass two that
    // agree.
    const int at = std::clamp(displayRow, 0, rowCount());
    ++m_rowsRevision;
    beginInsertRows({}, at, at);
    const CsvRow row = m_buffer->insertRow(bufferIndex, values);
    // The new row goes where it was asked for, without being tested against the sort or the
    // filters.
    if (m_order)
        m_order->insert(at, row.id);
    endInsertRows();
}

void CsvGridModel::duplicateRowAt(qint64 rowId)
{
    if (!m_buffer || m_buffer->indexOfRowId(rowId) < 0)
        return;
    const int shown = displayRowOf(rowId);
    // The copy of a row shown at 2 appears at 3; the copy of a hidden row goes to the end. Without
    // m_order this relies on the buffer placing the copy directly below the original.
    const int at = std::clamp(shown < 0 ? rowCount() : shown + 1, 0, rowCount());
    ++m_rowsRevision;
    beginInsertRows({}, at, at);
    const std::optional<CsvRow> copy = m_buffer->duplicateRow(rowId);
    if (copy && m_order)
        m_order->insert(at, copy->id);
    endInsertRows();
}

void CsvGridModel::removeRowsById(const QList<qint64> &ids)
{
    if (!m_buffer)
        return;
    for (qint64 id : ids) {
        // Looked up anew for each id, since every removal shifts the rows below: of rows 1 and 3,
        // the second stands at 2 once the first is gone. Ids hidden by a filter are skipped and
        // stay in the buffer.
        const int row = displayRowOf(id);
        if (row < 0)
            continue;
        ++m_rowsRevision;
        beginRemoveRows({}, row, row);
        m_buffer->deleteRowById(id);
        if (m_order)
            m_order->removeAt(row);
        endRemoveRows();
    }
}

void CsvGridModel::moveRowsToDisplayOrder(const QList<qint64> &idsInDisplayOrder)
{
    // While m_order exists, through a sort or a filter, a position on screen does not name a place
    // in the buffer, so the move is ignored.
    if (!m_buffer || m_order || idsInDisplayOrder.size() != m_buffer->rowCount())
        return;
    ++m_rowsRevision;
    beginResetModel();
    m_buffer->reorderRowsByIds(idsInDisplayOrder);
    endResetModel();
}

void CsvGridModel::rebuild()
{
    // Filters and the sort name columns by position, which a column change
    // shifts: the new grid starts without them.
    ++m_orderRun;
    // With m_orderRun raised as well, a background run still under way is dropped rather than
    // repeated with the old columns.
    ++m_rowsRevision;
    beginResetModel();
    m_order.reset();
    m_sortColumn.reset();
    m_filters.clear();
    endResetModel();
}

QString CsvGridModel::columnLetter(int index)
{
    QString letters;
    // Index 27 starts with n = 28: 27 % 26 = 1 gives "B", then n = 27 / 26 = 1 gives "A", so the
    // result is "AB". Taking one off first is needed because there is no zero digit. The wide type
    // keeps the largest int from overflowing when one is added.
    for (qint64 n = qint64(index) + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
    return letters;
}
