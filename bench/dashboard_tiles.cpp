// A page of 24 rich dashboard tiles fed new data for one module, against the
// same feed to that one tile alone: the page should cost little more, since
// only the changed tile's changed row is rebuilt and repainted.
#include "bench_support.h"
#include "models/dashboard/widget_metadata.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widget_bench.h"
#include "widgets/dashboard/sections/dashboard_section_factory.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

// Two Page objects, one holding a single tile and the other 24, stay alive through the whole
// benchmark and receive the same new revision of module 0 in each round. Page::feed clears the
// paint counters, syncs the tile set and drains the events, so its time covers the rebuild and the
// repaint. Paints of the other tiles are summed after each feed, and their row widgets are
// compared by pointer after the last one. main reads the collected globals and gives the verdicts.
constexpr int kTiles = 24;
constexpr int kColumns = 3;

const char *const kBlob = R"({
  "previewItems": [
    {"id": "m1", "title": "Dana Ortiz", "subtitle": "Can we move Thursday?", "trailing": {"kind": "count", "value": 2, "tone": "warning"}},
    {"id": "m2", "title": "Supplier invoice.pdf", "subtitle": "Due Friday", "meta": {"processed": false}},
    {"id": "m3", "title": "New review on the shop page", "meta": {"platform": "facebook"}}
  ],
  "previewRemainder": 4,
  "previewVisual": {"kind": "sparkline", "series": [4, 6, 5, 9, 12, 10, 14, 13, 15, 18]},
  "analysis": {"headline": "Replies are slower this week", "bullets": ["Two threads waited over a day"]},
  "suggestedActions": [{"title": "Reply to Dana", "route": "/inbox/m1"}, {"title": "File the invoice", "route": "/documents"}]
})";

// Builds a card whose only varying content, for a given id, is the title of its first item, m1.
// Consecutive revisions always differ: 9 ends in "9" and 10 in "0".
HomeWidget card(const QString &id, int revision)
{
    QJsonObject blob = QJsonDocument::fromJson(kBlob).object();
    QJsonArray items = blob.value(QStringLiteral("previewItems")).toArray();
    QJsonObject first = items.at(0).toObject();
    // Same length every revision, so the tile's size and its neighbours stay put.
    first.insert(QStringLiteral("title"), QStringLiteral("Dana Ortiz %1").arg(revision % 10));
    // The array and object read above are copies, so the edited item has to go back into the array
    // and the array back into the blob; otherwise the card would keep its old title.
    items.replace(0, first);
    blob.insert(QStringLiteral("previewItems"), items);
    HomeWidget widget;
    widget.id = id;
    widget.title = QStringLiteral("Inbox ") + id;
    widget.color = 0xFF3D7BD9;
    widget.metadata = buildWidgetMetadata(blob);
    return widget;
}

// Counts paint events delivered to the one tile it is installed on. The tile is also its parent,
// so the two are freed together.
class PaintCounter : public QObject
{
public:
    using QObject::QObject;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A window of tiles laid out, shown and painted once at revision 0, ready to be fed.
struct Page
{
    explicit Page(int tiles)
        : sections(DioClient::instance())
        , set({ &store, &sections, nullptr }, &window, [](const HomeWidget &) {
            WidgetTileOptions options;
            options.size = WidgetTileSize::medium;
            return options;
        })
    {
        auto *grid = new QGridLayout(&window);
        for (int i = 0; i < tiles; ++i)
            widgets.append(card(QStringLiteral("mod%1").arg(i), 0));
        set.sync(widgets);
        int i = 0;
        for (WidgetTile *tile : set.tiles()) {
            // Tile 7 goes to row 2, column 1.
            grid->addWidget(tile, i / kColumns, i % kColumns);
            auto *counter = new PaintCounter(tile);
            tile->installEventFilter(counter);
            counters.append(counter);
            ++i;
        }
        // Gives a tile about the same room on both pages: 1260 over 3 columns is 420 wide, and
        // 4200 over 8 rows is 525 high, against 420 by 520 for the single tile.
        window.resize(tiles == 1 ? 420 : 1260, tiles == 1 ? 520 : 4200);
        window.show();
        // Lets the first layout and paint finish here, so their cost does not fall into the first
        // timed feed.
        for (int k = 0; k < 5; ++k)
            QCoreApplication::processEvents();
    }

    // Feeds module 0 its next revision; returns the milliseconds until it is
    // on screen and the views that were built.
    std::pair<double, int> feed(int revision)
    {
        // Only entry 0 changes; sync still gets the full list and has to find the one difference.
        widgets[0] = card(QStringLiteral("mod0"), revision);
        // Drops paints counted before this feed, so neighbourPaints() speaks of the latest feed
        // alone.
        for (PaintCounter *counter : counters)
            counter->paints = 0;
        QElapsedTimer clock;
        clock.start();
        const int built = set.sync(widgets);
        // Replaced views waiting for deletion go first, then the remaining posted events such as
        // layout requests, then whatever the window system has queued. All of it is inside the
        // timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return { clock.nsecsElapsed() / 1e6, built };
    }

    // Starts at 1 because tile 0 is the fed one and is expected to repaint. A page with one tile
    // gives 0.
    int neighbourPaints() const
    {
        int paints = 0;
        for (qsizetype i = 1; i < counters.size(); ++i)
            paints += counters.at(i)->paints;
        return paints;
    }

    // Declaration order matters: the set is constructed with the addresses of the store, the
    // sections and the window, so they come before it and are destroyed after it.
    TileStateStore store;
    DashboardSectionFactory sections;
    QWidget window;
    WidgetTileSet set;
    QList<HomeWidget> widgets;
    QList<PaintCounter *> counters;
};

struct Samples
{
    std::vector<double> ms;
};

Samples g_alone;
Samples g_page;
bool g_rebuiltEveryTime = true;
int g_neighbourPaints = 0;
int g_neighboursReplaced = 0;
constexpr int kFeeds = 60;

void BM_FeedOneModule(benchmark::State &state)
{
    Page alone(1);
    Page page(kTiles);
    // Remembers the m1 row widget of each tile before any feed, to be compared by address after
    // the loop.
    QList<QWidget *> neighbours;
    for (WidgetTile *tile : page.set.tiles())
        neighbours.append(tile->childForKey(QStringLiteral("row-m1")));
    // The pages were built at revision 0, so starting at 1 makes the first feed a real change.
    int revision = 1;
    for (auto _ : state) {
        // Interleaved, so both see the same machine.
        const auto [aloneMs, aloneBuilt] = alone.feed(revision);
        const auto [pageMs, pageBuilt] = page.feed(revision);
        ++revision;
        g_alone.ms.push_back(aloneMs);
        g_page.ms.push_back(pageMs);
        // One feed that builds nothing on either page turns this false for the rest of the run.
        g_rebuiltEveryTime = g_rebuiltEveryTime && aloneBuilt > 0 && pageBuilt > 0;
        g_neighbourPaints += page.neighbourPaints();
        state.SetIterationTime((aloneMs + pageMs) / 1000.0);
    }
    const QList<WidgetTile *> tiles = page.set.tiles();
    // Compares by position, with the same ids synced in the same order throughout. Tile 0 is
    // skipped, since its m1 row is the one that changes.
    for (qsizetype i = 1; i < tiles.size(); ++i)
        g_neighboursReplaced += tiles.at(i)->childForKey(QStringLiteral("row-m1")) != neighbours.at(i) ? 1 : 0;
}
BENCHMARK(BM_FeedOneModule)
    ->Iterations(benchsupport::iterations(kFeeds))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    benchsupport::runBenchmarks(&argc, argv);
    // An empty run must stop here: the flag starts true and the counters at zero, so the checks
    // below would pass without a single feed.
    if (g_alone.ms.empty())
        return 0;
    // The page samples go first, matching the names unpacked here and the goal, which reads the
    // ratio as page over single tile.
    const auto [page, alone, ratio] = benchsupport::medianRatio(g_page.ms, g_alone.ms);
    std::printf("\nnew data for one module, %zu feeds, interleaved\n", g_alone.ms.size());
    std::printf("  that tile alone        median %7.3f ms\n", alone);
    std::printf("  page of %d tiles       median %7.3f ms\n", kTiles, page);
    std::printf("  ratio %.2f (goal <= 1.50), neighbour paints %d, neighbour rows replaced %d\n", ratio,
        g_neighbourPaints, g_neighboursReplaced);
    benchsupport::Verdicts verdicts;
    verdicts.check("the fed tile rebuilt its changed row every time", g_rebuiltEveryTime);
    // The count is a sum over the feeds, so one stray paint in one round is enough to fail.
    verdicts.check("no neighbour tile was repainted", g_neighbourPaints == 0);
    verdicts.check("no neighbour row was rebuilt", g_neighboursReplaced == 0);
    verdicts.goal("a page feed costs <= 1.5x the tile alone", ratio <= 1.5);
    return verdicts.exitCode();
}
