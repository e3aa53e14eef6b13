// One hop of the setup walk on the stand-in service: an inline answer is
// committed, the walker reads the walk again and the next question is
// painted. 50 hops in a row; the goal is p95 <= 150 ms from commit to the
// next question's paint, of which the client's own share (everything but the
// time spent waiting on the two requests) is <= 30 ms. The check is that
// every hop painted the question that followed, and only that one.
//
//   bench_walker_hop   prints the hop times, the client's share and the verdicts.
#include "bench_service.h"
#include "bench_support.h"
#include "config/env_config.h"
#include "fake_service.h"
#include "pages/onboarding_v2/onboarding_walker_page.h"
#include "routes/onboarding_spine_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/navigator.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/storage/memory_secure_store.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "utils/ordered_json_writer.h"
#include "widget_bench.h"
#include "widgets/onboarding/substeps/select_substep_cards.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kHopGoalMs = 150;
constexpr double kClientGoalMs = 30;

// The shared transport, with the time spent waiting on it added up.
class TimedHttp : public OnboardingHttp
{
public:
    // Passes the request on unchanged and adds the time until its response is back in this
    // coroutine. A request that throws adds nothing, and two that overlap both count in full.
    QCoro::Task<HttpResponse> request(
        QByteArray method, QString path, QUrlQuery query, RequestBody body, RequestOptions options) override
    {
        QElapsedTimer waiting;
        waiting.start();
        HttpResponse response = co_await OnboardingHttp::shared()->request(
            std::move(method), std::move(path), std::move(query), std::move(body), std::move(options));
        waitedNs += waiting.nsecsElapsed();
        co_return response;
    }
    qint64 waitedNs = 0;
};

// Records the places the walker asks to go to without going there. An empty list at the end means
// that it never tried to leave its page.
class CountingNavigator : public Navigator
{
public:
    void go(const QString &location, const QVariant &) override { moves.append(location); }
    void push(const QString &location, const QVariant &) override { moves.append(location); }
    QString currentLocation() const override { return {}; }
    QStringList moves;
};

// Notes when a card of the walker is painted.
class PaintWatch : public QObject
{
public:
    // Installed on the application, so it sees the paint events of every widget and picks out the
    // cards. It runs just before the card handles the event, and returns false so that the
    // painting still takes place.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto *card = qobject_cast<SingleSelectCard *>(watched))
                painted = card->descriptor().substepId;
        }
        return false;
    }
    // Holds only the latest card's id, so a wait has to compare it with the id it expects.
    QString painted;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// Runs the event loop until done() holds and gives up with false after 10 seconds, so a question
// that never appears ends the run instead of hanging it.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    // Set before the application object exists, so that whatever looks up the home folder from
    // then on finds the scratch one.
    qputenv("HOME", scratch.path().toUtf8());
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    FileLogger::setDocumentsFolderForTesting(scratch.filePath("Documents"));
    benchsupport::signIn();

    fake::FakeService service;
    if (!service.startEphemeral())
        return 1;
    benchsupport::useStandIn(service);
    fake::installOnboardingWalkerRoutes(service);
    const std::shared_ptr<fake::SpineWalk> walk = fake::installOnboardingSpineRoutes(service);
    const int hops = benchsupport::smoke() ? 3 : 50;
    walk->introductionDone = true;
    walk->personaSet = true;
    // One question more than there are hops, because the last commit also needs a following
    // question to paint: 50 hops use question-1 to question-51.
    walk->steps = fake::SpineWalk::inlineQuestions(hops + 1);

    CountingNavigator navigator;
    Navigator::install(&navigator);
    PaintWatch watch;
    app.installEventFilter(&watch);
    auto http = std::make_shared<TimedHttp>();
    OnboardingWalkerPageParams params;
    // The walker's API calls go through the timed transport, which is how their waiting can be
    // taken out of a hop's time.
    params.api = std::make_shared<OnboardingWalkerApi>(http);
    auto page = std::make_unique<OnboardingWalkerPage>(DioClient::instance(), std::move(params));
    page->resize(1280, 900);
    page->show();

    benchsupport::Verdicts verdicts;
    // The first question's load and paint happen before any timing, so the hops measure a page
    // that is already up.
    if (!verdicts.check(
            "the first question was painted", spinUntil([&] { return watch.painted == QLatin1String("question-1"); })))
        return verdicts.exitCode();

    std::vector<double> totals;
    std::vector<double> client;
    bool everyHopPainted = true;
    OrderedJson answer = OrderedJson::object();
    answer["selected"] = "steady";
    for (int hop = 0; hop < hops; ++hop) {
        // Hop 0 answers question-1 and waits for question-2.
        const QString next = QStringLiteral("question-%1").arg(hop + 2);
        // Cleared before the commit, so that the sum covers this hop alone.
        http->waitedNs = 0;
        QElapsedTimer timer;
        timer.start();
        page->handleCommit(SubstepResult { answer });
        const bool painted = spinUntil([&] { return watch.painted == next; });
        const qint64 elapsed = timer.nsecsElapsed();
        everyHopPainted = everyHopPainted && painted;
        // A hop that timed out leaves no sample, and the later ones would start from the wrong
        // question, so the loop ends here.
        if (!painted)
            break;
        totals.push_back(double(elapsed) / 1e6);
        // A hop of 40 ms that waited 25 ms on its requests leaves 15 ms as the client's share.
        client.push_back(double(elapsed - http->waitedNs) / 1e6);
    }
    // Holds when there is exactly one commit for each painted hop. A second commit within a hop,
    // or one whose question was never painted, makes the counts differ.
    const bool walkMoved = size_t(walk->commits.size()) == totals.size();
    const double p95 = percentile(totals, 0.95);
    const double clientP95 = percentile(client, 0.95);
    std::printf("\nwalker hop on the stand-in, %d hops\n", hops);
    std::printf("  commit -> next question painted   p50 %8.3f ms   p95 %8.3f ms\n", percentile(totals, 0.5), p95);
    // The percentile of no samples is 0, so the share is guarded against a division by zero.
    std::printf("  client's own share                p50 %8.3f ms   p95 %8.3f ms   (share of p95 %.0f %%)\n",
        percentile(client, 0.5), clientP95, p95 > 0 ? 100.0 * clientP95 / p95 : 0.0);

    verdicts.check("every hop painted the question that followed", everyHopPainted);
    verdicts.check("every hop committed one answer on the stand-in", walkMoved);
    verdicts.check("the walker stayed on its own page", navigator.moves.isEmpty());
    verdicts.goal("p95 commit -> painted <= 150 ms", p95 <= kHopGoalMs);
    verdicts.goal("p95 client's own share <= 30 ms", clientP95 <= kClientGoalMs);
    // The page goes first, while the navigator it may call is still installed. The navigator is
    // then uninstalled before it leaves scope.
    page.reset();
    Navigator::install(nullptr);
    return verdicts.exitCode();
}
