#pragma once

#include "services/documents/artifact.h"

#include <QHash>
#include <QList>
#include <QStringList>

struct CsvRow
{
    // Stable for the life of the buffer, never reused, never written out.
    qint64 id = 0;
    QStringList cells;
};

// The editable form of a CSV document. Parsed once; every data row gets a
// stable id so the grid addresses rows whatever their position. Cells stay
// text exactly as written. No operation fails: arguments outside the table
// are ignored.
class CsvBuffer : public EditableArtifact
{
    Q_OBJECT

public:
    static std::unique_ptr<CsvBuffer> fromBytes(const QByteArray &bytes);

    QString kind() const override { return QStringLiteral("csv"); }
    const QStringList &headers() const { return m_headers; }
    const QList<CsvRow> &rows() const { return m_rows; }
    qsizetype rowCount() const { return m_rows.size(); }
    qsizetype columnCount() const { return m_headers.size(); }
    qsizetype indexOfRowId(qint64 rowId) const { return m_indexById.value(rowId, -1); }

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
    void reindex();
    void edited();

    QStringList m_headers;
    QList<CsvRow> m_rows;
    qint64 m_nextId = 0;
    QHash<qint64, qsizetype> m_indexById;
};
