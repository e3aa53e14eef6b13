// Opens the watch plan page on a plan of 300 rows in 8 sections from the
// stand-in service and ticks rows one by one, each from the click on its tick
// box to its repaint, beside a bare QListWidget of 300 checkable items
// toggled in the same run. The goal is a p95 within one frame (16.7 ms at
// 60 Hz); the checks are that every tick landed (the row and the button's
// count changed) and that no row widget was made again.
//
//   bench_watch_plan_tick   prints both timings, their ratio and the verdicts.
#include "bench_service.h"
#include "bench_support.h"
#include "config/env_config.h"
#include "fake_service.h"
#include "pages/onboarding_v2/onboarding_watch_plan_page.h"
#include "routes/onboarding_plan_rows_routes.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_http.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widget_bench.h"
#include "widgets/onboarding/onboarding_busy_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSections = 8;
constexpr int kRows = 300;
constexpr double kBudgetMs = 1000.0 / 60.0;

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

// Tests done() before each pass, so a condition that already holds returns without running any
// events; after 30 s it gives up with false.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);

    fake::FakeService service;
    if (!service.startEphemeral()) {
        std::printf("could not start the stand-in service\n");
        return 1;
    }
    benchsupport::useStandIn(service);
    const auto stand = fake::installOnboardingPlanRowsRoutes(service);
    stand->watchPlanOverride = fake::watchPlanOfSize(kSections, kRows);
    OnboardingClientOverride::clear();

    benchsupport::Verdicts verdicts;
    OnboardingWatchPlanPage page(QStringLiteral("/_dev/watch-plan"), DioClient::instance());
    page.resize(1280, 900);
    page.show();
    const bool ready = waitFor([&] { return page.view() == OnboardingWatchPlanPage::View::Ready; });
    if (!verdicts.check("the plan of 300 rows in 8 sections arrived", ready && page.sections().size() == kSections))
        return verdicts.exitCode();
    // Runs what the arrival left in the queue, such as layout and paint events, so that it does
    // not fall into the first measured tick.
    QApplication::processEvents();

    // Every row widget as it was first made.
    std::vector<QWidget *> before;
    // Section and row of each entry of before, at the same index, so the rebuild check below can
    // look each widget up again.
    std::vector<std::pair<int, int>> positions;
    for (int s = 0; s < page.sections().size(); ++s) {
        for (int r = 0; r < page.sections().at(s).rows.size(); ++r) {
            before.push_back(page.rowWidget(s, r));
            positions.push_back({ s, r });
        }
    }
    verdicts.check("every row has its widget",
        int(before.size()) == kRows
            && std::none_of(before.begin(), before.end(), [](QWidget *w) { return w == nullptr; }));

    const int ticks = benchsupport::rounds(120);
    std::vector<double> tickFrames;
    bool everyTickLanded = true;
    for (int t = 0; t < std::max(ticks, 2); ++t) {
        // 37 shares no factor with 300, so the walk jumps about the plan and repeats a row only
        // after 300 ticks: t = 1 gives position 37, t = 8 gives 296 and t = 9 gives 33, since 333
        // % 300 = 33.
        const auto [s, r] = positions.at(size_t((t * 37) % kRows));
        QWidget *row = page.rowWidget(s, r);
        auto *box = row ? row->findChild<QCheckBox *>() : nullptr;
        if (!box) {
            everyTickLanded = false;
            break;
        }
        const bool wasSelected = page.sections().at(s).rows.at(r).selected;
        const int count = page.tickedCount();
        // The state to compare with is read before the clock starts and compared after the sample
        // is taken, so neither counts as frame time.
        QElapsedTimer frame;
        frame.start();
        box->click();
        // repaint() paints before it returns, where update() would only queue the paint for a
        // later pass of the event loop, outside the sample.
        row->repaint();
        page.commitButton()->repaint();
        tickFrames.push_back(ms(frame));
        // The plan, the box and the count must agree: unticking a selected row at a count of 300
        // has to leave the row unselected, the box clear, the count at 299 and 299 in the button's
        // label.
        everyTickLanded = everyTickLanded && page.sections().at(s).rows.at(r).selected != wasSelected
            && box->isChecked() != wasSelected && page.tickedCount() == count + (wasSelected ? -1 : 1)
            && page.commitButton()->label().contains(QString::number(page.tickedCount()));
    }
    QApplication::processEvents();
    // Compared only after the queued events have run, so a rebuild that a tick put off would show
    // here too.
    bool neverRebuilt = true;
    for (size_t i = 0; i < positions.size(); ++i)
        neverRebuilt = neverRebuilt && page.rowWidget(positions[i].first, positions[i].second) == before[i];

    // The peer: a bare list of 300 checkable items, one toggled and repainted.
    QListWidget bare;
    for (int i = 0; i < kRows; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("Source %1").arg(i), &bare);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    bare.resize(1280, 900);
    bare.show();
    QApplication::processEvents();
    std::vector<double> bareFrames;
    for (int t = 0; t < std::max(ticks, 2); ++t) {
        // Stays within the first 20 items, at the top of the unscrolled list: 0, 17, 14, 11 and so
        // on.
        QListWidgetItem *item = bare.item((t * 37) % 20);
        QElapsedTimer frame;
        frame.start();
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // An item view draws its items on its viewport, so that is the widget to repaint.
        bare.viewport()->repaint();
        bareFrames.push_back(ms(frame));
    }

    const double p95 = percentile(tickFrames, 0.95);
    const double median = percentile(tickFrames, 0.5);
    const double bareP95 = percentile(bareFrames, 0.95);
    std::printf("\nwatch plan, %d rows in %d sections, %zu ticks\n", kRows, kSections, tickFrames.size());
    std::printf("  click to paint  median %8.3f ms   p95 %8.3f ms   bare list p95 %8.3f ms   ratio %.2f\n", median, p95,
        bareP95, bareP95 > 0 ? p95 / bareP95 : 0);

    verdicts.check("every tick landed on its row and the button's count", everyTickLanded);
    verdicts.check("no row widget was made again", neverRebuilt);
    verdicts.goal("p95 from click to paint within one frame (16.7 ms)", p95 <= kBudgetMs);
    return verdicts.exitCode();
}
