#include "services/documents/csv_buffer.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>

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

} // namespace

QList<QStringList> CsvBuffer::parseRecords(const QByteArray &input)
{
    // One decoding pass over the whole input (a leading byte-order mark is
    // dropped there, and only there); the records are cut from the text.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(input);
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool fieldStarted = false; // the record has at least one field
    qsizetype i = 0;
    auto endField = [&] {
        record.append(field);
        field.clear();
    };
    auto endRecord = [&] {
        endField();
        records.append(std::move(record));
        record = QStringList();
        fieldStarted = false;
    };
    while (i < size) {
        const char16_t c = data[i].unicode();
        if (c == u'"' && field.isEmpty()) {
            // A quoted field: commas and line ends inside are literal; a
            // missing closing quote takes the rest of the input.
            fieldStarted = true;
            ++i;
            while (i < size) {
                const char16_t q = data[i].unicode();
                if (q == u'"') {
                    if (i + 1 < size && data[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == u'\r') {
                    field.append(u'\n');
                    i += (i + 1 < size && data[i + 1] == u'\n') ? 2 : 1;
                    continue;
                }
                qsizetype j = i + 1;
                while (j < size && data[j] != u'"' && data[j] != u'\r')
                    ++j;
                field.append(data + i, j - i);
                i = j;
            }
            continue;
        }
        if (c == u',') {
            fieldStarted = true;
            endField();
            ++i;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            i += (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ? 2 : 1;
            endRecord();
            continue;
        }
        // A bare run up to the next separator or line end; a quote inside it
        // is literal.
        fieldStarted = true;
        qsizetype j = i + 1;
        while (j < size && data[j] != u',' && data[j] != u'\n' && data[j] != u'\r')
            ++j;
        field.append(data + i, j - i);
        i = j;
    }
    if (fieldStarted || !field.isEmpty() || !record.isEmpty())
        endRecord();
    return records;
}

std::unique_ptr<CsvBuffer> CsvBuffer::fromBytes(const QByteArray &bytes)
{
    std::unique_ptr<CsvBuffer> buffer(new CsvBuffer);
    QList<QStringList> records = parseRecords(bytes);
    if (records.isEmpty()) {
        buffer->m_headers = { QStringLiteral("column_1") };
    } else {
        buffer->m_headers = records.first();
        // Cells past the header's width get named columns of their own, so a
        // ragged file loses nothing when it is saved back.
        qsizetype widest = buffer->m_headers.size();
        for (qsizetype r = 1; r < records.size(); ++r)
            widest = std::max(widest, records[r].size());
        while (buffer->m_headers.size() < widest)
            buffer->m_headers.append(QStringLiteral("column_") + QString::number(buffer->m_headers.size() + 1));
    }
    const qsizetype width = buffer->m_headers.size();
    buffer->m_rows.reserve(std::max<qsizetype>(0, records.size() - 1));
    for (qsizetype r = 1; r < records.size(); ++r) {
        QStringList &cells = records[r];
        while (cells.size() < width)
            cells.append(QString());
        buffer->m_rows.append(CsvRow { buffer->m_nextId++, std::move(cells) });
    }
    buffer->setOriginalBytes(bytes);
    buffer->reindex();
    return buffer;
}

void CsvBuffer::reindex()
{
    m_indexById.clear();
    m_indexById.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_indexById.insert(m_rows[i].id, i);
}

void CsvBuffer::edited()
{
    contentChanged();
    markDirty();
}

void CsvBuffer::setCellById(qint64 rowId, qsizetype column, const QString &value)
{
    const qsizetype index = indexOfRowId(rowId);
    if (index < 0 || column < 0 || column >= columnCount())
        return;
    QStringList &cells = m_rows[index].cells;
    while (cells.size() <= column)
        cells.append(QString());
    if (cells[column] == value)
        return;
    cells[column] = value;
    edited();
}

CsvRow CsvBuffer::insertRow(qsizetype index, const QStringList &values)
{
    const qsizetype at = std::clamp<qsizetype>(index, 0, m_rows.size());
    CsvRow row { m_nextId++, QStringList() };
    row.cells.reserve(columnCount());
    for (qsizetype c = 0; c < columnCount(); ++c)
        row.cells.append(c < values.size() ? values[c] : QString());
    m_rows.insert(at, row);
    reindex();
    edited();
    return row;
}

std::optional<CsvRow> CsvBuffer::duplicateRow(qint64 rowId)
{
    const qsizetype index = indexOfRowId(rowId);
    if (index < 0)
        return std::nullopt;
    CsvRow copy { m_nextId++, m_rows[index].cells };
    m_rows.insert(index + 1, copy);
    reindex();
    edited();
    return copy;
}

void CsvBuffer::deleteRowById(qint64 rowId)
{
    const qsizetype index = indexOfRowId(rowId);
    if (index < 0)
        return;
    m_rows.removeAt(index);
    reindex();
    edited();
}

void CsvBuffer::reorderRowsByIds(const QList<qint64> &ids)
{
    if (ids.size() != m_rows.size())
        return;
    QSet<qint64> seen;
    for (qint64 id : ids) {
        if (!m_indexById.contains(id) || seen.contains(id))
            return;
        seen.insert(id);
    }
    QList<CsvRow> reordered;
    reordered.reserve(m_rows.size());
    for (qint64 id : ids)
        reordered.append(std::move(m_rows[m_indexById.value(id)]));
    m_rows = std::move(reordered);
    reindex();
    edited();
}

void CsvBuffer::insertColumn(qsizetype index, const QString &name, const QStringList &values)
{
    const qsizetype at = std::clamp<qsizetype>(index, 0, columnCount());
    m_headers.insert(at, name);
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        QStringList &cells = m_rows[r].cells;
        cells.insert(std::min(at, cells.size()), r < values.size() ? values[r] : QString());
    }
    edited();
}

void CsvBuffer::deleteColumn(qsizetype index)
{
    if (columnCount() < 2 || index < 0 || index >= columnCount())
        return;
    m_headers.removeAt(index);
    for (CsvRow &row : m_rows) {
        if (index < row.cells.size())
            row.cells.removeAt(index);
    }
    edited();
}

void CsvBuffer::renameColumn(qsizetype index, const QString &name)
{
    if (index < 0 || index >= columnCount() || m_headers[index] == name)
        return;
    m_headers[index] = name;
    edited();
}

void CsvBuffer::reorderColumns(const QList<qsizetype> &order)
{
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
    for (CsvRow &row : m_rows)
        row.cells = rebuilt(row.cells);
    edited();
}

QStringList CsvBuffer::columnCells(qsizetype index) const
{
    if (index < 0 || index >= columnCount())
        return {};
    QStringList out;
    out.reserve(m_rows.size());
    for (const CsvRow &row : m_rows)
        out.append(index < row.cells.size() ? row.cells[index] : QString());
    return out;
}

QByteArray CsvBuffer::serialize() const
{
    QString text;
    auto appendRecord = [&text](const QStringList &cells) {
        // A record of one empty field would be an empty line, which the
        // last record cannot be: it is written as "" so it reads back.
        if (cells.size() == 1 && cells.first().isEmpty()) {
            text.append(QLatin1String("\"\""));
            return;
        }
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                text.append(QLatin1Char(','));
            text.append(csvField(cells[c], text.isEmpty()));
        }
    };
    appendRecord(m_headers);
    for (const CsvRow &row : m_rows) {
        text.append(QLatin1String("\r\n"));
        appendRecord(row.cells);
    }
    return text.toUtf8();
}

QString CsvBuffer::toMarkdownTable() const
{
    QStringList lines;
    lines.append(markdownLine(m_headers));
    QStringList separators;
    for (qsizetype c = 0; c < columnCount(); ++c)
        separators.append(QStringLiteral("---"));
    lines.append(QStringLiteral("| ") + separators.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    for (const CsvRow &row : m_rows)
        lines.append(markdownLine(row.cells));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
