#include "services/documents/csv_buffer.h"

#include <QSet>
#include <algorithm>
#include <system_error>
#include <thread>

namespace {

QString csvField(const QString &cell, bool startsFile)
{
    static const QString special = QStringLiteral(",\"\r\n");
    // A leading U+FEFF would be read back as a byte-order mark and dropped.
    const bool quoted = std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return special.contains(c); })
        || (startsFile && cell.startsWith(QChar(0xFEFF)));
    if (!quoted)
        return cell;
    QString out = cell;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString markdownCell(const QString &cell)
{
    QString out = cell;
    out.replace(QLatin1Char('|'), QLatin1String("\\|"));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QString markdownLine(const QStringList &cells)
{
    QStringList escaped;
    escaped.reserve(cells.size());
    for (const QString &cell : cells)
        escaped.append(markdownCell(cell));
    return QStringLiteral("| ") + escaped.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

void appendCsvRecord(QByteArray &out, const QStringList &cells, bool startsFile)
{
    // A record of one empty field would be an empty line, which the last
    // record cannot be: it is written as "" so it reads back.
    if (cells.size() == 1 && cells.first().isEmpty()) {
        out.append("\"\"", 2);
        return;
    }
    QString text;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0)
            text.append(QLatin1Char(','));
        text.append(csvField(cells[c], startsFile && c == 0));
    }
    out.append(text.toUtf8());
}

// True when the record's bytes are what writing its cells would give: no
// quote, as many fields as the table has columns (none padded), not empty,
// and valid UTF-8 (nothing to replace).
bool csvRecordWritesAsRead(QByteArrayView bytes, qsizetype width)
{
    if (bytes.isEmpty() || bytes.contains('"'))
        return false;
    if (bytes.count(',') + 1 != width)
        return false;
    return bytes.isValidUtf8();
}

} // namespace

QList<QStringList> CsvBuffer::parseRecords(const QByteArray &input)
{
    const CsvRecordIndex index(input);
    QList<QStringList> records;
    records.reserve(index.recordCount());
    for (qsizetype r = 0; r < index.recordCount(); ++r)
        records.append(index.fields(r));
    return records;
}

std::unique_ptr<CsvBuffer> CsvBuffer::fromBytes(const QByteArray &bytes)
{
    std::unique_ptr<CsvBuffer> buffer(new CsvBuffer);
    // A large file's records are found while the caller builds what shows
    // them; a small one's take less than starting a thread.
    if (bytes.size() >= kReadAsideFrom)
        buffer->readAside(bytes);
    else
        buffer->takeIndex(CsvRecordIndex(bytes));
    buffer->setOriginalBytes(bytes);
    return buffer;
}

// A read of the records on a worker thread. The worker writes `index` and
// nothing else, and the table reads it only after joining the worker, so
// the index is seen once, complete. The worker is the last member: it is
// joined before the rest goes, however the table ends.
struct CsvTable::PendingRead
{
    QByteArray bytes;
    std::optional<CsvRecordIndex> index;
    std::jthread worker;
};

CsvTable::CsvTable() = default;

CsvTable::CsvTable(const CsvTable &other)
    : CsvTableContents(settledContents(other))
{ }

void CsvTable::assignFrom(const CsvTable &other)
{
    const CsvTableContents &contents = settledContents(other);
    // A read of our own still running is of contents replaced here.
    m_pending.reset();
    CsvTableContents::operator=(contents);
}

// A table closed while its records are still being found waits for the
// worker to end: no thread outlives the table.
CsvTable::~CsvTable() = default;

const CsvTableContents &CsvTable::settledContents(const CsvTable &table)
{
    table.settle();
    return table;
}

void CsvTable::takeIndex(CsvRecordIndex index)
{
    m_file = std::move(index);
    if (m_file.recordCount() == 0) {
        m_headers = { QStringLiteral("column_1") };
    } else {
        m_headers = m_file.fields(0);
        // Cells past the header's width get named columns of their own, so a
        // ragged file loses nothing when it is saved back.
        while (m_headers.size() < m_file.widestRecord())
            m_headers.append(QStringLiteral("column_") + QString::number(m_headers.size() + 1));
    }
    m_fileRowCount = std::max<qsizetype>(0, m_file.recordCount() - 1);
    m_fileWidth = m_headers.size();
    m_nextId = m_fileRowCount;
    m_columns.clear();
    m_columns.reserve(m_fileWidth);
    for (qsizetype c = 0; c < m_fileWidth; ++c)
        m_columns.append(ColumnSource { c, nullptr });
}

void CsvTable::readAside(const QByteArray &bytes)
{
    auto pending = std::make_unique<PendingRead>();
    pending->bytes = bytes;
    PendingRead *read = pending.get();
    try {
        read->worker = std::jthread([read] {
            try {
                read->index.emplace(read->bytes);
            } catch (...) {
                // Found again where the table is read, whose caller then
                // hears of a failure as from a read in place.
                read->index.reset();
            }
        });
    } catch (const std::system_error &) {
        takeIndex(CsvRecordIndex(bytes));
        return;
    }
    m_pending = std::move(pending);
}

void CsvTable::takeReadAside() const
{
    PendingRead &read = *m_pending;
    read.worker.join();
    CsvRecordIndex index = read.index ? std::move(*read.index) : CsvRecordIndex(read.bytes);
    m_pending.reset();
    // Only a table that started a read has one pending, and that table was
    // made to be changed (a copy never has one): the read completes it.
    const_cast<CsvTable *>(this)->takeIndex(std::move(index));
}

qsizetype CsvTable::indexOfRowId(qint64 rowId) const
{
    settle();
    if (!m_order)
        return rowId >= 0 && rowId < m_fileRowCount ? rowId : -1;
    return rowId >= 0 && rowId < m_positionById.size() ? m_positionById[rowId] : -1;
}

qint64 CsvTable::rowIdAt(qsizetype index) const
{
    settle();
    if (index < 0 || index >= rowCount())
        return -1;
    return m_order ? m_order->at(index) : index;
}

const QStringList &CsvTable::fileCells(qint64 rowId) const
{
    // Direct-mapped by record: a window of consecutive rows never collides.
    constexpr size_t kDecodedRows = 256;
    if (m_decoded.empty())
        m_decoded.resize(kDecodedRows);
    const qsizetype record = rowId + 1;
    DecodedRecord &slot = m_decoded[size_t(record) % kDecodedRows];
    if (slot.record != record) {
        slot.cells = m_file.fields(record);
        while (slot.cells.size() < m_fileWidth)
            slot.cells.append(QString());
        slot.record = record;
    }
    return slot.cells;
}

QString CsvTable::fileCell(qint64 rowId, qsizetype column) const
{
    const ColumnSource &source = m_columns[column];
    if (source.fileColumn >= 0)
        return fileCells(rowId).at(source.fileColumn);
    if (source.valuesById && rowId < source.valuesById->size())
        return source.valuesById->at(rowId);
    return {};
}

QStringList CsvTable::cellsOf(qint64 rowId) const
{
    const auto edited = m_editedRows.constFind(rowId);
    if (edited != m_editedRows.cend())
        return *edited;
    if (m_columnsAsInFile)
        return fileCells(rowId);
    QStringList cells;
    cells.reserve(columnCount());
    for (qsizetype c = 0; c < columnCount(); ++c)
        cells.append(fileCell(rowId, c));
    return cells;
}

QStringList CsvTable::rowCells(qsizetype index) const
{
    const qint64 id = rowIdAt(index);
    return id < 0 ? QStringList() : cellsOf(id);
}

QString CsvTable::cell(qsizetype index, qsizetype column) const
{
    const qint64 id = rowIdAt(index);
    if (id < 0 || column < 0 || column >= columnCount())
        return {};
    const auto edited = m_editedRows.constFind(id);
    if (edited != m_editedRows.cend())
        return column < edited->size() ? edited->at(column) : QString();
    return fileCell(id, column);
}

const QList<CsvRow> &CsvBuffer::rows() const
{
    settle();
    if (!m_allRowsCurrent) {
        m_allRows.clear();
        m_allRows.reserve(rowCount());
        for (qsizetype i = 0; i < rowCount(); ++i) {
            const qint64 id = rowIdAt(i);
            m_allRows.append(CsvRow { id, cellsOf(id) });
        }
        m_allRowsCurrent = true;
    }
    return m_allRows;
}

void CsvBuffer::takeOrder()
{
    if (m_order)
        return;
    QList<qint64> ids(m_fileRowCount);
    for (qsizetype i = 0; i < m_fileRowCount; ++i)
        ids[i] = i;
    m_order = std::move(ids);
}

void CsvBuffer::reindex()
{
    m_positionById.fill(-1, m_nextId);
    for (qsizetype i = 0; i < m_order->size(); ++i)
        m_positionById[m_order->at(i)] = i;
}

void CsvBuffer::noteColumnsChanged()
{
    m_columnsAsInFile = m_columns.size() == m_fileWidth;
    for (qsizetype c = 0; m_columnsAsInFile && c < m_columns.size(); ++c)
        m_columnsAsInFile = m_columns[c].fileColumn == c;
}

void CsvBuffer::edited()
{
    m_allRows.clear();
    m_allRowsCurrent = false;
    contentChanged();
    markDirty();
}

void CsvBuffer::setCellById(qint64 rowId, qsizetype column, const QString &value)
{
    settle();
    const qsizetype index = indexOfRowId(rowId);
    if (index < 0 || column < 0 || column >= columnCount())
        return;
    if (cell(index, column) == value)
        return;
    QStringList cells = cellsOf(rowId);
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = value;
    m_editedRows.insert(rowId, cells);
    edited();
}

CsvRow CsvBuffer::insertRow(qsizetype index, const QStringList &values)
{
    settle();
    const qsizetype at = std::clamp<qsizetype>(index, 0, rowCount());
    CsvRow row { m_nextId++, QStringList() };
    row.cells.reserve(columnCount());
    for (qsizetype c = 0; c < columnCount(); ++c)
        row.cells.append(c < values.size() ? values[c] : QString());
    takeOrder();
    m_editedRows.insert(row.id, row.cells);
    m_order->insert(at, row.id);
    reindex();
    edited();
    return row;
}

std::optional<CsvRow> CsvBuffer::duplicateRow(qint64 rowId)
{
    settle();
    const qsizetype index = indexOfRowId(rowId);
    if (index < 0)
        return std::nullopt;
    CsvRow copy { m_nextId++, cellsOf(rowId) };
    takeOrder();
    m_editedRows.insert(copy.id, copy.cells);
    m_order->insert(index + 1, copy.id);
    reindex();
    edited();
    return copy;
}

void CsvBuffer::deleteRowById(qint64 rowId)
{
    settle();
    const qsizetype index = indexOfRowId(rowId);
    if (index < 0)
        return;
    takeOrder();
    m_order->removeAt(index);
    m_editedRows.remove(rowId);
    reindex();
    edited();
}

void CsvBuffer::reorderRowsByIds(const QList<qint64> &ids)
{
    settle();
    if (ids.size() != rowCount())
        return;
    QList<bool> seen(m_nextId, false);
    for (qint64 id : ids) {
        if (indexOfRowId(id) < 0 || seen[id])
            return;
        seen[id] = true;
    }
    m_order = ids;
    reindex();
    edited();
}

void CsvBuffer::insertColumn(qsizetype index, const QString &name, const QStringList &values)
{
    settle();
    const qsizetype at = std::clamp<qsizetype>(index, 0, columnCount());
    const qsizetype given = std::min(values.size(), rowCount());
    // Rows as in the file find their value by id; rows held decoded get it
    // in place.
    QStringList fileValues;
    for (qsizetype r = 0; r < given; ++r) {
        const qint64 id = rowIdAt(r);
        if (values[r].isEmpty() || !isFileRow(id))
            continue;
        if (fileValues.isEmpty())
            fileValues.resize(m_fileRowCount);
        fileValues[id] = values[r];
    }
    for (auto it = m_editedRows.begin(); it != m_editedRows.end(); ++it) {
        const qsizetype position = indexOfRowId(it.key());
        QStringList &cells = it.value();
        cells.insert(std::min(at, cells.size()), position >= 0 && position < given ? values[position] : QString());
    }
    m_columns.insert(at,
        ColumnSource {
            -1, fileValues.isEmpty() ? nullptr : std::make_shared<const QStringList>(std::move(fileValues)) });
    m_headers.insert(at, name);
    noteColumnsChanged();
    edited();
}

void CsvBuffer::deleteColumn(qsizetype index)
{
    settle();
    if (columnCount() < 2 || index < 0 || index >= columnCount())
        return;
    m_headers.removeAt(index);
    m_columns.removeAt(index);
    for (QStringList &cells : m_editedRows) {
        if (index < cells.size())
            cells.removeAt(index);
    }
    noteColumnsChanged();
    edited();
}

void CsvBuffer::renameColumn(qsizetype index, const QString &name)
{
    settle();
    if (index < 0 || index >= columnCount() || m_headers[index] == name)
        return;
    m_headers[index] = name;
    edited();
}

void CsvBuffer::reorderColumns(const QList<qsizetype> &order)
{
    settle();
    if (order.size() != columnCount())
        return;
    QSet<qsizetype> seen;
    for (qsizetype from : order) {
        if (from < 0 || from >= columnCount() || seen.contains(from))
            return;
        seen.insert(from);
    }
    auto rebuilt = [&order](const QStringList &cells) {
        QStringList out;
        out.reserve(order.size());
        for (qsizetype from : order)
            out.append(from < cells.size() ? cells[from] : QString());
        return out;
    };
    m_headers = rebuilt(m_headers);
    QList<ColumnSource> columns;
    columns.reserve(order.size());
    for (qsizetype from : order)
        columns.append(m_columns[from]);
    m_columns = std::move(columns);
    for (QStringList &cells : m_editedRows)
        cells = rebuilt(cells);
    noteColumnsChanged();
    edited();
}

QStringList CsvBuffer::columnCells(qsizetype index) const
{
    settle();
    if (index < 0 || index >= columnCount())
        return {};
    QStringList out;
    out.reserve(rowCount());
    for (qsizetype i = 0; i < rowCount(); ++i)
        out.append(cell(i, index));
    return out;
}

QByteArray CsvBuffer::serialize() const
{
    settle();
    QByteArray out;
    out.reserve(m_file.bytes().size() + 2 * rowCount() + 64);
    appendCsvRecord(out, m_headers, true);
    for (qsizetype i = 0; i < rowCount(); ++i) {
        out.append("\r\n", 2);
        const qint64 id = rowIdAt(i);
        if (m_columnsAsInFile && isFileRow(id)) {
            // A row as read that writing would give back byte for byte is
            // copied; any other is decoded and written.
            const QByteArrayView bytes = m_file.recordBytes(id + 1);
            if (csvRecordWritesAsRead(bytes, m_fileWidth)) {
                out.append(bytes);
                continue;
            }
            QStringList cells = CsvRecordIndex::decodeRecord(bytes);
            while (cells.size() < m_fileWidth)
                cells.append(QString());
            appendCsvRecord(out, cells, false);
            continue;
        }
        appendCsvRecord(out, cellsOf(id), false);
    }
    return out;
}

QString CsvBuffer::toMarkdownTable() const
{
    settle();
    QStringList lines;
    lines.append(markdownLine(m_headers));
    QStringList separators;
    for (qsizetype c = 0; c < columnCount(); ++c)
        separators.append(QStringLiteral("---"));
    lines.append(QStringLiteral("| ") + separators.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    for (qsizetype i = 0; i < rowCount(); ++i)
        lines.append(markdownLine(rowCells(i)));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
