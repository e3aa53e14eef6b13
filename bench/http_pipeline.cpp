// The shared client's cost per request against a bare QNetworkAccessManager
// request on loopback (the handlers: log lines, storage reads, headers), and
// the cost of masking a typical and a 100 kB body for the log line. Fails
// when a request did not reach the service or came back wrong, when the
// shared client's did not carry its bearer, or when a mask let a secret
// through or did not cut the line.
#include "bench_service.h"
#include "bench_support.h"
#include "config/env_config.h"
#include "fake_service.h"
#include "services/http/dio_client.h"
#include "services/http/log_masking.h"
#include "services/logging/file_logger.h"
#include "services/storage/memory_secure_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>

namespace {
// Points at main's local service, set before the benchmarks run; pingUrl dereferences it without a
// null check.
fake::FakeService *g_service = nullptr;
// Running totals for the whole process, raised by the /ping handler and never reset. The library
// may call a benchmark function several times while it settles the iteration count, so each call
// notes the totals at its start and judges the difference.
int g_served = 0;
int g_servedWithBearer = 0;
// Latches: once a check fails it stays true, and main turns it into the exit code.
bool g_failed = false;

void check(bool ok, benchmark::State &state, const char *what)
{
    if (!ok) {
        g_failed = true;
        state.SkipWithError(what);
    }
}

QString pingUrl()
{
    return g_service->baseUrl(fake::Host::Api) + QStringLiteral("/ping");
}

// Writes through the caller's pointers, so both flags must outlive the request. `done` is set last
// because the waiting loop may return as soon as it is true, and `ok` must be final by then.
QCoro::Task<void> sharedRequest(bool *done, bool *ok)
{
    const HttpResponse response = co_await DioClient::instance().get(pingUrl());
    *ok = response.statusCode == 200 && response.jsonObject().value("ok").toBool();
    *done = true;
}

// Takes the flag by reference because the events handled inside the loop are what change it; a
// copy would never turn true.
void spinUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void BM_SharedClientRequest(benchmark::State &state)
{
    const int servedBefore = g_served;
    const int bearerBefore = g_servedWithBearer;
    bool allOk = true;
    for (auto _ : state) {
        bool done = false;
        bool ok = false;
        auto task = sharedRequest(&done, &ok);
        spinUntil(done);
        // Failures are gathered here and judged after the loop, which keeps the counter checks out
        // of the timing.
        allOk = allOk && ok;
    }
    const int served = g_served - servedBefore;
    // Exact equality: a request answered without reaching the service makes the count too low, and
    // one sent twice makes it too high.
    check(allOk && served == int(state.iterations()), state, "a shared client's request did not come back right");
    check(g_servedWithBearer - bearerBefore == served, state, "a shared client's request carried no bearer");
}
BENCHMARK(BM_SharedClientRequest)->Unit(benchmark::kMicrosecond)->MinTime(benchsupport::minTime(1.0));

void BM_BareRequest(benchmark::State &state)
{
    // One manager serves every iteration, so its construction stays out of the measured time.
    QNetworkAccessManager nam;
    const QUrl url(pingUrl());
    const int servedBefore = g_served;
    bool allOk = true;
    for (auto _ : state) {
        QNetworkReply *reply = nam.get(QNetworkRequest(url));
        bool done = false;
        // Connected before spinUntil runs any events, so the finish cannot be missed.
        QObject::connect(reply, &QNetworkReply::finished, [&done] { done = true; });
        spinUntil(done);
        allOk = allOk && reply->error() == QNetworkReply::NoError && reply->readAll().contains("true");
        reply->deleteLater();
    }
    check(allOk && g_served - servedBefore == int(state.iterations()), state, "a bare request did not come back right");
}
BENCHMARK(BM_BareRequest)->Unit(benchmark::kMicrosecond)->MinTime(benchsupport::minTime(1.0));

QJsonObject typicalBody()
{
    return QJsonObject { { "email", "ada@example.com" }, { "password", "hunter2" }, { "origin", "mobile" },
        { "profile", QJsonObject { { "name", "Ada" }, { "tags", QJsonArray { "a", "b", "c" } } } } };
}

QJsonObject largeBody()
{
    QJsonArray rows;
    // The size is tested once per hundred rows, so the body overshoots the limit: 1,300 rows give
    // about 101,600 bytes, under 102,400, and the loop ends at 1,400 rows with about 109,500.
    while (QJsonDocument(QJsonObject { { "rows", rows } }).toJson(QJsonDocument::Compact).size() < 100 * 1024) {
        for (int i = 0; i < 100; ++i)
            rows.append(QJsonObject { { "id", rows.size() }, { "title", "A task title of ordinary length" },
                { "token", "t" }, { "done", false } });
    }
    return QJsonObject { { "rows", rows } };
}

void BM_MaskTypicalBody(benchmark::State &state)
{
    const RequestBody body = RequestBody::json(typicalBody());
    // Declared outside the loop so the last line produced can be checked once timing is over.
    QString line;
    for (auto _ : state) {
        line = logmask::requestSuffix(body);
        benchmark::DoNotOptimize(line);
    }
    // Both halves matter: an empty line would hide the password too, so the email must still be
    // there.
    check(!line.contains(QLatin1String("hunter2")) && line.contains(QLatin1String("ada@example.com")), state,
        "the typical body's password was not masked, or its other fields were lost");
}
BENCHMARK(BM_MaskTypicalBody);

void BM_Mask100kBody(benchmark::State &state)
{
    const RequestBody body = RequestBody::json(largeBody());
    QString line;
    for (auto _ : state) {
        line = logmask::requestSuffix(body);
        benchmark::DoNotOptimize(line);
    }
    check(line.endsWith(QLatin1String("...]")) && line.size() < 260, state, "the 100 kB body's line was not cut");
}
BENCHMARK(BM_Mask100kBody)->Unit(benchmark::kMicrosecond);

// Prints the results as usual, then the shared client's cost as a multiple
// of the bare request's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Times are kept in each benchmark's own unit. The ratio in Finalize holds because both
        // request benchmarks report microseconds; changing one unit alone would skew it.
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto shared = find("BM_SharedClientRequest");
        const auto bare = find("BM_BareRequest");
        // A benchmark left out by a filter is found as 0, so no ratio is printed and nothing is
        // divided by zero.
        if (shared > 0 && bare > 0)
            std::cout << "shared client / bare request: " << shared / bare << "x\n";
    }

private:
    // By the benchmark's name without its min_time suffix.
    double find(const std::string &name) const
    {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        for (const auto &[key, value] : times)
            if (key.rfind(name, 0) == 0)
                return value;
        return 0;
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char **argv)
{
    // Declared first so it is destroyed last, after the service and the reporter.
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8());
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}")); // keep the debug lines out of the numbers

    fake::FakeService service;
    if (!service.startEphemeral())
        return 1;
    service.route(fake::Host::Api, "GET", "/ping", [](const fake::Request &request) {
        ++g_served;
        if (request.header("authorization") == "Bearer bench-token")
            ++g_servedWithBearer;
        return fake::Response::json(QJsonObject { { "ok", true } });
    });
    // Must come before runBenchmarks, whose request benchmarks build their address from it.
    g_service = &service;
    benchsupport::useStandIn(service);
    benchsupport::signIn();
    FileLogger::setDocumentsFolderForTesting(scratch.filePath("Documents"));

    RatioReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, &reporter);
    benchsupport::Verdicts verdicts;
    verdicts.check("every request reached the service and came back; masks hid the secrets", !g_failed);
    return verdicts.exitCode();
}
