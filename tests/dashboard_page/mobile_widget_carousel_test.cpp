// The compact carousel as a finger uses it: pages a little narrower than
// the view, a sideways drag that turns the page, the slide and the
// chevrons' fade, the breathing mark and the pull to refresh, all on
// hand-fired kit timers.
#include "manual_kit_timers.h"
#include "page_test_support.h"
#include "pages/dashboard/mobile_widget_carousel.h"
#include "swipe_drag.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_tween.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/swipe_fling.h"
#include "widgets/dashboard/tile/tile_state_store.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testsupport::DragPoint;

// Holds a refresh until the test lets it end; one still held when the test
// ends is let go then, so its task finishes.
class Gate : public QObject
{
    Q_OBJECT
public:
    ~Gate() override
    {
        open();
        QCoreApplication::sendPostedEvents(this);
    }
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

class CarouselTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(true);
        window.resize(400, 700);
        callbacks.onPullToRefresh = [this]() -> QCoro::Task<void> {
            ++pulls;
            co_await qCoro(&pullDone, &Gate::opened);
        };
        carousel = new MobileWidgetCarousel(WidgetTileServices { .state = &state }, callbacks, &window);
        carousel->resize(window.size());
        window.show();
    }
    void TearDown() override { KitMotion::setAnimationsEnabled(false); }

    void fill(int count, bool loading = false, bool streaming = false)
    {
        QList<HomeWidget> widgets;
        for (int i = 0; i < count; ++i)
            widgets.append(
                pagetest::card(QStringLiteral("w%1").arg(i), QStringLiteral("Card %1").arg(i), pagetest::kInbox));
        carousel->setInputs(widgets, {}, loading, streaming);
        QCoreApplication::processEvents();
    }
    // Moves the kit's time on frame by frame.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += KitTween::kFrameMs)
            timers.advance(std::chrono::milliseconds(KitTween::kFrameMs));
    }
    QWidget *track() const { return carousel->findChild<QWidget *>(QStringLiteral("carouselTrack")); }

    ManualKitTimers timers;
    TileStateStore state;
    MobileWidgetCarousel::Callbacks callbacks;
    Gate pullDone;
    int pulls = 0;
    QWidget window;
    MobileWidgetCarousel *carousel = nullptr;
};

TEST_F(CarouselTest, EachPageTakesMostOfTheWidthAndTheNextOnePeeksIn)
{
    fill(3);
    QWidget *view = track();
    ASSERT_TRUE(view);
    const int width = int(std::lround(view->width() * MobileWidgetCarousel::kPageShare));
    WidgetTile *first = carousel->currentTile();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), width);
    EXPECT_EQ(first->geometry().center().x(), view->rect().center().x());
    // The neighbour starts where the current page ends, inside the view.
    WidgetTile *second = nullptr;
    for (WidgetTile *tile : view->findChildren<WidgetTile *>(Qt::FindDirectChildrenOnly))
        if (tile->geometry().contains(view->width() - 2, view->height() / 2))
            second = tile;
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->x(), first->geometry().right() + 1);
}

TEST_F(CarouselTest, ADragTurnsThePageAndASlowShortOneSlidesBack)
{
    fill(5);
    QWidget *view = track();
    const double y = view->height() / 2.0;
    struct Case
    {
        const char *what;
        QList<DragPoint> drag;
        int page;
    };
    const Case cases[] = {
        // Quick to the left: the next page, though it moved only 60 px.
        { "fling left", { { { 300, y }, 0 }, { { 270, y }, 40 }, { { 240, y }, 80 } }, 1 },
        // Slow and short: back to where it was.
        { "slow and short", { { { 300, y }, 0 }, { { 280, y }, 400 }, { { 260, y }, 800 } }, 1 },
        // Slow but past half a page: the page it is nearest.
        { "slow past the middle", { { { 350, y }, 0 }, { { 250, y }, 500 }, { { 130, y }, 1000 } }, 2 },
        // Quick to the right: back one.
        { "fling right", { { { 100, y }, 0 }, { { 130, y }, 40 }, { { 160, y }, 80 } }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::dragThrough(carousel->currentTile(), c.drag);
        EXPECT_TRUE(carousel->isSliding());
        run(MobileWidgetCarousel::kSlideMs);
        EXPECT_FALSE(carousel->isSliding());
        EXPECT_DOUBLE_EQ(carousel->position(), c.page);
        EXPECT_EQ(carousel->page(), c.page);
        EXPECT_EQ(carousel->headerText(), QStringLiteral("INSIGHTS  \u00B7  %1 / 5").arg(c.page + 1));
    }
}

TEST_F(CarouselTest, TheChevronsSlideThePageAndFadeAsTheEndsAreReached)
{
    fill(2);
    run(MobileWidgetCarousel::kChevronFadeMs);
    EXPECT_DOUBLE_EQ(carousel->previousOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(carousel->nextOpacity(), 0.55);
    auto *next = carousel->findChildren<QToolButton *>().value(1);
    ASSERT_TRUE(next);
    ASSERT_EQ(next->toolTip(), QStringLiteral("Next insight"));
    QTest::mouseClick(next, Qt::LeftButton);
    // Half way through the slide the page is on its way, and the chevrons,
    // which turned with the page, fade over their own time, not at once.
    run(MobileWidgetCarousel::kSlideMs / 2);
    EXPECT_GT(carousel->position(), 0.5);
    EXPECT_LT(carousel->position(), 1.0);
    EXPECT_EQ(carousel->page(), 1);
    EXPECT_GT(carousel->nextOpacity(), 0.0);
    EXPECT_LT(carousel->nextOpacity(), 0.55);
    EXPECT_GT(carousel->previousOpacity(), 0.0);
    EXPECT_LT(carousel->previousOpacity(), 0.55);
    run(MobileWidgetCarousel::kSlideMs / 2);
    EXPECT_DOUBLE_EQ(carousel->position(), 1.0);
    run(MobileWidgetCarousel::kChevronFadeMs);
    EXPECT_DOUBLE_EQ(carousel->previousOpacity(), 0.55);
    EXPECT_DOUBLE_EQ(carousel->nextOpacity(), 0.0);
    // An invisible chevron takes no click.
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(CarouselTest, TheMarkBreathesOverFourSecondsWhileDataComesAndSettlesAfter)
{
    fill(2, false, true);
    ASSERT_TRUE(carousel->isBreathing());
    EXPECT_DOUBLE_EQ(carousel->breathOpacity(), 0.3);
    run(MobileWidgetCarousel::kBreathMs / 2);
    EXPECT_GT(carousel->breathOpacity(), 0.3);
    EXPECT_LT(carousel->breathOpacity(), 1.0);
    run(MobileWidgetCarousel::kBreathMs / 2);
    EXPECT_DOUBLE_EQ(carousel->breathOpacity(), 1.0);
    // And back again on the next leg.
    run(MobileWidgetCarousel::kBreathMs);
    EXPECT_DOUBLE_EQ(carousel->breathOpacity(), 0.3);
    fill(2, false, false);
    EXPECT_FALSE(carousel->isBreathing());
    EXPECT_DOUBLE_EQ(carousel->breathOpacity(), 1.0);
}

TEST_F(CarouselTest, F5AsksTheOwnerToRefreshOnceUntilItEnds)
{
    fill(2);
    carousel->setFocus();
    QTest::keyClick(carousel, Qt::Key_F5);
    QTest::keyClick(carousel, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(pulls, 1);
    auto *spinner = carousel->findChild<QWidget *>(QStringLiteral("pullToRefreshSpinner"));
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    pullDone.open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(spinner->isVisible());
    QTest::keyClick(carousel, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(pulls, 2);
}

TEST_F(CarouselTest, ADragOverThePagesIsNoSwipeOfThePageAroundThem)
{
    fill(3);
    int swipes = 0;
    new SwipeFling(&window, [&swipes](SwipeFling::Direction) { ++swipes; });
    const double y = track()->height() / 2.0;
    testsupport::dragThrough(carousel->currentTile(), { { { 300, y }, 0 }, { { 200, y }, 40 }, { { 100, y }, 80 } });
    EXPECT_EQ(swipes, 0);
    run(MobileWidgetCarousel::kSlideMs);
    EXPECT_EQ(carousel->page(), 1);
}

} // namespace

#include "mobile_widget_carousel_test.moc"
