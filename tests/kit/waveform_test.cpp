/*
 * Checks the waveform in two parts. The first is pure calculation: the rings' sizes, opacities and
 * speeds for a given area, and the pulse's scale for a given clock value. The second runs a real
 * widget and watches its rotation and scale while it is switched on and off. To show that
 * something stands still, it lets real animation ticks pass instead of reading the values once.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "theme/ui/elegant_waveform.h"

#include <QPainter>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

// Waits for a few ticks of the animation timer that every running animation
// shares: had the waveform's clocks been running, they would have moved.
void passAnimationTicks()
{
    // Ten seconds is far longer than four values need, so the probe should not finish and fall
    // silent while it is being waited for.
    QVariantAnimation probe;
    probe.setStartValue(0.0);
    probe.setEndValue(1.0);
    probe.setDuration(10000);
    int values = 0;
    QObject::connect(&probe, &QVariantAnimation::valueChanged, [&values] { ++values; });
    probe.start();
    // A timeout ends this helper and marks the test as failed, but the calling test goes on.
    ASSERT_TRUE(testsupport::waitUntil([&values] { return values >= 4; })); // the start, then three ticks
}

using namespace std::chrono_literals;

TEST(WaveformRings, TheRingTable)
{
    const QList<DonutWaveformPainter::Ring> rings = DonutWaveformPainter::rings(QSizeF(400, 400));
    ASSERT_EQ(rings.size(), 12);
    struct Case
    {
        int ring;
        qreal opacity;
        qreal size;
        bool glows;
    };
    // The table mirrors around the middle: rings 0 and 11, 1 and 10, 2 and 9, 5 and 6 match.
    // Opacity and size grow towards the centre pair, and the glow is off in the outer two at both
    // ends.
    const Case cases[] = {
        { 0, 0.3, 2.2, false },
        { 1, 0.34, 2.43, false },
        { 2, 0.506, 2.63, true },
        { 5, 0.7935, 2.99, true },
        { 6, 0.7935, 2.99, true },
        { 9, 0.506, 2.63, true },
        { 10, 0.34, 2.43, false },
        { 11, 0.3, 2.2, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ring);
        EXPECT_NEAR(rings.at(c.ring).opacity, c.opacity, 0.005);
        EXPECT_NEAR(rings.at(c.ring).starSize, c.size, 0.01);
        EXPECT_EQ(rings.at(c.ring).glows, c.glows);
    }
    EXPECT_DOUBLE_EQ(rings.at(0).speed, 0.3);
    EXPECT_DOUBLE_EQ(rings.at(11).speed, -0.5) << "odd rings turn the other way";
    EXPECT_GT(rings.at(2).speed, 0);
}

TEST(WaveformRings, SizedByTheSmallerSideAndCentred)
{
    const auto g = DonutWaveformPainter::geometryFor(QSizeF(800, 400));
    // The smaller side, 400, sets the size: the outer radius is 0.4 of it, 160, and the inner one
    // 0.4 of that, 64. The width affects just the centre.
    EXPECT_DOUBLE_EQ(g.outerRadius, 160);
    EXPECT_DOUBLE_EQ(g.innerRadius, 64);
    EXPECT_EQ(g.centre, QPointF(400, 200));
    const auto rings = DonutWaveformPainter::rings(QSizeF(800, 400));
    EXPECT_DOUBLE_EQ(rings.first().radius, 64);
    EXPECT_DOUBLE_EQ(rings.last().radius, 160);

    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QImage before = image;
    QPainter p(&image);
    // Zero in both directions, then in width alone: either has to be enough to skip the drawing.
    DonutWaveformPainter::paint(p, QSizeF(0, 0), 0.5, Qt::red);
    DonutWaveformPainter::paint(p, QSizeF(0, 10), 0.5, Qt::red);
    p.end();
    EXPECT_EQ(image, before) << "an empty area paints nothing";
}

TEST(WaveformPulse, ScaleOverTheClock)
{
    struct Case
    {
        qreal clock;
        qreal scale;
    };
    // The pulse rises from 0.96 to 1.02 at half time and returns, so the end of a round meets the
    // start of the next without a jump.
    for (const Case &c : { Case { 0, 0.96 }, Case { 0.5, 1.02 }, Case { 1, 0.96 }, Case { -1, 0.96 } })
        EXPECT_NEAR(waveformPulseScale(c.clock), c.scale, 1e-9) << c.clock;
    EXPECT_GT(waveformPulseScale(0.3), 0.96);
    EXPECT_LT(waveformPulseScale(0.3), 1.02);
}

TEST(WaveformClocks, InactiveStandsStillAndPausingFreezes)
{
    ElegantWaveform waveform(false);
    waveform.resize(300, 300);
    waveform.show();
    passAnimationTicks();
    EXPECT_EQ(waveform.rotation(), 0);
    EXPECT_DOUBLE_EQ(waveform.pulseScale(), 0.96);

    waveform.setActive(true);
    // Waits for a rotation above zero, since otherwise a pause could not be told from a reset to
    // the start.
    ASSERT_TRUE(testsupport::waitUntil([&] { return waveform.rotation() > 0; }));
    waveform.setActive(false);
    const qreal frozen = waveform.rotation();
    const qreal frozenScale = waveform.pulseScale();
    passAnimationTicks();
    // Exact comparison is right here, because a stopped clock should not recalculate anything.
    EXPECT_EQ(waveform.rotation(), frozen);
    EXPECT_EQ(waveform.pulseScale(), frozenScale);

    waveform.setActive(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return waveform.rotation() > frozen; }));
    // The time spent paused must not count: had the clock run on in secret, the rotation would
    // jump ahead on resuming.
    EXPECT_LT(waveform.rotation() - frozen, 0.5) << "it goes on from where it stopped";
}

} // namespace
