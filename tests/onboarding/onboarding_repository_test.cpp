// The first onboarding's repository over loopback against the stand-in:
// methods, paths and bodies, the envelope rule, the parse of each answer,
// the failure lines written before a failure is passed on, and the session
// refresh that follows a completion.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "repositories/onboarding_repository.h"
#include "routes/onboarding_step_list_routes.h"
#include "services/onboarding/onboarding_errors.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::await;

namespace {

// Parses an expected body so that the comparison is on JSON values; key order and spacing in the
// table's text do not matter.
QJsonValue repositoryJson(const char *text)
{
    // On text that does not parse, fromJson gives a null document and object() an empty object, so
    // a typo in an expected literal shows up as a mismatch against {} and not as a parse error.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

class OnboardingRepositoryTest : public HttpTest
{
public:
    void SetUp() override
    {
        // Must stay first: the lines after it build on the base fixture, and the route
        // installation dereferences service.
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        switches = fake::installOnboardingStepListRoutes(*service);
    }

    // Sets a fixed answer for one method and pattern, whatever the request holds. Tests call it
    // after SetUp, and repeatedly for the same pattern, relying on the latest registration being
    // the one that answers.
    void answer(const QByteArray &method, const QString &pattern, int status, const QByteArray &body)
    {
        // status and body are captured by value because the handler runs later, when the arguments
        // of this call are gone.
        service->route(fake::Host::Api, method, pattern,
            [status, body](const fake::Request &) { return fake::Response::text(body, status, "application/json"); });
    }

    // Keeps only the lines with the repository's own prefix, so messages from other code during
    // the same capture do not disturb the exact counts and comparisons.
    QStringList repositoryLines(const testsupport::MessageCapture &log) const
    {
        QStringList out;
        for (const QString &line : log.lines())
            if (line.startsWith("[OnboardingRepository]"))
                out.append(line);
        return out;
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
    // Counted at the start of the refresh, before it can throw, so failed refreshes are included.
    int refreshes = 0;
    // Read each time the refresh runs, so a test can flip it between two calls on the same
    // repository.
    bool refreshFails = false;
    // Initialised with the fixture object, which GoogleTest constructs before it calls SetUp. The
    // lambda holds only this and reaches the two fields above through it.
    OnboardingRepository repository { OnboardingHttp::shared(), [this]() -> QCoro::Task<void> {
                                         ++refreshes;
                                         if (refreshFails)
                                             throw std::runtime_error("context unavailable");
                                         // Makes the lambda a coroutine. The throw above is
                                         // therefore stored in the task and surfaces where the
                                         // task is awaited, not at the call that creates it.
                                         co_return;
                                     } };
};

// Turns a call with a result into one without, so that calls of different result types fit in one
// table column. An exception from the awaited call passes through unchanged.
template<typename T> std::function<QCoro::Task<void>()> discard(std::function<QCoro::Task<T>()> call)
{
    // The captured call lives in the closure, not in the coroutine frame. QCoro tasks start
    // running at once, so it is read before the first suspension; code after the co_await must not
    // touch it, because the failure test below destroys the closure as soon as the task is
    // returned.
    return [call]() -> QCoro::Task<void> {
        const T value = co_await call();
        Q_UNUSED(value);
    };
}

TEST_F(OnboardingRepositoryTest, EachCallSendsItsMethodPathAndBody)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>()> call;
        const char *method;
        // Compared with percent-encoding still in place, so a slash inside an id can be told from
        // a path separator.
        const char *rawPath;
        const char *query;
        const char *body; // nullptr for no body
    };
    // A const reference, so the table compiles only while all these calls are const members. The
    // lambdas capture it by reference and run in the loop below, while it is still in scope.
    const OnboardingRepository &r = repository;
    const Case cases[] = {
        { "config", discard<OnboardingConfig>([&] { return r.getConfig(); }), "GET", "/onboarding/config", "",
            nullptr },
        { "status", discard<OnboardingStatus>([&] { return r.getStatus(); }), "GET", "/onboarding", "", nullptr },
        { "kick-off, step first and a data step wins",
            [&] {
                // The step argument and the data entries end up side by side in one flat object,
                // with no nested data key.
                return r.kickOff("introduction",
                    QJsonObject { { "introduction", "Hi" }, { "onboardingPlatforms", QJsonArray { "twitter" } } });
            },
            "PUT", "/onboarding/kick-off", "",
            R"({"step":"introduction","introduction":"Hi","onboardingPlatforms":["twitter"]})" },
        { "kick-off with a step entry",
            [&] {
                // Shows which side wins on a clash: the argument says "research", the data says
                // "twitter", and the body sent holds only "twitter".
                return r.kickOff("research", QJsonObject { { "step", "twitter" } });
            },
            "PUT", "/onboarding/kick-off", "", R"({"step":"twitter"})" },
        { "skip", discard<OnboardingStatus>([&] { return r.skipStep("research"); }), "PUT",
            "/onboarding/steps/research/skip", "", nullptr },
        { "retry, id as one segment", discard<OnboardingStatus>([&] { return r.retryStep("a/b"); }), "POST",
            "/onboarding/steps/a%2Fb/retry", "", nullptr },
        { "complete", discard<OnboardingStatus>([&] { return r.completeOnboarding("user_already_done"); }), "PUT",
            "/onboarding/complete", "", R"({"reason":"user_already_done"})" },
        { "reset", discard<OnboardingStatus>([&] { return r.reset(); }), "POST", "/onboarding/reset", "", nullptr },
        { "answer without raw content",
            discard<int>([&] { return r.submitQAAnswer("discovery", "audience", QJsonValue("Locals"), "answer"); }),
            "POST", "/onboarding/qa/answer", "",
            R"({"stepId":"discovery","substepId":"audience","answer":"Locals","mode":"answer"})" },
        { "answer with raw content", discard<int>([&] {
             // The optional fifth argument adds rawContent. In the row before, the key must be
             // missing altogether, since a null entry would make the objects differ.
             return r.submitQAAnswer("discovery", "audience", QJsonArray { "a", "b" }, "tell-me", QString("raw"));
         }),
            "POST", "/onboarding/qa/answer", "",
            R"({"stepId":"discovery","substepId":"audience","answer":["a","b"],"mode":"tell-me","rawContent":"raw"})" },
        { "summary", discard<OnboardingSummary>([&] { return r.getSummary(); }), "GET", "/onboarding/summary", "",
            nullptr },
        { "next question", discard<QANextResponse>([&] { return r.getQANext("discovery", "a&b"); }), "GET",
            "/onboarding/qa/next", "stepId=discovery&substepId=a%26b", nullptr },
    };
    for (const Case &c : cases) {
        // Without this, requests of earlier rows would add up and the count of one below would
        // hold only for the first row.
        service->clearRequests();
        EXPECT_NO_THROW(await(c.call())) << c.name;
        // An assertion that stops the test, because first() on an empty list is invalid. It also
        // rules out extra requests, including after a completion, where the refresh lambda sends
        // nothing.
        ASSERT_EQ(service->requests().size(), 1) << c.name;
        const fake::Request sent = service->requests().first();
        EXPECT_EQ(sent.method, QByteArray(c.method)) << c.name;
        EXPECT_EQ(sent.path, QString::fromLatin1(c.rawPath)) << c.name;
        // Fully encoded, so the id "a&b" must appear as a%26b; decoded, its ampersand would look
        // like the start of another parameter.
        EXPECT_EQ(sent.query.query(QUrl::FullyEncoded), QString::fromLatin1(c.query)) << c.name;
        // A null body in the table demands zero bytes on the wire; an empty JSON object would
        // fail.
        if (c.body)
            EXPECT_EQ(sent.json(), repositoryJson(c.body)) << c.name;
        else
            EXPECT_TRUE(sent.body.isEmpty()) << c.name << ": " << sent.body.constData();
    }
}

// The rule has three outcomes: data itself when it is an object, otherwise the whole top-level
// object, otherwise an empty object. With {"data":[1],"b":2} the list does not count as an
// envelope, so both keys are kept. Unreadable input gives an empty object and no exception.
TEST(OnboardingRepositoryPayload, TakesDataWhenItIsAnObject)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QJsonObject payload;
    };
    const Case cases[] = {
        { "enveloped", R"({"status":"success","data":{"a":1}})", QJsonObject { { "a", 1 } } },
        { "data is a list", R"({"data":[1],"b":2})", QJsonObject { { "data", QJsonArray { 1 } }, { "b", 2 } } },
        { "bare object", R"({"b":2})", QJsonObject { { "b", 2 } } },
        { "a list", "[1,2]", QJsonObject {} },
        { "text", R"("x")", QJsonObject {} },
        { "empty", "", QJsonObject {} },
        { "not JSON", "{", QJsonObject {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(OnboardingRepository::extractPayload(c.body), c.payload) << c.name;
}

TEST_F(OnboardingRepositoryTest, AnswersReadAlikeEnvelopedOrBare)
{
    // Sent first as it stands and then wrapped in an envelope, so the two parsed results can
    // differ only through the unwrapping.
    const QByteArray status = R"({"userId":"u1","overallStatus":"IN_PROGRESS","currentStepId":"research",
              "stepStatuses":{"introduction":{"status":"COMPLETED"},"research":{"status":"IN_PROGRESS"}}})";
    answer("GET", "/onboarding", 200, status);
    const OnboardingStatus bare = await(repository.getStatus());
    answer("GET", "/onboarding", 200, R"({"status":"success","data":)" + status + "}");
    const OnboardingStatus enveloped = await(repository.getStatus());
    EXPECT_EQ(bare, enveloped);
    EXPECT_EQ(bare.currentStepId, "research");
    EXPECT_TRUE(bare.hasInProgressStep());

    // A body that is not an object reads with the defaults.
    answer("GET", "/onboarding", 200, "[1]");
    EXPECT_EQ(await(repository.getStatus()), OnboardingStatus {});
    answer("GET", "/onboarding/config", 200, R"("later")");
    EXPECT_TRUE(await(repository.getConfig()).steps.isEmpty());

    // Covers the one call whose result is a plain number. Absent, null and a non-object body all
    // read as 0, whereas a value of the wrong type, such as the text "3" in the failure test,
    // throws.
    struct HistoryCase
    {
        const char *name;
        QByteArray body;
        int length;
    };
    const HistoryCase histories[] = {
        { "inside data", R"({"data":{"qaHistoryLength":3}})", 3 },
        { "bare", R"({"qaHistoryLength":2})", 2 },
        { "absent", R"({"data":{}})", 0 },
        { "null", R"({"qaHistoryLength":null})", 0 },
        { "not an object", "[]", 0 },
    };
    for (const HistoryCase &c : histories) {
        // Registered anew for each row, replacing the answer of the row before.
        answer("POST", "/onboarding/qa/answer", 200, c.body);
        EXPECT_EQ(await(repository.submitQAAnswer("s", "q", "a", "answer")), c.length) << c.name;
    }
}

TEST_F(OnboardingRepositoryTest, EachFailureIsLoggedThenPassedOnUnchanged)
{
    struct Case
    {
        const char *name;
        const char *method;
        const char *route;
        int status;
        QByteArray body;
        std::function<QCoro::Task<void>(const OnboardingRepository &)> call;
        // Only the beginning is fixed, as the rest of the line depends on the error.
        const char *linePrefix;
        const char *kind;
    };
    // These take the repository as a parameter and start the request when called, so the loop can
    // set the answer and open the log capture first.
    const auto summary
        = [](const OnboardingRepository &r) { return discard<OnboardingSummary>([&r] { return r.getSummary(); })(); };
    const auto qaNext = [](const OnboardingRepository &r) {
        return discard<QANextResponse>([&r] { return r.getQANext("s", "q"); })();
    };
    const auto config
        = [](const OnboardingRepository &r) { return discard<OnboardingConfig>([&r] { return r.getConfig(); })(); };
    const auto status
        = [](const OnboardingRepository &r) { return discard<OnboardingStatus>([&r] { return r.getStatus(); })(); };
    // Needs no discard, since kickOff already returns a task without a value.
    const auto kick = [](const OnboardingRepository &r) { return r.kickOff("introduction", {}); };
    const auto skip = [](const OnboardingRepository &r) {
        return discard<OnboardingStatus>([&r] { return r.skipStep("research"); })();
    };
    const auto retry = [](const OnboardingRepository &r) {
        return discard<OnboardingStatus>([&r] { return r.retryStep("research"); })();
    };
    const auto complete = [](const OnboardingRepository &r) {
        return discard<OnboardingStatus>([&r] { return r.completeOnboarding("user_skipped"); })();
    };
    const auto reset
        = [](const OnboardingRepository &r) { return discard<OnboardingStatus>([&r] { return r.reset(); })(); };
    const auto answerCall = [](const OnboardingRepository &r) {
        return discard<int>([&r] { return r.submitQAAnswer("s", "q", "a", "answer"); })();
    };
    // Most rows fail by HTTP status. The two with status 200 fail in the parse instead: a number
    // for currentStepId and a text for qaHistoryLength are rejected, not converted.
    const Case cases[] = {
        { "summary 500", "GET", "/onboarding/summary", 500, "{}", summary,
            "[OnboardingRepository] Error fetching summary: ", "HttpError" },
        { "next question 404", "GET", "/onboarding/qa/next", 404, "{}", qaNext,
            "[OnboardingRepository] Error fetching QA next: ", "HttpError" },
        { "config 500", "GET", "/onboarding/config", 500, "{}", config,
            "[OnboardingRepository] Error fetching config: ", "HttpError" },
        { "status of the wrong kind", "GET", "/onboarding", 200, R"({"currentStepId":5})", status,
            "[OnboardingRepository] Error fetching status: ", "JsonShapeError" },
        { "kick-off 500", "PUT", "/onboarding/kick-off", 500, "{}", kick,
            "[OnboardingRepository] Error kicking off step: ", "HttpError" },
        { "skip 500", "PUT", "/onboarding/steps/:step/skip", 500, "{}", skip,
            "[OnboardingRepository] Error skipping step: ", "HttpError" },
        { "retry 500", "POST", "/onboarding/steps/:step/retry", 500, "{}", retry,
            "[OnboardingRepository] Error retrying step: ", "HttpError" },
        { "complete 500", "PUT", "/onboarding/complete", 500, "{}", complete,
            "[OnboardingRepository] Error completing onboarding: ", "HttpError" },
        { "reset 500", "POST", "/onboarding/reset", 500, "{}", reset,
            "[OnboardingRepository] Error resetting onboarding: ", "HttpError" },
        { "history length as text", "POST", "/onboarding/qa/answer", 200, R"({"qaHistoryLength":"3"})", answerCall,
            "[OnboardingRepository] Error submitting QA answer: ", "JsonShapeError" },
    };
    for (const Case &c : cases) {
        answer(c.method, QString::fromLatin1(c.route), c.status, c.body);
        // A fresh capture for each row, so the line count below belongs to one call.
        testsupport::MessageCapture log;
        // Stays "none" when nothing is thrown, which makes a swallowed failure show up as a
        // mismatch below.
        QString kind = QStringLiteral("none");
        try {
            await(c.call(repository));
        } catch (const HttpError &error) {
            kind = QStringLiteral("HttpError");
            // The status code must survive the logging step, which shows that the caller gets the
            // HTTP error with its details and not a generic replacement.
            EXPECT_EQ(error.statusCode(), c.status) << c.name;
        } catch (const JsonShapeError &) {
            kind = QStringLiteral("JsonShapeError");
        }
        EXPECT_EQ(kind, QString::fromLatin1(c.kind)) << c.name;
        const QStringList lines = repositoryLines(log);
        // Exactly one line: a second log on the way up would fail here. It also guards the first()
        // call that follows.
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines.first().startsWith(QString::fromLatin1(c.linePrefix)))
            << c.name << ": " << lines.first().toStdString();
    }
    // The table includes a completion answered with 500, so this shows that the refresh runs only
    // after a completion that succeeded.
    EXPECT_EQ(refreshes, 0);
}

TEST_F(OnboardingRepositoryTest, CompletionWaitsForTheSessionRefreshAndSurvivesItsFailure)
{
    const OnboardingStatus done = await(repository.completeOnboarding("user_skipped"));
    EXPECT_EQ(done.overallStatus, OnboardingState::completed);
    // Checked straight after the await, so the refresh must have started before the completion's
    // task finished.
    EXPECT_EQ(refreshes, 1);

    // From here the refresh throws, yet the next completion must still return its status, because
    // the server has already accepted it.
    refreshFails = true;
    testsupport::MessageCapture log;
    const OnboardingStatus still = await(repository.completeOnboarding("user_skipped"));
    EXPECT_EQ(still.overallStatus, OnboardingState::completed);
    // Two, since the failed run is counted before it throws.
    EXPECT_EQ(refreshes, 2);
    // The whole list is compared: the failed refresh leaves one line ending in the exception's
    // text, and no line claims that the completion itself failed.
    EXPECT_EQ(repositoryLines(log),
        QStringList { "[OnboardingRepository] Session refresh after completion failed: context unavailable" });
}

TEST_F(OnboardingRepositoryTest, TheStandInsStepListParsesWithTheRealRecords)
{
    const OnboardingConfig config = await(repository.getConfig());
    // Stops the test on a wrong count, before first() is used on the list.
    ASSERT_EQ(config.sortedSteps().size(), 4);
    EXPECT_EQ(config.sortedSteps().first().id, "introduction");
    await(repository.kickOff("introduction", QJsonObject { { "introduction", "Hi" } }));
    // Read after the kick-off on purpose: the step in progress comes from the state that call left
    // behind.
    const OnboardingStatus started = await(repository.getStatus());
    EXPECT_TRUE(started.hasInProgressStep());
    const OnboardingStatus skipped = await(repository.skipStep("research"));
    // Taken from the answer to the skip itself, without fetching the status again.
    EXPECT_EQ(skipped.getStepStatus("research").status, OnboardingStepState::skipped);
    const QANextResponse question = await(repository.getQANext("discovery", "audience"));
    EXPECT_FALSE(question.done);
    // The first answer submitted in this test, so the history length returned is 1.
    EXPECT_EQ(await(repository.submitQAAnswer("discovery", "audience", "Locals", "answer")), 1);
    EXPECT_EQ(await(repository.getSummary()).totalCount, 4);
}

} // namespace
