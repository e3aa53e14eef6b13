#pragma once

#include "services/documents/artifact.h"
#include "services/documents/csv_record_index.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct CsvRow
{
    // Stable for the life of the buffer, never reused, never written out.
    qint64 id = 0;
    QStringList cells;
};

// What a CSV table holds. Its own type so that a table is copied only once
// its read is complete (CsvTable's copy finishes the read first).
struct CsvTableContents
{
    // Where a column's cells come from for the rows still as in the file: a
    // column of the file, or (a column inserted later) the values it was
    // given by row id, "" past them.
    struct ColumnSource
    {
        qsizetype fileColumn = -1;
        std::shared_ptr<const QStringList> valuesById;
    };
    struct DecodedRecord
    {
        qsizetype record = -1;
        QStringList cells;
    };

    CsvRecordIndex m_file;
    QStringList m_headers;
    // Data rows in the file (its records but the header); their ids are
    // their positions in the file.
    qsizetype m_fileRowCount = 0;
    qsizetype m_fileWidth = 0;
    // The id the next inserted or duplicated row gets.
    qint64 m_nextId = 0;
    // Row ids in display order; none while every file row is where it was.
    std::optional<QList<qint64>> m_order;
    // Row id -> position, -1 for a deleted row; kept with m_order.
    QList<qsizetype> m_positionById;
    // Rows held decoded: edited, inserted or duplicated ones.
    QHash<qint64, QStringList> m_editedRows;
    QList<ColumnSource> m_columns;
    // Every column is the file's column of the same index.
    bool m_columnsAsInFile = true;
    // The last rows read, kept decoded; each copy has its own.
    mutable std::vector<DecodedRecord> m_decoded;
};

// The cells of a CSV table as read, without its editing. A copy is a
// snapshot: the file's bytes and the row lists are shared, not copied, and
// one copy may be read on another thread while the buffer it came from goes
// on being edited (work over every row runs off the user interface thread
// on a snapshot).
//
// A large file's records are found on a worker thread (readAside) while the
// thread that opened it goes on. The table is empty until then and no one
// sees it so: every reader, and a copy, first waits for that read to end
// and takes its index, complete, into the table. The table belongs to the
// thread that opened it; only copies go to other threads.
class CsvTable : protected CsvTableContents
{
public:
    CsvTable();
    CsvTable(const CsvTable &other);
    CsvTable &operator=(const CsvTable &other)
    {
        if (this != &other)
            assignFrom(other);
        return *this;
    }
    ~CsvTable();

    const QStringList &headers() const
    {
        settle();
        return m_headers;
    }
    qsizetype rowCount() const
    {
        settle();
        return m_order ? m_order->size() : m_fileRowCount;
    }
    qsizetype columnCount() const
    {
        settle();
        return m_headers.size();
    }
    qsizetype indexOfRowId(qint64 rowId) const;
    // The row at a position: -1, an empty list or "" outside the table.
    qint64 rowIdAt(qsizetype index) const;
    QStringList rowCells(qsizetype index) const;
    QString cell(qsizetype index, qsizetype column) const;

protected:
    // From here a file's records are found on a worker thread.
    static constexpr qsizetype kReadAsideFrom = 4 * 1024 * 1024;

    // The table of a file's records, the header first.
    void takeIndex(CsvRecordIndex index);
    // Finds the records on a worker thread; the table takes them when it is
    // first read. Read here when no thread can be started.
    void readAside(const QByteArray &bytes);
    // Waits for a read on a worker to end and takes its records.
    void settle() const
    {
        if (m_pending) [[unlikely]]
            takeReadAside();
    }

    bool isFileRow(qint64 rowId) const { return rowId < m_fileRowCount && !m_editedRows.contains(rowId); }
    // A file row's cells in the file's own columns, padded to their count.
    const QStringList &fileCells(qint64 rowId) const;
    QString fileCell(qint64 rowId, qsizetype column) const;
    QStringList cellsOf(qint64 rowId) const;

private:
    struct PendingRead;
    void takeReadAside() const;
    static const CsvTableContents &settledContents(const CsvTable &table);
    void assignFrom(const CsvTable &other);

    mutable std::unique_ptr<PendingRead> m_pending;
};

// The editable form of a CSV document. Every data row gets a stable id so
// the grid addresses rows whatever their position. Cells stay text exactly
// as written. No operation fails: arguments outside the table are ignored.
//
// Opening only finds where each record starts (CsvRecordIndex); a row's
// cells are decoded from the file's bytes when they are read, and the last
// rows read are kept decoded for the grid's visible window. A row that is
// edited, inserted or duplicated is held decoded from then on; columns
// inserted, deleted or moved are a mapping over the file's columns, so no
// edit decodes rows it does not touch. A large file's records are found on
// a worker thread while the caller goes on (building the grid, say); the
// first read of the buffer waits for them.
class CsvBuffer : public EditableArtifact, public CsvTable
{
    Q_OBJECT

public:
    static std::unique_ptr<CsvBuffer> fromBytes(const QByteArray &bytes);

    QString kind() const override { return QStringLiteral("csv"); }
    // The table as it is now, to read where the buffer cannot be.
    CsvTable snapshot() const { return *this; }
    // Every row decoded, in order: for work over the whole table. Built when
    // first asked for and dropped at the next edit; reading one row at a
    // time (rowIdAt, rowCells, cell) decodes only that row.
    const QList<CsvRow> &rows() const;

    void setCellById(qint64 rowId, qsizetype column, const QString &value);
    CsvRow insertRow(qsizetype index, const QStringList &values = {});
    std::optional<CsvRow> duplicateRow(qint64 rowId);
    void deleteRowById(qint64 rowId);
    void reorderRowsByIds(const QList<qint64> &ids);
    void insertColumn(qsizetype index, const QString &name, const QStringList &values = {});
    void deleteColumn(qsizetype index);
    void renameColumn(qsizetype index, const QString &name);
    void reorderColumns(const QList<qsizetype> &order);
    QStringList columnCells(qsizetype index) const;

    // Minimal quoting, CR LF between records and none after the last, UTF-8
    // without a byte-order mark.
    QByteArray serialize() const override;
    // A pipe table; "|" is escaped and line feeds inside cells become blanks.
    QString toMarkdownTable() const;

    // The records of CSV bytes: line ends normalised to LF, quoting lenient,
    // malformed UTF-8 replaced, a leading byte-order mark dropped.
    static QList<QStringList> parseRecords(const QByteArray &bytes);

private:
    CsvBuffer() = default;
    // The rows get an explicit order the first time one moves, comes or goes.
    void takeOrder();
    void reindex();
    void noteColumnsChanged();
    void edited();

    mutable QList<CsvRow> m_allRows;
    mutable bool m_allRowsCurrent = false;
};
