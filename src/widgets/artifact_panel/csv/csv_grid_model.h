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

    // Bijective base 26: 0 "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA".
    static QString columnLetter(int index);

private:
    qsizetype bufferIndexAt(int displayRow) const;
    // The shown row ids from the buffer, the filters and the sort; none
    // when every row shows in buffer order.
    void recomputeOrder();
    bool matchesFilters(qsizetype bufferIndex) const;

    QPointer<CsvBuffer> m_buffer;
    // Row ids in display order while a column is sorted or rows are filtered.
    std::optional<QList<qint64>> m_order;
    std::optional<int> m_sortColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Column -> the filter text as typed; no entry for an empty filter.
    QHash<int, QString> m_filters;
};
