#pragma once

#include "services/documents/csv_buffer.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

// The grid's view of a CsvBuffer. Cells are read from the buffer in place
// and every edit goes through the buffer's own operations, so the buffer
// stays the one store of the table. Rows are addressed by their stable ids:
// sorting only changes the display order, never the buffer's.
class CsvGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CsvGridModel(CsvBuffer *buffer, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

    CsvBuffer *buffer() const { return m_buffer; }
    bool isSorted() const { return m_sortColumn.has_value(); }
    // Rows are shown when every column filter occurs in their cell, without
    // regard to case. Display only: the buffer keeps every row. An edited
    // row stays shown until a filter changes, so it never vanishes while
    // being typed into; a row inserted while filtered is shown too.
    void setColumnFilter(int column, const QString &text);
    // The same filter, matched over the rows off the user interface thread
    // on a snapshot of the buffer: the grid shows the rows it had until
    // filterApplied(). Of overlapping runs only the newest applies, and a
    // sort or filter set meanwhile outdates them all.
    void setColumnFilterInBackground(int column, const QString &text);
    bool isFilterRunning() const { return m_running > 0; }
    QString columnFilter(int column) const { return m_filters.value(column); }
    bool isFiltered() const { return !m_filters.isEmpty(); }
    void clearFilters();
    // The row id shown at a display row; none outside the rows.
    std::optional<qint64> rowIdAt(int displayRow) const;
    // -1 when the row is not shown.
    int displayRowOf(qint64 rowId) const;

    // Row changes keep the live grid and tell the view the one row that
    // moved in or out.
    void insertRowAt(int displayRow, qsizetype bufferIndex, const QStringList &values = {});
    void duplicateRowAt(qint64 rowId);
    void removeRowsById(const QList<qint64> &ids);
    void writeCell(qint64 rowId, int column, const QString &text);
    // The display order becomes the buffer's order (rows dragged by their
    // number). Refused while sorted or when the list does not name every row.
    void moveRowsToDisplayOrder(const QList<qint64> &idsInDisplayOrder);
    // After a change of the columns the whole grid is built again from the
    // buffer, and a sort is dropped.
    void rebuild();

    // The rows of a table a set of filters and a sort show, in order; none
    // when every row shows in the table's order. Reads only the table given.
    static std::optional<QList<qint64>> orderOf(const CsvTable &table, const QHash<int, QString> &filters,
        std::optional<int> sortColumn, Qt::SortOrder sortOrder);

    // Bijective base 26: 0 "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA".
    static QString columnLetter(int index);

signals:
    // Around the grid's reset when a background filter applies.
    void filterAboutToApply();
    void filterApplied();

private:
    qsizetype bufferIndexAt(int displayRow) const;
    // The shown row ids from the buffer, the filters and the sort; none
    // when every row shows in buffer order.
    void recomputeOrder();
    // A background run's order, applied only when nothing newer came since.
    void applyBackgroundOrder(quint64 run, quint64 rowsRevision, std::optional<QList<qint64>> order);
    void startBackgroundRun();

    QPointer<CsvBuffer> m_buffer;
    // Row ids in display order while a column is sorted or rows are filtered.
    std::optional<QList<qint64>> m_order;
    std::optional<int> m_sortColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Column -> the filter text as typed; no entry for an empty filter.
    QHash<int, QString> m_filters;
    // Counts every change of the wanted order; a run applies only when it
    // is still the newest.
    quint64 m_orderRun = 0;
    // Counts rows inserted, removed or reordered: a run over rows that have
    // since changed is run again.
    quint64 m_rowsRevision = 0;
    int m_running = 0;
};
