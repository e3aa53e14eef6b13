// The numbers behind the tile charts: indexing, ranges, steps, labels and
// the monotone curve.
#include "widgets/dashboard/charts/chart_math.h"

#include <gtest/gtest.h>

namespace {

using chartmath::IndexedSeries;

HomeWidgetMultiSeries series(const QString &label, QList<double> points)
{
    return { label, std::move(points) };
}

// An indexed value is the point divided by the first positive one, times 100: { 20, 10, 40 } has
// base 20 and gives 100, 50, 200. Zeros before the base read 100 instead of 0, but a negative
// point is scaled, so -5 on base 10 gives -50.
TEST(TrendChartIndexing, EachSeriesIsIndexedAtItsFirstPositivePoint)
{
    struct Case
    {
        const char *name;
        QList<double> points;
        std::optional<QList<double>> indexed; // none: left out
    };
    const Case cases[] = {
        { "zeros sit at the base level", { 0, 0, 50, 100 }, QList<double> { 100, 100, 100, 200 } },
        { "plain growth", { 20, 10, 40 }, QList<double> { 100, 50, 200 } },
        { "negative start, positive base later", { -5, 10, 20 }, QList<double> { -50, 100, 200 } },
        { "all zero is left out", { 0, 0, 0 }, std::nullopt },
        { "all negative is left out", { -1, -2 }, std::nullopt },
        { "no points is left out", {}, std::nullopt },
    };
    for (const Case &c : cases) {
        const QList<IndexedSeries> out = chartmath::indexSeries({ series(QStringLiteral("web"), c.points) });
        if (!c.indexed) {
            // A series without a positive point has no base to divide by and is dropped, so there
            // is no first element to look at.
            EXPECT_TRUE(out.isEmpty()) << c.name;
            continue;
        }
        // Has to be an ASSERT, since first() on an empty list is invalid.
        ASSERT_EQ(out.size(), 1) << c.name;
        EXPECT_EQ(out.first().indexed, *c.indexed) << c.name;
        // The raw points travel along unchanged, because the tooltips show them and not the
        // indexed values.
        EXPECT_EQ(out.first().raw, c.points) << c.name;
    }
}

TEST(TrendChartIndexing, KnownPlatformsTakeTheirLabelAndColourWhateverTheCase)
{
    struct Case
    {
        const char *label;
        const char *display;
        QRgb color;
    };
    // The last row is a name without an entry of its own: it keeps its label as given and takes a
    // fallback colour.
    const Case cases[] = {
        { "TwItTeR", "X", 0xFF1DA1F2 },
        { "facebook", "Facebook", 0xFF4267B2 },
        { "INSTAGRAM", "Instagram", 0xFFE1306C },
        { "linkedin", "LinkedIn", 0xFF0077B5 },
        { "YouTube", "YouTube", 0xFFFF0000 },
        { "Mastodon", "Mastodon", 0xFF0078D4 },
    };
    for (const Case &c : cases) {
        // The points must include a positive one, or indexSeries would leave the series out and
        // there would be no label to check.
        const auto out = chartmath::indexSeries({ series(QString::fromLatin1(c.label), { 1, 2 }) });
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out.first().label, QString::fromLatin1(c.display)) << c.label;
        EXPECT_EQ(out.first().color.rgba(), c.color) << c.label;
    }
}

// The rows fit a padding of a quarter of the spread, at least 0.5, and a step of a third of it, at
// least 1. A spread of 2 gives padding 0.5, and as 2 / 3 is below 1 the step becomes 1.
TEST(TrendChartRanges, PaddingAndStepsFollowTheSpread)
{
    struct Case
    {
        const char *name;
        QList<QList<double>> points;
        chartmath::Range range;
        double step;
    };
    const Case cases[] = {
        // indexed 100, 100: spread 0 → ± 0.5, step 1
        { "flat", { { 5, 5 } }, { 99.5, 100.5 }, 1 },
        // indexed 100, 200: spread 100 → padding 25, step 33.3
        { "one rising series", { { 10, 20 } }, { 75, 225 }, 100.0 / 3 },
        // indexed 100, 101 and 100, 99: spread 2 → padding 0.5, step 1
        { "small spread across series", { { 100, 101 }, { 100, 99 } }, { 98.5, 101.5 }, 1 },
    };
    for (const Case &c : cases) {
        // The spread is taken over all series together: one reaching 101 and one falling to 99
        // give 99 to 101, and with the padding 98.5 to 101.5.
        QList<HomeWidgetMultiSeries> input;
        for (const QList<double> &p : c.points)
            input.append(series(QStringLiteral("s"), p));
        const auto indexed = chartmath::indexSeries(input);
        const chartmath::Range range = chartmath::trendYRange(indexed);
        EXPECT_DOUBLE_EQ(range.min, c.range.min) << c.name;
        EXPECT_DOUBLE_EQ(range.max, c.range.max) << c.name;
        EXPECT_DOUBLE_EQ(chartmath::trendYStep(indexed), c.step) << c.name;
    }
}

TEST(TrendChartRanges, BottomAxisShowsAboutFiveLabels)
{
    // The steps match a whole-number division by 5, but at least 1: 9 / 5 gives 1, 12 / 5 gives 2
    // and 31 / 5 gives 6, while 2 / 5 would give 0 and is raised to 1.
    const std::pair<int, int> cases[] = { { 2, 1 }, { 9, 1 }, { 10, 2 }, { 12, 2 }, { 15, 3 }, { 31, 6 } };
    for (const auto &[labels, step] : cases)
        EXPECT_EQ(chartmath::trendXStep(labels), step) << labels << " labels";
}

TEST(MiniChartRange, PadsTheSpreadOrAFlatValue)
{
    struct Case
    {
        QList<double> values;
        chartmath::Range range;
    };
    // A real spread is padded by a tenth on either side, so 0 to 10 becomes -1 to 11. Flat values
    // fit a twentieth of the value, at least 1: 200 gets 10, while 10 and 0 get 1. A flat -40 gets
    // 1 as well, so the size of a negative value does not widen the range.
    const Case cases[] = {
        { { 10, 10, 10 }, { 9, 11 } },
        { { 200, 200 }, { 190, 210 } },
        { { 0, 10 }, { -1, 11 } },
        { { 0, 0 }, { -1, 1 } },
        { { -40, -40 }, { -41, -39 } },
    };
    for (const Case &c : cases) {
        const chartmath::Range range = chartmath::miniYRange(c.values);
        EXPECT_DOUBLE_EQ(range.min, c.range.min);
        EXPECT_DOUBLE_EQ(range.max, c.range.max);
    }
}

TEST(ChartNumbers, ThousandsAndMillionsInTheCLocale)
{
    const QLocale previous;
    // German writes a decimal comma, so a format that followed the default locale would give 1,2K
    // and fail the rows below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The suffix is chosen from the value before rounding. That is why 999.6 reads 1000 without a
    // K, and 999'999 reads 1000.0K instead of 1.0M.
    const std::pair<double, const char *> cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 999.6, "1000" },
        { 1000, "1.0K" },
        { 1240, "1.2K" },
        { 999'999, "1000.0K" },
        { 2'000'000, "2.0M" },
        { 12'345'678, "12.3M" },
        { -3, "-3" },
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(chartmath::formatNumber(value), QString::fromLatin1(text)) << value;
    // The default locale is shared by the whole process and must be put back for other tests. The
    // loop uses EXPECT, which does not leave the function on a failure, so this line is still
    // reached.
    QLocale::setDefault(previous);
}

TEST(ChartTooltip, FirstLineCarriesTheXLabelAndEveryLineTheRawValue)
{
    const auto indexed = chartmath::indexSeries({ series(QStringLiteral("twitter"), { 1000, 1240 }) });
    ASSERT_EQ(indexed.size(), 1);
    // The tooltip shows the raw 1240 as 1.2K, not its indexed value of 124.
    EXPECT_EQ(chartmath::tooltipLine(indexed.first(), 1, QStringLiteral("Tue"), true), QStringLiteral("Tue\nX: 1.2K"));
    EXPECT_EQ(chartmath::tooltipLine(indexed.first(), 0, QStringLiteral("Mon"), false), QStringLiteral("X: 1.0K"));
    // Past the series' end the value reads 0.
    EXPECT_EQ(chartmath::tooltipLine(indexed.first(), 5, QString(), false), QStringLiteral("X: 0"));
}

TEST(MonotonePath, NeverLeavesTheRangeOfNeighbouringPoints)
{
    // The x values are 0, 1, 2 and so on, so the whole part of a sample's x is the index of the
    // point on its left. Uneven spacing would break that lookup.
    const QList<QPointF> points { { 0, 10 }, { 1, 10 }, { 2, 80 }, { 3, 20 }, { 4, 21 }, { 5, 90 } };
    const QPainterPath path = chartmath::monotonePath(points);
    for (int s = 0; s <= 4000; ++s) {
        const QPointF p = path.pointAtPercent(s / 4000.0);
        // The last sample has x 5, which has no point to its right. Clamping to size - 2 puts it
        // in the final segment, between points 4 and 5.
        const int i = std::clamp(int(p.x()), 0, int(points.size()) - 2);
        const double lo = std::min(points.at(i).y(), points.at(i + 1).y());
        const double hi = std::max(points.at(i).y(), points.at(i + 1).y());
        ASSERT_GE(p.y(), lo - 0.01) << "at x " << p.x();
        ASSERT_LE(p.y(), hi + 0.01) << "at x " << p.x();
    }
    // A flat stretch stays flat.
    for (int s = 0; s <= 400; ++s) {
        // The percentage runs along the length of the path, about 200 units, of which the flat
        // part is 1. Just the first samples fall on it, and the check on x skips the others.
        const QPointF p = path.pointAtPercent(s / 4000.0);
        if (p.x() <= 1)
            ASSERT_NEAR(p.y(), 10, 0.01);
    }
    // Two elements are a move and a line; a cubic curve would add three elements after the move
    // and give 4.
    EXPECT_EQ(chartmath::monotonePath({ { 0, 0 }, { 1, 5 } }).elementCount(), 2); // a straight line
}

TEST(ChartTweenValues, MoveEachPointAndGrowNewOnesFromTheLastOldPoint)
{
    struct Case
    {
        const char *name;
        QList<double> from;
        QList<double> to;
        double t;
        QList<double> shown;
    };
    // Each shown value is from + (to - from) * t: 0 to 40 at 0.25 gives 10. In the longer row the
    // two extra points both start at 4, so halfway to 12 and 0 they stand at 8 and 2.
    const Case cases[] = {
        { "same length, a quarter of the way", { 0, 10, 20 }, { 40, 10, -20 }, 0.25, { 10, 10, 10 } },
        { "longer: the extra points start at the old last point", { 2, 4 }, { 4, 8, 12, 0 }, 0.5, { 3, 6, 8, 2 } },
        { "shorter: the dropped points are gone at once", { 1, 2, 3, 4 }, { 3, 6 }, 0.5, { 2, 4 } },
        { "nothing drawn before: the new points in place", {}, { 5, 6 }, 0, { 5, 6 } },
        { "at the start the old points", { 1, 2 }, { 9, 9 }, 0, { 1, 2 } },
        { "at the end exactly the new points", { 1, 2 }, { 0.1, 0.7 }, 1, { 0.1, 0.7 } },
    };
    // Compares the doubles exactly, so at t = 1 the result must be the target values themselves,
    // without rounding left over from the interpolation.
    for (const Case &c : cases)
        EXPECT_EQ(chartmath::tweenValues(c.from, c.to, c.t), c.shown) << c.name;

    const chartmath::Range half = chartmath::tweenRange({ 0, 10 }, { 10, 30 }, 0.5);
    EXPECT_DOUBLE_EQ(half.min, 5);
    EXPECT_DOUBLE_EQ(half.max, 20);
    EXPECT_EQ(chartmath::tweenRange({ 0, 10 }, { 0.3, 0.9 }, 1), (chartmath::Range { 0.3, 0.9 }));
}

// A column holds the points whose x times pixelsPerUnit has the same whole part. In the crowded
// row column 0 has five points and loses just 6, which is neither first, last, lowest nor highest.
// One point can fill several roles, so the lone peak row keeps three points, its first also being
// the lowest.
TEST(ThinToColumns, KeepsEveryColumnsFirstLowestHighestAndLast)
{
    struct Case
    {
        const char *name;
        QList<QPointF> points;
        double pixelsPerUnit;
        QList<QPointF> kept;
    };
    const QList<QPointF> sparse { { 0, 5 }, { 1, 7 }, { 2, 1 }, { 3, 4 } };
    const Case cases[] = {
        { "a point a column stays as it is", sparse, 1, sparse },
        { "two points a column stay as they are", { { 0, 1 }, { 0.5, 2 }, { 1, 3 }, { 1.5, 4 } }, 1,
            { { 0, 1 }, { 0.5, 2 }, { 1, 3 }, { 1.5, 4 } } },
        { "a crowded column: first, low and high in their order, last",
            { { 0, 5 }, { 0.2, 9 }, { 0.4, 1 }, { 0.6, 6 }, { 0.8, 4 }, { 1, 3 } }, 1,
            { { 0, 5 }, { 0.2, 9 }, { 0.4, 1 }, { 0.8, 4 }, { 1, 3 } } },
        { "a lone peak in the crowd is kept",
            { { 0, 2 }, { 0.1, 2 }, { 0.2, 2 }, { 0.3, 50 }, { 0.4, 2 }, { 0.5, 2 }, { 0.6, 2 }, { 0.7, 2 } }, 1,
            { { 0, 2 }, { 0.3, 50 }, { 0.7, 2 } } },
        { "two pixels a unit make columns half as wide",
            { { 0, 1 }, { 0.1, 3 }, { 0.2, 2 }, { 0.6, 4 }, { 0.7, 0 }, { 0.8, 5 } }, 2,
            { { 0, 1 }, { 0.1, 3 }, { 0.2, 2 }, { 0.6, 4 }, { 0.7, 0 }, { 0.8, 5 } } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(chartmath::thinToColumns(c.points, c.pixelsPerUnit), c.kept) << c.name;

    // Ten thousand points over 500 columns: at most four a column, the
    // extremes of the whole line among them.
    QList<QPointF> many;
    // Steps of 0.05 put 20 points in each column of width 1. The remainder keeps every y between 0
    // and 999.
    for (int i = 0; i < 10000; ++i)
        many.append({ i * 0.05, double((i * 7919) % 1000) });
    // -40 and 5000 lie outside that span, so these two points are the sole lowest and highest of
    // the line and must survive the thinning.
    many[7777].setY(-40);
    many[1234].setY(5000);
    const QList<QPointF> kept = chartmath::thinToColumns(many);
    EXPECT_LE(kept.size(), 4 * 500);
    EXPECT_TRUE(kept.contains(many.at(7777)));
    EXPECT_TRUE(kept.contains(many.at(1234)));
    EXPECT_EQ(kept.first(), many.first());
    EXPECT_EQ(kept.last(), many.last());

    // The band to fill: each column from its lowest to its highest point,
    // the step into the next column counted in both, widened either side.
    EXPECT_EQ(chartmath::columnBand({ { 0, 5 }, { 0.5, 2 }, { 1, 8 }, { 1.5, 7 } }, 1),
        (QPolygonF { { 0, 1 }, { 1, 1 }, { 1, 6 }, { 2, 6 }, { 2, 9 }, { 1, 9 }, { 1, 9 }, { 0, 9 } }));
}

} // namespace
