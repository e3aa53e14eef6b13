/*
 * Builds small workbooks and checks what XlsxViewer shows of them: the first row of a sheet as
 * column titles, the rest as read-only cells. Two helpers read titles and cells back through the
 * grid's model, so the comparisons are on plain strings and not on painted output. Further tests
 * cover a workbook without sheets and the change from one sheet to another. The chosen sheet is
 * kept on the buffer, which is how a second viewer can find it.
 */
#include "viewer_fixture.h"
#include "widgets/artifact_panel/viewers/xlsx_viewer.h"
#include "workbook_fixture.h"

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>

namespace {

using Sheets = QList<QPair<QString, QList<QStringList>>>;

// Reads as many titles as the model has columns, so a grid without columns gives an empty list, as
// the empty-sheet case expects.
QStringList titlesOf(const QTableView *grid)
{
    QStringList titles;
    const QAbstractItemModel *model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles.append(model->headerData(c, Qt::Horizontal).toString());
    return titles;
}

QList<QStringList> rowsOf(const QTableView *grid)
{
    QList<QStringList> rows;
    const QAbstractItemModel *model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(model->data(model->index(r, c)).toString());
        rows.append(cells);
    }
    return rows;
}

} // namespace

TEST_F(ViewerTest, WorkbookSheetShowsTitlesAndRowsCutToTheHeader)
{
    struct Case
    {
        const char *name;
        QList<QStringList> rows;
        QStringList titles;
        QList<QStringList> body;
    };
    const Case cases[] = {
        { "header and rows", { { "Name", "Qty" }, { "Pens", "4" }, { "Ink", "2" } }, { "Name", "Qty" },
            { { "Pens", "4" }, { "Ink", "2" } } },
        { "header only", { { "Name", "Qty" } }, { "Name", "Qty" }, {} },
        { "empty sheet", {}, {}, {} },
        { "empty third header", { { "A", "B", "", "D" }, { "1", "2", "3", "4" } }, { "A", "B", "Column 3", "D" },
            { { "1", "2", "3", "4" } } },
        // The workbook is read as a rectangle: a row wider than the header
        // gives the header an empty, titled cell; a short row shows empty cells.
        { "wider and shorter rows", { { "A", "B" }, { "1", "2", "3" }, { "x" } }, { "A", "B", "Column 3" },
            { { "1", "2", "3" }, { "x", "", "" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = workbookOf({ { "S", c.rows } });
        ASSERT_TRUE(buffer);
        XlsxViewer viewer(buffer.get());
        // A sheet without cells still has a grid, unlike a workbook without sheets, where grid()
        // is null.
        ASSERT_TRUE(viewer.grid());
        EXPECT_EQ(titlesOf(viewer.grid()), c.titles);
        EXPECT_EQ(rowsOf(viewer.grid()), c.body);
        EXPECT_FALSE(viewer.grid()->model()->flags(viewer.grid()->model()->index(0, 0)) & Qt::ItemIsEditable);
    }
}

TEST_F(ViewerTest, WorkbookWithoutSheetsShowsTheSentenceAndNoStrip)
{
    auto buffer = workbookOf({});
    ASSERT_TRUE(buffer);
    XlsxViewer viewer(buffer.get());
    EXPECT_EQ(viewer.emptyText(), "Workbook contains no sheets.");
    EXPECT_EQ(viewer.tabs(), nullptr);
    EXPECT_EQ(viewer.grid(), nullptr);
}

TEST_F(ViewerTest, ChoosingASheetRecordsItAndBuildsAFreshGrid)
{
    auto buffer = workbookOf({ { "Q1", { { "Month" }, { "Jan" } } }, { "Q2", { { "Month" }, { "Apr" }, { "May" } } } });
    ASSERT_TRUE(buffer);
    QSignalSpy changes(buffer.get(), &Artifact::changed);
    auto *viewer = place(new XlsxViewer(buffer.get()));
    EXPECT_EQ(viewer->activeSheet(), "Q1");
    EXPECT_EQ(buffer->activeSheetName(), "Q1");
    ASSERT_EQ(viewer->tabs()->count(), 2);
    EXPECT_EQ(viewer->tabs()->tabText(1), "Q2");

    // Leaves a selection on the first Q1 grid, so that the empty selection found after coming back
    // shows the grid is a new one.
    viewer->grid()->selectRow(0);
    // The QPointer turns null when the grid is destroyed; a plain pointer could not tell and would
    // dangle.
    const QPointer<QTableView> first = viewer->grid();
    viewer->selectSheet("Q2");
    EXPECT_EQ(buffer->activeSheetName(), "Q2");
    EXPECT_EQ(rowsOf(viewer->grid()), (QList<QStringList> { { "Apr" }, { "May" } }));
    EXPECT_EQ(viewer->tabs()->currentIndex(), 1);
    viewer->selectSheet("Q1");
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(viewer->grid()->selectionModel()->selectedIndexes().isEmpty());

    // A new viewer on the same buffer starts where the last one was left.
    viewer->selectSheet("Q2");
    // The first viewer is still alive here, so both share the buffer; the new one takes Q2 from it
    // and not the first sheet.
    XlsxViewer again(buffer.get());
    EXPECT_EQ(again.activeSheet(), "Q2");
    EXPECT_EQ(again.tabs()->currentIndex(), 1);
    EXPECT_GE(changes.count(), 1);
}
