// Scrolls the broadcast review grid holding 1,000 drafted posts from top to
// bottom, a repaint per step, each step followed by one of a bare
// QListWidget of the same rows, so both see the same moments of the
// machine's load. The goal is no frame over 16.7 ms (60 Hz); the checks are
// that the grid built every row and painted the rows it scrolled past.
//
//   bench_review_grid    prints the machine's load and the bench's
//                        scheduling, the frame times of both on the wall
//                        and on the processor, their ratio, the frames over
//                        budget of each (the goal's figure) and, apart, how
//                        many of them were over on the processor and how
//                        many only waited for a core, and every slow frame
//                        of the grid with where its time went.
#include "bench_support.h"
#include "frame_clock.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "widget_bench.h"
#include "widgets/web_docs/saga_review_grid_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchsupport::RunQueueWait;
using benchsupport::threadCpuMs;

// A smoke run checks the same work over a tenth of the rows.
const int kRows = benchsupport::smoke() ? 100 : 1000;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kStepPx = 60;
constexpr std::chrono::milliseconds kIdleBetweenFrames { 2 };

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

// One repaint: its wall time, the time this thread was on a processor (in
// user and kernel mode), the time it was ready to run but waited for a
// core, and how often it lost the processor: taken by the scheduler
// (preempted) or given up to wait (blocked; the raster engine hands fills of
// 96 lines and more to its helper threads and waits for them). A frame long
// on the wall but short on the processor waited, not worked.
struct Frame
{
    double wallMs = 0;
    double cpuMs = 0;
    double userMs = 0;
    double systemMs = 0;
    double runWaitMs = 0; // ready to run, waiting for a core
    long preempted = 0;
    long blocked = 0;
    long faults = 0;
    int value = 0;
    int round = 0;
    int firstPaints = 0; // rows painted for the first time in this frame

    bool over() const { return wallMs > kBudgetMs; }
    bool overOnProcessor() const { return cpuMs > kBudgetMs; }
    // Over only for the time it waited for a core: without that wait the
    // frame would have made it.
    bool lateForACore() const { return over() && !overOnProcessor() && wallMs - runWaitMs <= kBudgetMs; }
};

rusage threadUsage()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

double ms(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Sets the bar and repaints the viewport at once, as a frame would.
Frame step(QAbstractScrollArea *area, int value, const RunQueueWait &runQueue)
{
    Frame frame;
    frame.value = value;
    const double waitedBefore = runQueue.ms();
    const rusage before = threadUsage();
    const double cpu = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    area->verticalScrollBar()->setValue(value);
    area->viewport()->repaint();
    frame.wallMs = double(timer.nsecsElapsed()) / 1e6;
    frame.cpuMs = threadCpuMs() - cpu;
    const rusage after = threadUsage();
    frame.runWaitMs = runQueue.ms() - waitedBefore;
    frame.userMs = ms(after.ru_utime) - ms(before.ru_utime);
    frame.systemMs = ms(after.ru_stime) - ms(before.ru_stime);
    frame.preempted = after.ru_nivcsw - before.ru_nivcsw;
    frame.blocked = after.ru_nvcsw - before.ru_nvcsw;
    frame.faults = (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt);
    return frame;
}

void printConditions(const char *when)
{
    double load[3] = {};
    const int got = getloadavg(load, 3);
    const int policy = sched_getscheduler(0);
    sched_param param {};
    sched_getparam(0, &param);
    std::printf("  %s: load average %.2f %.2f %.2f, scheduling %s", when, got > 0 ? load[0] : 0.0,
        got > 1 ? load[1] : 0.0, got > 2 ? load[2] : 0.0,
        policy == SCHED_FIFO     ? "real-time (fifo)"
            : policy == SCHED_RR ? "real-time (round robin)"
                                 : "normal");
    if (policy == SCHED_FIFO || policy == SCHED_RR)
        std::printf(" priority %d", param.sched_priority);
    else
        std::printf(" nice %d", getpriority(PRIO_PROCESS, 0));
    std::printf("\n");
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
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    // The app's palette and style sheet, as a user's window has them:
    // without them the grid and the list paint the platform style's scroll
    // bars, whose tall gradient groove the raster engine fills on its
    // helper threads, and which the app never shows.
    ThemeProvider provider;
    ThemeController theme(&provider);
    theme.apply(false);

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
    bare.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel); // the grid's stride, in pixels
    bare.resize(560, 900);
    bare.show();
    QApplication::processEvents();

    const int rounds = benchsupport::rounds(5);
    const QList<ReviewRowTile *> tiles = view.rowTiles();
    std::vector<int> paintsBefore;
    for (ReviewRowTile *tile : tiles)
        paintsBefore.push_back(tile->paintCount());
    std::vector<Frame> grid;
    std::vector<Frame> peer;
    QScrollBar *gridBar = view.scrollArea()->verticalScrollBar();
    QScrollBar *bareBar = bare.verticalScrollBar();
    int bareValue = 0;
    const RunQueueWait runQueue;
    std::printf("\nreview grid, %d rows\n", kRows);
    printConditions("before");
    for (int r = 0; r < rounds; ++r) {
        gridBar->setValue(0);
        QApplication::processEvents();
        // Frame by frame in turns, so a moment of the machine's load falls on
        // both; the bare list wraps to its top when it reaches its end.
        for (int value = 0; value <= gridBar->maximum(); value += kStepPx) {
            Frame a = step(view.scrollArea(), value, runQueue);
            a.round = r;
            for (qsizetype t = 0; t < tiles.size(); ++t) {
                const int paints = tiles.at(t)->paintCount();
                a.firstPaints += paintsBefore[size_t(t)] == 0 && paints > 0 ? 1 : 0;
                paintsBefore[size_t(t)] = paints;
            }
            grid.push_back(a);
            if (bareValue > bareBar->maximum())
                bareValue = 0;
            Frame b = step(&bare, bareValue, runQueue);
            b.round = r;
            peer.push_back(b);
            bareValue += kStepPx;
            // A window's thread idles between the frames of a 60 Hz display.
            // Stepped back to back, a real-time run kept the processor 95 % of
            // the time, and the kernel's limit on real-time threads (950 ms a
            // second) then took it off the processor for the rest, mid-frame.
            std::this_thread::sleep_for(kIdleBetweenFrames);
        }
    }

    printConditions("after");

    int painted = 0;
    for (ReviewRowTile *tile : tiles)
        painted += tile->paintCount() > 0 ? 1 : 0;
    const auto figure = [](const std::vector<Frame> &frames, double Frame::*field) {
        std::vector<double> out;
        out.reserve(frames.size());
        for (const Frame &f : frames)
            out.push_back(f.*field);
        return out;
    };
    const auto count = [](const std::vector<Frame> &frames, bool (Frame::*test)() const) {
        return long(std::count_if(frames.begin(), frames.end(), [test](const Frame &f) { return (f.*test)(); }));
    };
    const std::vector<double> gridWall = figure(grid, &Frame::wallMs);
    const std::vector<double> peerWall = figure(peer, &Frame::wallMs);
    const double gridP95 = percentile(gridWall, 0.95);
    const double peerP95 = percentile(peerWall, 0.95);
    std::printf("  %d rounds, %zu steps (each followed by a step of the bare list)\n", rounds, grid.size());
    const auto times = [&](const char *name, const std::vector<Frame> &frames, const std::vector<double> &walls) {
        std::printf("  %s   wall p50 %7.3f  p95 %7.3f  max %7.3f ms   processor p95 %7.3f  max %7.3f ms\n", name,
            percentile(walls, 0.5), percentile(walls, 0.95), percentile(walls, 1.0),
            percentile(figure(frames, &Frame::cpuMs), 0.95), percentile(figure(frames, &Frame::cpuMs), 1.0));
    };
    times("grid", grid, gridWall);
    times("bare", peer, peerWall);
    std::printf("  p95 ratio grid / bare list %.2f\n", peerP95 > 0 ? gridP95 / peerP95 : 0);
    // The goal's figure is the first: frames over on the wall, whatever made
    // them late. Apart from it, what made them late: work (over on the
    // processor), a wait for a core alone (under budget without it: the
    // machine's load, not the frame), or the rest (the thread slept, most
    // often for the raster engine's helper threads).
    const auto overs = [&](const char *name, const std::vector<Frame> &frames) {
        const long over = count(frames, &Frame::over);
        const long working = count(frames, &Frame::overOnProcessor);
        const long late = count(frames, &Frame::lateForACore);
        std::printf("  %s   frames over 16.7 ms on the wall %ld of %zu: over on the processor %ld, late only "
                    "for a core %ld, the rest %ld; over without the late ones %ld\n",
            name, over, frames.size(), working, late, over - working - late, over - late);
    };
    overs("grid", grid);
    overs("bare", peer);
    if (!runQueue.available())
        std::printf("  (no scheduler statistics here: no frame is counted late for a core)\n");
    // How often a frame waits for the raster engine's helper threads anyway:
    // a slow frame that blocked no more often than this waited for a
    // processor for those threads, not for more work of ours.
    const auto blocks = [](const std::vector<Frame> &frames) {
        std::vector<double> out;
        out.reserve(frames.size());
        for (const Frame &f : frames)
            out.push_back(double(f.blocked));
        return out;
    };
    std::printf("  waits per frame (median): grid %.0f, bare %.0f\n", percentile(blocks(grid), 0.5),
        percentile(blocks(peer), 0.5));
    // Each slow frame with where its time went: a cause of ours shows as a
    // round (the first paints are all in round 1), a position or a long
    // time on the processor (kernel time with page faults: the memory
    // system's; user time: the paint's).
    int listed = 0;
    for (size_t i = 0; i < grid.size() && listed < 20; ++i) {
        const Frame &f = grid[i];
        if (!f.over())
            continue;
        ++listed;
        std::printf("    slow grid frame: round %d, at %6d px, wall %7.3f ms, processor %7.3f ms (user %.1f, "
                    "kernel %.1f, %ld faults), waiting for a core %7.3f ms, preempted %ld, blocked %ld, rows "
                    "first painted %d; the bare step after it %7.3f ms\n",
            f.round + 1, f.value, f.wallMs, f.cpuMs, f.userMs, f.systemMs, f.faults, f.runWaitMs, f.preempted,
            f.blocked, f.firstPaints, peer[i].wallMs);
    }
    std::printf("  rows painted %d of %d\n", painted, int(tiles.size()));

    benchsupport::Verdicts verdicts;
    verdicts.check("the grid built a tile for every row", tiles.size() == kRows);
    // Top to bottom passes every row through the viewport.
    verdicts.check("every row was painted while scrolling", painted == kRows);
    verdicts.goal("no frame over 16.7 ms", count(grid, &Frame::over) == 0);
    return verdicts.exitCode();
}
