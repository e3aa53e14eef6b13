/*
 * Feeds byte arrays to CsvBuffer::fromBytes and compares the cells, counts and saved bytes with
 * literals or with the answers of an independent eager reader, csvreference. The parsing tests
 * also build CsvRecordIndex directly, to show that narrow offsets, wide offsets and reading in
 * parts find the same records. The editing tests make one change twice, on the buffer and on a
 * plain table, and expect both to agree before and after saving. Inputs of several megabytes cover
 * reads that arrive while the records are still being found on a worker thread. The remaining
 * tests pin row ids, ignored edits, change notifications and the Markdown form.
 */
#include "csv_reference_reader.h"
#include "services/documents/csv_buffer.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Holds its own lists, so it can be filled from a temporary buffer and compared after that buffer
// is gone.
struct Rows
{
    QStringList headers;
    QList<QStringList> rows;
};

// Reads through rows() and leaves the row ids out, so two buffers compare equal by content alone.
Rows contentOf(const CsvBuffer &buffer)
{
    Rows out { buffer.headers(), {} };
    for (const CsvRow &row : buffer.rows())
        out.rows.append(row.cells);
    return out;
}

TEST(CsvBufferTest, ParsesAndWritesBack)
{
    struct Case
    {
        const char *name;
        QByteArray input;
        QStringList headers;
        QList<QStringList> rows;
        // Rows are joined by CR LF whatever line ends the input had, and nothing follows the last
        // row.
        QByteArray written;
    };
    // In the mixed case the input "a,b\r\nc\rd,e\n" ends its lines in three ways. Each one ends a
    // record, the lone "c" is padded to the header's two columns, and the table is saved as
    // "a,b\r\nc,\r\nd,e".
    const Case cases[] = {
        { "empty input", "", { "column_1" }, {}, "column_1" },
        { "one line", "a,b\n", { "a", "b" }, {}, "a,b" },
        { "mixed line ends, short row padded", "a,b\r\nc\rd,e\n", { "a", "b" }, { { "c", "" }, { "d", "e" } },
            "a,b\r\nc,\r\nd,e" },
        { "empty line in the middle", "a,b\n\nc,d\n", { "a", "b" }, { { "", "" }, { "c", "d" } }, "a,b\r\n,\r\nc,d" },
        { "quoted CR LF comes back as LF", "h\n\"x\r\ny\"\n", { "h" }, { { "x\ny" } }, "h\r\n\"x\ny\"" },
        { "quotes, commas and doubled quotes", "h1,h2\n\"a,b\",\"say \"\"hi\"\"\"\n", { "h1", "h2" },
            { { "a,b", "say \"hi\"" } }, "h1,h2\r\n\"a,b\",\"say \"\"hi\"\"\"" },
        { "blanks around a cell are kept and not quoted", "h\n  x  \n", { "h" }, { { "  x  " } }, "h\r\n  x  " },
        { "byte-order mark dropped",
            "\xEF\xBB\xBF"
            "a,b\n1,2",
            { "a", "b" }, { { "1", "2" } }, "a,b\r\n1,2" },
        { "bad UTF-8 replaced",
            "h\n\xFF"
            "x",
            { "h" }, { { QString(QChar(0xFFFD)) + "x" } }, "h\r\n\xEF\xBF\xBDx" },
        { "unterminated quote takes the rest", "h\n\"open,\nstill", { "h" }, { { "open,\nstill" } },
            "h\r\n\"open,\nstill\"" },
        { "quote inside a bare cell is literal", "h\nab\"c\n", { "h" }, { { "ab\"c" } }, "h\r\n\"ab\"\"c\"" },
        { "numbers stay as written", "n\n007\n1e3\n", { "n" }, { { "007" }, { "1e3" } }, "n\r\n007\r\n1e3" },
        // An empty last row of one column would read back as nothing.
        { "empty one-column row at the end", "h\nx\n\n", { "h" }, { { "x" }, { "" } }, "h\r\nx\r\n\"\"" },
        { "byte-order mark kept inside a cell", "\xEF\xBB\xBF\xEF\xBB\xBFh", { QString(QChar(0xFEFF)) + "h" }, {},
            "\"\xEF\xBB\xBFh\"" },
        { "byte-order mark inside the file is content", "h\n\xEF\xBB\xBFx", { "h" },
            { { QString(QChar(0xFEFF)) + "x" } }, "h\r\n\xEF\xBB\xBFx" },
        // Cells past the header get named columns, so saving loses none.
        { "ragged row widens the header", "a,b\nd,e,f\n", { "a", "b", "column_3" }, { { "d", "e", "f" } },
            "a,b,column_3\r\nd,e,f" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(c.input);
        const Rows content = contentOf(*buffer);
        EXPECT_EQ(content.headers, c.headers);
        EXPECT_EQ(content.rows, c.rows);
        EXPECT_EQ(buffer->serialize(), c.written);
        // Padding, widening the header or dropping a byte-order mark on opening is not an edit,
        // even where the saved bytes differ from the input. Serializing does not mark the buffer
        // either.
        EXPECT_FALSE(buffer->isDirty());
        // What was written reads back as the same table.
        const Rows again = contentOf(*CsvBuffer::fromBytes(buffer->serialize()));
        EXPECT_EQ(again.headers, content.headers);
        EXPECT_EQ(again.rows, content.rows);
    }
}

// The table as the grid reads it, a row at a time.
csvreference::Table tableReadByRow(const CsvBuffer &buffer)
{
    csvreference::Table out { buffer.headers(), {} };
    for (qsizetype i = 0; i < buffer.rowCount(); ++i)
        out.rows.append(buffer.rowCells(i));
    return out;
}

// Every cell, the counts and the saved bytes against the eager reader.
void expectReadAsTheEagerReader(const QByteArray &input)
{
    // The ASSERT checks below leave only this helper, not the test that called it, so a caller
    // with a loop has to look for failures itself.
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(input);
    const csvreference::Table expected = csvreference::table(input);
    const csvreference::Table byRow = tableReadByRow(*buffer);
    EXPECT_EQ(byRow.headers, expected.headers);
    // The row counts must match before the loop, which indexes both tables by the expected size.
    ASSERT_EQ(byRow.rows.size(), expected.rows.size());
    for (qsizetype r = 0; r < expected.rows.size(); ++r) {
        ASSERT_EQ(byRow.rows[r], expected.rows[r]) << "row " << r;
        // Single cells are read as well as whole rows because cell() and rowCells() are separate
        // entry points. Indexing by the header count relies on the expected rows being padded to
        // full width.
        for (qsizetype c = 0; c < expected.headers.size(); ++c)
            ASSERT_EQ(buffer->cell(r, c), expected.rows[r][c]) << "row " << r << " column " << c;
    }
    EXPECT_EQ(buffer->columnCount(), expected.headers.size());
    EXPECT_EQ(buffer->serialize(), csvreference::written(expected));
    // An input of 4 GiB or more keeps its record starts in 64 bits; that
    // form must find the same records.
    const CsvRecordIndex narrow(input);
    const CsvRecordIndex wide = CsvRecordIndex::withWideOffsets(input);
    ASSERT_EQ(wide.recordCount(), narrow.recordCount());
    EXPECT_EQ(wide.widestRecord(), narrow.widestRecord());
    for (qsizetype r = 0; r < narrow.recordCount(); ++r)
        ASSERT_EQ(wide.recordBytes(r), narrow.recordBytes(r)) << "record " << r;
}

// A large input is read in parts at once, cut at line ends; the parts must
// find the records the one pass finds wherever those line ends fall: inside
// a quoted field, in a CR LF, before a blank line, at the end. Each line end
// cuts alone, and with the next two, so parts of one record, parts that
// find no record and a cut inside a quote after a good one are all read.
void expectPartsReadAsOnePass(const QByteArray &input, qsizetype cuts = std::numeric_limits<qsizetype>::max())
{
    const CsvRecordIndex onePass(input);
    // Every cut up to the next line end cuts there: one cut a line end, the
    // start and the end; `cuts` of them, evenly spread.
    QList<qsizetype> lineEnds { 0 };
    // Records the offset just past each LF, including those inside quotes; a lone CR gives no cut.
    // For "a\n1\n2" the list is 0, 2, 4. An input that ends in LF also gets a cut at its very end.
    for (qsizetype at = 0; at < input.size(); ++at) {
        if (input[at] == '\n')
            lineEnds.append(at + 1);
    }
    // The outer maximum keeps the step at 1 when there are fewer line ends than cuts, as a step of
    // 0 would never advance; the inner one prevents a division by zero. The division rounds down,
    // so slightly more cuts can be tried than asked for: 20 line ends and 6 cuts give a step of 3
    // and seven starting points.
    const qsizetype step = std::max<qsizetype>(1, lineEnds.size() / std::max<qsizetype>(1, cuts));
    for (qsizetype i = 0; i < lineEnds.size(); i += step) {
        // Both look-aheads stop at the last line end, so near the end of the list the same offset
        // comes up more than once. The three-cut form is also out of order: for the offsets 0, 2,
        // 4 the first round passes 4, 0, 2. The index has to cope with repeated and unsorted cuts.
        const qsizetype next = lineEnds[std::min(i + 1, lineEnds.size() - 1)];
        const qsizetype after = lineEnds[std::min(i + 2, lineEnds.size() - 1)];
        for (const std::vector<qsizetype> &at :
            { std::vector<qsizetype> { lineEnds[i] }, std::vector<qsizetype> { after, lineEnds[i], next } }) {
            SCOPED_TRACE(::testing::PrintToString(at));
            // The width of the offsets is independent of how the input was cut, so each set of
            // cuts is read in both forms.
            for (const bool wide : { false, true }) {
                const CsvRecordIndex parts = CsvRecordIndex::inPartsFrom(input, at, wide);
                ASSERT_EQ(parts.recordCount(), onePass.recordCount());
                EXPECT_EQ(parts.widestRecord(), onePass.widestRecord());
                for (qsizetype r = 0; r < onePass.recordCount(); ++r)
                    ASSERT_EQ(parts.recordBytes(r), onePass.recordBytes(r)) << "record " << r;
            }
        }
    }
}

TEST(CsvBufferTest, ReadsTrickyInputsAsTheEagerReader)
{
    // No expected values are listed, because the eager reader supplies them.
    struct Case
    {
        const char *name;
        QByteArray input;
    };
    const Case cases[] = {
        { "empty file", "" },
        { "byte-order mark only", "\xEF\xBB\xBF" },
        { "line ends only", "\n\r\n\r" },
        { "quoted line breaks", "a,b\n\"x\ny\",\"p\r\nq\rr\"\n\"\r\n\",z\n" },
        { "doubled quotes", "a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n\"\"\"\",\"a\"\"\"\"b\"\n" },
        { "empty quoted fields", "\"\",\"\"\n\"\"\n,\"\",\n" },
        { "CR LF", "a,b\r\n1,2\r\n3,4\r\n" },
        { "CR alone", "a\rb\r\rc,d\r" },
        { "byte-order mark before a quote", "\xEF\xBB\xBF\"h,1\",b\n1,2" },
        { "ragged rows", "a,b,c\n1\n1,2,3,4,5\n,\n\n7,8\n" },
        { "no line end after the last row", "a\n1\n2" },
        { "blank lines at the end", "a\n1\n\n\n" },
        { "lone quote at the end", "a,b\n1,\"" },
        { "a quote and nothing else", "\"" },
        { "unterminated quote over lines", "h\n\"open,\r\nstill\n,more" },
        { "invalid UTF-8",
            "\xFF,\xC3\n\xE2\x82,x\n\"\xF0\x9F\x98\",\xED\xA0\x80\n\"a\xE2\"\"\xC3\",\xC0\xAF\n"
            "\xF4\x90\x80\x80,\xE2\x28\xA1\n" },
        { "truncated sequence at the very end", "h\nabc\xE2\x82" },
        { "valid UTF-8 text", "name,city\nJos\xC3\xA9,S\xC3\xA3o Paulo\n\xE2\x82\xAC,\xF0\x9F\x98\x80\n" },
        { "quotes inside bare fields are literal", "a\"b,c\"\"d\nx\"\n\"y\"z\"w,\"q\" \"r\",s\n" },
        { "text after a closing quote", "\"a\"b,\"c\"\"\"d,\"e\",\n" },
        { "quote after a comma inside a bare run", "ab,\"c,d\"e,f\"g,h\n" },
        // A doubled quote whose halves fall in two blocks, and a literal
        // quote in the second, which is then read byte by byte.
        { "doubled quote split before a literal quote",
            "\"" + QByteArray(62, 'x') + "\"\"y,z\",a\"b" + QByteArray(64, 'w') + "\nc,d\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectReadAsTheEagerReader(c.input);
        // The same bytes repeated and shifted against the 64-byte blocks the
        // open reads them in: every state must carry across a block's edge.
        const QByteArray repeated = c.input + "\n" + c.input + "\r\n" + c.input;
        expectPartsReadAsOnePass(c.input);
        expectPartsReadAsOnePass(repeated);
        // Seventy shifts exceed the block size of 64, so each byte of the case falls on every
        // position within a block. The comma after the filler ends the first field, so a quote
        // that starts the case still opens a quoted field.
        for (int shift = 0; shift < 70; ++shift) {
            SCOPED_TRACE(shift);
            expectReadAsTheEagerReader(QByteArray(shift, 'p') + ',' + repeated);
        }
    }
}

TEST(CsvBufferTest, RandomBytesReadAsTheEagerReader)
{
    // Bytes drawn mostly from what the reading treats specially, so quotes,
    // separators, line ends and broken UTF-8 meet at every offset.
    static const char alphabet[]
        = { '"', '"', '"', ',', ',', ',', '\n', '\n', '\r', 'a', 'b', ' ', '\xC3', '\xA9', '\xFF', '\xE2' };
    // A fixed seed gives the same inputs on each run, so a failing round can be repeated.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 300; ++round) {
        QByteArray input;
        // The upper bound is exclusive: lengths run from 1 to 599 bytes, enough to span several
        // 64-byte blocks.
        const int length = int(random.bounded(1, 600));
        for (int i = 0; i < length; ++i)
            input.append(alphabet[random.bounded(int(sizeof(alphabet)))]);
        // Percent-encoding keeps control bytes and broken UTF-8 readable in the failure message,
        // and the exact input can be rebuilt from it.
        SCOPED_TRACE(input.toPercentEncoding().toStdString());
        expectReadAsTheEagerReader(input);
        // Six cuts rather than all of them keep 300 rounds affordable.
        expectPartsReadAsOnePass(input, 6);
        // A fatal check in the helpers returns only from the helper, so the loop stops here to
        // report one bad input and not hundreds.
        if (HasFailure())
            return;
    }
}

TEST(CsvBufferTest, ALongQuotedCellAndALongRowCrossManyBlocks)
{
    // This is one quoted field: the commas, the LF and the doubled quotes are all content. It
    // decodes to 5000 letters, a quote, a comma, an LF, a quote and 3000 commas, 8004 characters
    // in all.
    const QByteArray longCell = "\"" + QByteArray(5000, 'q') + "\"\",\n\"\"" + QByteArray(3000, ',') + "\"";
    const QByteArray longRow = QByteArray(4000, ',') + "x";
    expectReadAsTheEagerReader("h\n" + longCell + ",after\n" + longRow + "\nend");
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes("h\n" + longRow + "\nend");
    // 4000 commas separate 4001 fields, and the one-column header is widened to match. The two
    // rows are the long one and "end".
    EXPECT_EQ(buffer->columnCount(), 4001);
    EXPECT_EQ(buffer->rowCount(), 2);
}

TEST(CsvBufferTest, EditsThenSaveWriteThePlainTable)
{
    // Quoted, ragged, non-ASCII and broken rows beside rows saved as read.
    const QByteArray input = "id,name,note\r\n"
                             "1,Ana,plain\r\n"
                             "2,\"Cruz, Dee\",\"said \"\"no\"\"\"\r\n"
                             "3,Jos\xC3\xA9\r\n"
                             "4,\xFF"
                             "bad,x,extra\r\n"
                             "5,\"two\nlines\",z";
    using Table = csvreference::Table;
    // Each case states its change twice, once through the buffer's calls and once on a plain
    // table. The input's fourth data row has four fields, so the table is four columns wide and
    // "column_4" is added to the header. Untouched rows have ids 0 to 4, equal to their positions.
    struct Case
    {
        const char *name;
        std::function<void(CsvBuffer &)> edit;
        std::function<void(Table &)> expected;
    };
    // Values go to rows by current position, not by id. QList::value gives an empty string past
    // the end of the list, so rows without a value get an empty cell.
    auto insertAll = [](Table &t, qsizetype at, const QString &name, const QStringList &values) {
        t.headers.insert(at, name);
        for (qsizetype r = 0; r < t.rows.size(); ++r)
            t.rows[r].insert(at, values.value(r));
    };
    // Each entry of the order names the old column that moves to that place: 2, 0, 1 turns a, b, c
    // into c, a, b.
    auto reorderAll = [](Table &t, const QList<qsizetype> &order) {
        auto rebuilt = [&order](const QStringList &cells) {
            QStringList out;
            for (qsizetype from : order)
                out.append(cells[from]);
            return out;
        };
        t.headers = rebuilt(t.headers);
        for (QStringList &row : t.rows)
            row = rebuilt(row);
    };
    const Case cases[] = {
        { "nothing", [](CsvBuffer &) {}, [](Table &) {} },
        { "a quoted cell", [](CsvBuffer &b) { b.setCellById(1, 2, "now \"yes\""); },
            [](Table &t) { t.rows[1][2] = "now \"yes\""; } },
        { "a cell of the broken row", [](CsvBuffer &b) { b.setCellById(3, 0, "four"); },
            [](Table &t) { t.rows[3][0] = "four"; } },
        { "insert and duplicate rows",
            [](CsvBuffer &b) {
                // The short row is padded to four cells. It pushes the row with id 4 down to
                // position 5, so the duplicate made next lands at position 6, right after its
                // source.
                b.insertRow(1, { "new", "row" });
                b.duplicateRow(4);
            },
            [](Table &t) {
                t.rows.insert(1, { "new", "row", "", "" });
                t.rows.insert(6, t.rows[5]);
            } },
        { "delete and reorder rows",
            [](CsvBuffer &b) {
                // Deleting a row does not renumber the others, so the new order has to name ids 1
                // to 4.
                b.deleteRowById(0);
                b.reorderRowsByIds({ 4, 3, 2, 1 });
            },
            [](Table &t) {
                t.rows.removeAt(0);
                std::reverse(t.rows.begin(), t.rows.end());
            } },
        { "insert a column with some values",
            [](CsvBuffer &b) {
                // Three values for five rows: the last two rows get empty cells, and the value
                // with a comma must be quoted when saved.
                b.insertColumn(1, "added", { "a", "", "c, quoted" });
            },
            [&](Table &t) {
                insertAll(t, 1, "added", { "a", "", "c, quoted" });
            } },
        { "delete, move and rename columns",
            [](CsvBuffer &b) {
                // Column numbers refer to the table as it stands after the previous call. Without
                // "id" the columns are name, note, column_4; the reorder puts column_4 first, and
                // that is the one renamed.
                b.deleteColumn(0);
                b.reorderColumns({ 2, 0, 1 });
                b.renameColumn(0, "fourth");
            },
            [&](Table &t) {
                t.headers.removeAt(0);
                for (QStringList &row : t.rows)
                    row.removeAt(0);
                reorderAll(t, { 2, 0, 1 });
                t.headers[0] = "fourth";
            } },
        { "rows and columns edited together",
            [](CsvBuffer &b) {
                b.setCellById(2, 1, "Jo");
                // The returned id is kept because later calls must find this row after others have
                // moved.
                const CsvRow added = b.insertRow(0, { "0", "Zed" });
                // The new row already stands first, so "t0" goes to it and "t1" to the row with id
                // 0. The column order then becomes tag, id, name, note, column_4, the deletion of
                // column 3 removes note, and "first" replaces "t0".
                b.insertColumn(4, "tag", { "t0", "t1", "", "t3" });
                b.setCellById(4, 4, "t-five");
                b.reorderColumns({ 4, 0, 1, 2, 3 });
                b.deleteColumn(3);
                b.setCellById(added.id, 0, "first");
                b.reorderRowsByIds({ 4, 3, 2, 1, 0, added.id });
            },
            [&](Table &t) {
                t.rows[2][1] = "Jo";
                t.rows.insert(0, { "0", "Zed", "", "" });
                insertAll(t, 4, "tag", { "t0", "t1", "", "t3" });
                t.rows[5][4] = "t-five";
                reorderAll(t, { 4, 0, 1, 2, 3 });
                t.headers.removeAt(3);
                for (QStringList &row : t.rows)
                    row.removeAt(3);
                t.rows[0][0] = "first";
                // Reverses everything but the added row, then moves that row to the end, which
                // matches the id order 4, 3, 2, 1, 0, added.
                std::reverse(t.rows.begin() + 1, t.rows.end());
                t.rows.move(0, t.rows.size() - 1);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(input);
        Table expected = csvreference::table(input);
        c.edit(*buffer);
        c.expected(expected);
        EXPECT_EQ(tableReadByRow(*buffer), expected);
        // The buffer is read by row and through rows(), so an edit has to show in both views.
        EXPECT_EQ(contentOf(*buffer).rows, expected.rows);
        const QByteArray saved = buffer->serialize();
        EXPECT_EQ(saved, csvreference::written(expected));
        // Reading the saved bytes back with the other reader shows that the quoting loses nothing.
        EXPECT_EQ(csvreference::table(saved), expected);
    }
}

TEST(CsvBufferTest, HugeCellsAndManyRowsSurvive)
{
    // Three mebibytes in one cell. The field ends in a comma and a doubled quote before its
    // closing quote, so it decodes to the x's plus two characters.
    const QByteArray big(3 * 1024 * 1024, 'x');
    QByteArray input = "h,g\n\"" + big + ",\"\"\",y\n";
    for (int i = 0; i < 20000; ++i)
        input += QByteArray::number(i) + ",v\n";
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(input);
    // One row holds the huge cell and 20000 short ones follow, so the last row has position and id
    // 20000.
    ASSERT_EQ(buffer->rowCount(), 20001);
    EXPECT_EQ(buffer->rows().first().cells.first().size(), big.size() + 2);
    EXPECT_EQ(buffer->rows().last().cells, QStringList({ "19999", "v" }));
    EXPECT_EQ(buffer->indexOfRowId(20000), 20000);
}

// A file large enough that its records are found on a worker thread, with
// a quoted line end and, in its last record, one field more than the header:
// a table read before that record is found has a row and a column too few.
QByteArray largeRaggedCsv()
{
    QByteArray input = "id,name,note\n";
    // Each record contains a quoted LF, so a reader that took every LF for a record end would
    // count about twice the rows.
    for (int i = 0; input.size() < 5 * 1024 * 1024; ++i)
        input += QByteArray::number(i) + ",name " + QByteArray::number(i % 97) + ",\"two\nlines, "
            + QByteArray::number(i) + "\"\n";
    input += "last,row,\"\",past the header\n";
    return input;
}

// Whatever reads a large file's buffer first, however soon after the open,
// waits for the records and then sees all of them.
TEST(CsvBufferTest, TheFirstReaderOfALargeFileSeesEveryRecord)
{
    const QByteArray input = largeRaggedCsv();
    const csvreference::Table expected = csvreference::table(input);
    // Serves as both position and id below, which holds only while the buffer has had no row
    // edits.
    const qsizetype last = expected.rows.size() - 1;
    ASSERT_EQ(expected.headers.size(), 4);
    struct Case
    {
        const char *name;
        std::function<void(CsvBuffer &)> read;
    };
    // Each entry makes a different call the first one on its buffer, so every way in has to wait
    // for the records by itself.
    const Case cases[] = {
        { "the row count", [&](CsvBuffer &b) { EXPECT_EQ(b.rowCount(), expected.rows.size()); } },
        { "the column count", [&](CsvBuffer &b) { EXPECT_EQ(b.columnCount(), 4); } },
        { "the headers", [&](CsvBuffer &b) { EXPECT_EQ(b.headers(), expected.headers); } },
        { "the last row", [&](CsvBuffer &b) { EXPECT_EQ(b.rowCells(last), expected.rows.last()); } },
        { "a cell of the last row", [&](CsvBuffer &b) { EXPECT_EQ(b.cell(last, 3), "past the header"); } },
        { "the last row's id", [&](CsvBuffer &b) { EXPECT_EQ(b.rowIdAt(last), last); } },
        { "the last id's position", [&](CsvBuffer &b) { EXPECT_EQ(b.indexOfRowId(last), last); } },
        { "a snapshot",
            [&](CsvBuffer &b) {
                const CsvTable table = b.snapshot();
                EXPECT_EQ(table.rowCount(), expected.rows.size());
                EXPECT_EQ(table.rowCells(last), expected.rows.last());
            } },
        { "a copy as a table",
            [&](CsvBuffer &b) {
                CsvTable table;
                // Assigns from the buffer itself rather than from snapshot(), so this path must
                // wait for the records as well.
                table = b;
                EXPECT_EQ(table.headers(), expected.headers);
                EXPECT_EQ(table.rowCells(last), expected.rows.last());
            } },
        { "every row", [&](CsvBuffer &b) { EXPECT_EQ(contentOf(b).rows, expected.rows); } },
        { "a column's cells", [&](CsvBuffer &b) { EXPECT_EQ(b.columnCells(3).last(), "past the header"); } },
        { "the bytes written", [&](CsvBuffer &b) { EXPECT_EQ(b.serialize(), csvreference::written(expected)); } },
        { "the fingerprint",
            [&](CsvBuffer &b) {
                // The fingerprint is the lower-case hex SHA-256 of the bytes that would be saved,
                // not of the bytes that were opened.
                EXPECT_EQ(b.fingerprint(),
                    QString::fromLatin1(
                        QCryptographicHash::hash(csvreference::written(expected), QCryptographicHash::Sha256).toHex()));
            } },
        { "an edit of the last row",
            [&](CsvBuffer &b) {
                b.setCellById(last, 0, QStringLiteral("edited"));
                EXPECT_EQ(b.cell(last, 0), "edited");
                EXPECT_EQ(b.rowCount(), expected.rows.size());
            } },
        { "a row inserted at the end",
            [&](CsvBuffer &b) {
                // Its id is the first one past the file's rows.
                EXPECT_EQ(b.insertRow(b.rowCount()).id, expected.rows.size());
                EXPECT_EQ(b.rowCells(last), expected.rows.last());
            } },
        { "a column inserted",
            [&](CsvBuffer &b) {
                // Inserting at 0 moves the fourth column to index 4. Had the insertion run before
                // the last record was found, that column would have been missing.
                b.insertColumn(0, QStringLiteral("first"));
                EXPECT_EQ(b.headers(), QStringList { "first" } + expected.headers);
                EXPECT_EQ(b.cell(last, 4), "past the header");
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh buffer for each case is essential: on a shared one only the first case could
        // meet records that are still being found.
        const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(input);
        c.read(*buffer);
    }
}

// A large file closed while its records are still being found: nothing of
// the read is left running or holding the bytes.
TEST(CsvBufferTest, ALargeFileClosedBeforeItIsReadLeavesNothingBehind)
{
    // QByteArray shares its data between copies, and isDetached() is true only when no other copy
    // is left. That makes the check at the end a test for leftover holders of the bytes.
    QByteArray input = largeRaggedCsv();
    // The temporary is destroyed within the same statement, giving the worker as little time as
    // possible; repeating it varies how far the read has got.
    for (int i = 0; i < 4; ++i)
        CsvBuffer::fromBytes(input).reset();
    {
        // A snapshot taken at once is whole, and outlives its buffer.
        std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(input);
        const CsvTable table = buffer->snapshot();
        // The inner block ends the table's life too, so neither the buffer nor the snapshot still
        // shares the bytes at the final check.
        buffer.reset();
        EXPECT_EQ(table.cell(table.rowCount() - 1, 3), "past the header");
    }
    EXPECT_TRUE(input.isDetached()) << "a copy of the bytes outlived every buffer";
}

TEST(CsvBufferTest, RowIdsStayStableAcrossEdits)
{
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes("h\na\nb\nc\n");
    QList<qint64> ids;
    for (const CsvRow &row : buffer->rows())
        ids.append(row.id);
    EXPECT_EQ(ids, QList<qint64>({ 0, 1, 2 }));

    // The copy takes the next free id, 3, and stands right after its source, so the order of ids
    // is now 0, 1, 3, 2.
    const std::optional<CsvRow> copy = buffer->duplicateRow(1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id, 3);
    EXPECT_EQ(buffer->indexOfRowId(3), 2);
    EXPECT_EQ(buffer->indexOfRowId(2), 3);
    // A deleted id is not handed out again: the next row gets 4, and nothing that still remembers
    // 3 can hit the wrong row. The order is then 4, 0, 1, 2.
    buffer->deleteRowById(3);
    EXPECT_EQ(buffer->insertRow(0).id, 4);
    EXPECT_EQ(buffer->indexOfRowId(0), 1);
    buffer->reorderRowsByIds({ 2, 1, 0, 4 });
    EXPECT_EQ(buffer->columnCells(0), QStringList({ "c", "b", "a", "" }));
    EXPECT_EQ(buffer->indexOfRowId(4), 3);
}

TEST(CsvBufferTest, EditsOutsideTheTableChangeNothing)
{
    struct Case
    {
        const char *name;
        QByteArray input;
        std::function<void(CsvBuffer &)> edit;
        // Tells an ignored call from an accepted one that leaves the same bytes, which the saved
        // output alone could not show.
        bool dirty;
        QByteArray written;
    };
    // An invalid column, row id or order is ignored as a whole, without a partial change. Row
    // positions are clamped instead: 99 appends and -5 prepends. The value "extra" is dropped
    // because the table has one column, and an inserted row does not widen it.
    const Case cases[] = {
        { "delete the only column", "a\n1", [](CsvBuffer &b) { b.deleteColumn(0); }, false, "a\r\n1" },
        { "delete a column past the end", "a,b\n1,2", [](CsvBuffer &b) { b.deleteColumn(2); }, false, "a,b\r\n1,2" },
        { "reorder with a repeat", "a,b\n1,2",
            [](CsvBuffer &b) {
                b.reorderColumns({ 0, 0 });
            },
            false, "a,b\r\n1,2" },
        { "reorder swapping", "a,b\n1,2",
            [](CsvBuffer &b) {
                b.reorderColumns({ 1, 0 });
            },
            true, "b,a\r\n2,1" },
        { "reorder unchanged still marks", "a,b\n1,2",
            [](CsvBuffer &b) {
                b.reorderColumns({ 0, 1 });
            },
            true, "a,b\r\n1,2" },
        { "set a cell to its own value", "a\n1", [](CsvBuffer &b) { b.setCellById(0, 0, "1"); }, false, "a\r\n1" },
        { "set a cell of an unknown row", "a\n1", [](CsvBuffer &b) { b.setCellById(9, 0, "x"); }, false, "a\r\n1" },
        { "set a cell past the columns", "a\n1", [](CsvBuffer &b) { b.setCellById(0, 1, "x"); }, false, "a\r\n1" },
        { "insert far past the end appends", "a\n1\n2\n3",
            [](CsvBuffer &b) {
                b.insertRow(99, { "z", "extra" });
            },
            true, "a\r\n1\r\n2\r\n3\r\nz" },
        { "insert before the start prepends", "a\n1", [](CsvBuffer &b) { b.insertRow(-5, { "z" }); }, true,
            "a\r\nz\r\n1" },
        { "reorder rows with an unknown id", "a\n1\n2",
            [](CsvBuffer &b) {
                b.reorderRowsByIds({ 0, 7 });
            },
            false, "a\r\n1\r\n2" },
        { "rename to the same name", "a\n1", [](CsvBuffer &b) { b.renameColumn(0, "a"); }, false, "a\r\n1" },
        { "insert a column with fewer values", "a\n1\n2", [](CsvBuffer &b) { b.insertColumn(1, "column_2", { "x" }); },
            true, "a,column_2\r\n1,x\r\n2," },
        { "duplicate an unknown row", "a\n1", [](CsvBuffer &b) { EXPECT_FALSE(b.duplicateRow(5)); }, false, "a\r\n1" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(c.input);
        c.edit(*buffer);
        EXPECT_EQ(buffer->isDirty(), c.dirty);
        EXPECT_EQ(buffer->serialize(), c.written);
    }
}

TEST(CsvBufferTest, NotifiesOnlyWhenTheDirtyFlagTurns)
{
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes("a\n1\n2");
    // The signal follows the dirty flag, not each edit: the first edit turns it on, the second
    // finds it already on, and markClean turns it off.
    QSignalSpy changes(buffer.get(), &Artifact::changed);
    const QString before = buffer->fingerprint();
    buffer->setCellById(0, 0, "x");
    buffer->setCellById(1, 0, "y");
    EXPECT_EQ(changes.size(), 1);
    // The fingerprint follows the edits, though only the first notified.
    EXPECT_NE(buffer->fingerprint(), before);
    EXPECT_EQ(buffer->fingerprint().size(), 64);
    buffer->markClean(buffer->serialize());
    EXPECT_EQ(changes.size(), 2);
    // Clean already: new bytes are taken without a notification.
    buffer->markClean(QByteArray("a\r\nx\r\ny"));
    EXPECT_EQ(changes.size(), 2);
    // The bytes kept as the original are those of the latest markClean, even when no signal
    // announced them.
    EXPECT_EQ(buffer->originalBytes(), QByteArray("a\r\nx\r\ny"));
}

TEST(CsvBufferTest, MarkdownTableEscapesBarsAndLineFeeds)
{
    // A bar would start a new cell and a line feed would end the table row, so the bar is escaped
    // and the line feed becomes a space. An empty file still has its one default column, which
    // gives a header and a separator line with no rows.
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes("\"a|b\",c\n\"x\ny\",\n");
    EXPECT_EQ(buffer->toMarkdownTable(), "| a\\|b | c |\n| --- | --- |\n| x y |  |\n");
    EXPECT_EQ(CsvBuffer::fromBytes("")->toMarkdownTable(), "| column_1 |\n| --- |\n");
}

} // namespace
