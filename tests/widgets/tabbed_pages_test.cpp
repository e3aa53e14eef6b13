// The tabs template: whole list pages behind one tab row drawn inside each
// page. A click or the arrow keys on a bar switch the page and every bar
// follows; a tab's page is kept while hidden, with its rows and its scroll;
// F5 reads only the tab in view.
#include "async_wait.h"
#include "page_context_support.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "widgets/page/list_page.h"
#include "widgets/page/tabbed_pages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

struct Row
{
    QString id;
};

// A tab's one page of rows, counted in reads.
QCoro::Task<PaginatedResponse<Row>> rowsOf(int *reads, int tab, int rows)
{
    ++*reads;
    PaginatedResponse<Row> page;
    for (int at = 0; at < rows; ++at)
        page.items.append({ QStringLiteral("%1-%2").arg(tab).arg(at) });
    co_return page;
}

class TabbedPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(600, 700);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override { delete tabs; }

    // Two list pages of `rows` rows each, every page with its bar on top.
    void open(TabbedPages::BarStyle style, int rows = 3)
    {
        reads = {};
        tabs = new TabbedPages(
            { { QStringLiteral("First"), QStringLiteral("Second") }, QStringLiteral("bar"), style }, &window);
        for (int tab = 0; tab < 2; ++tab) {
            ListPageBase::Spec spec;
            spec.title = QStringLiteral("Tabs");
            // A field before the bar, so the focus has another place to go.
            auto *intro = new QWidget;
            auto *column = new QVBoxLayout(intro);
            column->addWidget(new QLineEdit);
            column->addWidget(tabs->bar());
            spec.intro = intro;
            spec.pullToRefresh = true;
            ListPage<Row>::Rows list;
            list.fetch = [this, tab, rows](PaginationParams, ListQuery) { return rowsOf(&reads[tab], tab, rows); };
            list.pageSize = rows;
            list.id = [](const Row &row) { return row.id; };
            list.row = [](const Row &row, ListRowState) {
                auto *label = new QLabel(row.id);
                label->setObjectName(QStringLiteral("row ") + row.id);
                label->setMinimumHeight(40);
                return label;
            };
            auto *page = new ListPage<Row>(context, spec, list);
            pages[tab] = page;
            tabs->addPage(page);
        }
        tabs->resize(window.size());
        tabs->show();
        ASSERT_TRUE(waitUntil([this] { return rowOf(0, 0) && rowOf(1, 0); }));
    }
    // The bar drawn on a tab's page.
    QWidget *barOn(int tab) const { return pages[tab]->findChild<QWidget *>(QStringLiteral("bar")); }
    QLineEdit *fieldOn(int tab) const { return pages[tab]->findChild<QLineEdit *>(); }
    QWidget *rowOf(int tab, int at) const
    {
        return pages[tab]->findChild<QWidget *>(QStringLiteral("row %1-%2").arg(tab).arg(at));
    }
    QScrollBar *scrollOf(int tab) const { return pages[tab]->frame()->findChild<QScrollArea *>()->verticalScrollBar(); }
    // Where a click picks the tab on a bar of the style.
    static QPoint tabPoint(QWidget *bar, int tab)
    {
        if (auto *strip = qobject_cast<ElegantTabStrip *>(bar))
            return strip->tabRect(tab).center();
        return static_cast<ElegantSegmentedControlBase *>(bar)->segmentRect(tab).center().toPoint();
    }
    static int shownOn(QWidget *bar)
    {
        if (auto *strip = qobject_cast<ElegantTabStrip *>(bar))
            return strip->currentIndex();
        return static_cast<ElegantSegmentedControlBase *>(bar)->selectedIndex();
    }

    PageContext context = testPageContext();
    QWidget window;
    TabbedPages *tabs = nullptr;
    std::array<ListPage<Row> *, 2> pages {};
    std::array<int, 2> reads {};
};

} // namespace

TEST_F(TabbedPagesTest, AClickOrTheArrowKeysSwitchTheTabAndEveryBarFollows)
{
    struct Case
    {
        TabbedPages::BarStyle style;
        const char *name;
        // Whether a click on the bar takes the focus to it.
        bool clickFocuses;
    };
    for (const Case &c : { Case { TabbedPages::BarStyle::Segmented, "segmented", false },
             Case { TabbedPages::BarStyle::Strip, "strip", true } }) {
        SCOPED_TRACE(c.name);
        delete tabs;
        open(c.style);
        QSignalSpy chosen(tabs, &TabbedPages::tabChosen);
        ASSERT_TRUE(barOn(0)->isVisible());
        EXPECT_FALSE(pages[1]->isVisible());

        // The focus goes on with the tab: to the field of the page shown,
        // or to its bar when the click took it to the bar.
        fieldOn(0)->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(barOn(0), Qt::LeftButton, {}, tabPoint(barOn(0), 1));
        EXPECT_EQ(QApplication::focusWidget(), c.clickFocuses ? barOn(1) : fieldOn(1));
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_TRUE(pages[1]->isVisible());
        EXPECT_FALSE(pages[0]->isVisible());
        EXPECT_EQ(shownOn(barOn(0)), 1) << "the hidden page's bar follows";
        EXPECT_EQ(shownOn(barOn(1)), 1);
        ASSERT_EQ(chosen.size(), 1);

        // The keys go to the bar in view, and on from there after a switch.
        barOn(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(pages[0]->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), barOn(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), barOn(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(shownOn(barOn(1)), 0);
        EXPECT_EQ(chosen.size(), 4);

        // Set from outside (a route, the page itself): no user's choice.
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(7);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(shownOn(barOn(0)), 1);
        EXPECT_EQ(chosen.size(), 4);
        EXPECT_EQ(reads, (std::array<int, 2> { 1, 1 })) << "switching reads nothing";
    }
}

TEST_F(TabbedPagesTest, ATabKeepsItsRowsAndItsScrollWhileAnotherIsInView)
{
    open(TabbedPages::BarStyle::Segmented, 40);
    QScrollBar *scroll = scrollOf(0);
    ASSERT_GT(scroll->maximum(), 200);
    scroll->setValue(200);
    QWidget *row = rowOf(0, 5);

    QTest::mouseClick(barOn(0), Qt::LeftButton, {}, tabPoint(barOn(0), 1));
    ASSERT_TRUE(pages[1]->isVisible());
    EXPECT_EQ(scrollOf(1)->value(), 0) << "the other tab scrolls on its own";
    scrollOf(1)->setValue(100);
    QTest::mouseClick(barOn(1), Qt::LeftButton, {}, tabPoint(barOn(1), 0));

    ASSERT_TRUE(pages[0]->isVisible());
    EXPECT_EQ(scrollOf(0)->value(), 200);
    EXPECT_EQ(rowOf(0, 5), row) << "the same rows, not built again";
    EXPECT_EQ(scrollOf(1)->value(), 100);
    EXPECT_EQ(reads, (std::array<int, 2> { 1, 1 }));
}

TEST_F(TabbedPagesTest, F5ReadsOnlyTheTabInView)
{
    open(TabbedPages::BarStyle::Strip);
    barOn(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_EQ(tabs->currentIndex(), 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([this] { return reads[1] == 2; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return reads[1] == 3; }));
    EXPECT_EQ(reads[0], 1) << "the hidden tab is not read";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([this] { return reads[0] == 2; }));
    EXPECT_EQ(reads[1], 3);
}
