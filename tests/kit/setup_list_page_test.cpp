/*
 * Checks the width and clearance arithmetic behind the centred lists, then drives real
 * SetupListPage widgets through loading, error and list states, refreshes and resizes.
 * SetupPage::make builds a new window for a given state and hands back the page inside it, while
 * the refresh coroutine counts how often the page asked for new data. Events are processed after a
 * show or resize so that the layout has settled before it is read. The clearance test writes to
 * the shared FloatingComposerMetrics instance, so it sets the height to 0 both before and after.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "recording_ui_seams.h"
#include "state/floating_composer_metrics.h"
#include "theme/ui/centered_layouts.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/setup_list_page.h"

#include <QBoxLayout>
#include <QCoroTimer>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(CenteredColumn, WidthRules)
{
    struct Case
    {
        int available;
        int maxWidth;
        int sideMargin;
        int width;
    };
    // Both margins come off before the cap applies: 1200 - 2 * 96 = 1008 stays under 1280, while
    // 1600 - 192 = 1408 is cut to 1280. A negative space or a zero cap gives 0.
    const Case cases[] = {
        { 1600, 1280, 96, 1280 },
        { 1200, 1280, 96, 1008 },
        { 150, 1280, 96, 150 }, // the margins leave nothing: full width
        { 1400, 1376, 48, 1304 },
        { 500, 480, 0, 480 },
        { -20, 1280, 96, 0 },
        { 800, 0, 96, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CenteredColumn::width(c.available, c.maxWidth, c.sideMargin), c.width) << c.available;
}

TEST(ComposerClearance, FromTheMeasuredHeight)
{
    EXPECT_EQ(ComposerClearance::forHeight(100, false, true), 92);
    EXPECT_EQ(ComposerClearance::forHeight(30, false, true), 40);
    EXPECT_EQ(ComposerClearance::forHeight(0, false, true), 160) << "unmeasured";
    // NaN fails every ordered comparison, so a plain "height <= 0" check would let it through; it
    // has to give the same 160 as zero.
    EXPECT_EQ(ComposerClearance::forHeight(std::nan(""), false, true), 160);
    EXPECT_EQ(ComposerClearance::forHeight(100, true, true), 0) << "expanded";
    EXPECT_EQ(ComposerClearance::forHeight(100, false, false), 0) << "a route without the composer";
}

TEST(CenteredListView, RowsCentredOnDesktopAndTheClearanceAddsToTheBottom)
{
    for (const int width : { 1600, 700 }) {
        QWidget window;
        window.resize(width, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *list = new CenteredListView(3,
            [](QWidget *parent, int) {
                auto *row = new QWidget(parent);
                row->setFixedHeight(40);
                return row;
            },
            { 16, 16, 16, 32 });
        layout->addWidget(list);
        window.show();
        QCoreApplication::processEvents();
        ASSERT_NE(list->rowWidget(0), nullptr);
        // At 1600 px the rows stop at 1280 and start 160 px in; at 700 px they fill the width less
        // 16 px of padding on each side, 668.
        if (width >= 840) {
            EXPECT_EQ(list->rowWidget(0)->width(), 1280);
            EXPECT_EQ(list->rowWidget(0)->x(), (1600 - 1280) / 2);
        } else {
            EXPECT_EQ(list->rowWidget(0)->width(), 700 - 32);
        }
        // The clearance is added to the base padding of 32 and replaces the one set before: 32 +
        // 92 = 124, then 32 again.
        list->setBottomClearance(92);
        EXPECT_EQ(list->padding().bottom(), 124);
        list->setBottomClearance(0);
        EXPECT_EQ(list->padding().bottom(), 32);
    }
}

class SetupPage : public KitTest
{
public:
    // Assigning window destroys the previous window along with its page, so a pointer from an
    // earlier call is dead after the next one. The window opens 1400 px wide; tests of the narrow
    // layout resize it afterwards.
    SetupListPage *make(SetupListPageState state, bool withControls = true)
    {
        SetupListPageOptions options;
        options.title = QStringLiteral("Templates");
        options.introId = QStringLiteral("templates");
        options.introTitle = QStringLiteral("Templates");
        options.introDescription = QStringLiteral("Messages I reuse.");
        options.skeletonCount = 3;
        options.itemBuilder = [](QWidget *parent, int index) {
            return new ElegantLabel(QStringLiteral("Template %1").arg(index), parent);
        };
        // The lambda only forwards to the static coroutine, whose frame holds a pointer to the
        // counter and nothing of the lambda's captures.
        options.onRefresh = [this]() -> QCoro::Task<void> { return refresh(&refreshes); };
        if (withControls)
            options.controls = new ElegantLabel(QStringLiteral("toolbar"));
        window = std::make_unique<QWidget>();
        window->resize(1400, 900);
        auto *layout = new QVBoxLayout(window.get());
        auto *page = new SetupListPage(std::move(options), state, window.get());
        layout->addWidget(page);
        window->show();
        QCoreApplication::processEvents();
        return page;
    }
    static QCoro::Task<void> refresh(int *count)
    {
        // A QCoro task runs at once up to its first suspension, so the count has already risen
        // when the call returns. The sleep then keeps the refresh in flight long enough for a
        // second trigger to meet it.
        ++*count;
        co_await QCoro::sleepFor(30ms);
    }

    std::unique_ptr<QWidget> window;
    int refreshes = 0;
};

TEST_F(SetupPage, TheBodyFollowsLoadingThenErrorThenTheList)
{
    struct Case
    {
        const char *what;
        SetupListPageState state;
        bool withControls;
        SetupListPage::Body body;
        bool controls;
    };
    // Each state gives loading, error, item count and showControls in that order. The first two
    // rows hold four items, so having data does not bring the list back during a load or after an
    // error.
    const Case cases[] = {
        { "loading wins over an error", { true, QStringLiteral("down"), 4, true }, true, SetupListPage::Body::Skeleton,
            false },
        { "an error hides the toolbar", { false, QStringLiteral("down"), 4, true }, true, SetupListPage::Body::Error,
            false },
        { "the list with its toolbar", { false, std::nullopt, 4, true }, true, SetupListPage::Body::List, true },
        { "showControls false", { false, std::nullopt, 4, false }, true, SetupListPage::Body::List, false },
        { "no toolbar given", { false, std::nullopt, 4, true }, false, SetupListPage::Body::List, false },
    };
    for (const Case &c : cases) {
        SetupListPage *page = make(c.state, c.withControls);
        EXPECT_EQ(page->body(), c.body) << c.what;
        EXPECT_EQ(page->showsControls(), c.controls) << c.what;
    }
}

TEST_F(SetupPage, SkeletonCardsAndTheToolbarPadding)
{
    // The state has no items, so the three rows counted below come from skeletonCount.
    SetupListPage *page = make({ true, std::nullopt, 0, true });
    auto *list = qobject_cast<LazyWidgetList *>(page->bodyWidget());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    ASSERT_NE(list->rowWidget(1), nullptr);
    EXPECT_EQ(static_cast<SetupSkeletonCard *>(list->rowWidget(0))->titleBarWidth(), 200);
    EXPECT_EQ(static_cast<SetupSkeletonCard *>(list->rowWidget(1))->titleBarWidth(), 150);
    EXPECT_EQ(page->controlsPadding(), QMargins(0, 20, 0, 12));
    window->resize(700, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->controlsPadding(), QMargins(16, 16, 16, 8));
}

TEST_F(SetupPage, PullingRefreshesOnceAtATime)
{
    SetupListPage *page = make({ false, std::nullopt, 2, true });
    QWidget *body = page->bodyWidget();
    auto *area = qobject_cast<QAbstractScrollArea *>(body);
    ASSERT_NE(area, nullptr);
    QTest::keyClick(body, Qt::Key_F5);
    QTest::keyClick(body, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(refreshes, 1) << "a second pull while one runs is ignored";
    // The wheel turn below would be ignored as well if the first refresh were still running.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !body->findChild<PullToRefresh *>()->isRefreshing(); }));
    // A wheel turn upwards at the top, past 64 px.
    QWheelEvent up(QPointF(40, 40), area->viewport()->mapToGlobal(QPointF(40, 40)), QPoint(), QPoint(0, 240),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area->viewport(), &up);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(SetupPage, TheListKeepsClearOfTheLiveComposer)
{
    FloatingComposerMetrics &metrics = FloatingComposerMetrics::instance();
    metrics.setHeight(0);
    // The body is looked up on each call because setState may put another widget in its place. The
    // cast result is used unchecked, so the body must be a LazyWidgetList.
    const auto bottom
        = [](SetupListPage *page) { return qobject_cast<LazyWidgetList *>(page->bodyWidget())->padding().bottom(); };
    SetupListPage *page = make({ false, std::nullopt, 2, true });
    window->resize(700, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(bottom(page), 32) << "no router: no clearance";
    {
        RecordingNavigator navigator;
        // The query part must not keep /tasks from counting as a route with the composer.
        navigator.current = QStringLiteral("/tasks?view=open");
        page = make({ false, std::nullopt, 2, true });
        window->resize(700, 900);
        QCoreApplication::processEvents();
        EXPECT_EQ(bottom(page), 32 + 160) << "an unmeasured composer";
        // No events are processed between setHeight and the check, so the new height has to reach
        // the list synchronously: 32 + 92 = 124.
        metrics.setHeight(100);
        EXPECT_EQ(bottom(page), 124);
        metrics.setHeight(30);
        EXPECT_EQ(bottom(page), 32 + 40);
        window->resize(1400, 900);
        QCoreApplication::processEvents();
        EXPECT_EQ(bottom(page), 32) << "expanded";
        // The height of 30 is still in force, so narrowing the window brings back the 40 px
        // without a new measurement.
        window->resize(700, 900);
        QCoreApplication::processEvents();
        EXPECT_EQ(bottom(page), 32 + 40);
        page->setState({ true, std::nullopt, 0, true });
        EXPECT_EQ(bottom(page), 32 + 40) << "the skeleton list keeps clear too";
        page->setState({ false, QStringLiteral("down"), 0, true });
        EXPECT_EQ(bottom(page), 16) << "the error card's list keeps its own padding";

        // The composer still measures 30 here, so the drop from 72 to 32 comes from the route
        // alone, read by the time setState returns.
        navigator.current = QStringLiteral("/settings");
        page->setState({ false, std::nullopt, 2, true });
        EXPECT_EQ(bottom(page), 32) << "a route without the composer";
    }
    metrics.setHeight(0);
}

} // namespace
