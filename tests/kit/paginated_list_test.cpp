/*
 * Drives a paged list, its footer and the lazy list beneath it with hand-made answers in place of
 * a service. A request from the list becomes an entry in a shared log and stays suspended until a
 * test marks it done; the test then waits until the list has taken the answer before it checks
 * anything. Requests start from building the list, scrolling, the wheel, a retry or a refresh, and
 * the log's order tells which came first. Teardown destroys the list before the open requests are
 * ended, so late failures have no view to land in. The footer and lazy list tests at the end need
 * no service.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/lazy_widget_list.h"
#include "theme/ui/pagination/paginated_list_view.h"
#include "theme/ui/pagination/pagination_footer.h"

#include <QBoxLayout>
#include <QCoroTimer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A service the test answers by hand: every request waits until the test
// resolves it with a page or a failure.
class ScriptedPages
{
public:
    // One request, shared between the log and the suspended coroutine. Setting done releases it,
    // so a page or the fail flag has to be in place before that: without fail, serve()
    // dereferences the page unchecked.
    struct Pending
    {
        PaginationParams params;
        std::optional<PaginatedResponse<int>> page;
        bool fail = false;
        bool done = false;
        bool taken = false; // the list has received the answer
    };

    std::function<QCoro::Task<PaginatedResponse<int>>(PaginationParams)> fetch()
    {
        // The lambda hands over the shared log and does not become a coroutine itself. A coroutine
        // lambda would read its captures from the closure object, which can be destroyed with the
        // list while a request is still suspended.
        return [this](PaginationParams params) { return serve(requests, params); };
    }

    // Static, with parameters taken by value, so the coroutine's frame keeps its own hold on the
    // log and needs neither the list nor this object to finish.
    static QCoro::Task<PaginatedResponse<int>> serve(
        std::shared_ptr<QList<std::shared_ptr<Pending>>> log, PaginationParams params)
    {
        auto pending = std::make_shared<Pending>();
        pending->params = params;
        log->append(pending);
        while (!pending->done)
            co_await QCoro::sleepFor(2ms);
        // The list resumes within this call, so once this is seen the list
        // has acted on the answer.
        pending->taken = true;
        // A failure is thrown after taken is set, so a failed request counts as ended just like an
        // answered one, and settle() and closeAll() can wait for both in the same way.
        if (pending->fail)
            throw std::runtime_error("the service is down");
        co_return *pending->page;
    }

    // Answers the oldest open request with items first … first + n − 1.
    void answer(int first, int n, bool hasNext, qint64 limit = 25)
    {
        // Answered entries stay in the log, so an index is also the request's place in time:
        // params(2) is the third request made, whatever has been answered since.
        for (const auto &pending : *requests) {
            if (pending->done)
                continue;
            PaginatedResponse<int> page;
            for (int i = 0; i < n; ++i)
                page.items.append(first + i);
            // The page number is echoed from the request and the limit is what the service claims
            // to use. The last flag is true from page 2 on. How many items the page holds has no
            // bearing on hasNext, so a test can send a short page that has a successor or a full
            // one that has none.
            page.pagination = { pending->params.page, limit, 1000, 40, hasNext, pending->params.page > 1 };
            pending->page = page;
            pending->done = true;
            settle(*pending);
            return;
        }
        ADD_FAILURE() << "no open request to answer";
    }
    void fail()
    {
        for (const auto &pending : *requests)
            if (!pending->done) {
                pending->fail = true;
                pending->done = true;
                settle(*pending);
                return;
            }
        ADD_FAILURE() << "no open request to fail";
    }
    // Waits for the list to take the answer, however loaded the machine is.
    static void settle(const Pending &pending)
    {
        // The reference stays valid through the wait because the log keeps its shared pointer to
        // the entry, even when the list asks for more meanwhile.
        EXPECT_TRUE(testsupport::waitUntil([&pending] { return pending.taken; })) << "the list never took the answer";
        QCoreApplication::processEvents();
    }

    // Fails every request still open and waits until each has ended, so no
    // suspended request outlives the test that made it.
    void closeAll()
    {
        // Every open request is released before the first wait, so they can all finish during the
        // same turns of the event loop. The list must be gone by now: a new request would append
        // to the log while the second loop walks it.
        for (const auto &pending : *requests)
            if (!pending->done) {
                pending->fail = true;
                pending->done = true;
            }
        for (const auto &pending : *requests)
            EXPECT_TRUE(testsupport::waitUntil([&pending] { return pending->taken; })) << "a request never ended";
        QCoreApplication::processEvents();
    }

    int count() const { return int(requests->size()); }
    PaginationParams params(int i) const { return requests->at(i)->params; }

    // Shared with the running coroutines, so the entries outlive this object if a request is still
    // suspended.
    std::shared_ptr<QList<std::shared_ptr<Pending>>> requests = std::make_shared<QList<std::shared_ptr<Pending>>>();
};

// Puts a paged list in a real, shown window, because rows are built according to what is in view.
// Each call of onItemsChanged adds one entry to reported, so its size counts the reports and each
// entry is the list as it was then.
class PagedList : public KitTest
{
public:
    // Rows are 40 px high and the layout has no margins, so the height argument decides whether a
    // page can scroll: 25 rows take 1000 px and overflow the default 400. The first request is
    // already in the log when this returns.
    PaginatedListView<int> *make(int height = 400, int pageSize = 25)
    {
        PaginatedListView<int>::Options options;
        options.fetchPage = pages.fetch();
        options.itemBuilder = [](QWidget *parent, const int &item, int) -> QWidget * {
            auto *row = new ElegantLabel(QStringLiteral("Row %1").arg(item), parent);
            row->setFixedHeight(40);
            return row;
        };
        options.emptyWidget = new ElegantLabel(QStringLiteral("Nothing yet"));
        options.skeletonBuilder = [] {
            auto *bar = new QWidget;
            bar->setFixedHeight(30);
            return bar;
        };
        options.skeletonCount = 4;
        options.pageSize = pageSize;
        options.onItemsChanged = [this](const QList<int> &items) { reported.append(items); };
        window = std::make_unique<QWidget>();
        window->resize(600, height);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *list = new PaginatedListView<int>(std::move(options), window.get());
        layout->addWidget(list);
        window->show();
        QCoreApplication::processEvents();
        return list;
    }
    // A scroll bar signals only when its value changes. If it already stands at its maximum, this
    // does nothing and no page is asked for.
    static void scrollToEnd(PaginatedListView<int> *list)
    {
        QScrollBar *bar = list->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    // Sends the event straight to the viewport with an angle delta; -120 is one notch down. Unlike
    // moving the bar, it reaches the list even when there is nothing to scroll.
    static void wheel(PaginatedListView<int> *list, int dy)
    {
        QWidget *viewport = list->list()->viewport();
        QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The list goes first, then its requests. In the other order the failures would reach a
        // live list, which could react to them while the log is being closed.
        window.reset();
        pages.closeAll();
        KitTest::TearDown();
    }

    ScriptedPages pages;
    std::unique_ptr<QWidget> window;
    QList<QList<int>> reported;
};

TEST_F(PagedList, PlaceholdersThenRowsBuiltOnlyInView)
{
    auto *list = make();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.params(0).page, 1);
    EXPECT_EQ(pages.params(0).limit, 25);
    EXPECT_EQ(list->state(), PaginationState::Loading);
    EXPECT_EQ(list->currentView()->objectName(), QStringLiteral("paginatedSkeleton"));
    pages.answer(0, 25, true);
    EXPECT_EQ(list->state(), PaginationState::Loaded);
    EXPECT_EQ(list->currentView(), list->list());
    EXPECT_EQ(list->list()->count(), 25);
    EXPECT_LT(list->list()->builtCount(), 25) << "only the rows in view and a margin exist";
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(PagedList, AnEmptyFirstPageShowsTheEmptyViewAndAsksNoMore)
{
    auto *list = make();
    pages.answer(0, 0, false);
    EXPECT_EQ(list->currentView(), list->emptyWidget());
    wheel(list, -120);
    EXPECT_EQ(pages.count(), 1);
}

TEST_F(PagedList, TheLastPageIsNeverFollowedByAnotherRequest)
{
    // The page is full, so the hasNext flag alone can tell the list to stop; neither the scroll
    // nor the wheel may cause a second request.
    auto *list = make();
    pages.answer(0, 25, false);
    scrollToEnd(list);
    wheel(list, -120);
    EXPECT_EQ(pages.count(), 1);
    EXPECT_TRUE(list->hasReachedEnd());
}

TEST_F(PagedList, LaterPagesUseTheReportedLimitOrThePageSizeWhenNoneIsReported)
{
    // At 200 px high, the ten rows of the first page take 400 px, so there is something to scroll.
    auto *list = make(200);
    pages.answer(0, 10, true, 10);
    scrollToEnd(list);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.params(1).page, 2);
    EXPECT_EQ(pages.params(1).limit, 10) << "the service's limit, not the 25 asked for";
    EXPECT_TRUE(list->isLoadingMore());
    // The second page reports a limit of 0. The third request therefore falls back to the page
    // size of 25, and not to the 10 that was in use before.
    pages.answer(10, 10, true, 0);
    EXPECT_FALSE(list->isLoadingMore());
    scrollToEnd(list);
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.params(2).page, 3);
    EXPECT_EQ(pages.params(2).limit, 25) << "a reported limit of 0 would ask for nothing";
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.at(1).size(), 20) << "the whole list, not just the new page";
    EXPECT_EQ(reported.at(1).first(), 0);
    EXPECT_EQ(reported.at(1).last(), 19);
}

TEST_F(PagedList, AFailedNextPageIsAskedForAgainOnTheNextScroll)
{
    auto *list = make();
    pages.answer(0, 25, true);
    scrollToEnd(list);
    ASSERT_EQ(pages.count(), 2);
    pages.fail();
    EXPECT_FALSE(list->isLoadingMore());
    EXPECT_EQ(list->list()->count(), 25) << "the loading row is gone, the rows stay";
    EXPECT_EQ(list->currentView(), list->list());
    // The bar may already stand at its end after the failure, and setting the same value again
    // sends no signal. Going to the top first makes the next scroll a real change.
    list->list()->verticalScrollBar()->setValue(0);
    scrollToEnd(list);
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.params(2).page, 2);
}

TEST_F(PagedList, AShortFirstPageStillPagesWhenTheUserScrolls)
{
    // Three rows take 120 px of 800, so the bar has no range and cannot signal. The wheel is then
    // the way to reach page 2.
    auto *list = make(800);
    pages.answer(0, 3, true);
    EXPECT_EQ(list->list()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(pages.count(), 1) << "nothing moved yet";
    wheel(list, -120);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.params(1).page, 2);
}

TEST_F(PagedList, FirstPageFailureShowsTheErrorAndRetryReloads)
{
    auto *list = make();
    pages.fail();
    EXPECT_EQ(list->state(), PaginationState::Error);
    auto *retry = list->currentView()->findChild<PrimaryButton *>();
    ASSERT_NE(retry, nullptr) << "the friendly error view offers a retry";
    retry->press();
    QCoreApplication::processEvents();
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(list->state(), PaginationState::Loading);
    // The retry's request is still open, so a refresh now would load the first page twice. A
    // refresh while a later page loads is a different case and does start a request.
    list->refresh();
    EXPECT_EQ(pages.count(), 2) << "a second first-page load while one runs is ignored";
    pages.answer(0, 5, false);
    EXPECT_EQ(list->state(), PaginationState::Loaded);
}

TEST_F(PagedList, ARefreshDuringANextPageLeavesNoDuplicates)
{
    auto *list = make();
    pages.answer(0, 25, true);
    scrollToEnd(list);
    ASSERT_EQ(pages.count(), 2);
    // Request 1, for page 2, is still open when F5 asks for page 1 as request 2.
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.params(2).page, 1);
    // The fresh first page answers, then the stale second page.
    pages.requests->at(2)->page = PaginatedResponse<int> { { 100, 101 }, { 1, 25, 2, 1, true, false }, {} };
    // Set by hand because answer() picks the oldest open request, which would be the stale page 2.
    pages.requests->at(2)->done = true;
    ScriptedPages::settle(*pages.requests->at(2));
    // The oldest open request is now the stale one. Its rows 25 to 49 belong to the list before
    // the refresh, so they must not be added after 100 and 101.
    pages.answer(25, 25, true);
    EXPECT_EQ(list->items(), (QList<int> { 100, 101 }));
    EXPECT_FALSE(list->isLoadingMore());
}

TEST_F(PagedList, ALateAnswerAfterTheListWentAwayIsDropped)
{
    make();
    // The list is destroyed while its request is suspended. The coroutine holds the log itself, so
    // it can still run to its end and answer() can see it taken.
    window.reset();
    pages.answer(0, 25, true);
    EXPECT_TRUE(reported.isEmpty());
}

// On an expanded layout 1000 gives 808, which is 192 less. For 1600 the same step would give 1408,
// but the column stops at 1280. Widths of 192 and below come back whole, as nothing would be left
// after the step, and a negative width becomes 0.
TEST(PagedListWidth, TheColumnOnExpandedLayouts)
{
    EXPECT_EQ(PaginatedListViewBase::contentWidth(1600, true), 1280);
    EXPECT_EQ(PaginatedListViewBase::contentWidth(1000, true), 808);
    EXPECT_EQ(PaginatedListViewBase::contentWidth(192, true), 192);
    EXPECT_EQ(PaginatedListViewBase::contentWidth(150, true), 150);
    EXPECT_EQ(PaginatedListViewBase::contentWidth(1600, false), 1600);
    EXPECT_EQ(PaginatedListViewBase::contentWidth(-5, true), 0);
}

TEST(PaginationFooter, WindowedPages)
{
    struct Case
    {
        qint64 current;
        qint64 total;
        QList<qint64> pages;
    };
    // A 0 stands for a gap. Around the current page come two neighbours on either side, plus the
    // first and last page: 5 of 10 gives 3 to 7, with gaps before and after. Seven pages are
    // listed in full, where the window for page 3 would have left out 6. One page or none gives an
    // empty list, and a current page past the end, 7 of 3, still lists the real pages. The last
    // total does not fit a signed 32-bit integer.
    const Case cases[] = {
        { 1, 10, { 1, 2, 3, 0, 10 } },
        { 4, 10, { 1, 2, 3, 4, 5, 6, 0, 10 } },
        { 5, 10, { 1, 0, 3, 4, 5, 6, 7, 0, 10 } },
        { 10, 10, { 1, 0, 8, 9, 10 } },
        { 3, 7, { 1, 2, 3, 4, 5, 6, 7 } },
        { 1, 1, {} },
        { 1, 0, {} },
        { 7, 3, { 1, 2, 3 } },
        { 1000000, qint64(1) << 31, { 1, 0, 999998, 999999, 1000000, 1000001, 1000002, 0, qint64(1) << 31 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaginationWindow::windowedPages(c.current, c.total), c.pages) << c.current << " of " << c.total;
}

TEST(PaginationFooter, ButtonsAndTheirStates)
{
    QList<qint64> picked;
    PaginationFooter first(1, 10, [&](qint64 p) { picked.append(p); });
    EXPECT_EQ(first.labels(), (QStringList { "Prev", "1", "2", "3", "\u2026", "10", "Next" }));
    EXPECT_FALSE(first.isButtonEnabled("Prev"));
    EXPECT_TRUE(first.isButtonSelected("1"));
    // Four presses give two answers: "1" is selected and Prev is disabled, while Next answers 1 +
    // 1 = 2 and "10" answers itself.
    first.button("1")->press();
    first.button("Prev")->press();
    first.button("Next")->press();
    first.button("10")->press();
    EXPECT_EQ(picked, (QList<qint64> { 2, 10 })) << "the selected page and a disabled Prev do nothing";

    PaginationFooter last(10, 10, {});
    EXPECT_FALSE(last.isButtonEnabled("Next"));
    // With a single page there is nothing to choose, so the footer has no buttons and asks for no
    // room.
    PaginationFooter single(1, 1, {});
    EXPECT_EQ(single.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(single.labels().isEmpty());
    PaginationFooter beyond(12, 10, {});
    EXPECT_FALSE(beyond.isButtonEnabled("Next")) << "a page past the end has nowhere further";
    EXPECT_TRUE(beyond.isButtonEnabled("Prev"));
}

TEST(LazyWidgetList, KeepsTheReadingPositionWhenRowsAboveGrow)
{
    LazyWidgetList list;
    // The builder holds this list by reference, so a changed height takes effect when a row is
    // built again.
    QList<int> heights(200, 30);
    // The estimate equals the real height, so the offsets of rows not yet built are exact and row
    // 50 starts at 30 * 50 = 1500.
    list.setEstimatedRowHeight(30);
    list.setOverscan(100);
    list.setBuilder([&heights](QWidget *parent, int index) {
        auto *row = new QWidget(parent);
        row->setFixedHeight(heights.at(index));
        return row;
    });
    list.resize(300, 300);
    list.show();
    list.reset(200);
    list.verticalScrollBar()->setValue(30 * 50);
    QCoreApplication::processEvents();
    ASSERT_NE(list.rowWidget(50), nullptr);
    ASSERT_NE(list.rowWidget(49), nullptr) << "the margin above the view is built";
    EXPECT_EQ(list.rowWidget(50)->y(), 0);
    // The view and 100 px either side: 500 px of 30 px rows.
    EXPECT_GE(list.builtCount(), 17);
    // The span runs from 1400 to 1900. Row 46 covers 1380 to 1410 and row 63 covers 1890 to 1920,
    // so counting both cut rows gives 18; 17 allows for one edge row being left out.
    EXPECT_LE(list.builtCount(), 18);
    EXPECT_EQ(list.rowWidget(0), nullptr);
    // A row above the view grows by 40 px.
    heights[49] = 70;
    // Row 50 now starts at 1540 instead of 1500, so the scroll position has to move by the same 40
    // px for the row to stay at the top of the view.
    list.rebuild(49);
    QCoreApplication::processEvents();
    ASSERT_NE(list.rowWidget(50), nullptr);
    EXPECT_EQ(list.rowWidget(50)->y(), 0) << "the row the user was reading stays where it was";
    EXPECT_EQ(list.contentHeight(), 200 * 30 + 40);
}

} // namespace
