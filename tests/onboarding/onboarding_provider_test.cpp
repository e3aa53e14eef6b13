// The first onboarding's state holder on a scripted transport and a fake
// clock: the status poll's schedule and its stops, the 15 s load cap and the
// late answers of a capped load, the guards of loads and step actions, what
// a disposed holder does with answers still in flight, the platform choice,
// the introduction prefill and the derived values.
#include "async_wait.h"
#include "message_capture.h"
#include "providers/onboarding_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <coroutine>
#include <gtest/gtest.h>
#include <map>

using testsupport::await;
using namespace std::chrono_literals;

namespace {

// Time moves only when a test says so; due callbacks run in order.
class ManualScheduler : public OneShotScheduler
{
public:
    Handle schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        const Handle handle = ++last;
        pending.insert({ handle, { now + delay, std::move(callback) } });
        return handle;
    }
    void cancel(Handle handle) override { pending.erase(handle); }

    void advanceTo(std::chrono::milliseconds until)
    {
        for (;;) {
            auto next = pending.end();
            for (auto it = pending.begin(); it != pending.end(); ++it)
                if (it->second.first <= until && (next == pending.end() || it->second.first < next->second.first))
                    next = it;
            if (next == pending.end())
                break;
            now = next->second.first;
            std::function<void()> callback = std::move(next->second.second);
            pending.erase(next);
            callback();
        }
        now = until;
    }

    std::chrono::milliseconds now { 0 };
    Handle last = 0;
    std::map<Handle, std::pair<std::chrono::milliseconds, std::function<void()>>> pending;
};

// Answers each route from a script; a route set to hold keeps its requests
// waiting until the test releases them.
class ScriptedTransport : public OnboardingHttp
{
public:
    struct Held
    {
        QString route;
        int status = 200;
        QByteArray body;
        bool answered = false;
        std::coroutine_handle<> waiter;
    };
    struct Gate
    {
        std::shared_ptr<Held> held;
        bool await_ready() const noexcept { return held->answered; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { held->waiter = handle; }
        void await_resume() const noexcept { }
    };

    explicit ScriptedTransport(const ManualScheduler &clock)
        : clock(clock)
    { }

    QCoro::Task<HttpResponse> request(QByteArray method, QString path, QUrlQuery, RequestBody, RequestOptions) override
    {
        const QString route = QString::fromLatin1(method) + QLatin1Char(' ') + path;
        sent.append({ route, clock.now });
        auto held = std::make_shared<Held>();
        held->route = route;
        if (holding.contains(route)) {
            waiting.append(held);
        } else {
            held->answered = true;
            held->status = statuses.value(route, 200);
            held->body = replies.value(route, "{}");
        }
        Gate gate { held };
        co_await gate;
        if (held->status < 200 || held->status > 299)
            throw HttpError(
                HttpError::Kind::BadResponse, QStringLiteral("status %1").arg(held->status), held->status, held->body);
        HttpResponse response;
        response.statusCode = held->status;
        response.body = held->body;
        co_return response;
    }

    // Answers the oldest waiting request of `route`.
    void release(const QString &route, const QByteArray &body, int status = 200)
    {
        for (qsizetype i = 0; i < waiting.size(); ++i) {
            if (waiting.at(i)->route != route)
                continue;
            std::shared_ptr<Held> held = waiting.takeAt(i);
            held->status = status;
            held->body = body;
            held->answered = true;
            if (held->waiter)
                held->waiter.resume();
            return;
        }
        ADD_FAILURE() << "nothing waiting on " << route.toStdString();
    }

    QList<std::chrono::milliseconds> timesOf(const QString &route) const
    {
        QList<std::chrono::milliseconds> out;
        for (const auto &[r, at] : sent)
            if (r == route)
                out.append(at);
        return out;
    }

    const ManualScheduler &clock;
    QHash<QString, QByteArray> replies;
    QHash<QString, int> statuses;
    QSet<QString> holding;
    QList<std::shared_ptr<Held>> waiting;
    QList<std::pair<QString, std::chrono::milliseconds>> sent;
};

const QString kStatus = QStringLiteral("GET /onboarding");
const QString kConfig = QStringLiteral("GET /onboarding/config");
const QString kSummary = QStringLiteral("GET /onboarding/summary");

QByteArray statusJson(const char *overall, std::initializer_list<std::pair<const char *, const char *>> steps,
    const char *current = nullptr)
{
    QJsonObject entries;
    for (const auto &[id, state] : steps)
        entries.insert(QString::fromLatin1(id), QJsonObject { { "status", state } });
    QJsonObject body { { "overallStatus", overall }, { "stepStatuses", entries } };
    if (current)
        body.insert("currentStepId", current);
    return QJsonDocument(QJsonObject { { "data", body } }).toJson(QJsonDocument::Compact);
}

const QByteArray kWorking = statusJson("IN_PROGRESS", { { "research", "IN_PROGRESS" } }, "research");
const QByteArray kIdle = statusJson("IN_PROGRESS", { { "research", "COMPLETED" } }, "twitter");
const QByteArray kDone = statusJson("COMPLETED", { { "research", "COMPLETED" } });
const QByteArray kFourSteps = R"({"steps":[{"id":"b","order":2},{"id":"a","order":1},{"id":"c","order":3},
    {"id":"d","order":4}]})";

class OnboardingProviderTest : public ::testing::Test
{
public:
    OnboardingProviderTest()
    {
        transport->replies.insert(kConfig, kFourSteps);
        transport->replies.insert(kStatus, kIdle);
    }

    std::unique_ptr<OnboardingProvider> makeProvider(OnboardingProvider::ProfileSource profile = {})
    {
        if (!profile)
            profile = []() -> QCoro::Task<QJsonObject> { co_return QJsonObject {}; };
        return std::make_unique<OnboardingProvider>(OnboardingRepository(transport,
                                                        [this]() -> QCoro::Task<void> {
                                                            ++refreshes;
                                                            co_return;
                                                        }),
            clock, std::move(profile));
    }

    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>(*clock);
    int refreshes = 0;
};

QList<std::chrono::milliseconds> secondsList(std::initializer_list<int> seconds)
{
    QList<std::chrono::milliseconds> out;
    for (int s : seconds)
        out.append(std::chrono::seconds(s));
    return out;
}

TEST_F(OnboardingProviderTest, PollsAfterAStartShortenFromTwentyToFiveSeconds)
{
    auto provider = makeProvider();
    transport->replies.insert(kStatus, kWorking);
    ASSERT_TRUE(await(provider->submitStep("research", {})));
    clock->advanceTo(140s);
    // The read right after the kick-off, then the polls.
    EXPECT_EQ(
        transport->timesOf(kStatus), secondsList({ 0, 20, 35, 50, 65, 75, 85, 95, 105, 115, 120, 125, 130, 135, 140 }));
    EXPECT_EQ(provider->pollCount(), 14);
    EXPECT_EQ(clock->pending.size(), 1u) << "one timer at most";
}

TEST_F(OnboardingProviderTest, EachPollDelayCountsFromTheEndOfThePreviousPoll)
{
    auto provider = makeProvider();
    transport->replies.insert(kStatus, kWorking);
    ASSERT_TRUE(await(provider->submitStep("research", {})));
    transport->holding.insert(kStatus);
    clock->advanceTo(20s);
    clock->advanceTo(30s);
    transport->release(kStatus, kWorking); // the first poll ends 10 s late
    transport->holding.clear();
    clock->advanceTo(44s);
    EXPECT_EQ(transport->timesOf(kStatus), secondsList({ 0, 20 }));
    clock->advanceTo(45s);
    EXPECT_EQ(transport->timesOf(kStatus), secondsList({ 0, 20, 45 }));
}

TEST_F(OnboardingProviderTest, APollStopsWhenNoStepRunsAndFetchesTheSummaryOnlyWhenCompleted)
{
    struct Case
    {
        const char *name;
        QByteArray afterwards;
        int summaries;
    };
    const Case cases[] = {
        { "completed", kDone, 1 },
        { "no step in progress", kIdle, 0 },
    };
    for (const Case &c : cases) {
        clock->pending.clear();
        clock->now = 0ms;
        transport->sent.clear();
        auto provider = makeProvider();
        // Accepted even though the fresh status shows nothing running.
        transport->replies.insert(kStatus, c.afterwards);
        ASSERT_TRUE(await(provider->submitStep("research", {}))) << c.name;
        EXPECT_TRUE(provider->isPolling()) << c.name;
        clock->advanceTo(200s);
        EXPECT_EQ(transport->timesOf(kStatus), secondsList({ 0, 20 })) << c.name;
        EXPECT_EQ(transport->timesOf(kSummary).size(), c.summaries) << c.name;
        EXPECT_FALSE(provider->isPolling()) << c.name;
        EXPECT_TRUE(clock->pending.empty()) << c.name;
    }
}

TEST_F(OnboardingProviderTest, AFailedPollKeepsTheOldStatusAndSchedulesTheNext)
{
    auto provider = makeProvider();
    transport->replies.insert(kStatus, kWorking);
    ASSERT_TRUE(await(provider->submitStep("research", {})));
    const OnboardingStatus before = *provider->status();
    transport->statuses.insert(kStatus, 503);
    clock->advanceTo(20s);
    EXPECT_EQ(provider->status(), before);
    EXPECT_FALSE(provider->error());
    transport->statuses.remove(kStatus);
    clock->advanceTo(35s);
    EXPECT_EQ(transport->timesOf(kStatus), secondsList({ 0, 20, 35 }));
}

TEST_F(OnboardingProviderTest, ALoadWithAStepInProgressStartsPollingAndACompletedOneDoesNot)
{
    const std::tuple<const char *, QByteArray, bool> cases[] = {
        { "in progress", kWorking, true },
        { "completed with nothing running", kDone, false },
        { "completed with a step running", statusJson("COMPLETED", { { "twitter", "IN_PROGRESS" } }), true },
    };
    for (const auto &[name, status, polls] : cases) {
        transport->replies.insert(kStatus, status);
        auto provider = makeProvider();
        await(provider->initialize());
        EXPECT_EQ(provider->isPolling(), polls) << name;
        EXPECT_FALSE(provider->isLoading()) << name;
        EXPECT_FALSE(provider->error()) << name;
    }
}

TEST_F(OnboardingProviderTest, ALoadOverFifteenSecondsFailsAndItsLateAnswersAreDroppedAfterTryAgain)
{
    auto provider = makeProvider();
    transport->holding = { kConfig, kStatus };
    std::optional<bool> firstDone;
    auto first = [](OnboardingProvider *p, std::optional<bool> *done) -> QCoro::Task<void> {
        co_await p->initialize();
        *done = true;
    }(provider.get(), &firstDone);
    EXPECT_TRUE(provider->isLoading());
    clock->advanceTo(14999ms);
    EXPECT_FALSE(firstDone);
    clock->advanceTo(15s);
    ASSERT_TRUE(firstDone);
    EXPECT_FALSE(provider->isLoading());
    EXPECT_EQ(provider->error(), "Failed to load onboarding: Onboarding did not respond within 15s");
    EXPECT_FALSE(provider->status());

    // "Try Again": a second load; the first load's answers arrive late.
    std::optional<bool> secondDone;
    auto second = [](OnboardingProvider *p, std::optional<bool> *done) -> QCoro::Task<void> {
        co_await p->initialize();
        *done = true;
    }(provider.get(), &secondDone);
    EXPECT_FALSE(provider->error());
    transport->release(kConfig, R"({"steps":[{"id":"stale"}]})");
    transport->release(kStatus, kDone);
    EXPECT_TRUE(provider->isLoading());
    EXPECT_FALSE(provider->status());
    transport->release(kConfig, kFourSteps);
    transport->release(kStatus, kWorking);
    ASSERT_TRUE(secondDone);
    EXPECT_EQ(provider->steps().size(), 4);
    EXPECT_EQ(provider->status()->currentStepId, "research");
    EXPECT_FALSE(provider->error());
}

TEST_F(OnboardingProviderTest, ALoadKeepsThePreviousValuesWhenItFailsAndIgnoresACallWhileRunning)
{
    auto provider = makeProvider();
    await(provider->initialize());
    ASSERT_TRUE(provider->config());
    const OnboardingConfig config = *provider->config();

    transport->holding = { kConfig, kStatus };
    std::optional<bool> done;
    auto load = [](OnboardingProvider *p, std::optional<bool> *done) -> QCoro::Task<void> {
        co_await p->initialize();
        *done = true;
    }(provider.get(), &done);
    const qsizetype requests = transport->sent.size();
    await(provider->initialize()); // returns at once
    EXPECT_EQ(transport->sent.size(), requests);
    EXPECT_TRUE(provider->isLoading());

    transport->release(kConfig, "{}", 500);
    EXPECT_FALSE(done) << "a failed request still waits for the other";
    transport->release(kStatus, kWorking);
    ASSERT_TRUE(done);
    ASSERT_TRUE(provider->error());
    EXPECT_TRUE(provider->error()->startsWith("Failed to load onboarding: ")) << provider->error()->toStdString();
    EXPECT_EQ(provider->config(), config);
    EXPECT_EQ(provider->status()->currentStepId, "twitter");
}

TEST_F(OnboardingProviderTest, ADisposedHolderIgnoresAnswersStillInFlight)
{
    auto provider = makeProvider();
    transport->replies.insert(kStatus, kWorking);
    ASSERT_TRUE(await(provider->submitStep("research", {})));
    transport->holding.insert(kStatus);
    clock->advanceTo(20s); // a poll is now waiting for its answer
    QSignalSpy changed(provider.get(), &OnboardingProvider::changed);
    provider->dispose();
    transport->release(kStatus, kDone);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(clock->pending.empty());
    clock->advanceTo(300s);
    EXPECT_EQ(transport->timesOf(kStatus), secondsList({ 0, 20 }));
    EXPECT_EQ(transport->timesOf(kSummary).size(), 0);

    // Deleted outright with a load in flight: the late answers and the cap
    // touch nothing of it.
    auto other = makeProvider();
    transport->holding = { kConfig, kStatus };
    auto load = other->initialize();
    other.reset();
    transport->release(kConfig, kFourSteps);
    transport->release(kStatus, kWorking);
    clock->advanceTo(clock->now + 20s);
    EXPECT_TRUE(clock->pending.empty());
}

struct ProviderActionCase
{
    const char *name;
    QString route;
    std::function<QCoro::Task<bool>(OnboardingProvider *)> action;
    const char *prefix;
};

TEST_F(OnboardingProviderTest, StepActionsReportTheirFailureAndOneRunsAtATime)
{
    const ProviderActionCase cases[] = {
        { "submit", "PUT /onboarding/kick-off", [](OnboardingProvider *p) { return p->submitStep("research", {}); },
            "Failed to submit step: " },
        { "skip", "PUT /onboarding/steps/research/skip", [](OnboardingProvider *p) { return p->skipStep("research"); },
            "Failed to skip step: " },
        { "retry", "POST /onboarding/steps/research/retry",
            [](OnboardingProvider *p) { return p->retryStep("research"); }, "Failed to retry step: " },
        { "complete", "PUT /onboarding/complete", [](OnboardingProvider *p) { return p->completeOnboarding(); },
            "Failed to complete onboarding: " },
    };
    for (const ProviderActionCase &c : cases) {
        auto provider = makeProvider();
        await(provider->initialize());
        transport->statuses.insert(c.route, 500);
        EXPECT_FALSE(await(c.action(provider.get()))) << c.name;
        ASSERT_TRUE(provider->error()) << c.name;
        EXPECT_TRUE(provider->error()->startsWith(QString::fromLatin1(c.prefix))) << c.name;
        EXPECT_FALSE(provider->isSubmitting()) << c.name;
        EXPECT_EQ(provider->status()->currentStepId, "twitter") << c.name << ": the status survives";
        transport->statuses.remove(c.route);

        // While one action waits, every other returns false and leaves the error.
        transport->holding.insert(c.route);
        std::optional<bool> accepted;
        auto running = [](std::function<QCoro::Task<bool>(OnboardingProvider *)> action, OnboardingProvider *p,
                           std::optional<bool> *out) -> QCoro::Task<void> {
            QCoro::Task<bool> task = action(p);
            *out = co_await std::move(task);
        }(c.action, provider.get(), &accepted);
        EXPECT_TRUE(provider->isSubmitting()) << c.name;
        EXPECT_FALSE(provider->error()) << c.name;
        EXPECT_FALSE(await(provider->skipStep("other"))) << c.name;
        EXPECT_FALSE(await(provider->submitStep("other", {}))) << c.name;
        transport->release(c.route, kIdle);
        EXPECT_EQ(accepted, true) << c.name;
        transport->holding.clear();
    }
}

TEST_F(OnboardingProviderTest, AcceptedActionsStoreTheAnswerAndSetThePoll)
{
    struct Case
    {
        const char *name;
        QString route;
        std::function<QCoro::Task<bool>(OnboardingProvider *)> action;
        bool pollingAfter;
    };
    const Case cases[] = {
        { "skip leaves polling as it was", "PUT /onboarding/steps/research/skip",
            [](OnboardingProvider *p) { return p->skipStep("research"); }, true },
        { "retry restarts it", "POST /onboarding/steps/research/retry",
            [](OnboardingProvider *p) { return p->retryStep("research"); }, true },
        { "complete stops it", "PUT /onboarding/complete",
            [](OnboardingProvider *p) { return p->completeOnboarding(); }, false },
    };
    for (const Case &c : cases) {
        transport->replies.insert(kStatus, kWorking);
        auto provider = makeProvider();
        await(provider->initialize());
        ASSERT_TRUE(provider->isPolling());
        clock->advanceTo(clock->now + 20s); // one poll made
        ASSERT_EQ(provider->pollCount(), 1) << c.name;
        transport->replies.insert(c.route, kDone);
        EXPECT_TRUE(await(c.action(provider.get()))) << c.name;
        EXPECT_EQ(provider->status()->overallStatus, OnboardingState::completed) << c.name;
        EXPECT_EQ(provider->isPolling(), c.pollingAfter) << c.name;
        if (QString(c.name).startsWith("retry"))
            EXPECT_EQ(provider->pollCount(), 0);
        if (QString(c.name).startsWith("skip"))
            EXPECT_EQ(provider->pollCount(), 1);
        clock->pending.clear();
    }
    EXPECT_EQ(refreshes, 1);
}

TEST_F(OnboardingProviderTest, TogglingPlatformsNeverEmptiesTheList)
{
    struct Case
    {
        QStringList start;
        const char *toggled;
        QStringList after;
    };
    const Case cases[] = {
        { { "twitter" }, "twitter", { "twitter" } },
        { { "twitter", "linkedin" }, "twitter", { "linkedin" } },
        { { "twitter" }, "linkedin", { "twitter", "linkedin" } },
    };
    for (const Case &c : cases) {
        auto provider = makeProvider();
        for (const QString &platform : c.start)
            if (!provider->onboardingPlatforms().contains(platform))
                provider->togglePlatform(platform);
        ASSERT_EQ(provider->onboardingPlatforms(), c.start);
        QSignalSpy changed(provider.get(), &OnboardingProvider::changed);
        provider->togglePlatform(c.toggled);
        EXPECT_EQ(provider->onboardingPlatforms(), c.after) << c.toggled;
        EXPECT_EQ(changed.size(), 1) << "notified also when the last platform is kept";
    }
    auto provider = makeProvider();
    provider->setLinkedinUsername("  ana ");
    EXPECT_EQ(provider->linkedinUsername(), "  ana ");
}

struct ProviderPrefillCase
{
    const char *name;
    QJsonObject profile;
    std::optional<QString> prefill;
};

QCoro::Task<QJsonObject> profileAnswer(QJsonObject profile)
{
    co_return profile;
}

TEST_F(OnboardingProviderTest, TheIntroductionIsPrefilledFromTheProfile)
{
    const ProviderPrefillCase cases[] = {
        { "name repeated in the introduction", { { "name", "Ana" }, { "introduction", "Ana - Chef in Lisbon" } },
            QString("Ana - Chef in Lisbon") },
        { "name and introduction", { { "name", " Ana " }, { "introduction", "Chef" } }, QString("Ana - Chef") },
        { "name only", { { "name", "Ana" } }, QString("Ana - ") },
        { "introduction only", { { "introduction", " Chef " } }, QString("Chef") },
        { "neither", { { "email", "a@b.c" } }, std::nullopt },
        { "inside data", { { "data", QJsonObject { { "name", "Bo" } } }, { "name", "Ana" } }, QString("Bo - ") },
        { "name of the wrong kind", { { "name", 3 } }, std::nullopt },
        { "no profile", {}, std::nullopt },
    };
    for (const ProviderPrefillCase &c : cases) {
        const QJsonObject profile = c.profile;
        auto provider = makeProvider([profile] { return profileAnswer(profile); });
        await(provider->initialize());
        EXPECT_EQ(provider->initialIntroduction(), c.prefill) << c.name;
        EXPECT_FALSE(provider->error()) << c.name;
    }
}

TEST_F(OnboardingProviderTest, DerivedValuesFollowTheConfigurationAndStatus)
{
    auto provider = makeProvider();
    EXPECT_EQ(provider->progress(), 0.0);
    EXPECT_TRUE(provider->steps().isEmpty());
    EXPECT_FALSE(provider->currentStep());
    EXPECT_EQ(provider->getStepStatus("a"), StepStatus::pendingStatus());

    transport->replies.insert(kStatus,
        statusJson("IN_PROGRESS",
            { { "a", "COMPLETED" }, { "b", "SKIPPED" }, { "c", "FAILED" }, { "d", "IN_PROGRESS" } }, "d"));
    await(provider->initialize());
    EXPECT_EQ(provider->progress(), 0.5);
    QStringList order;
    for (const OnboardingStep &step : provider->steps())
        order.append(step.id);
    EXPECT_EQ(order, (QStringList { "a", "b", "c", "d" }));
    ASSERT_TRUE(provider->currentStep());
    EXPECT_EQ(provider->currentStep()->id, "d");
    EXPECT_TRUE(provider->hasInProgressStep());
    EXPECT_EQ(provider->getStepStatus("c").status, OnboardingStepState::failed);
    EXPECT_EQ(provider->getStepStatus("zz"), StepStatus::pendingStatus());

    // Entries for steps the configuration does not list still count.
    transport->replies.insert(kStatus,
        statusJson("IN_PROGRESS",
            { { "a", "COMPLETED" }, { "b", "COMPLETED" }, { "c", "COMPLETED" }, { "d", "COMPLETED" },
                { "x", "SKIPPED" } }));
    await(provider->refreshStatus());
    EXPECT_EQ(provider->progress(), 1.25);
}

} // namespace
