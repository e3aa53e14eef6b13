#include "async_wait.h"
#include "widgets/transcript/row_height_tree.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(RowHeightTree, OffsetsAndLookupsMatchAPlainWalk)
{
    QRandomGenerator random(7);
    QList<int> plain;
    RowHeightTree tree;
    for (int i = 0; i < 300; ++i)
        plain.append(random.bounded(4) == 0 ? 0 : random.bounded(1, 200));
    tree.assign(plain);
    // Edits of every kind, checked against the plain list after each.
    for (int step = 0; step < 200; ++step) {
        const int op = random.bounded(3);
        if (op == 0 && !plain.isEmpty()) {
            const int row = random.bounded(int(plain.size()));
            const int height = random.bounded(0, 300);
            plain[row] = height;
            tree.set(row, height);
        } else if (op == 1) {
            const int at = random.bounded(int(plain.size()) + 1);
            QList<int> added { random.bounded(1, 90), 0, random.bounded(1, 90) };
            for (int i = 0; i < added.size(); ++i)
                plain.insert(at + i, added[i]);
            tree.insert(at, added);
        } else if (plain.size() > 3) {
            const int at = random.bounded(int(plain.size()) - 2);
            plain.remove(at, 2);
            tree.remove(at, 2);
        }
        qint64 sum = 0;
        for (int row = 0; row < plain.size(); ++row) {
            ASSERT_EQ(tree.offsetOf(row), sum) << "step " << step << " row " << row;
            if (plain[row] > 0) {
                ASSERT_EQ(tree.rowAt(sum), row);
                ASSERT_EQ(tree.rowAt(sum + plain[row] - 1), row);
            }
            sum += plain[row];
        }
        ASSERT_EQ(tree.total(), sum);
    }
}

TEST(RowHeightTree, LookupsOutsideTheRows)
{
    RowHeightTree tree;
    EXPECT_EQ(tree.rowAt(0), -1);
    tree.assign({ 0, 10, 0, 20 });
    EXPECT_EQ(tree.rowAt(-5), 1); // zero-height rows are skipped
    EXPECT_EQ(tree.rowAt(10), 3);
    EXPECT_EQ(tree.rowAt(1000), 3);
}

// A row with a height of its own, which may differ from its estimate.
class FixedRow : public QWidget
{
public:
    FixedRow(int height, QWidget *parent)
        : QWidget(parent)
        , m_height(height)
    { }
    QSize sizeHint() const override { return { 100, m_height }; }
    void setRowHeight(int height)
    {
        m_height = height;
        updateGeometry();
    }

private:
    int m_height;
};

struct FakeRows : TranscriptRowModel
{
    QList<Key> keys;
    QList<int> heights; // measured
    int estimate = 50;
    // When set, the estimate at a row width (text rows grow as they narrow).
    std::function<int(int width)> estimateAt;
    int builds = 0;
    int refreshes = 0;
    bool refreshInPlace = false;
    Key nextKey = 1;

    void appendRows(int count, int height)
    {
        for (int i = 0; i < count; ++i) {
            keys.append(nextKey++);
            heights.append(height);
        }
    }
    void prependRows(int count, int height)
    {
        for (int i = 0; i < count; ++i) {
            keys.prepend(nextKey++);
            heights.prepend(height);
        }
    }

    int rowCount() const override { return int(keys.size()); }
    Key rowKey(int row) const override { return keys[row]; }
    int estimateHeight(int, int width) const override { return estimateAt ? estimateAt(width) : estimate; }
    QWidget *createRow(int row, QWidget *parent) override
    {
        ++builds;
        return new FixedRow(heights[row], parent);
    }
    bool refreshRow(QWidget *widget, int row) override
    {
        if (!refreshInPlace)
            return false;
        ++refreshes;
        static_cast<FixedRow *>(widget)->setRowHeight(heights[row]);
        return true;
    }
};

class TranscriptListViewTest : public ::testing::Test
{
protected:
    void open(int rows, int height)
    {
        model.appendRows(rows, height);
        view.resize(600, 800);
        view.setBuildBudgetMs(10000);
        view.setModel(&model);
        view.show();
        view.layoutNow();
    }
    int topOf(TranscriptRowModel::Key key) const { return int(view.rowViewportY(int(model.keys.indexOf(key)))); }

    FakeRows model;
    TranscriptListView view;
};

TEST_F(TranscriptListViewTest, OpeningALongListBuildsOnlyRowsNearTheViewport)
{
    open(10000, 120);
    EXPECT_TRUE(view.isAtEnd());
    // The viewport shows about 7 rows; one viewport above and below is built too.
    EXPECT_LE(model.builds, 30);
    EXPECT_GT(model.builds, 5);
    EXPECT_LE(view.realisedCount(), 30);
    // The last row sits just above the bottom padding.
    const int last = int(model.keys.size()) - 1;
    EXPECT_EQ(view.rowViewportY(last) + 120 + 96, view.viewport()->height());
}

TEST_F(TranscriptListViewTest, PrependingOlderRowsKeepsTheVisibleRowStill)
{
    open(200, 90);
    view.jumpTo(view.maxPosition() / 2);
    int row = 0;
    while (view.rowViewportY(row) < 100)
        ++row;
    const TranscriptRowModel::Key anchor = model.keys[row];
    const int before = topOf(anchor);
    ASSERT_GT(before, 0);
    ASSERT_LT(before, view.viewport()->height());
    // 50 older rows whose real heights differ from their estimates.
    model.prependRows(50, 130);
    view.rowsInserted(0, 50);
    view.layoutNow();
    EXPECT_NEAR(topOf(anchor), before, 1);
    EXPECT_NE(view.rowWidget(row + 50), nullptr) << "the rows in view stay built";
}

TEST_F(TranscriptListViewTest, MeasuringRowsAboveTheAnchorMovesNothingOnScreen)
{
    model.estimate = 30; // every row is far taller than guessed
    open(400, 150);
    view.jumpTo(view.position() - 3000);
    const int anchorRow = 300;
    view.jumpTo(view.rowViewportY(anchorRow) + view.position() - 10);
    const TranscriptRowModel::Key anchor = model.keys[anchorRow];
    const int before = topOf(anchor);
    // Small steps up: each one builds and measures rows above the anchor.
    for (int i = 0; i < 10; ++i) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 40);
        EXPECT_NEAR(topOf(anchor), before + 40 * (i + 1), 1) << "step " << i;
    }
}

TEST_F(TranscriptListViewTest, AtTheEndAGrowingLastRowStaysInViewElsewhereNothingMoves)
{
    model.refreshInPlace = true;
    open(100, 80);
    const int last = int(model.keys.size()) - 1;
    model.heights[last] = 400;
    view.rowChanged(last);
    view.layoutNow();
    EXPECT_TRUE(view.isAtEnd());
    EXPECT_EQ(view.rowViewportY(last) + 400 + 96, view.viewport()->height());

    view.jumpTo(view.position() - 1000);
    const TranscriptRowModel::Key key = model.keys[last - 20];
    const int before = topOf(key);
    model.heights[last] = 900;
    view.rowChanged(last);
    view.layoutNow();
    EXPECT_FALSE(view.isAtEnd());
    EXPECT_EQ(topOf(key), before);
}

TEST_F(TranscriptListViewTest, StreamedRevisionsRefreshInPlaceWithoutBuilding)
{
    model.refreshInPlace = true;
    open(1000, 80);
    const int builds = model.builds;
    const int last = int(model.keys.size()) - 1;
    for (int token = 0; token < 200; ++token) {
        model.heights[last] = 80 + token;
        view.rowChanged(last);
        view.layoutNow();
    }
    EXPECT_EQ(model.builds, builds);
    EXPECT_EQ(model.refreshes, 200);
    EXPECT_TRUE(view.isAtEnd());
}

TEST_F(TranscriptListViewTest, AReloadKeepsTheAnchorByKeyOrByPlaceFromTheEnd)
{
    open(300, 70);
    view.jumpTo(view.position() - 2500);
    const int row = 250;
    const TranscriptRowModel::Key key = model.keys[row];
    const int before = topOf(key);
    // Same rows again: nothing moves.
    view.resetRows();
    view.layoutNow();
    EXPECT_EQ(topOf(key), before);
    // The same rows under new keys (temporary ids replaced): the row at the
    // same place from the end keeps its place on screen.
    for (auto &k : model.keys)
        k += 100000;
    view.resetRows();
    view.layoutNow();
    EXPECT_EQ(int(view.rowViewportY(row)), before);
}

TEST_F(TranscriptListViewTest, ScrollToEndFollowsAMovingEndAndRetargetsInsteadOfRestarting)
{
    open(500, 60);
    TranscriptScrollController controller;
    view.setScrollController(&controller);
    ASSERT_TRUE(controller.isAttached());
    controller.jumpTo(0);
    EXPECT_FALSE(view.isAtEnd());
    controller.animateToEnd(200);
    ASSERT_TRUE(view.isAnimating());
    // Asked again on every token while rows keep arriving.
    for (int i = 0; i < 5; ++i) {
        model.appendRows(1, 60);
        view.rowsInserted(int(model.keys.size()) - 1, 1);
        controller.animateToEnd(200);
        QTest::qWait(20);
    }
    EXPECT_TRUE(testsupport::waitUntil([&] { return !view.isAnimating(); }));
    EXPECT_TRUE(view.isAtEnd());
    // Now stuck to the end: a new row keeps it in view.
    model.appendRows(1, 60);
    view.rowsInserted(int(model.keys.size()) - 1, 1);
    view.layoutNow();
    EXPECT_TRUE(view.isAtEnd());
    EXPECT_DOUBLE_EQ(controller.position(), controller.maxScrollExtent());
}

TEST_F(TranscriptListViewTest, FarRowsAreReleasedAndFocusedRowsKept)
{
    open(2000, 100);
    const int last = int(model.keys.size()) - 1;
    QWidget *focused = view.rowWidget(last);
    ASSERT_NE(focused, nullptr);
    focused->setFocusPolicy(Qt::StrongFocus);
    QApplication::setActiveWindow(&view);
    focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    QPointer<QWidget> watch = focused;
    // A trip to the top and back.
    view.jumpTo(0);
    EXPECT_LE(view.realisedCount(), 31);
    EXPECT_TRUE(watch);
    EXPECT_EQ(view.rowWidget(last), focused) << "a row with focus stays built";
}

TEST_F(TranscriptListViewTest, ALongTripKeepsAtMostAViewportOfReleasedRowsAlive)
{
    open(2000, 100);
    // Down from the top to the end, a viewport at a time, as a reader pages.
    view.jumpTo(0);
    for (int y = 0; y < 2000 * 100; y += 800) {
        view.jumpTo(y);
        view.layoutNow();
    }
    view.jumpToEnd();
    view.layoutNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qsizetype alive = view.viewport()->findChildren<FixedRow *>().size();
    // What is built near the viewport, and hidden rows for a quick return of
    // at most one viewport (800 px of 100 px rows): rows read long ago are gone.
    EXPECT_LE(alive, view.realisedCount() + 8);
    EXPECT_GE(alive, view.realisedCount());
}

TEST_F(TranscriptListViewTest, RowsGivenBeforeTheViewHasItsSizeAreEstimatedAtTheSizeItGets)
{
    // A row of text that is 40 px high at 560 px across.
    model.estimateAt = [](int width) { return 40 * 560 / std::max(1, width); };
    model.appendRows(1000, 40);
    // Inside a page, as the conversation view holds it: a child keeps the
    // default child size until the page is laid out.
    QWidget page;
    auto *list = new TranscriptListView(&page);
    list->setBuildBudgetMs(10000);
    list->setModel(&model);
    list->setGeometry(0, 0, 600, 800);
    page.resize(600, 800);
    page.show();
    list->layoutNow();
    const qint64 content = list->maxPosition() + list->viewportHeight();
    EXPECT_LT(content, 1000 * 50) << "the content is as long as its rows, not as at the default width";
    list->jumpTo(list->maxPosition() / 2);
    const qint64 middle = list->viewportHeight() / 2;
    EXPECT_NEAR(list->rowViewportY(500), middle, 200) << "the middle of the content is its middle row";
}

TEST_F(TranscriptListViewTest, EstimatesFarAboveTheRealHeightsStillFillTheViewport)
{
    // Each pass over the viewport brings only one more row into it.
    model.estimate = 3000;
    open(400, 20);
    view.jumpTo(view.maxPosition() / 2);
    const auto rowsInViewBuilt = [this] {
        for (int row = 0; row < model.rowCount(); ++row) {
            const qint64 top = view.rowViewportY(row);
            if (top + view.rowHeight(row) > 0 && top < view.viewportHeight() && !view.rowWidget(row))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(testsupport::waitUntil(rowsInViewBuilt)) << "no row in view is left blank";
}

} // namespace
