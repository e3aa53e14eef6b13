// The simulated route table and its transport: how a request finds its
// route, what a route refuses, and that a run never falls through.
#include "async_wait.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "services/onboarding/simulated/simulated_onboarding_routes.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

// Sends requests through a simulated transport bound to one session, then checks the reply, the
// refusal text or where the session ended up. `send` waits for an answer, while `failureOf`
// expects an HttpError and hands back its message. Hand-written paths go through the fixture's
// `http`; tests that need a typed client wrap the same session in another adapter, so both act on
// one state. The last test starts whole runs instead and checks which transport the client slot
// holds.
struct Sent
{
    QByteArray method;
    QString path;
    RequestBody body;
};

// The query argument stays empty because the tests write any query into the path itself, which is
// what makes the transport cut it off.
HttpResponse send(OnboardingHttp &http, const Sent &sent)
{
    return await(http.request(sent.method, sent.path, {}, sent.body));
}

// A refusal carries no status code, which tells it apart from an HTTP reply with an error status.
// If the request is answered, the test is marked as failed and the empty result makes the caller's
// text check fail as well.
QString failureOf(OnboardingHttp &http, const Sent &sent)
{
    try {
        send(http, sent);
    } catch (const HttpError &error) {
        EXPECT_FALSE(error.statusCode().has_value());
        return error.message();
    }
    ADD_FAILURE() << "the request was answered: " << sent.path.toStdString();
    return {};
}

class SimulatedRoutes : public ::testing::Test
{
protected:
    // Declared before `http`, which is built from it: members are initialised in order of
    // declaration. Each test gets a new fixture and so a session of its own.
    std::shared_ptr<SimulatedOnboardingSession> session = std::make_shared<SimulatedOnboardingSession>("FOUNDER");
    SimulatedOnboardingHttpClientAdapter http { session };
};

TEST_F(SimulatedRoutes, MatchesOnMethodAndTheWholePathWithoutItsQuery)
{
    // Everything from the "?" on is left out of the match, so this finds the route for
    // "/onboarding/state".
    const HttpResponse withQuery = send(http, { "GET", "/onboarding/state?x=1&professionType=POLITICIAN", {} });
    EXPECT_EQ(withQuery.statusCode, 200);
    EXPECT_EQ(withQuery.header("content-type"), "application/json");
    EXPECT_TRUE(withQuery.jsonObject().contains("currentSubstep"));
    // A lower-case method and a full URL still match; only the path part, "/oauth/connections",
    // counts.
    const HttpResponse absolute = send(http, { "get", "https://auth.example.test/oauth/connections?all=1", {} });
    EXPECT_EQ(absolute.jsonObject().value("data").toArray().size(), 4);

    // Near misses: a trailing slash, another method, a capital letter, an extra segment. `named`
    // is the method and path that the message has to repeat just as they were sent.
    const struct
    {
        Sent sent;
        const char *named;
    } refused[] = {
        { { "GET", "/onboarding/state/", {} }, "GET /onboarding/state/" },
        { { "POST", "/onboarding/state", {} }, "POST /onboarding/state" },
        { { "GET", "/Onboarding/state", {} }, "GET /Onboarding/state" },
        { { "GET", "/onboarding/state/extra", {} }, "GET /onboarding/state/extra" },
        { { "DELETE", "/onboarding/substep/a/b/commit", {} }, "DELETE /onboarding/substep/a/b/commit" },
    };
    for (const auto &c : refused) {
        const QString message = failureOf(http, c.sent);
        EXPECT_TRUE(message.contains(QStringLiteral("unhandled route in simulated mode: ") + c.named))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith("NOT falling through to the real network.")) << message.toStdString();
    }
}

TEST_F(SimulatedRoutes, DecodesTheSheetIdAndKeepsOtherSegmentsAsSent)
{
    // Wraps the fixture's session, so the approval made here and the one sent by hand below reach
    // the same plan sheets.
    const OnboardingPlanSheetApi sheets(std::make_shared<SimulatedOnboardingHttpClientAdapter>(session));
    // The client sends "goal:goal-machinery-1" as one escaped segment.
    const PlanSheetApproveResult approved = await(sheets.approvePlanSheet("goal:goal-machinery-1", {}, {}));
    EXPECT_FALSE(approved.approvedAt.isEmpty());
    // The sheet is already approved by now; approving it again is answered the same way, not
    // refused.
    const HttpResponse byHand = send(
        http, { "POST", "/onboarding/plan-sheets/goal%3Agoal-machinery-1/approve", RequestBody::json(QJsonObject {}) });
    EXPECT_TRUE(byHand.jsonObject().value("data").toObject().value("approved").toBool());
    // A slash inside the id stays escaped, so the one-segment pattern matches
    // and the session is asked for the decoded id.
    EXPECT_TRUE(
        failureOf(http, { "POST", "/onboarding/plan-sheets/a%2Fb/approve", {} }).endsWith("unknown plan sheet: a/b"));
}

TEST_F(SimulatedRoutes, ATextBodyReachesTheHandlersAsAnEmptyMap)
{
    // The same bytes go out twice. Sent raw they count as an empty map, so the 5 is never looked
    // at and the commit succeeds, whatever the content type says. Sent as parsed JSON, `rows` is
    // 5, which is no list, and the commit is refused.
    const QByteArray text = R"({"rows": 5})";
    const HttpResponse raw
        = send(http, { "POST", "/onboarding/watch-plan/commit", RequestBody::raw(text, "application/json") });
    EXPECT_TRUE(raw.jsonObject().value("data").toObject().contains("committedAt"));
    const QString typed = failureOf(
        http, { "POST", "/onboarding/watch-plan/commit", RequestBody::json(QJsonDocument::fromJson(text).object()) });
    EXPECT_TRUE(typed.contains("rows must be a list")) << typed.toStdString();
    // A string is refused for `skipped`, and the message has to name the field.
    EXPECT_TRUE(failureOf(
        http, { "POST", "/onboarding/brand-kit/ack", RequestBody::json(QJsonObject { { "skipped", "yes" } }) })
                    .contains("skipped"));
}

TEST_F(SimulatedRoutes, BackAnswersNoContentAtTheFirstPhase)
{
    const OnboardingWalkerApi walker(std::make_shared<SimulatedOnboardingHttpClientAdapter>(session));
    EXPECT_FALSE(await(walker.goBack()));
    // Moves the shared session directly from phase 0 to 1, so the walker's next step back succeeds
    // and returns it to 0.
    session->advance();
    EXPECT_TRUE(await(walker.goBack()));
    EXPECT_EQ(session->phaseIndex(), 0);
}

TEST_F(SimulatedRoutes, TheReplyComesOnALaterTurnOfTheEventLoop)
{
    auto answered = std::make_shared<bool>(false);
    // The transport and the flag are parameters, not captures. Parameters are copied into the
    // coroutine frame, while captures would die with the temporary lambda at the end of this
    // statement, before the coroutine resumes.
    auto task = [](OnboardingHttp *transport, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        const QByteArray method = QByteArrayLiteral("GET");
        const QString path = QStringLiteral("/onboarding/state");
        (void)co_await transport->request(method, path);
        *done = true;
    }(&http, answered);
    // A QCoro task starts running at once, so the request has already been made here. The flag
    // would be true if the reply had come within the same call.
    EXPECT_FALSE(*answered);
    await(std::move(task));
    EXPECT_TRUE(*answered);
}

TEST(SimulatedStart, ReplacesTheRunAndKeepsTheSlotWhenSeedingFails)
{
    const auto first = SimulatedOnboarding::start("FOUNDER");
    const OnboardingWalkerApi openedDuringFirst;
    const auto second = SimulatedOnboarding::start("BRAND", 4);
    const OnboardingWalkerApi openedDuringSecond;
    // Each client still talks to the run it was opened in: the first is at `intro`, and the
    // second, started at index 4, is at `footprint`.
    EXPECT_EQ(await(openedDuringFirst.getState()).currentSubstep->moduleId, "intro");
    EXPECT_EQ(await(openedDuringSecond.getState()).currentSubstep->moduleId, "footprint");

    const std::shared_ptr<OnboardingHttp> before = OnboardingClientOverride::current();
    // An empty seed lacks the fields a session needs, so building the session throws.
    const auto broken = [](const QString &) { return QJsonObject {}; };
    EXPECT_THROW(SimulatedOnboarding::start("FOUNDER", 0, broken), JsonShapeError);
    // Compared by pointer: the failed start must leave the second run's own transport in the slot,
    // not an equal one.
    EXPECT_EQ(OnboardingClientOverride::current(), before);
    // The same failure again from an empty slot, which has to stay empty.
    OnboardingClientOverride::clear();
    EXPECT_THROW(SimulatedOnboarding::start("FOUNDER", 0, broken), JsonShapeError);
    EXPECT_FALSE(OnboardingClientOverride::isSet());
}

} // namespace
