// A trend chart of 10,000 points against Qt Charts' line chart of the same
// points (a QChartView over one QLineSeries), both the same size, painted in
// turn into an image of their own. One point stands far above the rest, so a
// picture that left any point out would miss its peak.
#include "widgets/dashboard/charts/trend_chart.h"

#include "bench_support.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widget_bench.h"
#include "widgets/dashboard/charts/chart_math.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QImage>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <vector>

namespace {

constexpr int kPoints = 10000;
// The index of the one raised value. On an axis from 0 to 9999 it stands at 7777 / 9999, about
// 0.7778 of the width.
constexpr int kPeak = 7777;
constexpr int kWidth = 640;
constexpr int kChartHeight = 200;
constexpr int kRounds = 40;
const QColor kLine = QColor::fromRgb(0x0078D4); // the chart's colour for a series it does not know

QList<double> points()
{
    // A bounded random walk well under the peak.
    QList<double> out;
    out.reserve(kPoints);
    quint32 seed = 12345;
    double value = 1000;
    for (int i = 0; i < kPoints; ++i) {
        // The fixed seed and the wrap of unsigned 32-bit arithmetic give the same walk on each
        // run. The top 24 bits divided by 2^24 lie in [0, 1), so a step moves the value by -20 up
        // to just under 20 before the clamp.
        seed = seed * 1664525u + 1013904223u;
        value = std::clamp(value + (double(seed >> 8) / double(1 << 24) - 0.5) * 40, 600.0, 1400.0);
        out.append(value);
    }
    // Replaces a value instead of adding one, so the list keeps its 10,000 points. 3000 is more
    // than twice the walk's ceiling of 1400.
    out[kPeak] = 3000;
    return out;
}

// Sums the distances of the three channels from kLine (0, 120, 212), which lets slightly blended
// edge pixels through: (20, 130, 220) is 38 away and counts, white is 433 away and does not.
bool isLineColour(QRgb pixel)
{
    return std::abs(qRed(pixel) - kLine.red()) + std::abs(qGreen(pixel) - kLine.green())
        + std::abs(qBlue(pixel) - kLine.blue())
        < 60;
}

// The line runs through most of the width without a gap, and its peak
// stands where the one high point is.
bool showsAllPoints(const benchsupport::LineTrace &trace, int width)
{
    return trace.showsWholeLine(width, double(kPeak) / double(kPoints - 1), 0.01);
}

// Builds both widgets and their images before the timed rounds. The view owns the chart and the
// chart owns its series and axes, so series is a borrowed pointer, valid only while peer lives.
struct Charts
{
    Charts()
    {
        const QList<double> raw = points();
        QStringList labels;
        labels.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i)
            labels.append(QStringLiteral("Day %1").arg(i + 1));
        ours = std::make_unique<TrendChart>(
            QList<HomeWidgetMultiSeries> { { QStringLiteral("sales"), raw } }, labels, kChartHeight);
        // TrendChart names its own height for the width and the peer takes the same one, so both
        // have equally many pixels to fill.
        const int height = ours->heightForWidth(kWidth);
        ours->resize(kWidth, height);

        // The peer draws the points ours draws: the same indexed values over
        // the same ranges, in the same colour and width, antialiased.
        const chartmath::IndexedSeries indexed = chartmath::indexSeries({ { QStringLiteral("sales"), raw } }).first();
        const chartmath::Range y = chartmath::trendYRange({ indexed });
        series = new QLineSeries;
        series->setName(indexed.label);
        QList<QPointF> xy;
        xy.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i)
            xy.append({ double(i), indexed.indexed.at(i) });
        // Hands the whole list over in one call, so the series announces one change rather than
        // 10,000.
        series->replace(xy);
        series->setPen(QPen(kLine, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        auto *chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->addSeries(series);
        auto *xAxis = new QValueAxis;
        xAxis->setRange(0, kPoints - 1);
        auto *yAxis = new QValueAxis;
        yAxis->setRange(y.min, y.max);
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        // The series and the axes must belong to the chart before they are attached. Without the
        // attachment the series would not follow the ranges set above.
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
        peer = std::make_unique<QChartView>(chart);
        peer->setRenderHint(QPainter::Antialiasing);
        peer->resize(kWidth, height);

        ours->show();
        peer->show();
        // Lets the show, resize and layout events run now, so that they do not fall into the first
        // timed paint.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        oursImage = QImage(ours->size(), QImage::Format_ARGB32_Premultiplied);
        peerImage = QImage(peer->size(), QImage::Format_ARGB32_Premultiplied);
    }

    std::unique_ptr<TrendChart> ours;
    std::unique_ptr<QChartView> peer;
    QLineSeries *series = nullptr;
    QImage oursImage;
    QImage peerImage;
};

// Results live at namespace scope because the benchmark's Charts are gone by the time main()
// prints and judges them.
std::vector<double> g_ours;
std::vector<double> g_peer;
benchsupport::LineTrace g_oursTrace;
benchsupport::LineTrace g_peerTrace;
int g_peerPoints = 0;
int g_height = 0;

void BM_PaintTenThousandPoints(benchmark::State &state)
{
    Charts charts;
    bool oursFirst = true;
    for (auto _ : state) {
        benchsupport::timeInTurn(
            state, oursFirst, [&] { return benchsupport::paintMs(*charts.ours, charts.oursImage); },
            [&] { return benchsupport::paintMs(*charts.peer, charts.peerImage); }, g_ours, g_peer);
    }
    // Reads the picture left by the last round, after the loop, so the search for the line adds
    // nothing to the times.
    g_oursTrace = benchsupport::LineTrace::of(charts.oursImage, charts.ours->plotRect().toAlignedRect(), isLineColour);
    // mapFromScene() turns the plot area into a polygon in the view's pixels, and its bounding
    // rectangle is the part of the image to search.
    g_peerTrace = benchsupport::LineTrace::of(
        charts.peerImage, charts.peer->mapFromScene(charts.peer->chart()->plotArea()).boundingRect(), isLineColour);
    g_height = charts.ours->height();
    g_peerPoints = int(charts.series->count());
}
BENCHMARK(BM_PaintTenThousandPoints)
    ->Iterations(benchsupport::iterations(kRounds))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    benchsupport::runBenchmarks(&argc, argv);
    // There are no samples when the benchmark did not run, for instance when a command-line filter
    // left it out, and so no median to take.
    if (g_ours.empty())
        return 0;
    const auto [ours, peer, ratio] = benchsupport::medianRatio(g_ours, g_peer);
    std::printf("\npaint of a trend chart of %d points, %d x %d, %zu rounds in turn\n", kPoints, kWidth, g_height,
        g_ours.size());
    std::printf("  TrendChart                 median %8.3f ms\n", ours);
    std::printf("  QChartView + QLineSeries   median %8.3f ms\n", peer);
    std::printf("  ratio %.3f (goal <= 0.20)\n", ratio);
    // The first and last columns both belong to the span, hence the + 1: columns 10 to 619 make
    // 610.
    std::printf("  line columns ours %d of %d, peer %d of %d; peak at %.4f / %.4f (point %d at %.4f)\n",
        g_oursTrace.columns, g_oursTrace.last - g_oursTrace.first + 1, g_peerTrace.columns,
        g_peerTrace.last - g_peerTrace.first + 1, g_oursTrace.peakAt, g_peerTrace.peakAt, kPeak,
        double(kPeak) / double(kPoints - 1));
    benchsupport::Verdicts verdicts;
    verdicts.check("the trend chart painted its line through all 10,000 points", showsAllPoints(g_oursTrace, kWidth));
    verdicts.check("the peer's series holds the 10,000 points", g_peerPoints == kPoints);
    verdicts.check("the peer painted its line through all 10,000 points", showsAllPoints(g_peerTrace, kWidth));
    verdicts.goal("the trend chart paints in <= 0.2x the peer's time", ratio <= 0.2);
    return verdicts.exitCode();
}
