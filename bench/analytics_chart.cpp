// The social analytics page's follower chart with 90 days of six accounts
// against Qt Charts drawing the same six series the same way (a QChartView
// of six QAreaSeries: a line 2 wide in the account's colour over its area
// filled faintly), both the same size, painted in turn into an image of
// their own. Each account has one day far above its others, at a day of
// its own, so a picture that left a series or a point out would miss it.
//
//   bench_analytics_chart    prints the medians and their ratio, and fails
//                            when a picture lacks a series' line or its
//                            peak, or ours is above 0.2x the peer's.
#include "bench_support.h"
#include "pages/ads/social_analytics_page.h"
#include "pages/ads/social_rules.h"
#include "widget_bench.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QLineSeries>
#include <QValueAxis>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kDays = 90;
constexpr int kWidth = 720;
constexpr int kHeight = 200; // the chart's own fixed height
constexpr int kRounds = 40;

// Six platforms whose line colours lie far enough apart to be told apart
// pixel by pixel (the rest of the palette has near neighbours).
const std::array<const char *, 6> kPlatforms { "twitter", "instagram", "youtube", "google", "linkedin", "tiktok" };

int peakDay(int series)
{
    return 8 + series * 14;
}

// Series k walks around (k + 1) thousand followers, well inside a band of
// its own, with its peak 400 above.
QList<PlatformMetricData> accounts()
{
    QList<PlatformMetricData> out;
    const QDateTime start(QDate(2026, 9, 1), QTime(9, 0), Qt::UTC);
    quint32 seed = 4242;
    for (int k = 0; k < int(kPlatforms.size()); ++k) {
        PlatformMetricData account;
        account.platform = QString::fromLatin1(kPlatforms.at(size_t(k)));
        account.accountName = QStringLiteral("Account %1").arg(k + 1);
        double value = 1000.0 * (k + 1);
        for (int day = 0; day < kDays; ++day) {
            seed = seed * 1664525U + 1013904223U;
            value = std::clamp(value + (double(seed >> 8) / double(1 << 24) - 0.5) * 30, 1000.0 * (k + 1) - 150,
                1000.0 * (k + 1) + 150);
            const qint64 followers = day == peakDay(k) ? qint64(1000 * (k + 1) + 400) : qint64(value);
            account.followerHistory.append({ start.addDays(day), followers });
        }
        account.followers = account.followerHistory.last().followers;
        out.append(std::move(account));
    }
    // The chart takes its series by followers, largest first, as the page does.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.followers > b.followers; });
    return out;
}

bool near(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour))
        + std::abs(qBlue(pixel) - qBlue(colour))
        < 40;
}

// The line runs through most of the width without a gap, and its peak
// stands at its one high day.
bool showsAllDays(const benchsupport::LineTrace &trace, int width, int peak)
{
    return trace.showsWholeLine(width, double(peak) / double(kDays - 1), 0.02);
}

struct Charts
{
    Charts()
        : data(accounts())
    {
        ours = std::make_unique<FollowerChart>(data);
        ours->resize(kWidth, kHeight);

        // The peer draws what ours draws: each series by its own day index,
        // over the same value range and grid step, without markers, legend
        // or animation, antialiased.
        auto *chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->legend()->hide();
        auto *xAxis = new QValueAxis;
        xAxis->setRange(0, kDays - 1);
        xAxis->setGridLineVisible(false);
        qint64 max = 0;
        for (const PlatformMetricData &account : data) {
            for (const FollowerDataPoint &point : account.followerHistory)
                max = std::max(max, point.followers);
        }
        const double step = socialrules::gridStep(max);
        auto *yAxis = new QValueAxis;
        yAxis->setRange(0, std::ceil(double(max) * 1.1 / step) * step);
        yAxis->setTickType(QValueAxis::TicksDynamic);
        yAxis->setTickInterval(step);
        yAxis->setTickAnchor(0);
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        for (const PlatformMetricData &account : data) {
            // The area draws its two lines but does not own them: the chart does.
            auto *upper = new QLineSeries(chart);
            auto *lower = new QLineSeries(chart);
            QList<QPointF> top;
            QList<QPointF> bottom;
            for (int i = 0; i < account.followerHistory.size(); ++i) {
                top.append({ double(i), double(account.followerHistory.at(i).followers) });
                bottom.append({ double(i), 0.0 });
            }
            upper->replace(top);
            lower->replace(bottom);
            auto *area = new QAreaSeries(upper, lower);
            const QColor colour = QColor::fromRgba(socialrules::platformColor(account.platform));
            QColor faint = colour;
            faint.setAlphaF(0.05F);
            area->setPen(QPen(colour, 2));
            area->setBrush(faint);
            chart->addSeries(area);
            area->attachAxis(xAxis);
            area->attachAxis(yAxis);
            peerPoints += int(upper->count());
        }
        peer = std::make_unique<QChartView>(chart);
        peer->setRenderHint(QPainter::Antialiasing);
        peer->resize(kWidth, kHeight);

        ours->show();
        peer->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        oursImage = QImage(ours->size(), QImage::Format_ARGB32_Premultiplied);
        peerImage = QImage(peer->size(), QImage::Format_ARGB32_Premultiplied);
    }

    // Whether every series shows its line through all its days in `image`.
    bool showsEverySeries(const QImage &image, const QRect &plot) const
    {
        for (const PlatformMetricData &account : data) {
            const int k = int(
                std::find(kPlatforms.begin(), kPlatforms.end(), account.platform.toStdString()) - kPlatforms.begin());
            const QRgb colour = socialrules::platformColor(account.platform);
            const benchsupport::LineTrace trace
                = benchsupport::LineTrace::of(image, plot, [colour](QRgb pixel) { return near(pixel, colour); });
            if (!showsAllDays(trace, plot.width(), peakDay(k))) {
                std::printf("  %s: columns %d of %d, peak at %.4f (day %d at %.4f)\n", qPrintable(account.platform),
                    trace.columns, trace.last - trace.first + 1, trace.peakAt, peakDay(k),
                    double(peakDay(k)) / double(kDays - 1));
                return false;
            }
        }
        return true;
    }

    QList<PlatformMetricData> data;
    std::unique_ptr<FollowerChart> ours;
    std::unique_ptr<QChartView> peer;
    int peerPoints = 0;
    QImage oursImage;
    QImage peerImage;
};

std::vector<double> g_ours;
std::vector<double> g_peer;
bool g_oursShows = false;
bool g_peerShows = false;
int g_oursSeries = 0;
int g_peerPoints = 0;

void BM_PaintNinetyDaysOfSixAccounts(benchmark::State &state)
{
    Charts charts;
    bool oursFirst = true;
    for (auto _ : state) {
        benchsupport::timeInTurn(
            state, oursFirst, [&] { return benchsupport::paintMs(*charts.ours, charts.oursImage); },
            [&] { return benchsupport::paintMs(*charts.peer, charts.peerImage); }, g_ours, g_peer);
    }
    // Ours plots right of its 42-wide axis margin; the peer inside its plot area.
    g_oursShows = charts.showsEverySeries(charts.oursImage, QRect(42, 0, kWidth - 42, kHeight));
    g_peerShows = charts.showsEverySeries(
        charts.peerImage, charts.peer->mapFromScene(charts.peer->chart()->plotArea()).boundingRect());
    g_oursSeries = int(charts.ours->series().size());
    g_peerPoints = charts.peerPoints;
}
BENCHMARK(BM_PaintNinetyDaysOfSixAccounts)
    ->Iterations(benchsupport::iterations(kRounds))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    benchsupport::runBenchmarks(&argc, argv);
    if (g_ours.empty())
        return 0;
    const auto [ours, peer, ratio] = benchsupport::medianRatio(g_ours, g_peer);
    std::printf("\npaint of the follower chart, %d days x %zu accounts, %d x %d, %zu rounds in turn\n", kDays,
        kPlatforms.size(), kWidth, kHeight, g_ours.size());
    std::printf("  FollowerChart                median %8.3f ms\n", ours);
    std::printf("  QChartView + 6 QAreaSeries   median %8.3f ms\n", peer);
    std::printf("  ratio %.3f (goal <= 0.20)\n", ratio);
    benchsupport::Verdicts verdicts;
    verdicts.check("the follower chart holds the six accounts", g_oursSeries == int(kPlatforms.size()));
    verdicts.check("the follower chart drew every account through all 90 days", g_oursShows);
    verdicts.check("the peer's series hold 6 x 90 points", g_peerPoints == kDays * int(kPlatforms.size()));
    verdicts.check("the peer drew every account through all 90 days", g_peerShows);
    verdicts.goal("the follower chart paints in <= 0.2x the peer's time", ratio <= 0.2);
    return verdicts.exitCode();
}
