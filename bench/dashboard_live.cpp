// The dashboard page over the real adapter and orchestrator, fed by the
// stand-in's 24-module stream over loopback, against painting the same 24
// tiles from cards in memory: from the stream's end to every tile painted
// should cost at most twice the plain paint.
#include "bench_service.h"
#include "bench_support.h"
#include "config/env_config.h"
#include "fake_service.h"
#include "models/session_context.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/dashboard/orchestrator_page_source.h"
#include "providers/dashboard/widget_provider_family.h"
#include "routes/dashboard_stream_routes.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/service_locator.h"
#include "services/storage/memory_secure_store.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widget_bench.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kModules = 24;

class LivePaintWatch : public QObject
{
public:
    QSet<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<WidgetTile *>(watched))
            painted.insert(watched);
        return false;
    }
};

QTemporaryDir *g_scratch = nullptr;
std::vector<double> g_live;
std::vector<double> g_memory;
int g_fewestPainted = kModules;
int g_round = 0;

void livePump()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// How many of the page's current tiles have been painted.
int paintedNow(const LivePaintWatch &watch, const QList<WidgetTile *> &tiles)
{
    int count = 0;
    for (WidgetTile *tile : tiles)
        count += watch.painted.contains(tile) ? 1 : 0;
    return count;
}

// The live page: returns the milliseconds from the stream's end to the
// last tile's paint, and the cards it showed.
double liveRound(int &painted, QList<HomeWidget> &cards)
{
    StreamingWidgetOrchestrator::Options options;
    options.cachePath = g_scratch->filePath(QStringLiteral("widgets-%1.sqlite").arg(++g_round));
    StreamingWidgetOrchestrator orchestrator(DioClient::instance(), options);
    registerDashboardWidgetProviders(orchestrator);
    ServiceLocator::instance().resetForTesting();
    ServiceLocator::instance().registerWidgetOrchestrator(&orchestrator);
    OrchestratorPageSource::Deps deps;
    deps.orchestrator = &orchestrator;
    // An owner signed in with a workspace of their own: the bench times the
    // stream to the painted tiles, not the session read before it.
    deps.session = [] {
        SessionContext context;
        context.userId = QStringLiteral("bench-owner");
        context.hasOwnWorkspace = true;
        return std::optional<SessionContext>(context);
    };
    auto source = std::make_unique<OrchestratorPageSource>(DioClient::instance(), deps);
    auto page = std::make_unique<DashboardPage>(*source, DioClient::instance());
    page->setViewMode(DashboardViewMode::grid);
    page->resize(1260, 4800);
    LivePaintWatch watch;
    QElapsedTimer clock;
    bool ended = false;
    QObject::connect(&orchestrator, &StreamingWidgetOrchestrator::streamStateChanged, &watch,
        [&](StreamingWidgetOrchestrator::StreamState state) {
            if (state == StreamingWidgetOrchestrator::StreamState::live && !ended) {
                ended = true;
                clock.start();
            }
        });
    // Watched from the application, so a tile made and painted within one
    // turn of the loop is seen too.
    qApp->installEventFilter(&watch);
    source->attach(page.get());
    page->show();
    QElapsedTimer limit;
    limit.start();
    double ms = -1;
    // A tile painted before the stream's end and unchanged since need not
    // paint again: what counts is that every tile on the page has now been
    // painted.
    while (limit.elapsed() < 20000) {
        livePump();
        if (ended && page->gridTiles().size() >= kModules && paintedNow(watch, page->gridTiles()) >= kModules) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    qApp->removeEventFilter(&watch);
    painted = paintedNow(watch, page->gridTiles());
    cards = page->widgets();
    page.reset();
    source.reset();
    ServiceLocator::instance().resetForTesting();
    livePump();
    return ms;
}

double memoryRound(const QList<HomeWidget> &cards, int &painted)
{
    TileStateStore store;
    DashboardSectionFactory sections(DioClient::instance());
    LivePaintWatch watch;
    QElapsedTimer clock;
    auto scroll = std::make_unique<QScrollArea>();
    scroll->setWidgetResizable(true);
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(24);
    clock.start();
    WidgetTileSet set({ &store, &sections, nullptr }, grid, [](const HomeWidget &) {
        WidgetTileOptions options;
        options.size = WidgetTileSize::medium;
        return options;
    });
    set.sync(cards);
    int i = 0;
    for (WidgetTile *tile : set.tiles()) {
        tile->installEventFilter(&watch);
        layout->addWidget(tile, i / 3, i % 3);
        ++i;
    }
    scroll->setWidget(grid);
    scroll->resize(1260, 4800);
    scroll->show();
    for (int k = 0; k < 4; ++k)
        livePump();
    const double ms = clock.nsecsElapsed() / 1e6;
    painted = int(watch.painted.size());
    return ms;
}

void BM_LiveStreamVersusMemory(benchmark::State &state)
{
    for (auto _ : state) {
        int livePainted = 0;
        QList<HomeWidget> cards;
        const double liveMs = liveRound(livePainted, cards);
        int memoryPainted = 0;
        const double memoryMs = memoryRound(cards, memoryPainted);
        if (liveMs >= 0) {
            g_live.push_back(liveMs);
            g_memory.push_back(memoryMs);
        }
        g_fewestPainted = std::min({ g_fewestPainted, liveMs < 0 ? 0 : livePainted, memoryPainted });
        state.SetIterationTime((std::max(liveMs, 0.0) + memoryMs) / 1000.0);
    }
}
BENCHMARK(BM_LiveStreamVersusMemory)
    ->Iterations(benchsupport::iterations(10))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double liveMedian(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    g_scratch = &scratch;
    qputenv("HOME", scratch.path().toUtf8());
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));

    benchsupport::StandInThread stand([](fake::FakeService &service) {
        fake::installDashboardStreamRoutes(service)->modules = fake::realisticDashboardModules(kModules);
    });
    if (!stand.started())
        return 1;
    benchsupport::useStandIn(stand.service());
    benchsupport::signIn();
    FileLogger::setDocumentsFolderForTesting(scratch.filePath("Documents"));

    benchsupport::runBenchmarks(&argc, argv);
    stand.stop();

    const double live = liveMedian(g_live);
    const double memory = liveMedian(g_memory);
    const double ratio = memory > 0 ? live / memory : 0;
    std::printf("\n%d streamed modules, %zu rounds\n", kModules, g_live.size());
    std::printf("  stream end to every tile painted   median %8.3f ms\n", live);
    std::printf("  same tiles from memory             median %8.3f ms\n", memory);
    std::printf("  ratio %.2f (goal <= 2.00), fewest tiles painted in a round %d\n", ratio, g_fewestPainted);
    benchsupport::Verdicts verdicts;
    verdicts.check("every round painted all 24 tiles", g_fewestPainted >= kModules);
    verdicts.goal("the live page costs <= 2x the tiles from memory", ratio <= 2.0);
    return verdicts.exitCode();
}
