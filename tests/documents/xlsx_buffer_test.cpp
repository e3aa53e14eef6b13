/*
 * Builds small workbooks in memory as real zip archives and checks how they are read into named
 * sheets of text cells. The helpers stack up: one wraps rows into a sheet part, others write the
 * workbook part and its relations, and zipOf() packs the parts into the bytes that fromBytes()
 * takes. A sheet is found by following its r:id from the workbook part to a relation and from
 * there to a part name. Input that cannot be read ends in a std::runtime_error, while missing
 * sheets or references are passed over.
 */
#include "services/documents/xlsx_buffer.h"

#include <QBuffer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// A workbook written with a real zip writer, part by part.
QByteArray zipOf(const Parts &parts)
{
    // QBuffer keeps a pointer to this array and the zip writer works through the buffer, so the
    // array has to be declared first and outlive both.
    QByteArray bytes;
    QBuffer device(&bytes);
    QuaZip zip(&device);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[name, content] : parts) {
        // A zip is written one entry at a time, so each file is closed before the next one is
        // opened.
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(content);
        file.close();
    }
    // Closing writes the archive's central directory. Bytes returned before this would not open as
    // a zip.
    zip.close();
    return bytes;
}

// The prefix r must be declared here because the sheet elements passed in use it in their r:id
// attributes.
QByteArray workbook(const QByteArray &sheets)
{
    return "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        + sheets + "</sheets></workbook>";
}

QByteArray rels(const QByteArray &relations)
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relations
        + "</Relationships>";
}

QByteArray sheet(const QByteArray &rows)
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
        + "</sheetData></worksheet>";
}

// One sheet named "S" at xl/worksheets/sheet1.xml, with shared strings when given.
QByteArray oneSheet(const QByteArray &rows, const std::optional<QByteArray> &shared = std::nullopt)
{
    // The three parts form a chain: the sheet's rId1 matches the relation's Id, and its target is
    // resolved against the folder xl, which gives xl/worksheets/sheet1.xml.
    Parts parts { { "xl/workbook.xml", workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>") },
        { "xl/_rels/workbook.xml.rels", rels("<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>") },
        { "xl/worksheets/sheet1.xml", sheet(rows) } };
    // Without a value the shared strings part is left out altogether, which is not the same as a
    // part with an empty list.
    if (shared)
        parts.append({ "xl/sharedStrings.xml", "<sst>" + *shared + "</sst>" });
    return zipOf(parts);
}

// The buffer keeps the first row apart as headers. Putting it back in front lets a case compare
// the whole grid, its padding included.
QList<QStringList> allRows(const XlsxBuffer &buffer, const QString &name)
{
    QList<QStringList> rows { buffer.headersFor(name) };
    rows.append(buffer.bodyFor(name));
    return rows;
}

TEST(XlsxBufferTest, ReadsCellsOfEveryKind)
{
    struct Case
    {
        const char *name;
        QByteArray workbook;
        QList<QStringList> rows; // the header row first
    };
    // Index 0 is a plain string. Index 1 has two runs that join to "Rich". Index 2 carries a
    // phonetic reading in rPh, which must not end up in the cell's text.
    const QByteArray shared = "<si><t>Name</t></si><si><r><t>Ri</t></r><r><t>ch</t></r></si>"
                              "<si><t>漢</t><rPh><t>かん</t></rPh></si>";
    // Positions come from the r attributes, and the grid reaches from A1 to the furthest row and
    // column named. A lone B3 therefore gives three rows of two cells. An empty C1 makes every row
    // three cells wide, the missing row 3 comes out blank, and a4 is read like A4. A shared index
    // that cannot be resolved gives an empty cell, not an error.
    const Case cases[] = {
        { "shared, rich and phonetic strings",
            oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                     "<c r=\"C1\" t=\"s\"><v>2</v></c></row>",
                shared),
            { { "Name", "Rich", "漢" } } },
        { "inline strings, booleans, numbers as stored",
            oneSheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t><r><t>b</t></r></is></c>"
                     "<c r=\"B1\" t=\"b\"><v>1</v></c><c r=\"C1\" t=\"b\"><v>0</v></c>"
                     "<c r=\"D1\"><v>45123</v></c><c r=\"E1\" t=\"n\"><v>0.1000</v></c></row>"),
            { { "ab", "TRUE", "FALSE", "45123", "0.1000" } } },
        { "shared index without the shared part or out of range",
            oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>x</v></c></row>"
                     "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>99</v></c><c r=\"B2\" t=\"s\"><v>zz</v></c>"
                     "<c r=\"C2\"><v>y</v></c></row>"),
            { { "", "x", "" }, { "", "", "y" } } },
        { "only row 3 filled: two empty rows above", oneSheet("<row r=\"3\"><c r=\"B3\"><v>7</v></c></row>"),
            { { "", "" }, { "", "" }, { "", "7" } } },
        { "an empty cell in column C widens every row, an empty row is dropped",
            oneSheet("<row r=\"1\"><c r=\"A1\"><v>h</v></c><c r=\"C1\"/></row><row r=\"2\"><c r=\"A2\"/></row>"
                     "<row r=\"4\"><c r=\"a4\"><v>z</v></c></row>"),
            { { "h", "", "" }, { "", "", "" }, { "", "", "" }, { "z", "", "" } } },
        { "rows and cells without references are skipped",
            oneSheet("<row><c r=\"A1\"><v>lost</v></c></row><row r=\"x\"><c r=\"A1\"><v>lost</v></c></row>"
                     "<row r=\"1\"><c><v>lost</v></c><c r=\"1A\"><v>lost</v></c><c r=\"B1\"><v>kept</v></c></row>"),
            { { "", "kept" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<XlsxBuffer> buffer = XlsxBuffer::fromBytes(c.workbook);
        ASSERT_EQ(buffer->sheetNames(), QStringList({ "S" }));
        EXPECT_EQ(allRows(*buffer, "S"), c.rows);
        // Saving gives back the input bytes exactly, although the same parts zipped again could
        // differ.
        EXPECT_EQ(buffer->serialize(), c.workbook);
        EXPECT_FALSE(buffer->isDirty());
    }
}

TEST(XlsxBufferTest, SheetsFollowTheWorkbookAndItsRelations)
{
    // The order and the names come from the workbook part, so "Second" leads. NoRel has no
    // relation, NoPart points to a part that is not in the zip, and the last sheet has no name, so
    // all three are left out. The target of r1 starts at the package root, that of r2 at the
    // folder xl.
    const QByteArray bytes = zipOf({ { "xl/workbook.xml",
                                         workbook(
                                             "<sheet name=\"Second\" r:id=\"r2\"/><sheet name=\"First\" r:id=\"r1\"/>"
                                             "<sheet name=\"NoRel\" r:id=\"r9\"/><sheet name=\"NoPart\" r:id=\"r3\"/>"
                                             "<sheet r:id=\"r1\"/>") },
        { "xl/_rels/workbook.xml.rels",
            rels(
                "<Relationship Id=\"r1\" Target=\"/xl/worksheets/a.xml\"/>"
                "<Relationship Id=\"r2\" Target=\"worksheets/b.xml\"/><Relationship Id=\"r3\" Target=\"gone.xml\"/>") },
        { "xl/worksheets/a.xml", sheet("<row r=\"1\"><c r=\"A1\"><v>a</v></c></row>") },
        { "xl/worksheets/b.xml",
            sheet("<row r=\"1\"><c r=\"A1\"><v>b</v></c></row><row r=\"2\"><c r=\"A2\"><v>b, \"2\"</v></c></row>") } });
    const std::unique_ptr<XlsxBuffer> buffer = XlsxBuffer::fromBytes(bytes);
    EXPECT_EQ(buffer->sheetNames(), QStringList({ "Second", "First" }));
    EXPECT_EQ(buffer->activeSheetName(), "Second");
    EXPECT_EQ(buffer->headersFor("First"), QStringList({ "a" }));
    // The one row of this sheet is taken as its header, which leaves no body.
    EXPECT_TRUE(buffer->bodyFor("First").isEmpty());
    EXPECT_TRUE(buffer->headersFor("Nope").isEmpty());
    // The cell holds a comma and quotes, so it is put in quotes and its own quotes are doubled.
    // Rows end in CRLF, the last one too.
    EXPECT_EQ(buffer->exportSheetAsCsv("Second"), "b\r\n\"b, \"\"2\"\"\"\r\n");
    EXPECT_TRUE(buffer->exportSheetAsCsv("Nope").isEmpty());

    QSignalSpy changes(buffer.get(), &Artifact::changed);
    // This sheet is already the active one, so setting it again must stay silent.
    buffer->setActiveSheetName("Second");
    EXPECT_EQ(changes.size(), 0);
    buffer->setActiveSheetName("First");
    EXPECT_EQ(changes.size(), 1);
}

TEST(XlsxBufferTest, BadWorkbooksFailWithASentence)
{
    // A small zip whose one part inflates past the cap.
    const QByteArray bomb = zipOf({ { "xl/workbook.xml", QByteArray(XlsxBuffer::kMaxPartBytes + 1, ' ') } });
    // The archive itself has to be small, so that the error can only come from the inflated size
    // and not from the size of the input.
    ASSERT_LT(bomb.size(), 1024 * 1024);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    // XFD1048576 is column 16384 of row 1048576. One cell there would ask for a grid of
    // 17179869184 cells, so the size must be refused before the grid is filled.
    const Case cases[] = {
        { "not a zip", "PK\x03\x04 but no archive", "not a zip archive" },
        { "plain text", "a,b\n", "not a zip archive" },
        { "malformed XML", oneSheet("<row r=\"1\"><c r=\"A1\"><v>x</c></row>"), "not well-formed XML" },
        { "not UTF-8", oneSheet("<row r=\"1\"><c r=\"A1\"><v>\xFF</v></c></row>"), "not valid UTF-8" },
        { "inflates past the cap", bomb, "too large" },
        { "one cell far out makes a huge grid", oneSheet("<row r=\"1048576\"><c r=\"XFD1048576\"><v>x</v></c></row>"),
            "too large" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)XlsxBuffer::fromBytes(c.bytes);
            // Reached only when fromBytes() returns. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(XlsxBufferTest, ZipWithoutWorkbookHasNoSheets)
{
    // A valid zip of some other kind is not an error: it reads as a workbook without sheets, and
    // the active name is then empty instead of an empty string.
    const std::unique_ptr<XlsxBuffer> buffer = XlsxBuffer::fromBytes(zipOf({ { "word/document.xml", "<w/>" } }));
    EXPECT_TRUE(buffer->sheetNames().isEmpty());
    EXPECT_FALSE(buffer->activeSheetName());
}

TEST(XlsxBufferTest, ColumnReferences)
{
    // Letters count in base 26 without a zero, less one at the end: AA is 26 + 1 - 1 = 26 and XFD
    // is 24 * 676 + 6 * 26 + 4 - 1 = 16383. Case does not matter, and a reference that does not
    // start with a letter gives -1.
    const QPair<QString, qint64> cases[]
        = { { "A1", 0 }, { "Z9", 25 }, { "AA3", 26 }, { "ab2", 27 }, { "XFD1", 16383 }, { "1A", -1 }, { "", -1 } };
    for (const auto &[reference, index] : cases)
        EXPECT_EQ(XlsxBuffer::columnRefToIndex(reference), index) << reference.toStdString();
}

} // namespace
