// The simulated onboarding backend of a demonstration run: one request
// through its transport (GET of the walker state, the most frequent one),
// as a p99 over many, and a whole founder walk through the real clients,
// which must reach the completion. Goals: p99 at most 1 ms, walk at most
// 50 ms.
#include "../tests/onboarding/simulated_walk_driver.h"
#include "bench_support.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

namespace {

// Runs the event loop until the task is done; nullopt when it threw.
template<typename T> std::optional<T> run(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    // The lambda captures nothing on purpose: the coroutine's frame keeps its parameters, while
    // captures would die with the temporary closure at the end of this statement. The two
    // references stay valid because run() does not return before finished is set.
    auto driver = [](QCoro::Task<T> inner, std::optional<T> &out, bool &finished) -> QCoro::Task<void> {
        try {
            out = co_await std::move(inner);
        } catch (const std::exception &error) {
            std::printf("  failed: %s\n", error.what());
        }
        // Reached after a caught exception too, so a failing task ends the wait with out still
        // empty.
        finished = true;
    }(std::move(task), result, done);
    // A task that completes without suspending has already set done, and the loop is skipped.
    // Otherwise each pass sleeps until an event arrives instead of spinning.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return result;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    // Sorts the by-value copy, so the caller's samples keep their order.
    std::sort(values.begin(), values.end());
    // The cast rounds down: 5000 samples at 0.99 give 4949.01, so index 4949; 20 samples at 0.5
    // give 9.5, so index 9, the lower of the two middle values.
    const auto index = static_cast<size_t>(p * double(values.size() - 1));
    return values[index];
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the first run(), which pumps this application's events.
    QCoreApplication app(argc, argv);
    benchsupport::initialize(&argc, argv);
    benchsupport::Verdicts verdicts;

    const auto session = std::make_shared<SimulatedOnboardingSession>(QStringLiteral("FOUNDER"), 6);
    SimulatedOnboardingHttpClientAdapter adapter(session);
    OnboardingHttp &http = adapter;
    const int requests = benchsupport::smoke() ? 50 : 5000;
    std::vector<double> requestMs;
    requestMs.reserve(size_t(requests));
    bool everyAnswer = true;
    for (int i = 0; i < requests; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<HttpResponse> reply
            = run(http.request(QByteArrayLiteral("GET"), QStringLiteral("/onboarding/state")));
        requestMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // One bad reply keeps the flag false for good, yet the loop goes on and still times every
        // request. The reply is tested before it is dereferenced, since run() returns nullopt on
        // an exception.
        everyAnswer = everyAnswer && reply && reply->statusCode == 200 && reply->jsonObject().contains("progress");
    }
    const double p99 = percentile(requestMs, 0.99);

    const int walks = benchsupport::rounds(20);
    std::vector<double> walkMs;
    bool everyWalkCompleted = true;
    for (int i = 0; i < walks; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Called anew for each walk and inside the timed span, so its cost counts towards the
        // walk.
        SimulatedOnboarding::start(QStringLiteral("FOUNDER"));
        const std::optional<SimulatedWalkLog> log = run(walkSimulatedOnboarding(std::nullopt));
        walkMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        everyWalkCompleted = everyWalkCompleted && log && log->finished && log->modules.size() == 14
            && log->completion.mandatesCount == 6 && log->progress.last().completed == log->progress.last().total;
    }
    OnboardingClientOverride::clear();
    const double walk = percentile(walkMs, 0.5);
    std::printf("simulated onboarding  %d state requests  p99 %7.3f ms  |  %d founder walks  median %7.2f ms\n",
        requests, p99, walks, walk);
    verdicts.check("every state request was answered", everyAnswer);
    verdicts.check("every founder walk reached the completion", everyWalkCompleted);
    verdicts.goal("one simulated request p99 at most 1 ms", p99 <= 1.0);
    verdicts.goal("a full founder walk at most 50 ms", walk <= 50.0);
    return verdicts.exitCode();
}
