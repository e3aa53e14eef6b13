// What a freshness round with nothing changed costs the UI thread: the
// orchestrator asks "/dashboard/freshness", compares the beacon with the
// last one and finds nothing dirty. The stand-in service runs on a thread
// of its own, so only the client's work is on the UI thread's clock (its
// CPU time, not the wall time spent waiting on the loopback). Goal: at most
// 1 ms per round. Fails when a round did not reach the service, or when a
// round with nothing changed refreshed or streamed anything.
#include "bench_service.h"
#include "bench_support.h"
#include "config/env_config.h"
#include "fake_service.h"
#include "routes/dashboard_stream_routes.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/storage/memory_secure_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

namespace {

StreamingWidgetOrchestrator *g_orchestrator = nullptr;
std::vector<double> g_roundMicros;
int g_rounds = 0;

double threadCpuMicros()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

QCoro::Task<void> runInto(QCoro::Task<void> task, bool *done)
{
    co_await task;
    *done = true;
}

void drive(QCoro::Task<void> task)
{
    bool done = false;
    QCoro::Task<void> running = runInto(std::move(task), &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void BM_FreshnessRoundNothingChanged(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = threadCpuMicros();
        drive(g_orchestrator->checkFreshness());
        const double spent = threadCpuMicros() - before;
        g_roundMicros.push_back(spent);
        ++g_rounds;
        state.SetIterationTime(spent / 1e6);
    }
}
BENCHMARK(BM_FreshnessRoundNothingChanged)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(benchsupport::iterations(200));

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8());
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}")); // keep the debug lines out of the numbers

    benchsupport::StandInThread stand([](fake::FakeService &service) { fake::installDashboardStreamRoutes(service); });
    if (!stand.started())
        return 1;
    benchsupport::useStandIn(stand.service());
    benchsupport::signIn();
    FileLogger::setDocumentsFolderForTesting(scratch.filePath("Documents"));

    int roundsBefore = 0;
    {
        StreamingWidgetOrchestrator::Options options;
        options.cachePath = scratch.filePath("widgets.sqlite");
        StreamingWidgetOrchestrator orchestrator(DioClient::instance(), options);
        g_orchestrator = &orchestrator;
        // The dashboard as a user has it: loaded, streamed, and seeded.
        drive([](StreamingWidgetOrchestrator *o) -> QCoro::Task<void> { co_await o->getAllWidgets(); }(&orchestrator));
        while (orchestrator.isStreaming())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        drive(orchestrator.checkFreshness());
        roundsBefore = 1;

        benchsupport::CheckingReporter reporter;
        benchsupport::runBenchmarks(&argc, argv, &reporter);
        g_orchestrator = nullptr;
    }

    int freshnessAsked = 0;
    int refreshes = 0;
    int streams = 0;
    stand.onItsThread([&](fake::FakeService &service) {
        freshnessAsked = service.count(fake::Host::Api, QStringLiteral("/dashboard/freshness"));
        streams = service.count(fake::Host::Api, QStringLiteral("/dashboard/stream"));
        for (const fake::Request &request : service.requests())
            refreshes += request.path.startsWith(QStringLiteral("/dashboard/refresh/")) ? 1 : 0;
    });
    stand.stop();

    std::vector<double> sorted = g_roundMicros;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::printf("freshness round, nothing changed: median %.1f us of UI thread CPU over %d rounds\n", median,
        int(sorted.size()));
    benchsupport::Verdicts verdicts;
    verdicts.check(
        "every round asked the service for freshness", g_rounds > 0 && freshnessAsked == g_rounds + roundsBefore);
    verdicts.check("no round with nothing changed refreshed or streamed", refreshes == 0 && streams == 1);
    verdicts.goal("a round costs at most 1 ms of the UI thread", !sorted.empty() && median <= 1000.0);
    return verdicts.exitCode();
}
