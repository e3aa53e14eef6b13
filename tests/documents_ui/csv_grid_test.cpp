/*
 * Exercises a CSV grid from its model up to mouse and key events in a shown window. The data stays
 * in the buffer; the model orders and filters it by row id, and the table shows a stretch of that
 * result which its scroll bar moves. A row can thus be counted in the buffer, in the model, or
 * among the rows on screen, and the tests convert between the three. Most tests run a list of
 * cases on a freshly opened grid, and they wait for whatever finishes on another thread or a later
 * event turn.
 */
#include "async_wait.h"
#include "manual_kit_timers.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/csv_buffer.h"
#include "signal_wait.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/modal_host.h"
#include "widgets/artifact_panel/csv/csv_grid_model.h"
#include "widgets/artifact_panel/csv/csv_grid_table.h"
#include "widgets/artifact_panel/csv/csv_grid_view.h"
#include "widgets/artifact_panel/panel_chrome.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ColumnAction = CsvGridView::ColumnAction;
using RowAction = CsvGridView::RowAction;

// Rows are tapped by the number of an action's enum value, so this works only while the menus list
// their entries in the order of the enums. A null menu fails the assertion, which leaves this
// helper but not the calling test.
void tapRow(ElegantPopupMenu *menu, int row)
{
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center());
}

// Row ids are left out, so two grids compare equal by their cells and their order alone.
QList<QStringList> cellsOf(const CsvBuffer &buffer)
{
    QList<QStringList> out;
    for (const CsvRow &row : buffer.rows())
        out.append(row.cells);
    return out;
}

class CsvGridFixture : public ::testing::Test
{
public:
    void open(const QByteArray &csv)
    {
        buffer = CsvBuffer::fromBytes(csv);
        view = std::make_unique<CsvGridView>(buffer.get());
        view->resize(900, 500);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // The row counts over everything the model shows, on screen or not. shownCell() below counts
    // from the first row on screen; the two agree only while the table is scrolled to the top.
    void select(int row, int column) { view->table()->setCurrentCell(row, column); }
    // A cell of the rows the table shows now.
    QModelIndex shownCell(int row, int column) const { return view->table()->model()->index(row, column); }
    // Counts in the buffer's order, which differs from the display once the grid is sorted or
    // filtered.
    qint64 idAt(int row) const { return buffer->rows().at(row).id; }

    // Declared before the view, so it is destroyed after the view that points to it.
    std::unique_ptr<CsvBuffer> buffer;
    std::unique_ptr<CsvGridView> view;
};

TEST(CsvGridModelTest, ColumnLettersAreBijectiveBase26)
{
    // There is no letter for zero, so 26 is AA and not BA. One and two letters cover 26 + 676 =
    // 702 columns, which makes 701 the last of them, ZZ, and 702 the first with three letters.
    const std::pair<int, const char *> cases[]
        = { { 0, "A" }, { 25, "Z" }, { 26, "AA" }, { 27, "AB" }, { 701, "ZZ" }, { 702, "AAA" } };
    for (const auto &[index, letters] : cases)
        EXPECT_EQ(CsvGridModel::columnLetter(index), QString::fromLatin1(letters)) << index;
}

TEST(CsvGridModelTest, ReadsTheBufferInPlaceAndShowsShortRowsPadded)
{
    auto buffer = CsvBuffer::fromBytes("a,b,c\n1,2,3\n4\n");
    CsvGridModel model(buffer.get());
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "4");
    // The buffer's row holds one cell, yet its third column can be read: the model answers with an
    // empty text and leaves the row as short as it is.
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "b");
    // Row numbers are positions on screen.
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 2);

    // A change made to the buffer is what the grid reads next: no copy.
    buffer->setCellById(buffer->rows().at(0).id, 1, "changed");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "changed");
}

TEST(CsvGridModelTest, SortReordersTheDisplayOnlyAndEditsFollowTheRowId)
{
    auto buffer = CsvBuffer::fromBytes("n\n10\n9\n100\n");
    CsvGridModel model(buffer.get());
    model.sort(0, Qt::AscendingOrder);
    EXPECT_TRUE(model.isSorted());
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown.append(model.data(model.index(r, 0), Qt::DisplayRole).toString());
    // Numbers are compared by value. Compared as text, 10 and 100 would come before 9.
    EXPECT_EQ(shown, QStringList({ "9", "10", "100" }));
    // The buffer keeps its order.
    EXPECT_EQ(cellsOf(*buffer), (QList<QStringList> { { "10" }, { "9" }, { "100" } }));

    // Editing the first shown row changes the buffer row it shows.
    ASSERT_TRUE(model.setData(model.index(0, 0), "nine", Qt::EditRole));
    // Display row 0 shows the 9, which is buffer row 1. The edit finds its row by id and not by
    // its place on screen.
    EXPECT_EQ(buffer->rows().at(1).cells.at(0), "nine");
    EXPECT_TRUE(buffer->isDirty());

    // Rows cannot be dragged into a new buffer order while sorted.
    model.moveRowsToDisplayOrder({ buffer->rows().at(2).id, buffer->rows().at(1).id, buffer->rows().at(0).id });
    // The call named every row, so it was the sort that made it refuse.
    EXPECT_EQ(buffer->rows().at(0).cells.at(0), "10");

    // Column -1 is Qt's way of asking for no sort, and the display falls back to the buffer's
    // order.
    model.sort(-1, Qt::AscendingOrder);
    EXPECT_FALSE(model.isSorted());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "10");
}

TEST(CsvGridModelTest, DraggedRowOrderBecomesTheBufferOrderWhenEveryRowIsNamed)
{
    auto buffer = CsvBuffer::fromBytes("h\na\nb\nc\n");
    CsvGridModel model(buffer.get());
    // The ids are taken before the move, because a row's position changes with it while its id
    // stays.
    const qint64 a = buffer->rows().at(0).id;
    const qint64 b = buffer->rows().at(1).id;
    const qint64 c = buffer->rows().at(2).id;
    model.moveRowsToDisplayOrder({ c, a }); // not every row: refused
    EXPECT_FALSE(buffer->isDirty());
    model.moveRowsToDisplayOrder({ c, a, b });
    EXPECT_EQ(cellsOf(*buffer), (QList<QStringList> { { "c" }, { "a" }, { "b" } }));
    EXPECT_TRUE(buffer->isDirty());
}

TEST_F(CsvGridFixture, ClickingACellStartsEditingAndTypingWritesTheBufferBeforeCommit)
{
    open("a,b,c\n1,2,3\n4\n");
    // visualRect() answers in the viewport's coordinates, so the click has to be sent to the
    // viewport and not to the table.
    const QRect cell = view->table()->visualRect(shownCell(1, 2));
    QTest::mouseClick(view->table()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(view->nameBoxText(), "C2");
    // The editor is asked for by its index first and otherwise searched for in the viewport, where
    // item views put their editors.
    auto *editor = qobject_cast<QLineEdit *>(view->table()->indexWidget(shownCell(1, 2)));
    if (!editor)
        editor = view->table()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "a click on a data cell opens it for typing";
    QTest::keyClicks(editor, "x");
    // Not committed yet, but the short row is padded and the buffer dirty.
    EXPECT_TRUE(buffer->isDirty());
    // Each key is written through at once. The row had one cell, so writing its third adds an
    // empty second one on the way.
    EXPECT_EQ(buffer->rows().at(1).cells, QStringList({ "4", "", "x" }));

    // Another cell made current is where the editor goes.
    select(0, 1);
    EXPECT_EQ(view->nameBoxText(), "B1");
    // Enter commits and moves down one row.
    QLineEdit *first = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(first, nullptr);
    // Makes sure that the focused line edit is the cell's editor and not some other field of the
    // window.
    ASSERT_EQ(first->parentWidget(), view->table()->viewport());
    QTest::keyClick(first, Qt::Key_Return);
    // The step to the next row is waited for, as it need not have happened when the key press
    // returns.
    EXPECT_TRUE(testsupport::waitUntil([&] { return view->nameBoxText() == "B2"; }))
        << view->nameBoxText().toStdString();
}

TEST_F(CsvGridFixture, ClickingARowNumberOpensTheRowMenuWithoutEditing)
{
    open("a,b\n1,2\n3,4\n");
    QHeaderView *rows = view->table()->verticalHeader();
    // The middle of the second row's number, in the coordinates of the header's viewport. A click
    // near the edge between two numbers could count as a resize.
    const int y = rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(rows->width() / 2, y));
    EXPECT_EQ(view->table()->viewport()->findChild<QLineEdit *>(), nullptr);
    // An empty name box means that no cell became current, so the click on the number did not move
    // the selection either.
    EXPECT_EQ(view->nameBoxText(), "");
    ASSERT_NE(view->openMenu(), nullptr);
    EXPECT_EQ(view->openMenu()->rowLabel(0), "Insert row above");
    tapRow(view->openMenu(), int(RowAction::InsertAbove));
    EXPECT_EQ(cellsOf(*buffer), (QList<QStringList> { { "1", "2" }, { "", "" }, { "3", "4" } }));
    EXPECT_EQ(view->openMenu(), nullptr);
}

TEST_F(CsvGridFixture, ClickingAColumnLetterOpensTheColumnMenu)
{
    open("a,b\n1,2\n");
    QHeaderView *header = view->table()->horizontalHeader();
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    // The height matters: this point lies in the band of letters, which opens the menu, while a
    // click in the band of names below sorts.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, CsvGridHeader::kLetterBand / 2));
    ASSERT_NE(view->openMenu(), nullptr);
    QStringList labels;
    QList<bool> enabled;
    ElegantPopupMenu *menu = view->openMenu();
    for (int i = 0; i < menu->rowCount(); ++i) {
        labels.append(menu->rowLabel(i));
        // Read row by row beside the labels, because an entry that cannot be used stays in the
        // menu and keeps its place; the enum values would no longer match otherwise.
        enabled.append(menu->isRowEnabled(i));
    }
    EXPECT_EQ(labels,
        QStringList({ "Insert column left", "Insert column right", "Move column left", "Move column right",
            "Rename column", "Copy column", "Paste column before", "Paste column after", "Delete column" }));
    // Nothing copied yet: the pastes cannot be chosen.
    EXPECT_EQ(enabled, (QList<bool> { true, true, true, true, true, true, false, false, true }));
    tapRow(view->openMenu(), int(ColumnAction::MoveLeft));
    EXPECT_EQ(buffer->headers(), QStringList({ "b", "a" }));
    EXPECT_FALSE(view->model()->isSorted()) << "a click on the letter is not a sort";
}

TEST_F(CsvGridFixture, ColumnActions)
{
    struct Case
    {
        const char *name;
        QByteArray csv;
        // Takes the fixture as an argument, since the buffer and the view it acts on are made anew
        // for each case after this list is built.
        std::function<void(CsvGridFixture &)> act;
        QStringList headers;
        QList<QStringList> rows;
    };
    // A new column is named after the new number of columns, wherever it goes. Three columns give
    // column_4 even when that name is taken, and two give column_3 although it lands in the
    // middle.
    const Case cases[] = {
        { "delete keeps the only column", "a\n1\n",
            [](CsvGridFixture &f) { f.view->runColumnAction(ColumnAction::Delete, 0); }, { "a" }, { { "1" } } },
        { "toolbar insert without a cell goes to the end, name not checked", "a,b,column_4\n1,2,3\n",
            [](CsvGridFixture &f) { f.view->insertColumnFromToolbar(); }, { "a", "b", "column_4", "column_4" },
            { { "1", "2", "3", "" } } },
        { "toolbar insert goes right of the current column", "a,b\n1,2\n",
            [](CsvGridFixture &f) {
                f.select(0, 0);
                f.view->insertColumnFromToolbar();
            },
            { "a", "column_3", "b" }, { { "1", "", "2" } } },
        { "move left on A does nothing", "a,b\n1,2\n",
            [](CsvGridFixture &f) { f.view->runColumnAction(ColumnAction::MoveLeft, 0); }, { "a", "b" },
            { { "1", "2" } } },
        { "move right on the last does nothing", "a,b\n1,2\n",
            [](CsvGridFixture &f) { f.view->runColumnAction(ColumnAction::MoveRight, 1); }, { "a", "b" },
            { { "1", "2" } } },
        { "move right moves the cells too", "a,b,c\n1,2,3\n",
            [](CsvGridFixture &f) { f.view->runColumnAction(ColumnAction::MoveRight, 0); }, { "b", "a", "c" },
            { { "2", "1", "3" } } },
        { "paste after B, copy taken before a row was added", "a,b\n1,2\n",
            [](CsvGridFixture &f) {
                // The copy holds the values of the one row there is now. The row inserted next has
                // no value in it, so its pasted cell stays empty.
                f.view->runColumnAction(ColumnAction::Copy, 1);
                f.view->insertRowFromToolbar();
                f.view->runColumnAction(ColumnAction::PasteAfter, 1);
            },
            { "a", "b", "b (copy)" }, { { "1", "2", "2" }, { "", "", "" } } },
        { "paste before without a copy does nothing", "a\n1\n",
            [](CsvGridFixture &f) { f.view->runColumnAction(ColumnAction::PasteBefore, 0); }, { "a" }, { { "1" } } },
        { "toolbar delete removes the current column", "a,b\n1,2\n",
            [](CsvGridFixture &f) {
                f.select(0, 1);
                f.view->deleteColumnFromToolbar();
            },
            { "a" }, { { "1" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.csv);
        c.act(*this);
        EXPECT_EQ(buffer->headers(), c.headers);
        EXPECT_EQ(cellsOf(*buffer), c.rows);
        // The model is asked too, because a buffer that changed without the model being told would
        // leave the grid with the wrong number of columns.
        EXPECT_EQ(view->model()->columnCount(), c.headers.size());
    }
}

TEST_F(CsvGridFixture, AColumnChangeRebuildsTheGridWithoutACurrentCell)
{
    open("a\n1\n");
    select(0, 0);
    EXPECT_EQ(view->nameBoxText(), "A1");
    view->runColumnAction(ColumnAction::Delete, 0); // refused by the buffer, still rebuilt
    // Without a current cell the toolbar's column buttons have no column to work from; an insert
    // then goes to the end, as a case above shows.
    EXPECT_EQ(view->nameBoxText(), "");
    EXPECT_FALSE(view->currentColumn().has_value());
}

TEST_F(CsvGridFixture, RenameTrimsAndIgnoresBlankOrCancel)
{
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct Case
    {
        std::optional<QString> answer;
        QString header;
    };
    // The answer is trimmed before it is judged, so spaces alone count as blank. An answer that
    // was cancelled arrives as an empty optional and leaves the name as well.
    const Case cases[] = { { QString("  City  "), "City" }, { QString("   "), "a" }, { std::nullopt, "a" } };
    for (const Case &c : cases) {
        open("a,b\n1,2\n");
        QString asked;
        // This coroutine returns without suspending, so the whole rename is done when
        // renameColumnFromToolbar() returns and the checks need no waiting.
        view->setRenamePrompt([&](QWidget *, QString current) -> QCoro::Task<std::optional<QString>> {
            asked = current;
            co_return c.answer;
        });
        select(0, 0);
        view->renameColumnFromToolbar();
        EXPECT_EQ(asked, "a");
        EXPECT_EQ(buffer->headers().at(0), c.header);
        // A rename that was ignored must not mark the document as changed.
        EXPECT_EQ(buffer->isDirty(), c.header != "a");
    }
}

// The rename asks in the window's own modal, with no nested event loop:
// Enter renames, Escape leaves the name as it was.
TEST_F(CsvGridFixture, RenameAsksInAModalOfTheWindow)
{
    struct Case
    {
        const char *name;
        std::function<void(QLineEdit *)> answer;
        QString header;
    };
    const Case cases[] = {
        { "typed and Enter",
            [](QLineEdit *line) {
                line->selectAll();
                QTest::keyClicks(line, "Town");
                QTest::keyClick(line, Qt::Key_Return);
            },
            "Town" },
        { "Escape", [](QLineEdit *line) { QTest::keyClick(line, Qt::Key_Escape); }, "a" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open("a,b\n1,2\n");
        // There is one host for the whole process, so each case points it at its own view. It is
        // reset at the end of the case, before the next open() replaces that view.
        ModalHost::instance().setWindow(view.get());
        select(0, 0);
        view->renameColumnFromToolbar();
        ElegantTextField *field = view->findChild<ElegantTextField *>(QStringLiteral("dialogField"));
        ASSERT_NE(field, nullptr);
        // The field starts with the current name. The first case therefore selects everything
        // before typing, or "Town" would be added to it.
        EXPECT_EQ(field->text(), "a");
        c.answer(field->lineEdit());
        ASSERT_TRUE(testsupport::waitUntil([&] { return ModalHost::instance().openModals().isEmpty(); }));
        // The answer reaches the grid on the turn after the modal closes.
        EXPECT_TRUE(testsupport::waitUntil([&] { return buffer->headers().at(0) == c.header; }));
        EXPECT_EQ(buffer->headers().at(0), c.header);
        ModalHost::instance().resetForTesting();
    }
}

TEST_F(CsvGridFixture, RowActions)
{
    struct Case
    {
        const char *name;
        std::function<void(CsvGridFixture &)> act;
        QList<QStringList> rows;
    };
    // Insert and duplicate differ when no row is current: an insert appends, as it needs no
    // source, while a duplicate has nothing to copy and does nothing.
    const Case cases[] = {
        { "insert below without a current row appends", [](CsvGridFixture &f) { f.view->insertRowFromToolbar(); },
            { { "1", "2" }, { "3", "4" }, { "", "" } } },
        { "insert below the current row",
            [](CsvGridFixture &f) {
                f.select(0, 0);
                f.view->insertRowFromToolbar();
            },
            { { "1", "2" }, { "", "" }, { "3", "4" } } },
        { "duplicate goes right below",
            [](CsvGridFixture &f) {
                f.select(0, 1);
                f.view->duplicateCurrentRow();
            },
            { { "1", "2" }, { "1", "2" }, { "3", "4" } } },
        { "duplicate without a current row does nothing", [](CsvGridFixture &f) { f.view->duplicateCurrentRow(); },
            { { "1", "2" }, { "3", "4" } } },
        { "paste row below after a column was inserted pads it",
            [](CsvGridFixture &f) {
                // The copied row has two cells and the grid has three columns by the time it is
                // pasted. The missing cell is filled with an empty one, giving 1, 2 and blank.
                f.view->runRowAction(RowAction::Copy, f.idAt(0));
                f.view->runColumnAction(ColumnAction::InsertRight, 1);
                f.view->runRowAction(RowAction::PasteBelow, f.idAt(1));
            },
            { { "1", "2", "" }, { "3", "4", "" }, { "1", "2", "" } } },
        { "paste above without a copy does nothing",
            [](CsvGridFixture &f) { f.view->runRowAction(RowAction::PasteAbove, f.idAt(1)); },
            { { "1", "2" }, { "3", "4" } } },
        { "delete selected rows with no current cell does nothing",
            [](CsvGridFixture &f) { f.view->deleteSelectedRows(); }, { { "1", "2" }, { "3", "4" } } },
        { "an unknown row id does nothing",
            [](CsvGridFixture &f) {
                // A menu can outlast its row, so each action has to look the id up before it
                // touches the buffer.
                f.view->runRowAction(RowAction::InsertAbove, 9999);
                f.view->runRowAction(RowAction::Duplicate, 9999);
                f.view->runRowAction(RowAction::Delete, 9999);
            },
            { { "1", "2" }, { "3", "4" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open("a,b\n1,2\n3,4\n");
        c.act(*this);
        EXPECT_EQ(cellsOf(*buffer), c.rows);
        // The model must have followed the buffer; the table would otherwise show rows that are
        // gone or miss new ones.
        EXPECT_EQ(view->model()->rowCount(), c.rows.size());
    }
}

TEST_F(CsvGridFixture, DeleteRowsTakesTheRangeOnlyWhenTheRowIsInIt)
{
    struct Case
    {
        const char *name;
        int rightClicked;
        QList<QStringList> left;
    };
    // The range covers rows 1 to 3. A menu opened on row 2 deletes all three and leaves 0 and 4.
    // Opened on row 4, outside the range, it deletes that row alone.
    const Case cases[] = {
        { "inside the range", 2, { { "0" }, { "4" } } },
        { "outside the range", 4, { { "0" }, { "1" }, { "2" }, { "3" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open("h\n0\n1\n2\n3\n4\n");
        select(1, 0);
        // The anchor stays on row 1 while Shift and Down move the other end, once to row 2 and
        // then to row 3.
        QTest::keyClick(view->table(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view->table(), Qt::Key_Down, Qt::ShiftModifier);
        tapRow(view->showRowMenu(idAt(c.rightClicked), QPoint(10, 10)), int(RowAction::Delete));
        EXPECT_EQ(cellsOf(*buffer), c.left);
    }
}

TEST_F(CsvGridFixture, OneMenuAtATimeAndARebuildClosesIt)
{
    open("a,b\n1,2\n");
    // Held in a QPointer because opening the next menu may delete this one. The check below
    // accepts a menu that is gone as well as one that is hidden.
    QPointer<ElegantPopupMenu> first = view->showColumnMenu(0, QPoint(20, 20));
    QPointer<ElegantPopupMenu> second = view->showRowMenu(idAt(0), QPoint(20, 20));
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_EQ(view->openMenu(), second.data());
    // Inserting a column rebuilds the grid. A menu kept open over it would act on columns that
    // have since moved.
    view->insertColumnFromToolbar();
    EXPECT_EQ(view->openMenu(), nullptr);
}

TEST(CsvGridFactoryTest, BuildsAGridOnlyForACsvBuffer)
{
    OpenArtifact csv;
    // The pointer is released from its unique owner and handed to the shared one, so the buffer
    // has one line of ownership from here on.
    csv.artifact = std::shared_ptr<Artifact>(CsvBuffer::fromBytes("a\n1\n").release());
    // The parent owns the grid and is declared after the artifact, so the grid is destroyed before
    // the buffer it points to.
    QWidget parent;
    QWidget *editor = createCsvEditor(csv, &parent);
    ASSERT_NE(qobject_cast<CsvGridView *>(editor), nullptr);
    EXPECT_EQ(static_cast<CsvGridView *>(editor)->buffer(), csv.artifact.get());

    // An entry without an artifact gives no editor, so a caller has to be ready for null.
    OpenArtifact none;
    EXPECT_EQ(createCsvEditor(none, &parent), nullptr);
}

} // namespace

namespace {

// Reads through the model, so the result has the rows in display order, after sorting and
// filtering.
QStringList shownColumn(const CsvGridModel &model, int column)
{
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown.append(model.data(model.index(r, column), Qt::DisplayRole).toString());
    return shown;
}

} // namespace

TEST(CsvGridFilterTest, FiltersNarrowTheDisplayOnly)
{
    const QByteArray csv = "name,city,votes\nAda,Leeds,12\nbob,York,7\nCleo,leeds,30\nDan,,5\n";
    // A filter matches a part of the cell in any case. "3" in the votes finds 30 but not 12, and
    // together with "leeds" leaves Cleo. "e" in the city finds Leeds and leeds but neither York
    // nor the empty cell. Column 9 does not exist, so its filter hides nothing.
    const struct
    {
        const char *name;
        QList<std::pair<int, QString>> filters;
        std::optional<int> sortColumn;
        QStringList names;
    } cases[] = {
        { "no filter", {}, std::nullopt, { "Ada", "bob", "Cleo", "Dan" } },
        { "any case", { { 1, "LEEDS" } }, std::nullopt, { "Ada", "Cleo" } },
        { "part of a cell", { { 0, "o" } }, std::nullopt, { "bob", "Cleo" } },
        { "every filter must hold", { { 1, "leeds" }, { 2, "3" } }, std::nullopt, { "Cleo" } },
        { "with a sort", { { 1, "eeds" } }, 2, { "Ada", "Cleo" } },
        { "an empty cell matches nothing but no filter", { { 1, "e" } }, std::nullopt, { "Ada", "Cleo" } },
        { "nothing matches", { { 0, "zed" } }, std::nullopt, {} },
        { "a column past the headers is ignored", { { 9, "x" } }, std::nullopt, { "Ada", "bob", "Cleo", "Dan" } },
    };
    // Both ways of filtering must give the same rows, so each case runs once on this thread and
    // once in the background.
    for (const bool background : { false, true })
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", in the background" : ""));
            auto buffer = CsvBuffer::fromBytes(csv);
            CsvGridModel model(buffer.get());
            // Sorted before any filter is set, so the filter has to keep an order that is already
            // there. By votes, 12 comes before 30.
            if (c.sortColumn)
                model.sort(*c.sortColumn, Qt::AscendingOrder);
            for (const auto &[column, text] : c.filters) {
                // With two filters in the background the second may be set while the first is
                // still running, and the result must hold both.
                if (background)
                    model.setColumnFilterInBackground(column, text);
                else
                    model.setColumnFilter(column, text);
            }
            // A background run delivers its rows through the event loop. Read earlier, the model
            // would still show the rows from before.
            if (background)
                ASSERT_TRUE(testsupport::waitUntil([&] { return !model.isFilterRunning(); }));
            EXPECT_EQ(shownColumn(model, 0), c.names);
            // Row numbers count what is shown; the buffer keeps every row as it was.
            EXPECT_EQ(model.rowCount(), c.names.size());
            EXPECT_EQ(buffer->rowCount(), 4);
            EXPECT_FALSE(buffer->isDirty());
        }
}

TEST(CsvGridFilterTest, EditsInsertsAndDeletesStayOnTheRowsTheyName)
{
    auto buffer = CsvBuffer::fromBytes("name,city\nAda,Leeds\nBob,York\nCleo,Leeds\n");
    CsvGridModel model(buffer.get());
    // Taken while the rows are where the text put them; the steps below insert and delete rows
    // around them.
    const qint64 bob = buffer->rows().at(1).id;
    const qint64 cleo = buffer->rows().at(2).id;
    model.setColumnFilter(1, "leeds");
    ASSERT_EQ(shownColumn(model, 0), QStringList({ "Ada", "Cleo" }));
    EXPECT_TRUE(model.isFiltered());

    // The second shown row is Cleo, the buffer's third.
    ASSERT_TRUE(model.setData(model.index(1, 1), "Hull", Qt::EditRole));
    // Bob is hidden, so display row 1 stands for buffer row 2. A write by display position would
    // have changed Bob's city.
    EXPECT_EQ(buffer->rows().at(2).cells.at(1), "Hull");
    // An edited row stays until the filter changes.
    EXPECT_EQ(shownColumn(model, 0), QStringList({ "Ada", "Cleo" }));

    // A row inserted while filtered is shown where it was put.
    model.insertRowAt(1, 1, { "Eve", "" });
    // Eve's empty city does not match the filter, but an insert does not run the filter again. A
    // row just added would otherwise vanish before it could be filled in.
    EXPECT_EQ(shownColumn(model, 0), QStringList({ "Ada", "Eve", "Cleo" }));
    EXPECT_EQ(buffer->rows().at(1).cells.at(0), "Eve");

    // A hidden row is not deleted, a shown one is.
    model.removeRowsById({ bob, cleo });
    // Both ids were passed, but Bob is hidden by the filter. Rows that cannot be seen are
    // protected from a delete that names them.
    EXPECT_NE(buffer->indexOfRowId(bob), -1);
    EXPECT_EQ(buffer->indexOfRowId(cleo), -1);

    // No dragging a partial order into the buffer while filtered.
    const QList<qint64> all { buffer->rows().at(2).id, buffer->rows().at(1).id, buffer->rows().at(0).id };
    // Three rows are left and the list names each of them, so the refusal comes from the filter
    // and not from an incomplete list.
    const QList<QStringList> before = cellsOf(*buffer);
    model.moveRowsToDisplayOrder(all);
    EXPECT_EQ(cellsOf(*buffer), before);

    model.setColumnFilter(1, QString());
    EXPECT_FALSE(model.isFiltered());
    // Eve is back in her buffer position between Ada and Bob, and Bob, hidden until now, still has
    // his row.
    EXPECT_EQ(shownColumn(model, 0), QStringList({ "Ada", "Eve", "Bob" }));

    // A column change starts the grid without filters.
    model.setColumnFilter(0, "a");
    model.rebuild();
    EXPECT_FALSE(model.isFiltered());
    // All three rows are shown again, although the filter on the first column would have hidden
    // those without an "a".
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(CsvGridFilterTest, OfOverlappingBackgroundFiltersTheNewestWins)
{
    const QByteArray csv = "name,city\nAda,Leeds\nBob,York\nCleo,Leeds\nDan,Hull\n";
    // The first run looks for "leeds", which fits Ada and Cleo. What happens meanwhile either
    // replaces its question, so its rows must be dropped, or takes Ada away, so that its rows
    // would name one that no longer exists. The sort keeps the "leeds" filter and shows Cleo
    // before Ada.
    const struct
    {
        const char *name;
        // After the first run started, before any finished.
        std::function<void(CsvGridModel &, CsvBuffer &)> meanwhile;
        QStringList names;
        // The number of filterApplied signals until no run is left. A run that was overtaken sends
        // none, and neither does the sort, which filters directly.
        int applied;
    } cases[] = {
        { "a newer filter", [](CsvGridModel &m, CsvBuffer &) { m.setColumnFilterInBackground(1, "york"); }, { "Bob" },
            1 },
        { "the filter typed back to nothing",
            [](CsvGridModel &m, CsvBuffer &) { m.setColumnFilterInBackground(1, QString()); },
            { "Ada", "Bob", "Cleo", "Dan" }, 1 },
        { "a sort, which filters there and then", [](CsvGridModel &m, CsvBuffer &) { m.sort(0, Qt::DescendingOrder); },
            { "Cleo", "Ada" }, 0 },
        { "a shown row deleted: the run is made again without it",
            [](CsvGridModel &m, CsvBuffer &b) { m.removeRowsById({ b.rowIdAt(0) }); }, { "Cleo" }, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = CsvBuffer::fromBytes(csv);
        CsvGridModel model(buffer.get());
        QSignalSpy applied(&model, &CsvGridModel::filterApplied);
        model.setColumnFilterInBackground(1, "leeds");
        // Nothing is matched on this thread: the grid is as it was.
        EXPECT_TRUE(model.isFilterRunning());
        // All four rows are still shown, Bob and Dan among them, although the filter that hides
        // them has been set.
        EXPECT_EQ(model.rowCount(), 4);
        c.meanwhile(model, *buffer);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model.isFilterRunning(); }));
        EXPECT_EQ(shownColumn(model, 0), c.names);
        EXPECT_EQ(applied.count(), c.applied) << "an outdated run applied too";
    }
}

// The view's timers fire by hand; they outlive the view.
struct ManualTimersFirst
{
    ManualKitTimers timers;
};

// The order of the bases matters. The first is built before the second and destroyed after it, so
// the timers are in place when the view is made and still there when it goes.
class CsvGridTypedFilterFixture : public ManualTimersFirst, public CsvGridFixture
{
};

TEST_F(CsvGridTypedFilterFixture, TheFilterFieldFiltersWhenTheKeysPauseAndKeepsTheColumns)
{
    open("name,city\nAda,Leeds\nBob,York\nCleo,Leeds\n");
    QHeaderView *header = view->table()->horizontalHeader();
    // A width that is unlikely to be a default, so a grid rebuilt by the filter would show up as a
    // lost width.
    header->resizeSection(0, 230);
    view->table()->sortByColumn(0, Qt::DescendingOrder);
    QLineEdit *field = view->openFilterEditor(1);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    QSignalSpy applied(view->model(), &CsvGridModel::filterApplied);
    QTest::keyClicks(field, "le");
    // The clock stops one millisecond short of the pause, and the next key sets it back. Of the
    // two waits together nearly twice the pause has passed, yet nothing has run.
    timers.advance(CsvGridView::kFilterPause - std::chrono::milliseconds(1));
    QTest::keyClicks(field, "e");
    timers.advance(CsvGridView::kFilterPause - std::chrono::milliseconds(1));
    // Each key starts the pause again: nothing was asked for yet.
    EXPECT_FALSE(view->model()->isFilterRunning());
    EXPECT_EQ(view->model()->rowCount(), 3);
    timers.advance(std::chrono::milliseconds(1));
    // The model knows the new filter as soon as the timer fires, but its rows come later from the
    // background run. That is why the signal is waited for before the rows are read.
    EXPECT_EQ(view->model()->columnFilter(1), "lee");
    ASSERT_TRUE(testsupport::nextSignal(applied));
    EXPECT_EQ(applied.count(), 1);
    // "lee" leaves Ada and Cleo, and the descending sort set earlier still puts Cleo first.
    EXPECT_EQ(shownColumn(*view->model(), 0), QStringList({ "Cleo", "Ada" }));
    EXPECT_EQ(header->sectionSize(0), 230);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(view->filterEditor(), field) << "the field stays open while typing";
    // Rows cannot be dragged while a filter hides some.
    EXPECT_FALSE(view->table()->verticalHeader()->sectionsMovable());
    // Clicking the band opens the field over that column.
    QTest::keyClick(field, Qt::Key_Return);
    // The key only starts the closing of the field. The events have to run before the view reports
    // that it has none.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->filterEditor(), nullptr);
    auto *grid = static_cast<CsvGridHeader *>(header);
    // The filter band belongs to the header and is not a widget of its own, so the header is asked
    // for the rectangle and gets the click itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, grid->filterRect(1).center());
    ASSERT_TRUE(view->filterEditor());
    EXPECT_EQ(view->filterEditor()->text(), "lee");
    // The hand-driven clock is not advanced after this, so the change that follows can come only
    // from the Enter key.
    view->filterEditor()->clear();
    // Enter asks at once, without the pause.
    QTest::keyClick(view->filterEditor(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::nextSignal(applied));
    EXPECT_EQ(view->model()->rowCount(), 3);
    // The filter is gone already, so removing the sort takes away the last thing that kept the
    // rows from being dragged.
    view->table()->sortByColumn(-1, Qt::AscendingOrder);
    EXPECT_TRUE(view->table()->verticalHeader()->sectionsMovable());
}

namespace {

// What a row header measures for the same rows when nothing is kept.
QSize freshRowHeaderHint(const QHeaderView *shown)
{
    // A new header has measured nothing yet. With the font and the model of the shown one, its
    // hint is what the shown one must also give once it drops outdated sizes.
    CsvRowHeader fresh;
    fresh.setFont(shown->font());
    fresh.setModel(shown->model());
    return fresh.sizeHint();
}

} // namespace

TEST_F(CsvGridFixture, TheRowNumbersAreMeasuredAgainWhenTheirLabelsOrFontChange)
{
    struct Case
    {
        const char *name;
        std::function<void(CsvGridFixture &)> act;
    };
    // Each case makes the labels wider in a different way: a longer number, a larger font, and
    // longer texts under an unchanged row count. The last would slip past a header that measures
    // again only when the number of rows changes.
    const Case cases[] = {
        { "a tenth row from the toolbar's button gains a digit",
            [](CsvGridFixture &f) {
                // The button is found by its accessible name and clicked, so the row arrives by
                // the same path as for a user. No row is current, so it is appended as number 10.
                PanelIconButton *insert = nullptr;
                for (PanelIconButton *button : f.view->findChildren<PanelIconButton *>())
                    if (button->accessibleName() == QStringLiteral("Insert row below"))
                        insert = button;
                ASSERT_NE(insert, nullptr);
                QTest::mouseClick(insert, Qt::LeftButton);
            } },
        { "a larger font",
            [](CsvGridFixture &f) {
                QHeaderView *rows = f.view->table()->verticalHeader();
                QFont larger = rows->font();
                larger.setPixelSize(30);
                rows->setFont(larger);
            } },
        { "a model of as many rows with longer labels",
            [](CsvGridFixture &f) {
                // The view becomes the model's parent and deletes it. The header's earlier model
                // belongs to the table and is left alone.
                auto *numbers = new QStandardItemModel(9, 1, f.view.get());
                for (int row = 0; row < 9; ++row)
                    numbers->setVerticalHeaderItem(row, new QStandardItem(QStringLiteral("row number %1").arg(row)));
                f.view->table()->verticalHeader()->setModel(numbers);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open("n\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
        QHeaderView *rows = view->table()->verticalHeader();
        // Asking for the hint now makes the header measure its labels before the change. Without
        // it, the second hint would be a first measurement and prove nothing about outdated sizes.
        const QSize before = rows->sizeHint();
        EXPECT_EQ(before, freshRowHeaderHint(rows));
        c.act(*this);
        const QSize after = rows->sizeHint();
        EXPECT_EQ(after, freshRowHeaderHint(rows));
        // Guards the case itself: if the change did not widen the labels, an outdated size would
        // pass the comparison above.
        EXPECT_GT(after.width(), before.width());
    }
}

namespace {

// The cells as the style draws them when it draws their text itself.
class StyleDrawnCells : public CsvCellDelegate
{
public:
    using CsvCellDelegate::CsvCellDelegate;
    // What QStyledItemDelegate::paint does with the grid's options.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The option is const and shared with the caller, so a copy is filled in.
        QStyleOptionViewItem cell = option;
        // Puts the index's text and colours into the option. The style draws from the option alone
        // and would otherwise draw an empty cell.
        initStyleOption(&cell, index);
        cell.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    }
};

} // namespace

// The grid draws a one-line cell's text itself: it must land on the same
// pixels as the style's, cut or not, selected or not.
// Counts what a header asks its style to measure.
class SectionMeasuringStyle : public QProxyStyle
{
public:
    // Everything is passed on to the real style, so a header under this one gets its usual sizes
    // while the calls for header sections are counted.
    QSize sizeFromContents(
        ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override
    {
        if (type == CT_HeaderSection)
            ++measured;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    // Mutable because the style asks for sizes through a const function.
    mutable int measured = 0;
};

TEST_F(CsvGridFixture, TheColumnHeaderIsAsTallAsItsBandsWithoutMeasuringItsNames)
{
    open("a name long enough to be measured,b\n1,2\n");
    // The height is made of three fixed bands, for the letter, the name and the filter, so the
    // names can have no influence on it.
    const int bands = CsvGridHeader::kLetterBand + CsvGridHeader::kTitleBand + CsvGridHeader::kFilterBand;
    EXPECT_EQ(view->table()->horizontalHeader()->height(), bands);
    // Declared before the header, which does not take ownership of a style set on it and uses it
    // until it is destroyed.
    SectionMeasuringStyle style;
    CsvGridHeader header;
    header.setStyle(&style);
    header.setModel(view->table()->model());
    EXPECT_EQ(header.sizeHint().height(), bands);
    EXPECT_EQ(style.measured, 0);
}

// A row number is measured once until the font, the style or the model
// changes: rows shown again with a few new labels (a scroll, a row more)
// measure only those, and the hint is always a fresh header's.
TEST_F(CsvGridFixture, ARowNumberIsMeasuredOnceUntilTheFontOrTheModelChanges)
{
    // Gives each row the number it would have if the first row were number first, so calling it
    // again with 2 looks like a scroll by one row.
    const auto numbered = [](QStandardItemModel &numbers, int first) {
        for (int row = 0; row < numbers.rowCount(); ++row)
            numbers.setVerticalHeaderItem(row, new QStandardItem(QString::number(first + row)));
    };
    struct Case
    {
        const char *name;
        std::function<void(QStandardItemModel &, CsvRowHeader &)> act;
        // The labels measured for the hint after it.
        int measured;
    };
    const Case cases[] = {
        // Twenty rows: the first and last eight labels, 2-9 and 14-21 now.
        { "the rows shown one further on, as a scroll shows them",
            [&numbered](QStandardItemModel &numbers, CsvRowHeader &) { numbered(numbers, 2); }, 2 },
        { "a row more at the end",
            [](QStandardItemModel &numbers, CsvRowHeader &) {
                numbers.appendRow(new QStandardItem());
                numbers.setVerticalHeaderItem(20, new QStandardItem(QStringLiteral("21")));
            },
            1 },
        { "a larger font",
            [](QStandardItemModel &, CsvRowHeader &rows) {
                QFont larger = rows.font();
                larger.setPixelSize(30);
                rows.setFont(larger);
            },
            16 },
        { "another model of the same labels",
            [&numbered](QStandardItemModel &numbers, CsvRowHeader &rows) {
                auto *again = new QStandardItemModel(numbers.rowCount(), 1, &rows);
                numbered(*again, 1);
                rows.setModel(again);
            },
            16 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The model and the style are declared before the header, so both outlive it.
        QStandardItemModel numbers(20, 1);
        numbered(numbers, 1);
        SectionMeasuringStyle style;
        CsvRowHeader rows;
        rows.setStyle(&style);
        rows.setModel(&numbers);
        EXPECT_EQ(rows.sizeHint(), freshRowHeaderHint(&rows));
        // Twenty rows give the labels 1 to 8 and 13 to 20, sixteen in all. Shown one row further
        // on, only 9 and 21 are new. With a row added at the end, the last eight are 14 to 21 and
        // only 21 is new.
        EXPECT_EQ(style.measured, 16);
        // Set back so that the next count holds only what the change made necessary. The fresh
        // headers used for comparison have a style of their own and add nothing to it.
        style.measured = 0;
        c.act(numbers, rows);
        EXPECT_EQ(rows.sizeHint(), freshRowHeaderHint(&rows));
        EXPECT_EQ(style.measured, c.measured);
    }
}

// The toolbar, left to right: the name box, a divider, the three row
// buttons, a divider, the five column buttons and the hint; each button is
// the panel's icon button with its label as its tooltip, and a click on it
// acts.
TEST_F(CsvGridFixture, TheToolbarHoldsThePanelsButtonsAndDividersInOrder)
{
    open("name,city\nAda,Lisbon\nGrace,Oslo\n");
    auto *bar = view->findChild<QWidget *>(QStringLiteral("csvGridToolbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 40);
    QList<QWidget *> controls;
    // Direct children only, as a search through all levels would also return widgets inside the
    // buttons or labels.
    for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            controls.append(child);
    }
    // Children come in the order they were added, which need not be the order on screen. Sorting
    // by x gives what a user sees.
    std::sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    const QStringList expected { "name box", "divider", "Insert row below", "Duplicate row", "Delete selected row(s)",
        "divider", "Insert column", "Rename column", "Move column left", "Move column right", "Delete column", "hint" };
    QStringList seen;
    for (QWidget *control : controls) {
        // Each control is turned into a word so that the whole bar can be compared in one list.
        // Anything unexpected adds its class name, and the failure then shows what stands where.
        if (control->objectName() == QStringLiteral("csvNameBox"))
            seen.append(QStringLiteral("name box"));
        else if (dynamic_cast<PanelChromeDivider *>(control))
            seen.append(QStringLiteral("divider"));
        else if (auto *button = qobject_cast<PanelIconButton *>(control)) {
            EXPECT_EQ(button->size(), QSize(32, 32)) << qPrintable(button->toolTip());
            EXPECT_TRUE(button->hasAction()) << qPrintable(button->toolTip());
            seen.append(button->toolTip());
        } else if (auto *label = qobject_cast<QLabel *>(control);
                   label && label->text().startsWith(QStringLiteral("Click a column letter")))
            seen.append(QStringLiteral("hint"));
        else
            seen.append(QString::fromLatin1(control->metaObject()->className()));
    }
    EXPECT_EQ(seen, expected);
    // Tab goes through the buttons left to right, then into the grid.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Places 0 and 1 are the name box and a divider, so place 2 is the first button.
    controls.at(2)->setFocus(Qt::TabFocusReason);
    QStringList tabbed;
    // Three row buttons and five column buttons make eight stops. The tooltip is noted before the
    // key is pressed, so the last Tab leaves the bar.
    for (int i = 0; i < 8; ++i) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        tabbed.append(focused->toolTip());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // Places 2 to 4 and 6 to 10 of the bar: the buttons without the divider between them, which
    // Tab must pass over.
    EXPECT_EQ(tabbed, expected.mid(2, 3) + expected.mid(6, 5));
    // The grid, or the editor its current cell opens on taking the focus.
    QWidget *inGrid = QApplication::focusWidget();
    EXPECT_TRUE(inGrid == view->table() || view->table()->isAncestorOf(inGrid));

    // The hint is one line: whole where the bar has room, cut with an
    // ellipsis where it has not.
    auto *hint = dynamic_cast<CsvToolbarLabel *>(bar->findChild<QLabel *>(QStringLiteral("csvGridHint")));
    ASSERT_NE(hint, nullptr);
    const QString whole = QStringLiteral("Click a column letter or right-click a row for actions");
    for (const auto &[width, cut] : { std::pair { 1200, false }, std::pair { 480, true } }) {
        view->resize(width, 500);
        // A resize lays the bar out through posted events. Without them the label would still have
        // its old width.
        QApplication::sendPostedEvents();
        SCOPED_TRACE(width);
        // The label keeps its full text at both widths and cuts only what it draws. Setting the
        // cut text instead would lose the rest when the bar grows again.
        EXPECT_EQ(hint->text(), whole);
        if (cut) {
            // U+2026 is the ellipsis, a single character, so taking one off leaves the part of the
            // hint that was kept.
            EXPECT_TRUE(hint->shownText().endsWith(QChar(0x2026))) << qPrintable(hint->shownText());
            EXPECT_TRUE(whole.startsWith(hint->shownText().chopped(1)));
            EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->shownText()), hint->contentsRect().width());
        } else {
            EXPECT_EQ(hint->shownText(), whole);
        }
    }
    view->resize(900, 500);
    QApplication::sendPostedEvents();

    // "Duplicate row" on the current row, clicked through the window.
    select(0, 0);
    PanelIconButton *duplicate = nullptr;
    for (PanelIconButton *button : bar->findChildren<PanelIconButton *>())
        if (button->toolTip() == QStringLiteral("Duplicate row"))
            duplicate = button;
    ASSERT_NE(duplicate, nullptr);
    // The first row was made current before this click; without a current row the button would
    // change nothing.
    QTest::mouseClick(duplicate, Qt::LeftButton, {}, duplicate->rect().center());
    ASSERT_EQ(buffer->rowCount(), 3);
    EXPECT_EQ(buffer->rows().at(1).cells, QStringList({ "Ada", "Lisbon" }));
}

// A grid shown while the theme switches draws as a grid opened in the new
// theme: the toolbar, the name box, the hint and the table's colours all
// follow, each way.
TEST(CsvGridThemeTest, AGridSwitchedDrawsAsAGridOpenedInThatTheme)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    // A switch of theme and a resize both reach the widgets as events. They are worked off before
    // the picture is taken, or it could show a state between the two themes.
    const auto picture = [](CsvGridView &grid) {
        QApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return grid.grab().toImage();
    };
    // Shown with a current cell, its editor closed: the name box names it.
    const auto open = [](CsvBuffer *buffer) {
        auto grid = std::make_unique<CsvGridView>(buffer);
        grid->resize(700, 320);
        grid->show();
        // A failed assertion can only return from a function without a result, so failure is
        // handed back as null and checked by the caller.
        if (!QTest::qWaitForWindowExposed(grid.get()))
            return std::unique_ptr<CsvGridView>();
        grid->table()->setCurrentCell(1, 1);
        // Making a cell current opens its editor, which would cover the cell in the picture.
        // Escape closes it without changing the text.
        if (QLineEdit *editor = grid->table()->viewport()->findChild<QLineEdit *>())
            QTest::keyClick(editor, Qt::Key_Escape);
        // The closed editor waits for its deferred deletion, which processEvents() does not carry
        // out at this level. Sending that event by name removes the widget before it is searched
        // for or drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return grid;
    };
    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes("name,city\nAda,Lisbon\nGrace,Oslo\nLin,Quito\n");
    // Each direction is tried, as a colour read once and kept may go unnoticed when only one of
    // them is.
    for (const bool startDark : { false, true }) {
        SCOPED_TRACE(startDark ? "dark to light" : "light to dark");
        controller.apply(startDark);
        const std::unique_ptr<CsvGridView> switched = open(buffer.get());
        ASSERT_NE(switched, nullptr);
        ASSERT_EQ(switched->nameBoxText(), QStringLiteral("B2"));
        ASSERT_EQ(switched->table()->viewport()->findChild<QLineEdit *>(), nullptr);
        const QImage before = picture(*switched);
        controller.apply(!startDark);
        const QImage after = picture(*switched);
        // If the pictures were equal the switch would have changed nothing, and the comparison
        // with the fresh grid would mean little.
        EXPECT_NE(after, before);
        // Made after the switch on the same buffer and the same cell, so any difference in its
        // picture comes from something that did not follow the theme.
        const std::unique_ptr<CsvGridView> fresh = open(buffer.get());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(after, picture(*fresh));
    }
    // The loop ends in the light theme or the dark one depending on its last case; this sets light
    // in either case for the tests that run after.
    controller.apply(false);
}

// The table is made in the cells' font, which the view takes only while
// its table and headers are made: the toolbar keeps the application's
// font, and its labels keep their places as the name box's text changes.
TEST_F(CsvGridFixture, TheToolbarKeepsTheApplicationsFontAndItsLabelsTheirPlaces)
{
    open("name,city\nAda,Lisbon\nGrace,Oslo\n");
    // Qt sets this attribute on a widget with a font of its own. Left set, the table's font would
    // pass down to the toolbar.
    EXPECT_FALSE(view->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(view->font(), QApplication::font());
    const auto *bar = view->findChild<QWidget *>(QStringLiteral("csvGridToolbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(view->table()->horizontalHeader()->font(), view->table()->font());
    // The table's light weight is what would show in the hint below if the font had leaked out of
    // the table.
    EXPECT_EQ(view->table()->font().weight(), QFont::Light);

    const auto *nameBox = bar->findChild<QLabel *>(QStringLiteral("csvNameBox"));
    QLabel *hint = nullptr;
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("Click a column letter")))
            hint = label;
    }
    ASSERT_NE(nameBox, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->font().weight(), QApplication::font().weight());
    const QList<PanelIconButton *> buttons = bar->findChildren<PanelIconButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    // Run before and after the name box changes from empty to "B2", so a layout that follows the
    // length of its text would be caught.
    const auto expectPlaces = [&] {
        EXPECT_EQ(nameBox->geometry(), QRect(8, 8, 60, 24));
        const QRect lastButton = buttons.last()->geometry();
        // QRect::right() is the last pixel inside, so the hint begins one further on. It ends 12
        // pixels before the right edge of the bar, and its width is what remains between the two.
        EXPECT_EQ(hint->geometry(), QRect(lastButton.right() + 1, 0, bar->width() - 12 - lastButton.right() - 1, 40));
        EXPECT_EQ(bar->sizeHint().height(), 32);
    };
    expectPlaces();
    const QRect cell = view->table()->visualRect(shownCell(1, 1));
    QTest::mouseClick(view->table()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(nameBox->text(), QStringLiteral("B2"));
    QApplication::sendPostedEvents();
    expectPlaces();
}

TEST_F(CsvGridFixture, ACellsTextIsDrawnWhereAndAsTheStyleDrawsIt)
{
    // The texts differ in what makes drawing hard: cut at the column's end, empty, leading spaces,
    // a tab, characters beyond ASCII, and a line break inside quotes. The second column has the
    // same short text in each row.
    const char *const texts[] = {
        "Lisbon",
        "A note that runs well past the width of its column and is cut at its end",
        "",
        "   three spaces before",
        "tab\tinside",
        "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85",
        "\xe2\x9c\x93 done \xe2\xa7\x89",
        "\"two\nlines\"",
        "W",
    };
    QByteArray csv = "text,more\n";
    for (const char *text : texts)
        csv += QByteArray(text) + ",12.50\n";
    open(csv);
    QTableView *table = view->table();
    // With no current cell there is no open editor, which would hide the cell beneath it in both
    // pictures.
    table->setCurrentIndex(QModelIndex());
    // The grid's selected text has the colour of its text: told apart here,
    // a cell drawn in the wrong one shows.
    QPalette colours = table->palette();
    colours.setColor(QPalette::HighlightedText, Qt::red);
    table->setPalette(colours);
    const auto grabCells = [table] { return table->viewport()->grab().toImage(); };
    // Draws the same table with the reference delegate. A view does not own its delegate, so the
    // grid's own has to be put back before the reference is destroyed at the end of this function.
    const auto styleDrawn = [this, table, &grabCells] {
        QAbstractItemDelegate *own = table->itemDelegate();
        StyleDrawnCells reference(view->model(), table);
        table->setItemDelegate(&reference);
        QImage image = grabCells();
        table->setItemDelegate(own);
        return image;
    };
    // Compares cell by cell and not the whole picture, so a failure names the row, the column and
    // the text, and pixels outside the cells play no part.
    const auto expectSameCells = [&](const QImage &drawn, const QImage &expected) {
        ASSERT_EQ(drawn.size(), expected.size());
        for (int row = 0; row < int(std::size(texts)); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QRect cell = table->visualRect(table->model()->index(row, column));
                EXPECT_EQ(drawn.copy(cell), expected.copy(cell))
                    << "row " << row << ", column " << column << ": " << texts[row];
            }
        }
    };
    expectSameCells(grabCells(), styleDrawn());
    // Selected, with the key a user selects all with.
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    // Nine texts in two columns make eighteen cells. The table holds indexes only for the rows on
    // screen, so this also shows that all nine are visible.
    ASSERT_EQ(table->selectionModel()->selectedIndexes().size(), int(std::size(texts)) * 2);
    EXPECT_FALSE(table->currentIndex().isValid());
    // The two arguments may be evaluated in either order. That is harmless, because the reference
    // drawing puts the grid's own delegate back before it returns.
    expectSameCells(grabCells(), styleDrawn());
}

namespace {

// A document longer than any window: row i holds "r<i>" and "v<i>".
QByteArray longCsv(int rows)
{
    QByteArray csv = "name,value\n";
    for (int i = 0; i < rows; ++i)
        csv += "r" + QByteArray::number(i) + ",v" + QByteArray::number(i) + "\n";
    return csv;
}

class CsvLongGridFixture : public CsvGridFixture
{
public:
    // Far more rows than a window can show, so positions in the document and on screen differ
    // widely in these tests.
    static constexpr int kRows = 5000;

    void SetUp() override { open(longCsv(kRows)); }
    CsvGridTable *table() const { return view->table(); }
    // Rolls the wheel over the cells, a notch at a time; negative rolls down.
    void roll(int notches)
    {
        QWidget *cells = table()->viewport();
        const QPoint at = cells->rect().center();
        for (int i = 0; i < std::abs(notches); ++i) {
            // An angle of 120 is one notch of a wheel in Qt's units. The notches are sent as
            // separate events, as a wheel would, and not as one large turn.
            QWheelEvent wheel(at, cells->mapToGlobal(at), {}, QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(cells, &wheel);
        }
    }
    // Where a grid row is on screen; it must be shown.
    QPoint centreOfRow(int row, int column) const
    {
        // Turns a row of the grid into a row of the table's model, which starts at the first row
        // on screen. For example, row 2003 with 2000 at the top is row 3 there.
        const int shown = row - table()->firstShownRow();
        return table()->visualRect(shownCell(shown, column)).center();
    }
    // The grid rows shown whole in the viewport, first and last.
    std::pair<int, int> wholeRows() const
    {
        const int height = table()->viewport()->height();
        const int rowHeight = table()->verticalHeader()->defaultSectionSize();
        const int first = table()->gridRowAt(1);
        // The division drops a row that is cut off at the bottom. With a height of 430 and rows of
        // 30 it gives 14 * 30 - 1 = 419, the last pixel of the fourteenth row.
        return { first, table()->gridRowAt(height / rowHeight * rowHeight - 1) };
    }
    QString shownText(int row, int column) const
    {
        return shownCell(row - table()->firstShownRow(), column).data().toString();
    }
};

} // namespace

// A file large enough that its records are still being found on a worker
// thread when the grid is made at once over it; its last record has a field
// more than the header.
TEST_F(CsvGridFixture, AGridMadeWhileALargeFileIsReadShowsEveryRowAndColumn)
{
    QByteArray csv = "id,name\n";
    int rows = 0;
    // Each record has a comma and a line break inside quotes, so it covers two lines of the file.
    // Counting lines or splitting at commas would give wrong numbers of rows and columns.
    for (; csv.size() < 5 * 1024 * 1024; ++rows)
        csv += "r" + QByteArray::number(rows) + ",\"a, b\nc\"\n";
    csv += "last,row,past the header\n";
    // The record added after the loop is counted too, which makes rows the number of records below
    // the header.
    ++rows;
    open(csv);
    CsvGridTable *table = view->table();
    EXPECT_EQ(view->model()->rowCount(), rows);
    // The header names two columns and the last record has three fields. The grid can know of the
    // third only when the whole file has been read.
    EXPECT_EQ(table->horizontalHeader()->count(), 3);
    QScrollBar *bar = table->verticalScrollBar();
    // The bar counts in rows: its largest value is the first row of the last page, so adding one
    // page gives the number of rows.
    EXPECT_EQ(bar->maximum() + bar->pageStep(), rows);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->nameBoxText(), "C" + QString::number(rows));
    EXPECT_EQ(table->currentIndex().data().toString(), "past the header");
    // The other first cells are an r and a number, so this text fits the last record alone. Its
    // third field must survive the filter.
    view->setColumnFilter(0, QStringLiteral("last"));
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "past the header");
}

// As Qt's table does: a cell made current before the grid is shown moves
// no row out of sight, and is current and selected once laid out.
TEST(CsvGridHiddenTest, ACellMadeCurrentBeforeTheGridIsShownScrollsNothing)
{
    auto buffer = CsvBuffer::fromBytes(longCsv(100));
    CsvGridView grid(buffer.get());
    // Row 40 would not fit into the window. Had this call scrolled the grid, the first row shown
    // would no longer be 0 after row 2 is made current.
    grid.table()->setCurrentCell(40, 1);
    grid.table()->setCurrentCell(2, 1);
    grid.resize(480, 600);
    // Taking a picture lays the widget out without putting it on screen, and that is when the cell
    // chosen earlier has to take effect.
    grid.grab();
    EXPECT_EQ(grid.table()->firstShownRow(), 0);
    EXPECT_EQ(grid.nameBoxText(), "B3");
    const QModelIndex shown = grid.table()->model()->index(2, 1);
    EXPECT_EQ(grid.table()->currentIndex(), shown);
    EXPECT_TRUE(grid.table()->selectionModel()->isSelected(shown));
    // One cell and not two: the selection of row 40 was replaced, not added to.
    EXPECT_EQ(grid.table()->selectionModel()->selectedIndexes().size(), 1);
}

// The table holds a row header section only for the rows it shows, and its
// scroll bar runs over every row.
TEST_F(CsvLongGridFixture, TheRowHeaderHoldsTheShownRowsAndTheBarEveryRow)
{
    const int shown = table()->verticalHeader()->count();
    EXPECT_GT(shown, 5);
    // The sections may reach past the viewport by two rows at most, enough for rows cut off at its
    // edges. A header with a section for each of the 5000 rows would fail by far.
    EXPECT_LE(shown * table()->verticalHeader()->defaultSectionSize(),
        table()->viewport()->height() + 2 * table()->verticalHeader()->defaultSectionSize());
    QScrollBar *bar = table()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum() + bar->pageStep(), kRows);
    // The bar's far end shows the last rows, numbered as in the document.
    bar->setValue(bar->maximum());
    EXPECT_EQ(wholeRows().second, kRows - 1);
    EXPECT_EQ(shownText(kRows - 1, 0), "r4999");
    QHeaderView *numbers = table()->verticalHeader();
    // A point near the lower end of the header gives one of the last sections. Its label must be
    // the row's number in the document: the first row shown, plus the section, plus one as numbers
    // start at 1.
    const int lastSection = numbers->logicalIndexAt(QPoint(1, numbers->height() - 40));
    EXPECT_EQ(
        numbers->model()->headerData(lastSection, Qt::Vertical).toInt(), table()->firstShownRow() + lastSection + 1);
    EXPECT_EQ(table()->verticalHeader()->count(), shown - 1) << "the last rows leave no row half shown";
}

// A click and typing on a row far down land on that row's data.
TEST_F(CsvLongGridFixture, AClickAfterScrollingEditsTheRowClicked)
{
    struct Case
    {
        const char *name;
        std::function<void(CsvLongGridFixture &)> scroll;
    };
    const Case cases[] = {
        { "the wheel", [](CsvLongGridFixture &f) { f.roll(-40); } },
        { "the bar", [](CsvLongGridFixture &f) { f.table()->verticalScrollBar()->setValue(3210); } },
        { "the bar, from an open cell in a range",
            [](CsvLongGridFixture &f) {
                // Leaves an open editor and a selected range behind before the bar moves. Neither
                // may stay attached to the place on screen, which shows another row afterwards.
                QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, f.centreOfRow(2, 0));
                f.table()->setFocus();
                QTest::keyClick(f.table(), Qt::Key_Down, Qt::ShiftModifier);
                f.table()->verticalScrollBar()->setValue(kRows - 10);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case edits a cell, so each starts with a fresh document.
        open(longCsv(kRows));
        c.scroll(*this);
        // Read back and not assumed: a wheel notch moves by a number of rows set elsewhere, and
        // the bar limits a value beyond its maximum.
        const int first = table()->firstShownRow();
        ASSERT_GT(first, 50);
        QScrollBar *bar = table()->verticalScrollBar();
        EXPECT_EQ(bar->value(), first);
        EXPECT_EQ(bar->maximum() + bar->pageStep(), kRows);
        // Three rows below the top is a row that is shown whole and is not the first, so a mistake
        // by the scrolled distance or by one row shows.
        const int row = first + 3;
        EXPECT_EQ(shownText(row, 1), QStringLiteral("v%1").arg(row));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centreOfRow(row, 1));
        EXPECT_EQ(view->nameBoxText(), QStringLiteral("B%1").arg(row + 1));
        EXPECT_EQ(view->currentRowId(), idAt(row));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // The typed text replaces the old value and is not added to it, since the cell's editor
        // opens with its text selected.
        QTest::keyClicks(editor, "new");
        EXPECT_EQ(buffer->rows().at(row).cells.at(1), "new");
        // Enter commits and goes one row down, still on the same rows.
        QTest::keyClick(editor, Qt::Key_Return);
        // The name box counts from 1 and the current cell is one row further down, hence two more
        // than the index.
        EXPECT_TRUE(testsupport::waitUntil([&] { return view->nameBoxText() == QStringLiteral("B%1").arg(row + 2); }));
        EXPECT_EQ(buffer->rows().at(row).cells.at(1), "new");
        // The neighbours are checked because an edit that is off by one row would still look right
        // on screen.
        EXPECT_EQ(buffer->rows().at(row - 1).cells.at(1), QStringLiteral("v%1").arg(row - 1));
        EXPECT_EQ(buffer->rows().at(row + 1).cells.at(1), QStringLiteral("v%1").arg(row + 1));
    }
}

// The keys move over every row of the document, and the current cell is
// always shown whole.
TEST_F(CsvLongGridFixture, KeysReachTheFarRowsAndShowTheCurrentCell)
{
    struct Case
    {
        const char *name;
        int row;
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expectedRow;
        int expectedColumn;
        // Where the bar is put once the cell is current; -1 leaves it.
        int scrolledTo = -1;
    };
    // The number of rows that fit whole, which is also how far a page key moves.
    const int page = table()->viewport()->height() / table()->verticalHeader()->defaultSectionSize();
    // The edges are the point here: Ctrl with End or Home crosses the whole document, Down on the
    // last row stays, and Tab after the last column goes to the first cell of the next row. Two
    // cases start at the rim of the visible rows, so the step has to scroll by itself.
    const Case cases[] = {
        { "Ctrl+End", 0, 0, Qt::Key_End, Qt::ControlModifier, kRows - 1, 1 },
        { "Ctrl+Home", 4000, 1, Qt::Key_Home, Qt::ControlModifier, 0, 0 },
        { "End stays on the row", 10, 0, Qt::Key_End, {}, 10, 1 },
        { "Page Down", 0, 1, Qt::Key_PageDown, {}, page, 1 },
        { "Page Up at the far end", kRows - 1, 0, Qt::Key_PageUp, {}, kRows - 1 - page, 0 },
        { "Down past the last row shown", page - 1, 0, Qt::Key_Down, {}, page, 0, 0 },
        { "Up above the first row shown", 2500, 0, Qt::Key_Up, {}, 2499, 0, 2500 },
        { "Down at the last row", kRows - 1, 1, Qt::Key_Down, {}, kRows - 1, 1 },
        { "Tab at the end of a row", 700, 1, Qt::Key_Tab, {}, 701, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.row, c.column);
        // A key on the grid, not in the cell's editor.
        table()->setFocus();
        // Set after the cell is made current, because that may scroll the table and would undo an
        // earlier value.
        if (c.scrolledTo >= 0)
            table()->verticalScrollBar()->setValue(c.scrolledTo);
        QTest::keyClick(table(), c.key, c.modifiers);
        EXPECT_EQ(
            view->nameBoxText(), CsvGridModel::columnLetter(c.expectedColumn) + QString::number(c.expectedRow + 1));
        const auto [first, last] = wholeRows();
        // The cell must lie between the first and the last row shown whole; one cut off at an edge
        // does not count.
        EXPECT_LE(first, c.expectedRow);
        EXPECT_GE(last, c.expectedRow);
        const QModelIndex shown = table()->currentIndex();
        ASSERT_TRUE(shown.isValid());
        // The content is compared as well as the name, since the name box could be right while the
        // table still shows another row's data.
        EXPECT_EQ(
            shown.data().toString(), QStringLiteral("%1%2").arg(c.expectedColumn == 0 ? "r" : "v").arg(c.expectedRow));
    }
}

// A range is kept in the document's rows: it holds while scrolled and when
// its other corner is far from its anchor.
TEST_F(CsvLongGridFixture, ARangeAcrossTheShownRowsTakesTheRightRows)
{
    struct Case
    {
        const char *name;
        std::function<void(CsvLongGridFixture &)> extend;
        int top;
        int bottom;
    };
    const int page = table()->viewport()->height() / table()->verticalHeader()->defaultSectionSize();
    // All three ranges start at row 5 and end far outside the first screen, so the anchor scrolls
    // out of sight and cannot be kept as an index of the table's model.
    const Case cases[] = {
        { "a shift-click far down",
            [](CsvLongGridFixture &f) {
                f.table()->verticalScrollBar()->setValue(1200);
                QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.centreOfRow(1205, 0));
            },
            5, 1205 },
        { "Shift with Page Down twice",
            [](CsvLongGridFixture &f) {
                QTest::keyClick(f.table(), Qt::Key_PageDown, Qt::ShiftModifier);
                QTest::keyClick(f.table(), Qt::Key_PageDown, Qt::ShiftModifier);
            },
            5, 5 + 2 * page },
        { "Shift with Ctrl+End",
            [](CsvLongGridFixture &f) {
                QTest::keyClick(f.table(), Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
            },
            5, kRows - 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(longCsv(kRows));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centreOfRow(5, 0));
        table()->setFocus();
        c.extend(*this);
        const int bottom = c.bottom;
        const QList<qint64> ids = view->selectedRowIds();
        // Both ends belong to the range. From 5 to 1205 that is 1201 rows.
        ASSERT_EQ(ids.size(), bottom - c.top + 1);
        EXPECT_EQ(ids.first(), idAt(c.top));
        EXPECT_EQ(ids.last(), idAt(bottom));
        // What is shown of it is drawn selected; scrolled back, its start too.
        EXPECT_TRUE(table()->selectionModel()->isSelected(table()->currentIndex()));
        table()->verticalScrollBar()->setValue(0);
        // The table's selection covers only rows on screen, so scrolling back has to mark row 5
        // again from the kept range. Row 4 shows that the mark does not start too early.
        EXPECT_TRUE(table()->selectionModel()->isSelected(shownCell(5, 0)));
        EXPECT_FALSE(table()->selectionModel()->isSelected(shownCell(4, 0)));
        // The toolbar's delete takes exactly those rows.
        PanelIconButton *remove = nullptr;
        for (PanelIconButton *button : view->findChildren<PanelIconButton *>())
            if (button->accessibleName() == QStringLiteral("Delete selected row(s)"))
                remove = button;
        ASSERT_NE(remove, nullptr);
        QTest::mouseClick(remove, Qt::LeftButton);
        // After the range from 5 to 1205 is deleted, 5000 - 1201 = 3799 rows are left.
        ASSERT_EQ(buffer->rowCount(), kRows - (bottom - c.top + 1));
        EXPECT_EQ(buffer->rows().at(4).cells.at(0), "r4");
        // The row after the range moves up to index 5. The range that runs to the last row has no
        // such row, so there is nothing to compare.
        if (bottom + 1 < kRows)
            EXPECT_EQ(buffer->rows().at(5).cells.at(0), QStringLiteral("r%1").arg(bottom + 1));
    }
}

TEST_F(CsvLongGridFixture, SelectAllTakesEveryRowShownOrNot)
{
    select(20, 1);
    // Making a cell current opens an editor that takes the keys. The focus goes back to the table,
    // or Ctrl+A would select the text in the editor.
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
    // The ids come from the whole document, while the table can mark only the rows on screen. The
    // count after the scroll checks that new rows are marked as they come into view.
    EXPECT_EQ(view->selectedRowIds().size(), kRows);
    table()->verticalScrollBar()->setValue(4000);
    const int shown = table()->model()->rowCount();
    EXPECT_EQ(table()->selectionModel()->selectedIndexes().size(), shown * 2);
}

// A filter set while scrolled far down shows its rows from the top.
TEST_F(CsvLongGridFixture, AFilterNarrowingTheRowsWhileScrolledShowsThem)
{
    table()->verticalScrollBar()->setValue(4500);
    // The current row is r4510, which the filter below hides. That is why the name box is expected
    // to be empty afterwards.
    select(4510, 0);
    view->setColumnFilter(0, "r49");
    // r49, r490-r499, r4900-r4999
    ASSERT_EQ(view->model()->rowCount(), 111);
    EXPECT_EQ(shownText(wholeRows().first, 0), view->model()->index(wholeRows().first, 0).data().toString());
    QScrollBar *bar = table()->verticalScrollBar();
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 111);
    // The old position lies far beyond the 111 rows that are left, so the table has to be brought
    // back into the range of its bar.
    EXPECT_LE(table()->firstShownRow(), bar->maximum());
    EXPECT_EQ(view->nameBoxText(), "");
    bar->setValue(bar->maximum());
    EXPECT_EQ(wholeRows().second, 110);
    EXPECT_EQ(shownText(110, 0), "r4999");
    // Narrowed to fewer rows than fit, every row is shown from the first.
    view->setColumnFilter(0, "r4999");
    ASSERT_EQ(view->model()->rowCount(), 1);
    // One row fits on any page, so the position returns to 0. Any other value would leave the only
    // row out of sight.
    EXPECT_EQ(table()->firstShownRow(), 0);
    EXPECT_EQ(table()->model()->rowCount(), 1);
    EXPECT_EQ(shownText(0, 0), "r4999");
    EXPECT_EQ(table()->verticalScrollBar()->maximum(), 0);
    // Qt lays the table out again on the turn after a reset.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !table()->verticalScrollBar()->isVisible(); }));
}

// A row dragged by its number and the row menu act on the rows shown there.
TEST_F(CsvLongGridFixture, TheRowNumbersActOnTheRowsShown)
{
    table()->verticalScrollBar()->setValue(2000);
    const int first = table()->firstShownRow();
    ASSERT_EQ(first, 2000);
    QHeaderView *numbers = table()->verticalHeader();
    const auto centreOf = [numbers](int section) {
        return QPoint(
            numbers->width() / 2, numbers->sectionViewportPosition(section) + numbers->sectionSize(section) / 2);
    };
    // Reads from the buffer, where a dragged row must end up. The grid is neither sorted nor
    // filtered, so positions in the buffer and the display agree.
    const auto namesFromFirst = [this, first](int count) {
        QStringList names;
        for (int row = first; row < first + count; ++row)
            names.append(buffer->rows().at(row).cells.at(0));
        return names;
    };
    // The second row shown dragged past the middle of the fourth.
    const QPoint second = centreOf(1);
    // Eight pixels below the middle of the fourth number, as a header moves a section only once
    // the pointer has passed the middle of its target.
    const QPoint fourth = centreOf(3) + QPoint(0, 8);
    QTest::mousePress(numbers->viewport(), Qt::LeftButton, {}, second);
    // The first step is long enough for the press to count as a drag and the second reaches the
    // target. The events are built by hand so that they carry the pressed left button.
    for (const QPoint &at : { second + QPoint(0, 12), fourth }) {
        QMouseEvent move(
            QEvent::MouseMove, at, numbers->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(numbers->viewport(), &move);
    }
    QTest::mouseRelease(numbers->viewport(), Qt::LeftButton, {}, fourth);
    // The second row goes behind the fourth: r2002 and r2003 each move up one place and r2001
    // follows them.
    EXPECT_EQ(namesFromFirst(5), QStringList({ "r2000", "r2002", "r2003", "r2001", "r2004" }));
    EXPECT_TRUE(buffer->isDirty());
    EXPECT_EQ(table()->firstShownRow(), first);
    EXPECT_EQ(numbers->offset(), 0);
    // The move is carried out in the buffer, so the header must not keep its own moved section
    // too. The second number is section 1 again and shows r2002; otherwise the rows would be moved
    // twice on screen.
    EXPECT_EQ(numbers->logicalIndexAt(second), 1);
    EXPECT_EQ(shownText(first + 1, 0), "r2002");

    // The second number's menu duplicates the row shown second.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, second);
    ASSERT_NE(view->openMenu(), nullptr);
    tapRow(view->openMenu(), int(RowAction::Duplicate));
    ASSERT_EQ(buffer->rowCount(), kRows + 1);
    // After the drag the second row is r2002, so that is the one doubled. A menu that still used
    // the old order would have doubled r2001.
    EXPECT_EQ(namesFromFirst(4), QStringList({ "r2000", "r2002", "r2002", "r2003" }));
}

// A sort by a click on a column's name while scrolled far down: the rows
// shown are the sorted ones and an edit there lands on the row shown.
TEST_F(CsvLongGridFixture, ASortWhileScrolledShowsAndEditsTheSortedRows)
{
    table()->verticalScrollBar()->setValue(3000);
    QHeaderView *header = table()->horizontalHeader();
    // The point lies in the middle of the band of names, below the letters, where a click sorts
    // and opens no menu.
    const QPoint title(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
        CsvGridHeader::kLetterBand + CsvGridHeader::kTitleBand / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    ASSERT_TRUE(view->model()->isSorted());
    // The test does not depend on which way the first click sorts. It reads the direction and
    // checks the neighbours against it.
    const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    table()->verticalScrollBar()->setValue(2500);
    const int first = table()->firstShownRow();
    ASSERT_EQ(first, 2500);
    for (int row = first; row < first + 5; ++row) {
        EXPECT_EQ(shownText(row, 1), view->model()->index(row, 1).data().toString());
        const int order = QString::compare(shownText(row, 1), shownText(row + 1, 1), Qt::CaseInsensitive);
        // No two values in this column are equal, so each comparison can be strict.
        EXPECT_TRUE(ascending ? order < 0 : order > 0) << row;
    }
    const QString name = shownText(first + 2, 0);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centreOfRow(first + 2, 0));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "edited");
    // The first column still holds the row's place in the file behind its letter, so "r1234" leads
    // to buffer row 1234 whatever the sort made of it.
    const int index = name.mid(1).toInt();
    EXPECT_EQ(buffer->rows().at(index).cells.at(0), "edited");
    // The row stays where it is after the edit, so the text just typed is still read at the same
    // place.
    EXPECT_EQ(shownText(first + 2, 0), "edited");
}
