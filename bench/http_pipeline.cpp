// The shared client's cost per request against a bare QNetworkAccessManager
// request on loopback (the handlers: log lines, storage reads, headers), and
// the cost of masking a typical and a 100 kB body for the log line.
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
fake::FakeService *g_service = nullptr;

QString pingUrl()
{
    return g_service->baseUrl(fake::Host::Api) + QStringLiteral("/ping");
}

QCoro::Task<void> sharedRequest(bool *done)
{
    co_await DioClient::instance().get(pingUrl());
    *done = true;
}

void spinUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void BM_SharedClientRequest(benchmark::State &state)
{
    for (auto _ : state) {
        bool done = false;
        auto task = sharedRequest(&done);
        spinUntil(done);
    }
}
BENCHMARK(BM_SharedClientRequest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BareRequest(benchmark::State &state)
{
    QNetworkAccessManager nam;
    const QUrl url(pingUrl());
    for (auto _ : state) {
        QNetworkReply *reply = nam.get(QNetworkRequest(url));
        bool done = false;
        QObject::connect(reply, &QNetworkReply::finished, [&done] { done = true; });
        spinUntil(done);
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
}
BENCHMARK(BM_BareRequest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

QJsonObject typicalBody()
{
    return QJsonObject { { "email", "ada@example.com" }, { "password", "hunter2" }, { "origin", "mobile" },
        { "profile", QJsonObject { { "name", "Ada" }, { "tags", QJsonArray { "a", "b", "c" } } } } };
}

QJsonObject largeBody()
{
    QJsonArray rows;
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
    for (auto _ : state)
        benchmark::DoNotOptimize(logmask::requestSuffix(body));
}
BENCHMARK(BM_MaskTypicalBody);

void BM_Mask100kBody(benchmark::State &state)
{
    const RequestBody body = RequestBody::json(largeBody());
    for (auto _ : state)
        benchmark::DoNotOptimize(logmask::requestSuffix(body));
}
BENCHMARK(BM_Mask100kBody)->Unit(benchmark::kMicrosecond);

// Prints the results as usual, then the shared client's cost as a multiple
// of the bare request's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto shared = times.find("BM_SharedClientRequest/min_time:1.000");
        const auto bare = times.find("BM_BareRequest/min_time:1.000");
        if (shared != times.end() && bare != times.end() && bare->second > 0)
            std::cout << "shared client / bare request: " << shared->second / bare->second << "x\n";
    }

private:
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8());
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}")); // keep the debug lines out of the numbers

    fake::FakeService service;
    if (!service.startEphemeral())
        return 1;
    service.route(fake::Host::Api, "GET", "/ping", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "ok", true } });
    });
    g_service = &service;
    EnvConfig::overrideHostsForTesting({ service.baseUrl(fake::Host::Api), service.baseUrl(fake::Host::Auth),
        service.baseUrl(fake::Host::Ai), service.baseUrl(fake::Host::Sm) });
    auto store = std::make_unique<MemorySecureStore>();
    store->set(SecureKeys::kAccessToken, "bench-token");
    store->set(SecureKeys::kRefreshToken, "bench-refresh");
    store->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 24LL * 3600 * 1000));
    SecureStore::setInstance(std::move(store));
    FileLogger::setDocumentsFolderForTesting(scratch.filePath("Documents"));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
