/*
 * Checks the colour arithmetic of the shimmer band, then the ShimmerText widget itself: its
 * fallback colour, its clock and its one-line elision. The clock test turns the KitMotion
 * animation setting off and on again at its end, since the setting belongs to no single widget.
 */
#include "kit_test_support.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/shimmer_text.h"

#include <gtest/gtest.h>

namespace {

using ShimmerTextTest = KitTest;

TEST_F(ShimmerTextTest, BandSitsAtTheClockAndBaseColourLiesBeyond)
{
    const QColor base(0x80, 0x40, 0x20);
    const QColor band = AppTheme::withOpacity(base, 0.4);
    struct Case
    {
        qreal alignment;
        qreal v;
        QColor expected;
    };
    // Alignment runs from -1 at the left edge to 1 at the right, and the band peaks where it
    // equals v. One unit to either side is already the plain base colour.
    const QList<Case> cases = {
        { -1, 0, base }, { 0, 0, band }, { 1, 0, base }, // at 0 the gradient spans the text exactly
        { -3, 0, base }, { 3, 0, base }, // beyond its ends the base continues
        { 1.5, 1.5, band }, { -0.5, -0.5, band }, // the band follows the clock
    };
    for (const Case &c : cases)
        EXPECT_EQ(shimmerColorAt(c.alignment, c.v, base).rgba(), c.expected.rgba()) << c.alignment << " at " << c.v;

    // With v at 0 the gradient runs from the left edge, 10, to 10 + 200 = 210.
    const QLinearGradient g = shimmerGradient(QRectF(10, 0, 200, 20), 0, base);
    EXPECT_DOUBLE_EQ(g.start().x(), 10);
    EXPECT_DOUBLE_EQ(g.finalStop().x(), 210);
}

TEST_F(ShimmerTextTest, StyleWithoutColourUsesWarmMuted)
{
    // The empty braces leave an invalid QColor, which selects the theme's muted colour.
    ShimmerText text(QStringLiteral("Thinking"), TextStyle { 13, 500, 0, 1.35, {} });
    EXPECT_EQ(text.baseColor(), AppTheme::warmTextMutedClr());
    text.setStyle(TextStyle { 13, 500, 0, 1.35, QColor(Qt::red) });
    EXPECT_EQ(text.baseColor(), QColor(Qt::red));
}

TEST_F(ShimmerTextTest, ClockRunsFromCreationUnlessMotionIsOff)
{
    {
        ShimmerText running(QStringLiteral("x"), TextStyle {});
        EXPECT_TRUE(running.isRunning());
    }
    KitMotion::setAnimationsEnabled(false);
    ShimmerText still(QStringLiteral("x"), TextStyle {});
    EXPECT_FALSE(still.isRunning());
    KitMotion::setAnimationsEnabled(true);
}

TEST_F(ShimmerTextTest, EmptyHasNoWidthAndLongLineEllipsises)
{
    ShimmerText empty(QString(), TextStyle {});
    EXPECT_EQ(empty.sizeHint().width(), 0);
    ShimmerText longLine(QStringLiteral("Checking twelve sources across the web for the latest figures"),
        TextStyle { 13, 500, 0, 1.35, {} });
    longLine.setMaxLines(1);
    longLine.setElide(true);
    const QStringList lines = longLine.visibleLines(120);
    // This has to be an ASSERT, as first() below needs a non-empty list.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QChar(0x2026)));
}

} // namespace
