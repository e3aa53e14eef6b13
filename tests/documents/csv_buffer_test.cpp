#include "services/documents/csv_buffer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct Rows
{
    QStringList headers;
    QList<QStringList> rows;
};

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
        QByteArray written;
    };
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
        EXPECT_FALSE(buffer->isDirty());
        // What was written reads back as the same table.
        const Rows again = contentOf(*CsvBuffer::fromBytes(buffer->serialize()));
        EXPECT_EQ(again.headers, content.headers);
        EXPECT_EQ(again.rows, content.rows);
    }
}

TEST(CsvBufferTest, HugeCellsAndManyRowsSurvive)
{
    const QByteArray big(3 * 1024 * 1024, 'x');
    QByteArray input = "h,g\n\"" + big + ",\"\"\",y\n";
    for (int i = 0; i < 20000; ++i)
        input += QByteArray::number(i) + ",v\n";
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(input);
    ASSERT_EQ(buffer->rowCount(), 20001);
    EXPECT_EQ(buffer->rows().first().cells.first().size(), big.size() + 2);
    EXPECT_EQ(buffer->rows().last().cells, QStringList({ "19999", "v" }));
    EXPECT_EQ(buffer->indexOfRowId(20000), 20000);
}

TEST(CsvBufferTest, RowIdsStayStableAcrossEdits)
{
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes("h\na\nb\nc\n");
    QList<qint64> ids;
    for (const CsvRow &row : buffer->rows())
        ids.append(row.id);
    EXPECT_EQ(ids, QList<qint64>({ 0, 1, 2 }));

    const std::optional<CsvRow> copy = buffer->duplicateRow(1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id, 3);
    EXPECT_EQ(buffer->indexOfRowId(3), 2);
    EXPECT_EQ(buffer->indexOfRowId(2), 3);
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
        bool dirty;
        QByteArray written;
    };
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
    EXPECT_EQ(buffer->originalBytes(), QByteArray("a\r\nx\r\ny"));
}

TEST(CsvBufferTest, MarkdownTableEscapesBarsAndLineFeeds)
{
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes("\"a|b\",c\n\"x\ny\",\n");
    EXPECT_EQ(buffer->toMarkdownTable(), "| a\\|b | c |\n| --- | --- |\n| x y |  |\n");
    EXPECT_EQ(CsvBuffer::fromBytes("")->toMarkdownTable(), "| column_1 |\n| --- |\n");
}

} // namespace
