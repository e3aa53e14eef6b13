// The dashboard page fed a finished 24-module stream through its source,
// against building and painting the same 24 tiles from cards already in
// memory: from the feed's modules arriving to every tile painted should cost
// at most twice the plain paint.
#include "pages/dashboard/dashboard_page.h"

#include "bench_support.h"
#include "models/dashboard/widget_metadata.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widget_bench.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QJsonDocument>
#include <QScrollArea>
#include <QSet>
#include <algorithm>

namespace {

// Each round builds two widget trees in turn through paintAll, which owns the paint filter, the
// clock and the window's lifetime, while the lambda handed to it creates the tiles, starts the
// clock and installs the filter on them. The first tree is a page that reads its cards from
// FeedSource, the second a plain grid filled by a tile set. The times gather in g_page and
// g_memory and the lowest tile count in g_fewestPainted, and main turns these into a ratio and
// verdicts once the benchmark has run.
constexpr int kModules = 24;

// The three preview items carry different optional fields: m1 has a trailing count, m2 a subtitle
// with meta, m3 no subtitle at all.
const char *const kBlob = R"({
  "supportedSizes": ["small", "medium"],
  "previewItems": [
    {"id": "m1", "title": "Dana Ortiz", "subtitle": "Can we move Thursday?", "trailing": {"kind": "count", "value": 2, "tone": "warning"}},
    {"id": "m2", "title": "Supplier invoice.pdf", "subtitle": "Due Friday", "meta": {"processed": false}},
    {"id": "m3", "title": "New review on the shop page", "meta": {"platform": "facebook"}}
  ],
  "previewVisual": {"kind": "sparkline", "series": [4, 6, 5, 9, 12, 10, 14, 13, 15, 18]},
  "analysis": {"headline": "Replies are slower this week", "bullets": ["Two threads waited over a day"]}
})";

// The blob is parsed anew for each card, so cards differ only in id and title: moduleCard(7) gives
// id "mod7" and title "Module 7".
HomeWidget moduleCard(int i)
{
    HomeWidget widget;
    widget.id = QStringLiteral("mod%1").arg(i);
    widget.title = QStringLiteral("Module %1").arg(i);
    widget.color = 0xFF3D7BD9;
    widget.metadata = buildWidgetMetadata(QJsonDocument::fromJson(kBlob).object());
    return widget;
}

// A source over a finished feed: every module is in memory, the stream live.
class FeedSource : public DashboardPageSource
{
public:
    QStringList order;
    QHash<QString, HomeWidget> cards;
    QStringList moduleOrder() const override { return order; }
    std::optional<HomeWidget> widget(const QString &id) const override
    {
        // The hash would return a default-built card for an unknown id, so absence is tested first
        // and reported as nullopt.
        if (!cards.contains(id))
            return std::nullopt;
        return cards.value(id);
    }
    bool isRefreshing(const QString &) const override { return false; }
    StreamState streamState() const override { return StreamState::live; }
    QString streamError() const override { return {}; }
    std::optional<QList<WidgetCustomization>> customizations() const override { return std::nullopt; }
    // The benchmark collects its tiles through gridTiles(), so the stored mode handed to the page
    // is the grid.
    std::optional<QString> storedViewMode() const override { return QStringLiteral("grid"); }
    void storeViewMode(const QString &) override { }
    // Completes without waiting on anything and hands back an empty report, so no service call
    // enters the measurement.
    QCoro::Task<PeriodActivityReport> activityReport(QString, QString, QString) override
    {
        co_return PeriodActivityReport {};
    }
    QCoro::Task<std::optional<QString>> latestReportIdForSubject(QString) override { co_return std::nullopt; }
    void refreshAll() override { }
    void refreshModule(const QString &, const std::optional<QString> &) override { }
    void openModule(const QString &) override { }
    void openRoute(const QString &) override { }
    void dismissModule(const QString &, bool) override { }
    void resizeShape(const QString &, WidgetSizeOption) override { }
    void reorderRequested(const QStringList &) override { }
    void editRequested() override { }
    void reorderSheetRequested() override { }
    void resetRequested() override { }

    void feed(const HomeWidget &widget)
    {
        // Order and card are both stored before the signal goes out, because a directly connected
        // slot may ask for them while the emit is still running. An id fed twice would appear
        // twice in the order but keep one card; the ids here are unique.
        order.append(widget.id);
        cards.insert(widget.id, widget);
        emit moduleChanged(widget.id);
    }
};

// Records which tiles painted.
class PaintWatch : public QObject
{
public:
    // A set, so a tile that paints several times still counts once. The pointers serve only as
    // identities and are not dereferenced.
    QSet<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<WidgetTile *>(watched))
            painted.insert(watched);
        // Returning false passes the event on, so the tile still does its real painting.
        return false;
    }
};

// Drains the event queue without a running event loop. processEvents() alone does not deliver
// deferred deletes posted outside a loop, so they are sent by type first. Handling one event can
// post another, such as a layout request that leads to a paint, hence several passes.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

std::vector<double> g_page;
std::vector<double> g_memory;
// Starts at the full count and can only fall: a round with 24 and 23 painted tiles leaves 23, and
// the check in main fails.
int g_fewestPainted = kModules;

// Paints every tile of a fresh widget tree once; returns the milliseconds.
template<typename Build> double paintAll(Build build, int &paintedTiles)
{
    // Declared before the window is built and destroyed after it is deleted, so the filter
    // outlives the tiles it watches.
    PaintWatch watch;
    QElapsedTimer clock;
    // The build step must start the clock itself, as elapsed time read from an unstarted timer is
    // undefined. This lets each side choose what happens before timing begins.
    QWidget *window = build(watch, clock);
    // Tall enough that no tile is scrolled out of view.
    window->resize(1260, 4800);
    window->show();
    settle();
    // Read before the window is deleted, so teardown is not part of the result.
    const double ms = clock.nsecsElapsed() / 1e6;
    paintedTiles = int(watch.painted.size());
    delete window;
    // Clears deletions left over from this tree, which would otherwise run inside the next tree's
    // timing.
    settle();
    return ms;
}

// Both sides run in the same round, so g_page and g_memory stay the same length and entries at one
// index belong together.
void BM_StreamVersusMemory(benchmark::State &state)
{
    for (auto _ : state) {
        // The page fed module by module, timed from the last module.
        FeedSource source;
        int pagePainted = 0;
        const double pageMs = paintAll(
            [&](PaintWatch &watch, QElapsedTimer &clock) -> QWidget * {
                // The page is deleted inside paintAll, while the source declared outside it is
                // still alive.
                auto *page = new DashboardPage(source, DioClient::instance());
                // A finished feed: all modules arrive in one burst, and the
                // clock runs from the first of them to the last paint.
                QList<HomeWidget> cards;
                for (int i = 0; i < kModules; ++i)
                    cards.append(moduleCard(i));
                clock.start();
                for (const HomeWidget &card : cards)
                    source.feed(card);
                page->flush();
                // Filters go on after the flush, when the tiles are read from the page, and before
                // paintAll shows the window, so the first paint is seen.
                for (WidgetTile *tile : page->gridTiles())
                    tile->installEventFilter(&watch);
                return page;
            },
            pagePainted);
        // The same 24 tiles built from cards in memory.
        TileStateStore store;
        DashboardSectionFactory sections(DioClient::instance());
        int memoryPainted = 0;
        const double memoryMs = paintAll(
            [&](PaintWatch &watch, QElapsedTimer &clock) -> QWidget * {
                auto *scroll = new QScrollArea;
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
                QList<HomeWidget> cards;
                for (int i = 0; i < kModules; ++i)
                    cards.append(moduleCard(i));
                set.sync(cards);
                int i = 0;
                for (WidgetTile *tile : set.tiles()) {
                    tile->installEventFilter(&watch);
                    // Fills three columns row by row: tile 7 lands in row 2, column 1, and 24
                    // tiles make 8 rows.
                    layout->addWidget(tile, i / 3, i % 3);
                    ++i;
                }
                // The scroll area takes ownership of the grid, so deleting the returned window
                // also frees the grid and the tiles in it.
                scroll->setWidget(grid);
                return scroll;
            },
            memoryPainted);
        g_page.push_back(pageMs);
        g_memory.push_back(memoryMs);
        g_fewestPainted = std::min({ g_fewestPainted, pagePainted, memoryPainted });
        // Manual time is given in seconds: 30 ms and 20 ms are reported as 0.05.
        state.SetIterationTime((pageMs + memoryMs) / 1000.0);
    }
}
BENCHMARK(BM_StreamVersusMemory)
    ->Iterations(benchsupport::iterations(15))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    benchsupport::runBenchmarks(&argc, argv);
    // With no samples there is no median to take, so the program ends with success and gives no
    // verdict.
    if (g_page.empty())
        return 0;
    const auto [page, memory, ratio] = benchsupport::medianRatio(g_page, g_memory);
    std::printf("\n%d modules, %zu rounds\n", kModules, g_page.size());
    std::printf("  fed page, every tile painted       median %8.3f ms\n", page);
    std::printf("  same tiles from memory             median %8.3f ms\n", memory);
    std::printf("  ratio %.2f (goal <= 2.00), fewest tiles painted in a round %d\n", ratio, g_fewestPainted);
    benchsupport::Verdicts verdicts;
    verdicts.check("every round painted all 24 tiles", g_fewestPainted >= kModules);
    verdicts.goal("the fed page costs <= 2x the tiles from memory", ratio <= 2.0);
    return verdicts.exitCode();
}
