/*
 * Builds error views, empty states and loading skeletons as real widgets and measures what comes
 * out: texts, clicks, pixel gaps, bar widths and painted colours. Tables drive the cases where a
 * view has to choose, such as which button a failure gets. Gaps and widths are read after the
 * widget is shown and pending events are processed, because the layout has not settled before
 * that. Several children are looked up by object name, so those names are part of what the tests
 * depend on.
 */
#include "kit_test_support.h"
#include "recording_ui_seams.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/skeletons.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class KitStates : public KitTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so nothing in its set-up can switch animations on again
        // after the next line has turned them off.
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
    }
    void TearDown() override { KitTest::TearDown(); }
};

// Status and body can be left out: a timeout has neither, while the lost-connection case needs its
// JSON body, the one place the provider's name can come from.
FailureDetails http(HttpError::Kind kind, std::optional<int> status = std::nullopt, QByteArray body = {})
{
    FailureDetails f;
    f.httpKind = kind;
    f.statusCode = status;
    f.body = std::move(body);
    return f;
}

TEST_F(KitStates, ErrorViewPicksItsButton)
{
    using K = HttpError::Kind;
    // One failure and what the user should get from it. An absent button means the view offers
    // none; navigations and retries are the totals after one click, so a button that both
    // navigated and retried would fail.
    struct Case
    {
        const char *what;
        FailureDetails failure;
        std::optional<QString> loading;
        QString title;
        std::optional<QString> button;
        QStringList navigations;
        int retries;
    };
    const Case cases[] = {
        { "a timeout", http(K::ConnectionTimeout), "your notes", "I had trouble loading your notes", "Try again", {},
            1 },
        { "a missing item", http(K::BadResponse, 404), "your notes", "I had trouble loading your notes", {}, {}, 0 },
        { "an expired sign-in", http(K::BadResponse, 401), "your notes", "Please sign in again", "Sign in",
            { "/login" }, 0 },
        { "a lost connection", http(K::BadResponse, 400, R"({"code":"OAUTH_EXPIRED","provider":"linkedin"})"),
            std::nullopt, "I lost my connection to Linkedin", "Open Connections", { "/settings" }, 0 },
        { "no what", http(K::Unknown, 500), std::nullopt, "Something went wrong", "Try again", {}, 1 },
        { "not from the client at all", FailureDetails {}, std::nullopt, "Something went wrong", "Try again", {}, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The navigator and the counter are made anew for each case, so a click in one row can't
        // add to the totals of the next.
        RecordingNavigator navigator;
        int retries = 0;
        FriendlyErrorView view(c.failure, c.loading, [&] { ++retries; });
        view.resize(700, 300);
        view.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(view.error().title, c.title);
        EXPECT_EQ(view.findChild<ElegantLabel *>("friendlyErrorTitle")->text(), c.title);
        // An ASSERT, because a button that is missing where one is expected, or the reverse, would
        // make the dereferences below invalid.
        ASSERT_EQ(view.button() != nullptr, c.button.has_value());
        if (!view.button())
            continue;
        EXPECT_EQ(view.button()->text(), *c.button);
        QTest::mouseClick(view.button(), Qt::LeftButton);
        EXPECT_EQ(navigator.locations, c.navigations);
        EXPECT_EQ(retries, c.retries);
    }
}

TEST_F(KitStates, RetryWithoutACallbackIsDisabled)
{
    // With no callback passed, a failure that can be retried still shows its button, but the
    // button has to be inert rather than look as if it would do something.
    FriendlyErrorView view(http(HttpError::Kind::ConnectionError), QStringLiteral("your goals"));
    ASSERT_NE(view.button(), nullptr);
    EXPECT_TRUE(view.button()->isInert());
}

TEST_F(KitStates, EmptyStateSpacing)
{
    ElegantEmptyState bare(0xE176, QStringLiteral("No drafts waiting on you"));
    ElegantEmptyState withMessage(0xE176, QStringLiteral("No drafts waiting on you"),
        QStringLiteral("Once you approve a reply, it shows up here."));
    for (ElegantEmptyState *state : { &bare, &withMessage }) {
        state->resize(500, 400);
        state->show();
    }
    QCoreApplication::processEvents();
    // Distance from the bottom of the last label to the bottom of the card's painted box. The
    // label's lower edge is mapped into the card's coordinates first, because the label may sit in
    // a nested widget with an origin of its own.
    const auto bottomGap = [](ElegantEmptyState &state, const char *last) {
        auto *label = state.findChild<ElegantLabel *>(last);
        const QRectF box = state.card()->boxRect();
        return int(std::round(box.bottom())) - label->mapTo(state.card(), QPoint(0, label->height())).y();
    };
    EXPECT_EQ(bottomGap(bare, "emptyStateTitle"), 24) << "the card ends right under the title";
    // The message adds 16 px of its own below the text, so the gap is 40 px here against 24 px
    // under a bare title.
    EXPECT_EQ(bottomGap(withMessage, "emptyStateMessage"), 24 + 16);
    auto *title = withMessage.findChild<ElegantLabel *>("emptyStateTitle");
    auto *message = withMessage.findChild<ElegantLabel *>("emptyStateMessage");
    // Both y values are relative to a parent, so the subtraction holds as long as the two labels
    // share one.
    EXPECT_EQ(message->y() - (title->y() + title->height()), 8);
    EXPECT_EQ(bare.findChild<ElegantLabel *>("emptyStateMessage"), nullptr);
}

// A picture in the glyph's place is drawn there (a picture that cannot be
// read leaves the place blank).
TEST_F(KitStates, AnEmptyStatesPictureIsDrawnInTheGlyphsPlace)
{
    ElegantEmptyState pictured(QStringLiteral("assets/icons/check.svg"), QStringLiteral("No tasks yet"));
    ElegantEmptyState blank(QStringLiteral("assets/icons/no-such-picture.svg"), QStringLiteral("No tasks yet"));
    const ElegantEmptyState glyph(U'✓', QStringLiteral("No tasks yet"));
    EXPECT_EQ(pictured.picture(), QStringLiteral("assets/icons/check.svg"));
    EXPECT_TRUE(glyph.picture().isEmpty());
    // Grabs just the icon's widget, so the title can't influence the comparison. A missing icon
    // gives a null image, which the assertion below catches before the size is read.
    const auto drawn = [](ElegantEmptyState &state) {
        state.resize(500, 400);
        state.show();
        QCoreApplication::processEvents();
        auto *icon = state.findChild<QWidget *>(QStringLiteral("emptyStateIcon"));
        return icon ? icon->grab().toImage() : QImage();
    };
    const QImage shown = drawn(pictured);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(36, 36));
    // The unreadable picture serves as the reference: same size, same title, nothing drawn in the
    // icon's place.
    EXPECT_NE(shown, drawn(blank)) << "the picture is painted";
}

TEST_F(KitStates, ShimmerListItemBars)
{
    struct Case
    {
        int lines;
        int bars; // the title bar included
    };
    // Three lines make four bars with the title. Zero and a negative count both leave the title
    // bar alone.
    for (const Case &c : { Case { 3, 4 }, Case { 2, 3 }, Case { 0, 1 }, Case { -2, 1 } }) {
        SCOPED_TRACE(c.lines);
        QWidget window;
        window.resize(1000, 200);
        auto *item = new ShimmerListItem(c.lines, &window);
        item->setGeometry(0, 0, 1000, 150);
        window.show();
        QCoreApplication::processEvents();
        const QList<ShimmerLoader *> bars = item->column()->bars();
        ASSERT_EQ(bars.size(), c.bars);
        const int column = item->column()->width();
        // Percentages are taken from the 1000 px window, not from the column, hence the cap: 60 %
        // is 600 px, but a narrower column wins.
        EXPECT_EQ(bars.first()->width(), std::min(600, column)) << "the title bar is 60 % of the window";
        // With the title alone there is no text line to measure, and the indexes below need at
        // least three bars.
        if (c.bars < 3)
            continue;
        EXPECT_EQ(bars.at(1)->width(), std::min(700, column));
        EXPECT_EQ(bars.last()->width(), std::min(400, column)) << "the last line is 40 %";
        const QWidget *beforeLast = bars.at(bars.size() - 2);
        EXPECT_EQ(bars.last()->y() - (beforeLast->y() + beforeLast->height()), 6);
        EXPECT_EQ(item->column()->height(), bars.last()->y() + bars.last()->height()) << "no gap under the last";
    }
}

TEST_F(KitStates, SkeletonBarsNeverOutgrowTheirColumn)
{
    QWidget window;
    window.resize(420, 300);
    auto *tracker = new TrackerItemSkeleton(&window);
    tracker->setGeometry(0, 0, 420, 160);
    window.show();
    QCoreApplication::processEvents();
    const int column = tracker->column()->width();
    const QList<ShimmerLoader *> bars = tracker->column()->bars();
    // Checked before the indexed reads below, which would run past the end of a shorter list.
    ASSERT_EQ(bars.size(), 4);
    EXPECT_EQ(bars.at(0)->width(), column);
    // The wanted widths are 120 and 252 px, the latter 60 % of the 420 px window; whichever is
    // smaller, that width or the column, has to win.
    EXPECT_EQ(bars.at(1)->width(), std::min(120, column));
    EXPECT_EQ(bars.at(3)->width(), std::min(252, column));
    for (ShimmerLoader *bar : bars)
        EXPECT_LE(bar->width(), column);
}

TEST_F(KitStates, DarkSkeletonsUseTheDarkTokens)
{
    AppTheme::setDark(true);
    ShimmerLoader block(120, 20, 4, ShimmerShape::Rectangle);
    block.resize(120, 20);
    const QImage image = block.grab().toImage();
    // At the block's left edge the band has faded out: the dark base shows.
    const QColor edge = image.pixelColor(1, 10);
    const QColor base = AppTheme::shimmerBg();
    // Sums the differences of the three channels and allows 12 in total, so a faint remainder of
    // the band does not fail the test.
    EXPECT_LE(
        std::abs(edge.red() - base.red()) + std::abs(edge.green() - base.green()) + std::abs(edge.blue() - base.blue()),
        12);
    // The check above compares with the token itself, so it would also pass if both had stayed
    // light. This one rules that out.
    EXPECT_NE(base.rgb(), QColor::fromRgba(0xFFF5F5F2).rgb()) << "not the light grey";
}

} // namespace
