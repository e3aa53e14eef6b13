// Scrolls the broadcast review grid holding 1,000 drafted posts from top to
// bottom, a repaint per step, beside a bare QListWidget of the same rows in
// the same run. The goal is no frame over 16.7 ms (60 Hz); the checks are
// that the grid built every row and painted the rows it scrolled past.
//
//   bench_review_grid    prints the frame times of both, their ratio, the
//                        frames over budget and the rows painted.
#include "bench_support.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widgets/web_docs/saga_review_grid_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 1000;
constexpr double kBudgetMs = 1000.0 / 60.0;

// The review answered from memory: the bench times painting, not loopback.
class MemoryReview : public SagaReviewDataSource
{
public:
    QCoro::Task<SagaReviewResponse> fetchReview(QString sagaId, int, int) override
    {
        QJsonArray rows;
        for (int i = 0; i < kRows; ++i) {
            QJsonObject row { { "postId", QStringLiteral("p%1").arg(i) },
                { "target",
                    QJsonObject { { "name", QStringLiteral("Recipient %1").arg(i) },
                        { "handle", QStringLiteral("@recipient%1").arg(i) } } },
                { "variables",
                    QJsonObject {
                        { "first_name", QStringLiteral("Name %1").arg(i) }, { "event.date", "Saturday 12 April" } } },
                { "content", QJsonObject { { "text", "Hi, the spring drive is on Saturday 12 April." } } },
                { "status", i % 11 == 0 ? "COMPLETED" : "PENDING" } };
            if (i % 7 == 6)
                row.insert(
                    "flags", QJsonArray { QJsonObject { { "message", "No consent on file for this channel" } } });
            rows.append(row);
        }
        const QJsonObject json { { "saga",
                                     QJsonObject { { "id", sagaId }, { "status", "AWAITING_REVIEW" },
                                         { "totalPosts", kRows }, { "releasedCount", kRows / 11 } } },
            { "sections",
                QJsonArray { QJsonObject { { "channel", "email" }, { "mode", "personalised" },
                    { "header", QJsonObject { { "script", "Hi {{ first_name }}, see you {{event.date}}" } } },
                    { "rows", rows } } } } };
        co_return *SagaReviewResponse::fromJson(json);
    }
    QCoro::Task<void> release(QString, QString, std::optional<int>, std::optional<QStringList>) override { co_return; }
    QCoro::Task<void> patchPost(QString, QString, std::optional<bool>, std::optional<QJsonObject>) override
    {
        co_return;
    }
    QCoro::Task<void> cancel(QString) override { co_return; }
    QCoro::Task<void> regenerate(QString, QString, QStringList) override { co_return; }
};

struct Run
{
    std::vector<double> frames;
    int steps = 0;
};

// One repaint per step of 60 px, top to bottom.
Run scroll(QAbstractScrollArea *area)
{
    Run run;
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    for (int value = 0; value <= bar->maximum(); value += 60) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        area->viewport()->repaint();
        run.frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        ++run.steps;
    }
    return run;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    KitMotion::setAnimationsEnabled(false);

    SagaReviewGridArtifact review("", "saga-bench", SagaReviewApi(std::make_shared<MemoryReview>()));
    QApplication::processEvents();
    SagaReviewGridView view(&review, {});
    view.resize(560, 900);
    view.show();
    QApplication::processEvents();
    QApplication::processEvents();

    QListWidget bare;
    for (int i = 0; i < kRows; ++i)
        bare.addItem(QStringLiteral("@recipient%1\nfirst_name: Name %1 · event.date: Saturday 12 April").arg(i));
    bare.resize(560, 900);
    bare.show();
    QApplication::processEvents();

    const int rounds = benchsupport::rounds(5);
    Run grid;
    Run peer;
    for (int r = 0; r < rounds; ++r) {
        // Taking turns, so a drift of the machine's speed hits both.
        const Run a = scroll(view.scrollArea());
        const Run b = scroll(&bare);
        grid.frames.insert(grid.frames.end(), a.frames.begin(), a.frames.end());
        peer.frames.insert(peer.frames.end(), b.frames.begin(), b.frames.end());
        grid.steps += a.steps;
    }

    const QList<ReviewRowTile *> tiles = view.rowTiles();
    int painted = 0;
    for (ReviewRowTile *tile : tiles)
        painted += tile->paintCount() > 0 ? 1 : 0;
    const long over = std::count_if(grid.frames.begin(), grid.frames.end(), [](double ms) { return ms > kBudgetMs; });
    const double gridP95 = percentile(grid.frames, 0.95);
    const double peerP95 = percentile(peer.frames, 0.95);
    std::printf("\nreview grid, %d rows, %d rounds, %d steps\n", kRows, rounds, grid.steps);
    std::printf("  grid   p50 %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", percentile(grid.frames, 0.5), gridP95,
        percentile(grid.frames, 1.0));
    std::printf("  bare   p50 %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", percentile(peer.frames, 0.5), peerP95,
        percentile(peer.frames, 1.0));
    std::printf("  p95 ratio grid / bare list %.2f\n", peerP95 > 0 ? gridP95 / peerP95 : 0);
    std::printf("  frames over 16.7 ms: %ld of %zu; rows painted %d of %d\n", over, grid.frames.size(), painted,
        int(tiles.size()));

    benchsupport::Verdicts verdicts;
    verdicts.check("the grid built a tile for every row", tiles.size() == kRows);
    // Top to bottom passes every row through the viewport.
    verdicts.check("every row was painted while scrolling", painted == kRows);
    verdicts.goal("no frame over 16.7 ms", over == 0);
    return verdicts.exitCode();
}
