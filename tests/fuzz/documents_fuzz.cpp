// Feeds the CSV and spreadsheet readers arbitrary bytes. The first byte
// picks the reader. A CSV table must read cell for cell as the plain eager
// reader reads it and be written as that reader's writer writes it, and
// written back it must read as the same table, and its index must find the
// same records with its starts held in 64 bits as in 32;
// a workbook either opens or fails with an error, and every sheet it opens
// exports as CSV that the table reader takes. A crash, a hang or a
// sanitizer report is a fault.
#include "csv_reference_reader.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/xlsx_buffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "documents_fuzz: %s\n", what);
    std::abort();
}

QList<QStringList> tableOf(const CsvBuffer &buffer)
{
    QList<QStringList> table { buffer.headers() };
    for (const CsvRow &row : buffer.rows())
        table.append(row.cells);
    return table;
}

void checkCsv(const QByteArray &bytes)
{
    const std::unique_ptr<CsvBuffer> first = CsvBuffer::fromBytes(bytes);
    for (const CsvRow &row : first->rows()) {
        if (row.cells.size() != first->columnCount())
            fault("a row is not as wide as the header");
    }
    const csvreference::Table expected = csvreference::table(bytes);
    if (first->headers() != expected.headers || first->rowCount() != expected.rows.size())
        fault("the lazy reading differs from the eager one in its shape");
    for (qsizetype r = 0; r < expected.rows.size(); ++r) {
        if (first->rowCells(r) != expected.rows[r])
            fault("the lazy reading differs from the eager one in a row");
    }
    if (first->serialize() != csvreference::written(expected))
        fault("the table is written differently from the eager writer");
    const std::unique_ptr<CsvBuffer> again = CsvBuffer::fromBytes(first->serialize());
    if (tableOf(*again) != tableOf(*first))
        fault("the table written back reads differently");
    (void)first->toMarkdownTable();
    // The record starts as an input of 4 GiB or more keeps them, in 64 bits.
    const CsvRecordIndex narrow(bytes);
    const CsvRecordIndex wide = CsvRecordIndex::withWideOffsets(bytes);
    if (wide.recordCount() != narrow.recordCount() || wide.widestRecord() != narrow.widestRecord())
        fault("the index with wide record starts differs in its shape");
    for (qsizetype r = 0; r < narrow.recordCount(); ++r) {
        if (wide.recordBytes(r) != narrow.recordBytes(r))
            fault("the index with wide record starts differs in a record");
    }
    // A large input is read in parts at once; cut here at the line ends the
    // input's first two bytes pick.
    const auto cutAt
        = [&](qsizetype i) { return bytes.size() > i ? qsizetype(quint8(bytes[i])) * bytes.size() / 256 : 0; };
    const CsvRecordIndex parts = CsvRecordIndex::inPartsFrom(bytes, { cutAt(0), cutAt(1) });
    if (parts.recordCount() != narrow.recordCount() || parts.widestRecord() != narrow.widestRecord())
        fault("the index read in parts differs in its shape");
    for (qsizetype r = 0; r < narrow.recordCount(); ++r) {
        if (parts.recordBytes(r) != narrow.recordBytes(r))
            fault("the index read in parts differs in a record");
    }
}

void checkXlsx(const QByteArray &bytes)
{
    std::unique_ptr<XlsxBuffer> book;
    try {
        book = XlsxBuffer::fromBytes(bytes);
    } catch (const std::runtime_error &) {
        return;
    }
    for (const QString &name : book->sheetNames()) {
        const qsizetype width = book->headersFor(name).size();
        for (const QStringList &row : book->bodyFor(name)) {
            if (row.size() != width)
                fault("a sheet is not a rectangle");
        }
        (void)CsvBuffer::fromBytes(book->exportSheetAsCsv(name));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1)
        checkXlsx(bytes);
    else
        checkCsv(bytes);
    return 0;
}
