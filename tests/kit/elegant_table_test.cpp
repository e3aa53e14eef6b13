/*
 * Checks the table through what a user meets: header taps, column widths, stripes, hover, row taps
 * and the text of an empty body. The tests fill a table with generated campaigns, show it, let
 * events run so that the layout is real, and then read widths or compare grabbed pixels.
 * Appearance is mostly judged by comparing one grab with another, so few colours are written down.
 * The sort cycle is a plain function and is tested without a widget.
 */
#include "kit_test_support.h"
#include "theme/ui/elegant_table.h"
#include "theme/ui/kit_motion.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Campaign
{
    QString name;
    int spend = 0;
};

class ElegantTableTest : public KitTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first. With animations off, a grab taken right after a mouse move
        // shows the final colours and not a fade.
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
    }
    void TearDown() override { KitTest::TearDown(); }

    // Row i is named "Campaign i" and spends i * 10, so a test can tell from a name which row
    // answered; 0 gives an empty list.
    static QList<Campaign> campaigns(int n)
    {
        QList<Campaign> rows;
        for (int i = 0; i < n; ++i)
            rows.append({ QStringLiteral("Campaign %1").arg(i), i * 10 });
        return rows;
    }
    // Name has a sort key and Spend has none, which gives the header tests one sortable and one
    // fixed-order column. The widths are left to the caller.
    static QList<ElegantTableColumn<Campaign>> columns(ElegantColumnSize first, ElegantColumnSize second)
    {
        return {
            { "Name", [](const Campaign &c) { return c.name; }, [](const Campaign &c) { return QVariant(c.name); },
                first },
            { "Spend", [](const Campaign &c) { return QString::number(c.spend); }, {}, second, Qt::AlignRight },
        };
    }
    // Clicks the middle of a header section. The table must be shown and laid out first, or the
    // section has no real position. A section starting at 0 and 400 px wide is clicked at x = 200.
    static void tapHeader(ElegantTableView &table, int column)
    {
        QHeaderView *header = table.tableView()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

// The same column goes from descending to ascending to unsorted. Another column starts again at
// descending, whatever the direction was before: ascending on 2 followed by a tap on 4 gives
// descending on 4.
TEST(ElegantTableSortCycle, NextSortTable)
{
    using D = ElegantSortDirection;
    struct Case
    {
        std::optional<ElegantTableSort> current;
        int column;
        std::optional<ElegantTableSort> next;
    };
    const Case cases[] = {
        { std::nullopt, 2, ElegantTableSort { 2, D::descending } },
        { ElegantTableSort { 2, D::descending }, 2, ElegantTableSort { 2, D::ascending } },
        { ElegantTableSort { 2, D::ascending }, 2, std::nullopt },
        { ElegantTableSort { 2, D::ascending }, 4, ElegantTableSort { 4, D::descending } },
        { ElegantTableSort { 2, D::descending }, 0, ElegantTableSort { 0, D::descending } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextSort(c.current, c.column), c.next);
}

TEST_F(ElegantTableTest, HeaderTapsCycleOnlyOnSortableColumns)
{
    ElegantTable<Campaign> table;
    table.resize(600, 400);
    table.setRows(campaigns(3), columns(ElegantColumnSizeFlex { 1 }, ElegantColumnSizeFixed { 100 }));
    QList<std::optional<ElegantTableSort>> reported;
    // The third tap can report no sort only if the table knows that ascending is in force, which
    // is why the callback passes the sort back in.
    table.setOnSortChanged([&](std::optional<ElegantTableSort> sort) {
        reported.append(sort);
        table.setSort(sort); // the owner feeds it back
    });
    table.show();
    QCoreApplication::processEvents();

    for (int i = 0; i < 3; ++i)
        tapHeader(table, 0);
    using D = ElegantSortDirection;
    EXPECT_EQ(reported,
        (QList<std::optional<ElegantTableSort>> {
            ElegantTableSort { 0, D::descending }, ElegantTableSort { 0, D::ascending }, std::nullopt }));
    tapHeader(table, 1);
    EXPECT_EQ(reported.size(), 3) << "a column without a sort key reports nothing";

    QHeaderView *header = table.tableView()->horizontalHeader();
    // The cursor's shape depends on the column under the mouse, so the probe moves there before it
    // reads the shape.
    const auto cursorAt = [&](int column) {
        QTest::mouseMove(
            header->viewport(), QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        return header->cursor().shape();
    };
    EXPECT_EQ(cursorAt(0), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(1), Qt::ArrowCursor);
}

TEST_F(ElegantTableTest, TheArrowFollowsTheSortedColumnOnly)
{
    ElegantTable<Campaign> table;
    table.resize(600, 300);
    table.setRows(campaigns(2), columns(ElegantColumnSizeFlex { 1 }, ElegantColumnSizeFlex { 1 }));
    table.show();
    QCoreApplication::processEvents();
    // Grabs the header alone, so nothing drawn in the body can affect the comparison.
    const auto headerImage = [&] { return table.tableView()->horizontalHeader()->grab().toImage(); };
    const QImage unsorted = headerImage();
    table.setSort(ElegantTableSort { 1, ElegantSortDirection::ascending });
    const QImage sorted = headerImage();
    // The table has columns 0 and 1, so 9 matches neither. The image must equal the unsorted one
    // pixel for pixel, which also shows that the arrow from the previous sort is gone.
    table.setSort(ElegantTableSort { 9, ElegantSortDirection::ascending });
    const QImage outOfRange = headerImage();
    EXPECT_NE(sorted, unsorted);
    EXPECT_EQ(outOfRange, unsorted) << "a sort on no such column draws no arrow";
}

// The expected widths are functions of the room because the viewport's width is known only once
// the table is shown.
TEST_F(ElegantTableTest, ColumnWidths)
{
    struct Case
    {
        const char *what;
        ElegantColumnSize first;
        ElegantColumnSize second;
        int width;
        // The cells' widths given the room left once padding and gaps are off.
        std::function<int(int)> firstCell;
        std::function<int(int)> secondCell;
    };
    // With a 600 px viewport the room is 600 - 44 = 556. Beside a fixed 110 the flex column gets
    // 446. Flex 4 : 2 gives 556 * 4 / 6 = 370 by integer division, and the second column takes the
    // remaining 186, so rounding loses no pixel. In the last case the flex shares add up to 0, and
    // the widths must still come out without a division by that sum.
    const Case cases[] = {
        { "fixed keeps its width", ElegantColumnSizeFlex { 1 }, ElegantColumnSizeFixed { 110 }, 600,
            [](int room) { return room - 110; }, [](int) { return 110; } },
        { "fixed keeps it when narrower", ElegantColumnSizeFlex { 1 }, ElegantColumnSizeFixed { 110 }, 300,
            [](int room) { return room - 110; }, [](int) { return 110; } },
        { "flex 4 : 2 shares 2 : 1", ElegantColumnSizeFlex { 4 }, ElegantColumnSizeFlex { 2 }, 600,
            [](int room) { return room * 4 / 6; }, [](int room) { return room - room * 4 / 6; } },
        { "flex 0 gets no share", ElegantColumnSizeFlex { 0 }, ElegantColumnSizeFlex { 3 }, 600, [](int) { return 0; },
            [](int room) { return room; } },
        { "no flex share at all divides nothing", ElegantColumnSizeFlex { 0 }, ElegantColumnSizeFixed { 50 }, 600,
            [](int) { return 0; }, [](int) { return 50; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ElegantTable<Campaign> table;
        table.setRows(campaigns(3), columns(c.first, c.second));
        table.resize(c.width, 300);
        table.show();
        QCoreApplication::processEvents();
        // 16 + 12 + 16 of row padding and the gap between the two cells.
        const int room = table.tableView()->viewport()->width() - 44;
        // Stops on a window too small to test: below this the fixed 110 px column would leave the
        // flex column next to nothing.
        ASSERT_GT(room, 150);
        EXPECT_EQ(table.cellWidth(0), c.firstCell(room));
        EXPECT_EQ(table.cellWidth(1), c.secondCell(room));
    }
}

TEST_F(ElegantTableTest, ContentColumnsShareOneWidthWithTheirHeader)
{
    // Each row of a content column gets the widest cell's width, header
    // included, so the header and every row line up.
    ElegantTable<Campaign> table;
    QList<Campaign> rows { { "A", 1 }, { "A much longer campaign name", 2 }, { "B", 3 } };
    table.setRows(rows, columns(ElegantColumnSizeContent {}, ElegantColumnSizeFlex { 1 }));
    table.resize(800, 300);
    table.show();
    QCoreApplication::processEvents();
    // Must be the font the cells are drawn in, or the measured text width says nothing about the
    // column.
    const QFontMetrics cells(AppTheme::textStyle(TextRole::BodyMedium).font());
    EXPECT_GE(table.cellWidth(0), cells.horizontalAdvance(rows.at(1).name));
    EXPECT_EQ(table.tableView()->columnWidth(0), table.tableView()->horizontalHeader()->sectionSize(0));

    // Replaces the long name with "x" in a table already on screen, so now the header is the
    // widest text in the column.
    table.setRows({ { "x", 1 } }, columns(ElegantColumnSizeContent {}, ElegantColumnSizeFlex { 1 }));
    const QFontMetrics header(TextStyle { 14, 600, 0.25, 1.4, {} }.font());
    EXPECT_GE(table.cellWidth(0), header.horizontalAdvance("Name") + 18) << "a narrow row still fits the header";
    // Fails if the column could only grow and kept the width of the earlier, longer name.
    EXPECT_LT(table.cellWidth(0), cells.horizontalAdvance(rows.at(1).name)) << "measured again on new rows";
}

TEST_F(ElegantTableTest, StripesHoverAndTaps)
{
    ElegantTable<Campaign> table;
    // The third argument supplies a row's accessible text, which is read back from the model at
    // the end.
    table.setRows(campaigns(4), columns(ElegantColumnSizeFlex { 1 }, ElegantColumnSizeFixed { 80 }),
        [](const Campaign &c) { return QStringLiteral("Campaign row ") + c.name; });
    QStringList tapped;
    table.setOnRowTap([&](const Campaign &c) { tapped.append(c.name); });
    table.resize(500, 400);
    table.show();
    QCoreApplication::processEvents();
    QTableView *view = table.tableView();
    // A point in the row's right padding, where no text is drawn.
    const auto rowPoint = [&](int row) {
        // 4 px from the right edge lies inside the 16 px row padding, and half a row height down
        // avoids the row's borders.
        return QPoint(view->viewport()->width() - 4, view->rowViewportPosition(row) + ElegantTableView::kRowHeight / 2);
    };
    const auto colourAt = [&](int row) { return view->viewport()->grab().toImage().pixelColor(rowPoint(row)); };
    // Both colours are read before the mouse moves, so neither row is hovered yet and they can
    // serve as the baseline.
    const QColor plain = colourAt(0);
    const QColor striped = colourAt(1);
    EXPECT_NE(plain, striped) << "the second row is striped";
    // Row 2 matches row 0, so the stripe alternates and is not applied to everything after the
    // first row.
    EXPECT_EQ(colourAt(2), plain);

    QTest::mouseMove(view->viewport(), rowPoint(1));
    EXPECT_EQ(table.hoveredRow(), 1);
    const QColor hovered = colourAt(1);
    EXPECT_NE(hovered, striped) << "hover replaces the stripe";
    EXPECT_NE(hovered, plain);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(2));
    EXPECT_EQ(tapped, QStringList { "Campaign 2" });
    EXPECT_EQ(table.model()->index(3, 0).data(Qt::AccessibleTextRole).toString(), "Campaign row Campaign 3");
    // The grabs above made the table paint, so its count of painted cells cannot still be zero.
    EXPECT_GT(table.paintedCells(), 0);
}

TEST_F(ElegantTableTest, AnEmptyTableKeepsItsHeader)
{
    ElegantTable<Campaign> table;
    table.setRows({}, columns(ElegantColumnSizeContent {}, ElegantColumnSizeFlex { 1 }));
    table.resize(500, 200);
    table.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(table.tableView()->horizontalHeader()->isVisible());
    EXPECT_EQ(table.tableView()->horizontalHeader()->count(), 2);
    // The body says so in its grey, 24 px under the header.
    const QImage body = table.tableView()->viewport()->grab().toImage();
    // Looks for one pixel of exactly the text's grey. Antialiased edges blend with the background
    // and do not match, but a solid part of a stroke does. Both loops end at the first hit, and y
    // runs from 24 to 49, the band where the line of text stands.
    bool grey = false;
    for (int x = 0; x < body.width() && !grey; ++x)
        for (int y = 24; y < 50 && !grey; ++y)
            grey = body.pixelColor(x, y).rgb() == QColor::fromRgba(0xFF7D8590).rgb();
    EXPECT_TRUE(grey) << "\"Nothing to show yet.\" is drawn";
}

} // namespace
