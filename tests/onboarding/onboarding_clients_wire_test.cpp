// The onboarding clients over loopback against the stand-in service: what
// each call puts on the wire (method, raw path, query, body), ids refused
// before sending, the typed failure and printed form of every mapped
// status and body shape, the never-failing fallbacks, and which answers
// keep the shared client's toasts off.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

// What a call ended with: "ok", or the failure's kind and printed form.
QString describeFailure(const std::exception_ptr &failure)
{
    // Rethrowing is how the concrete type comes back out of an exception_ptr. Handlers are tried
    // from the top and the first match wins, so std::exception has to stay last: moved up, it
    // would take every typed failure that derives from it, and those would read as "other|".
    try {
        // Rethrowing a null pointer is undefined behaviour, so the caller has to test it first, as
        // endOf does.
        std::rethrow_exception(failure);
    } catch (const ConnectionPlanNoGoalsException &e) {
        return "ConnectionPlanNoGoals|" + e.printed();
    } catch (const PlanSheetsNoGoalsException &e) {
        return "PlanSheetsNoGoals|" + e.printed();
    } catch (const RulesPlanNoGoalsException &e) {
        return "RulesPlanNoGoals|" + e.printed() + "|" + e.message().value_or("<none>");
    } catch (const OnboardingIdError &e) {
        return "IdError|" + e.printed();
    } catch (const OnboardingShapeError &e) {
        return "ShapeError|" + e.printed();
    } catch (const JsonShapeError &) {
        // Just the kind is reported, so a case expecting "JsonShapeError" does not pin which key
        // was refused.
        return QStringLiteral("JsonShapeError");
    } catch (const HttpError &e) {
        // A failure that carries no status prints as 0, which keeps it apart from a real answer
        // such as "HttpError|404".
        return QStringLiteral("HttpError|%1").arg(e.statusCode().value_or(0));
    } catch (const std::exception &e) {
        return QStringLiteral("other|") + QString::fromUtf8(e.what());
    }
}

using Call = std::function<QCoro::Task<void>()>;

// The call is taken by value so that its closure lives in this coroutine's frame for as long as
// the task runs. The failure is written through a pointer to the caller's local, so the caller
// must wait for this task to finish before it returns.
QCoro::Task<void> runCatching(Call call, std::exception_ptr *failure)
{
    // Creating the task is inside the try as well as awaiting it, so a call that throws before
    // handing back a task is recorded the same way as one that fails on the wire.
    try {
        QCoro::Task<void> task = call();
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
}

// Runs the call to its end from plain test code and turns the result into text, so that one table
// column can hold both successes and failures. A pointer still null after the wait means that
// nothing was thrown.
QString endOf(const Call &call)
{
    std::exception_ptr failure;
    // The address of a local is handed to a coroutine; this holds because await comes back after
    // the task has finished.
    await(runCatching(call, &failure));
    return failure ? describeFailure(failure) : QStringLiteral("ok");
}

// Adapts a call with a result to the result-less Call that the tables store. The type argument has
// to be spelled out at each use, since it cannot be deduced from a lambda passed where a
// std::function is expected.
template<typename T> Call dropping(std::function<QCoro::Task<T>()> call)
{
    // The inner call is captured by copy, as the parameter is gone once dropping returns. A
    // coroutine lambda reads its captures from the closure and not from its own frame, so the
    // closure must outlive the task; runCatching sees to that by holding the Call as a parameter.
    return [call]() -> QCoro::Task<void> {
        const T value = co_await call();
        Q_UNUSED(value);
    };
}

// Holds one client per part of the onboarding surface, talking to routes the tests can replace.
// The clients are member initialisers, so OnboardingHttp::shared() is first called while the
// fixture is being constructed, before SetUp runs.
class OnboardingWireTest : public HttpTest
{
public:
    void SetUp() override
    {
        // The base fixture is set up before anything here touches it; the routes go onto its
        // service last.
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        switches = fake::installOnboardingWalkerRoutes(*service);
    }

    void answer(const QByteArray &method, const QString &pattern, int status, const QByteArray &body)
    {
        // Status and body are captured by value because the handler runs later, when a request
        // arrives. The content type stays application/json even for bodies that are no JSON, so a
        // client cannot tell a bad body by its header.
        service->route(fake::Host::Api, method, pattern,
            [status, body](const fake::Request &) { return fake::Response::text(body, status, "application/json"); });
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
    OnboardingWalkerApi walker { OnboardingHttp::shared() };
    OnboardingConnectionPlanApi connectionPlan { OnboardingHttp::shared() };
    OnboardingPlanSheetApi planSheets { OnboardingHttp::shared() };
    OnboardingWatchPlanApi watchPlan { OnboardingHttp::shared() };
    OnboardingRulesPlanApi rulesPlan { OnboardingHttp::shared() };
    OnboardingReviewPlanApi reviewPlan { OnboardingHttp::shared() };
    OnboardingStrategizeApi strategize;
};

// Expected bodies go through the same parser as the sent ones, so key order and spacing do not
// matter in the comparison.
QJsonValue parsed(const char *json)
{
    if (!json)
        return QJsonValue::Undefined;
    // Text that does not parse, or whose top level is no object, becomes {}. A typing slip in an
    // expected literal therefore compares as an empty object and gives no parse error.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST_F(OnboardingWireTest, EachCallSendsItsMethodRawPathQueryAndBody)
{
    struct Case
    {
        const char *name;
        Call call;
        const char *method;
        // The path as sent, with its percent-encoding intact: the id "a/b" must appear as a%2Fb. A
        // decoded path would look the same whether the slash was part of the id or a segment
        // border.
        const char *rawPath;
        const char *query; // encoded, "" for none
        const char *body; // JSON object, nullptr for no body
    };
    // The const reference also shows that the walker's calls can be made on a const client. The
    // closures below refer to it and to the fixture's members, so they are valid just for the
    // length of this test.
    const OnboardingWalkerApi &w = walker;
    const Case cases[] = {
        { "state", dropping<WalkerState>([&] { return w.getState(); }), "GET", "/onboarding/state", "", nullptr },
        { "commit with status, ids as one segment each", dropping<QJsonObject>([&] {
             // The slash and the colon have to be encoded for each id to stay one path segment:
             // "a/b" goes out as a%2Fb and "goal:goal-machinery-1" as goal%3Agoal-machinery-1. The
             // fourth argument is left empty and adds no key to the expected body, while the
             // status does.
             return w.commitSubstep(QJsonObject { { "a", 1 } }, "a/b", "goal:goal-machinery-1", {}, QString("SKIPPED"));
         }),
            "POST", "/onboarding/substep/a%2Fb/goal%3Agoal-machinery-1/commit", "",
            R"({"editedOutputs":{"a":1},"status":"SKIPPED"})" },
        { "commit without status", dropping<QJsonObject>([&] { return w.commitSubstep({}, "goals", "pick"); }), "POST",
            "/onboarding/substep/goals/pick/commit", "", R"({"editedOutputs":{}})" },
        { "connect", [&] { return w.commitConnect({ "instagram" }); }, "POST",
            "/onboarding/substep/connect/connect/commit", "",
            R"({"editedOutputs":{"selectedProviders":["instagram"]}})" },
        { "connect skipped", [&] { return w.commitConnect({}, true); }, "POST",
            "/onboarding/substep/connect/connect/commit", "",
            R"({"editedOutputs":{"selectedProviders":[],"skipped":true}})" },
        { "conditional connect", [&] { return w.commitConditionalConnect({}, true); }, "POST",
            "/onboarding/substep/conditional-connect/pick/commit", "",
            R"({"editedOutputs":{"selectedProviders":[],"skipped":true}})" },
        { "achievement picks", [&] { return w.commitAchievementPicks({ "REVENUE" }); }, "POST",
            "/onboarding/substep/achievement-proposal/pick/commit", "", R"({"editedOutputs":{"picks":["REVENUE"]}})" },
        { "achievement skip", [&] { return w.commitAchievementSkip(); }, "POST",
            "/onboarding/substep/achievement-proposal/pick/commit", "",
            R"({"editedOutputs":{"picks":[],"skipped":true}})" },
        { "generate", dropping<SubstepGenerateResult>([&] { return w.generateSubstep("research", "basics"); }), "POST",
            "/onboarding/substep/research/basics/generate", "", "{}" },
        { "generate forced",
            dropping<SubstepGenerateResult>([&] { return w.generateSubstep("research", "basics", true); }), "POST",
            "/onboarding/substep/research/basics/generate", "", R"({"force":true})" },
        { "complete", dropping<WalkerCompletion>([&] { return w.complete(); }), "POST", "/onboarding/complete", "",
            nullptr },
        { "identity hint", dropping<std::optional<IdentityHint>>([&] { return w.getIdentityHint(); }), "GET",
            "/onboarding/identity-hint", "", nullptr },
        { "research sections, query encoded",
            dropping<QList<ResearchSubstepEntry>>([&] { return w.listResearchSubsteps("A&B=C"); }), "GET",
            "/onboarding/config/substeps/research", "professionType=A%26B%3DC", nullptr },
        { "persona connections",
            dropping<QList<PersonaConnectionEntry>>([&] { return w.listPersonaConnections("RESTAURANT_OWNER"); }),
            "GET", "/onboarding/persona-connections", "professionType=RESTAURANT_OWNER", nullptr },
        { "linkedin", dropping<LinkedInCompanyAnchor>([&] { return w.getLinkedInCompanies(); }), "GET",
            "/onboarding/linkedin/companies", "", nullptr },
        { "scrape", [&] { return w.triggerScrape(); }, "POST", "/onboarding/scrape/trigger", "", nullptr },
        { "ingestion", dropping<QList<IngestionConnectorStatus>>([&] { return w.getIngestionStatus(); }), "GET",
            "/onboarding/ingestion-status", "", nullptr },
        { "assisted, no vendors", [&] { return w.requestAssistedConnect("pos", {}); }, "POST",
            "/onboarding/assisted-connect", "", R"({"category":"pos"})" },
        { "assisted with vendors", [&] { return w.requestAssistedConnect("pos", { "Square" }); }, "POST",
            "/onboarding/assisted-connect", "", R"({"category":"pos","vendorNames":["Square"]})" },
        { "module picker", dropping<ModulePickerCatalog>([&] { return w.generateModulePicker(); }), "POST",
            "/onboarding/substep/module-picker/picker/generate", "", "{}" },
        { "connection plan", dropping<ConnectionPlanResponse>([&] { return connectionPlan.getConnectionPlan(); }),
            "GET", "/onboarding/connection-plan", "", nullptr },
        { "plan sheets", dropping<PlanSheetsResponse>([&] { return planSheets.getPlanSheets(); }), "GET",
            "/onboarding/plan-sheets", "", nullptr },
        { "watch plan", dropping<WatchPlanResponse>([&] { return watchPlan.getWatchPlan(); }), "GET",
            "/onboarding/watch-plan", "", nullptr },
        { "rules plan", dropping<RulesPlanData>([&] { return rulesPlan.getRulesPlan(); }), "GET",
            "/onboarding/rules-plan", "", nullptr },
        { "review plan", dropping<ReviewPlanResponse>([&] { return reviewPlan.getReviewPlan(); }), "GET",
            "/onboarding/review-plan", "", nullptr },
        { "strategize state", dropping<QList<StrategizeGoalEntry>>([&] { return strategize.getState(); }), "GET",
            "/onboarding/strategize/state", "", nullptr },
        { "start session",
            dropping<StartSessionResult>([&] { return strategize.startSession("goal:goal-machinery-1"); }), "POST",
            "/onboarding/strategize/goal%3Agoal-machinery-1/start-session", "", nullptr },
        { "skip goal", [&] { return strategize.skipGoal("a/b"); }, "POST", "/onboarding/strategize/a%2Fb/skip", "",
            nullptr },
    };
    for (const Case &c : cases) {
        // The service keeps what it received, so the record is emptied before each row; otherwise
        // the count below would include the requests of earlier rows.
        service->clearRequests();
        EXPECT_EQ(endOf(c.call), "ok") << c.name;
        // Stops the test when nothing was sent, because first() on an empty list is not allowed.
        // Exactly one also rules out a hidden retry or a second call.
        ASSERT_EQ(service->requests().size(), 1) << c.name;
        const fake::Request sent = service->requests().first();
        EXPECT_EQ(sent.method, QByteArray(c.method)) << c.name;
        EXPECT_EQ(sent.path, QString::fromLatin1(c.rawPath)) << c.name;
        // The fully encoded form is compared so that reserved characters inside a value stay
        // visible: "A&B=C" must arrive as professionType=A%26B%3DC, or the server would see a
        // second parameter named B.
        EXPECT_EQ(sent.query.query(QUrl::FullyEncoded), QString::fromLatin1(c.query)) << c.name;
        // No body and an empty object are different answers here: generate sends "{}", while
        // complete sends nothing at all. A null expectation demands zero bytes.
        if (c.body)
            EXPECT_EQ(sent.json(), parsed(c.body)) << c.name;
        else
            EXPECT_TRUE(sent.body.isEmpty()) << c.name << ": " << sent.body.constData();
    }
    // Checked after the whole table, so one toast from any successful call fails the test.
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(OnboardingWireTest, UnusableIdsAreRefusedBeforeAnyRequest)
{
    // An empty id would leave an empty path segment, and "." and ".." are dot segments that URL
    // normalisation removes, so the request could land on another path. Encoding does not help,
    // since a dot is an unreserved character.
    for (const char *id : { "", ".", ".." }) {
        const QString bad = QString::fromLatin1(id);
        const QString refused = QStringLiteral("IdError|OnboardingIdError: unusable id \"%1\"").arg(bad);
        EXPECT_EQ(endOf(dropping<QJsonObject>([&] { return walker.commitSubstep({}, bad, "s"); })), refused) << id;
        // The second id is checked on its own, with a usable first one, so that a check of the
        // module id alone would not pass.
        EXPECT_EQ(endOf(dropping<QJsonObject>([&] { return walker.commitSubstep({}, "m", bad); })), refused) << id;
        EXPECT_EQ(endOf(dropping<SubstepGenerateResult>([&] { return walker.generateSubstep(bad, "s"); })), refused)
            << id;
        EXPECT_EQ(endOf(dropping<StartSessionResult>([&] { return strategize.startSession(bad); })), refused) << id;
        // This call has no result to drop and can be handed over as it is.
        EXPECT_EQ(endOf([&] { return strategize.skipGoal(bad); }), refused) << id;
    }
    // The record is not cleared in this test, so a single request from any of the fifteen calls
    // above would show here.
    EXPECT_TRUE(service->requests().isEmpty());
}

// Each row replaces one route with a fixed answer, makes the matching call and compares the
// printed end. Two kinds of shape failure are kept apart: a body that is no object where one is
// needed gives a ShapeError that quotes it, and a key of the wrong type inside an object gives a
// JsonShapeError.
TEST_F(OnboardingWireTest, MappedStatusesAndShapesGiveTheirTypedFailure)
{
    struct Case
    {
        const char *name;
        const char *method;
        const char *route;
        int status;
        // A byte array and not a C string, so that a body can be given with its length and need
        // not be valid text.
        QByteArray body;
        // Takes the fixture as an argument, which lets one factory serve several rows. The
        // returned Call keeps a reference to that fixture and must be run while the test is alive.
        std::function<Call(OnboardingWireTest &)> call;
        const char *outcome;
    };
    const auto connection = [](OnboardingWireTest &t) {
        return dropping<ConnectionPlanResponse>([&t] { return t.connectionPlan.getConnectionPlan(); });
    };
    const auto sheets = [](OnboardingWireTest &t) {
        return dropping<PlanSheetsResponse>([&t] { return t.planSheets.getPlanSheets(); });
    };
    const auto rules
        = [](OnboardingWireTest &t) { return dropping<RulesPlanData>([&t] { return t.rulesPlan.getRulesPlan(); }); };
    const auto watch = [](OnboardingWireTest &t) {
        return dropping<WatchPlanResponse>([&t] { return t.watchPlan.getWatchPlan(); });
    };
    const auto state
        = [](OnboardingWireTest &t) { return dropping<WalkerState>([&t] { return t.walker.getState(); }); };
    // A 409 is typed for the connection plan, the plan sheets and the rules plan, but stays an
    // HttpError for the watch plan. The plan sheets' 404 counts as success. In the row that is not
    // UTF-8 the two bad bytes each become U+FFFD, written EF BF BD in the expected text, and the
    // brace after them survives.
    const Case cases[] = {
        { "connection plan 409 with a body", "GET", "/onboarding/connection-plan", 409, R"({"message":"x"})",
            connection, "ConnectionPlanNoGoals|ConnectionPlanNoGoalsException: no committed goals" },
        { "connection plan 409 without a body", "GET", "/onboarding/connection-plan", 409, "", connection,
            "ConnectionPlanNoGoals|ConnectionPlanNoGoalsException: no committed goals" },
        { "connection plan 404", "GET", "/onboarding/connection-plan", 404, "{}", connection, "HttpError|404" },
        { "connection plan derivedAt number", "GET", "/onboarding/connection-plan", 200, R"({"data":{"derivedAt":3}})",
            connection, "JsonShapeError" },
        { "plan sheets 409", "GET", "/onboarding/plan-sheets", 409, "[]", sheets,
            "PlanSheetsNoGoals|PlanSheetsNoGoalsException: no committed goals" },
        { "plan sheets 404 reads as empty", "GET", "/onboarding/plan-sheets", 404, R"({"error":"nope"})", sheets,
            "ok" },
        { "plan sheets 503", "GET", "/onboarding/plan-sheets", 503, "{}", sheets, "HttpError|503" },
        { "rules plan 409 with message", "GET", "/onboarding/rules-plan", 409,
            R"({"message":"Pick your goals first."})", rules,
            "RulesPlanNoGoals|RulesPlanNoGoalsException: Pick your goals first.|Pick your goals first." },
        { "rules plan 409 empty", "GET", "/onboarding/rules-plan", 409, "", rules,
            "RulesPlanNoGoals|RulesPlanNoGoalsException: |<none>" },
        { "rules plan 409 numeric message", "GET", "/onboarding/rules-plan", 409, R"({"message":3})", rules,
            "RulesPlanNoGoals|RulesPlanNoGoalsException: |<none>" },
        { "rules plan without data", "GET", "/onboarding/rules-plan", 200, R"({"status":"success"})", rules,
            "ShapeError|Unexpected response from rules-plan." },
        { "rules plan 500", "GET", "/onboarding/rules-plan", 500, "{}", rules, "HttpError|500" },
        { "watch plan 409 stays an HTTP error", "GET", "/onboarding/watch-plan", 409, "{}", watch, "HttpError|409" },
        { "state as list", "GET", "/onboarding/state", 200, "[1,2]", state,
            "ShapeError|Unexpected GET /onboarding/state shape: [1,2]" },
        { "state empty", "GET", "/onboarding/state", 200, "", state,
            "ShapeError|Unexpected GET /onboarding/state shape: " },
        { "state not UTF-8", "GET", "/onboarding/state", 200, QByteArray("\xff\xfe{", 3), state,
            "ShapeError|Unexpected GET /onboarding/state shape: \xef\xbf\xbd\xef\xbf\xbd{" },
        { "state persona as text", "GET", "/onboarding/state", 200, R"({"personaSet":"no"})", state, "JsonShapeError" },
        { "generate as list", "POST", "/onboarding/substep/:m/:s/generate", 200, R"([{"a":1}])",
            [](OnboardingWireTest &t) {
                return dropping<SubstepGenerateResult>([&t] { return t.walker.generateSubstep("m", "s"); });
            },
            "ShapeError|Unexpected POST /onboarding/substep/.../generate shape: [{\"a\":1}]" },
        { "complete as text", "POST", "/onboarding/complete", 200, R"("done")",
            [](OnboardingWireTest &t) { return dropping<WalkerCompletion>([&t] { return t.walker.complete(); }); },
            "ShapeError|Unexpected POST /onboarding/complete shape: \"done\"" },
        { "research as list", "GET", "/onboarding/config/substeps/research", 200, "[]",
            [](OnboardingWireTest &t) {
                return dropping<QList<ResearchSubstepEntry>>([&t] { return t.walker.listResearchSubsteps("X"); });
            },
            "ShapeError|Unexpected GET /onboarding/config/substeps/research shape: []" },
        { "research section without id", "GET", "/onboarding/config/substeps/research", 200, R"({"substeps":[{}]})",
            [](OnboardingWireTest &t) {
                // The body is an object with a list in it, so the outer shape passes; the failure
                // comes from the entry that lacks its id.
                return dropping<QList<ResearchSubstepEntry>>([&t] { return t.walker.listResearchSubsteps("X"); });
            },
            "JsonShapeError" },
        { "persona connections as list", "GET", "/onboarding/persona-connections", 200, "[]",
            [](OnboardingWireTest &t) {
                return dropping<QList<PersonaConnectionEntry>>([&t] { return t.walker.listPersonaConnections("X"); });
            },
            "ShapeError|Unexpected GET /onboarding/persona-connections shape: []" },
        { "linkedin as list", "GET", "/onboarding/linkedin/companies", 200, "[]",
            [](OnboardingWireTest &t) {
                return dropping<LinkedInCompanyAnchor>([&t] { return t.walker.getLinkedInCompanies(); });
            },
            "ShapeError|Unexpected GET /onboarding/linkedin/companies shape: []" },
        { "module picker as list", "POST", "/onboarding/substep/module-picker/picker/generate", 200, "[]",
            [](OnboardingWireTest &t) {
                return dropping<ModulePickerCatalog>([&t] { return t.walker.generateModulePicker(); });
            },
            "ShapeError|Unexpected module-picker generate shape: []" },
        { "strategize state goals as text", "GET", "/onboarding/strategize/state", 200, R"({"goals":"none"})",
            [](OnboardingWireTest &t) {
                // An object whose goals are text is refused by the typed reader, so the outcome
                // carries no quoted body, unlike the list replies.
                return dropping<QList<StrategizeGoalEntry>>([&t] { return t.strategize.getState(); });
            },
            "JsonShapeError" },
        { "start session as list quotes the id as given", "POST", "/onboarding/strategize/:goal/start-session", 200,
            R"(["x"])",
            [](OnboardingWireTest &t) {
                // The error text names the id as the caller gave it, with its colon, although the
                // path on the wire has %3A in that place.
                return dropping<StartSessionResult>(
                    [&t] { return t.strategize.startSession("goal:goal-machinery-1"); });
            },
            "ShapeError|Unexpected POST /onboarding/strategize/goal:goal-machinery-1/start-session shape: [\"x\"]" },
        { "commit 409 reaches the caller", "POST", "/onboarding/substep/:m/:s/commit", 409, "{}",
            [](OnboardingWireTest &t) {
                // The conflict is passed on with its status so that the caller can react to it; it
                // is not turned into a typed refusal.
                return dropping<QJsonObject>([&t] { return t.walker.commitSubstep({}, "m", "s"); });
            },
            "HttpError|409" },
    };
    for (const Case &c : cases) {
        // Routes are not cleared between rows. Rows for the same path, such as the connection
        // plan's 409, 404 and 200, work because each new route takes over from the one before.
        answer(c.method, QString::fromLatin1(c.route), c.status, c.body);
        EXPECT_EQ(endOf(c.call(*this)), QString::fromUtf8(c.outcome)) << c.name;
    }
}

// Covers three calls whose failures never reach the caller. The hint and the ingestion status fall
// back in silence, while the scrape trigger writes one kind of log line, so the order of the
// checks matters: the log is shared by the whole test.
TEST_F(OnboardingWireTest, NeverFailingCallsFallBackQuietly)
{
    struct Case
    {
        const char *name;
        const char *method;
        const char *route;
        int status;
        QByteArray body;
    };
    const Case hints[] = {
        { "404", "GET", "/onboarding/identity-hint", 404, R"({"message":"none"})" },
        { "500", "GET", "/onboarding/identity-hint", 500, "{}" },
        { "list", "GET", "/onboarding/identity-hint", 200, "[]" },
        { "empty data", "GET", "/onboarding/identity-hint", 200, R"({"data":{}})" },
        { "wrong kind inside", "GET", "/onboarding/identity-hint", 200, R"({"data":{"name":4}})" },
    };
    testsupport::MessageCapture log;
    for (const Case &c : hints) {
        answer(c.method, QString::fromLatin1(c.route), c.status, c.body);
        // Awaited directly and not through endOf: a throw would fail the test by itself, and the
        // returned value is what counts. A wrong type deep inside, such as the name 4, drops the
        // whole hint.
        EXPECT_EQ(await(walker.getIdentityHint()), std::nullopt) << c.name;
    }
    // The last row shows that a count sent as text empties the result; the call does not throw for
    // it.
    const Case ingestion[] = {
        { "list", "GET", "/onboarding/ingestion-status", 200, "[]" },
        { "404", "GET", "/onboarding/ingestion-status", 404, "{}" },
        { "count as text", "GET", "/onboarding/ingestion-status", 200, R"({"connectors":[{"count":"5"}]})" },
    };
    for (const Case &c : ingestion) {
        answer(c.method, QString::fromLatin1(c.route), c.status, c.body);
        EXPECT_TRUE(await(walker.getIngestionStatus()).isEmpty()) << c.name;
    }
    // Has to come before the scrape trigger below, which does log under this prefix.
    EXPECT_FALSE(log.anyStartsWith("[OnboardingWalkerApi]"));

    answer("POST", "/onboarding/scrape/trigger", 500, "{}");
    EXPECT_EQ(endOf([&] { return walker.triggerScrape(); }), "ok");
    // The text after the colon is the error's own, so just the fixed start is compared.
    EXPECT_TRUE(log.anyStartsWith("[OnboardingWalkerApi] triggerScrape failed (fire-and-forget): "));
    // None of these answers is news to the user.
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.titles().join(", ").toStdString();

    const std::optional<IdentityHint> hint = [&] {
        service->clearRoutes();
        fake::installOnboardingWalkerRoutes(*service);
        return await(walker.getIdentityHint());
    }();
    // The optional is dereferenced next, so an empty one has to end the test here.
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->name, "Harbour Street Kitchen");
}

// A plan read with an unexpected body gives the plan's empty form and no error. A body that is no
// object at all leaves one log line quoting it; a missing or mistyped data key, and the plan
// sheets' 404, leave none.
TEST_F(OnboardingWireTest, PlanReadsOfAnUnexpectedShapeGiveEmptyPlansWithOneLogLine)
{
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a table, no coroutine
    struct Case
    {
        const char *name;
        const char *route;
        int status;
        QByteArray body;
        // Answers true when the plan read through the given fixture is in its fallback form. Each
        // plan has its own idea of empty, so each gets its own coroutine; they capture nothing and
        // take the fixture as a pointer.
        std::function<QCoro::Task<bool>(OnboardingWireTest *)> isFallback;
        const char *logLine; // nullptr: nothing logged
    };
    const auto emptyConnection = [](OnboardingWireTest *t) -> QCoro::Task<bool> {
        const ConnectionPlanResponse plan = co_await t->connectionPlan.getConnectionPlan();
        co_return plan.isEmpty();
    };
    const auto emptySheets = [](OnboardingWireTest *t) -> QCoro::Task<bool> {
        const PlanSheetsResponse sheets = co_await t->planSheets.getPlanSheets();
        co_return sheets.sheets.isEmpty() && !sheets.isGenerating && sheets.generatedAt.isEmpty();
    };
    const auto warming = [](OnboardingWireTest *t) -> QCoro::Task<bool> {
        const WatchPlanResponse plan = co_await t->watchPlan.getWatchPlan();
        // The fallback must read as not ready, and not as a finished plan that happens to have no
        // sections.
        co_return !plan.isReady() && plan.sections.isEmpty();
    };
    const auto defaults = [](OnboardingWireTest *t) -> QCoro::Task<bool> {
        const ReviewPlanResponse plan = co_await t->reviewPlan.getReviewPlan();
        // The fallback is not all false: instant alerts are on in an empty review plan, so
        // checking for blank fields alone would miss a changed default.
        co_return plan.rows.isEmpty() && plan.moments.instantAlerts && !plan.activated;
    };
    const Case cases[] = {
        { "connection plan without data", "/onboarding/connection-plan", 200, R"({"status":"success"})",
            emptyConnection, nullptr },
        { "connection plan as list", "/onboarding/connection-plan", 200, "[1]", emptyConnection,
            "[ConnectionPlanApi] unexpected GET shape: [1]" },
        { "plan sheets 404", "/onboarding/plan-sheets", 404, R"({"message":"no"})", emptySheets, nullptr },
        { "plan sheets as text", "/onboarding/plan-sheets", 200, R"("later")", emptySheets,
            "[PlanSheetApi] unexpected GET shape: \"later\"" },
        { "watch plan data as list", "/onboarding/watch-plan", 200, R"({"data":[]})", warming, nullptr },
        { "watch plan as list", "/onboarding/watch-plan", 200, "[]", warming,
            "[WatchPlanApi] unexpected GET shape: []" },
        { "review plan as list", "/onboarding/review-plan", 200, "[3]", defaults,
            "[ReviewPlanApi] unexpected GET shape: [3]" },
    };
    for (const Case &c : cases) {
        // A fresh capture for each row, so that lines from an earlier row cannot satisfy or spoil
        // this one.
        testsupport::MessageCapture log;
        answer("GET", QString::fromLatin1(c.route), c.status, c.body);
        EXPECT_TRUE(await(c.isFallback(this))) << c.name;
        QStringList shapeLines;
        for (const QString &line : log.lines())
            if (line.contains("unexpected GET shape"))
                shapeLines.append(line);
        // Comparing the whole list checks the count too: a line logged twice fails, and so does
        // one logged where null asks for silence. Unrelated log lines were filtered out above.
        EXPECT_EQ(shapeLines, c.logLine ? QStringList { QString::fromUtf8(c.logLine) } : QStringList {}) << c.name;
    }

    // Guards against a reader that falls back every time: these rows sit at the top level without
    // a data key, and are still read.
    answer("GET", "/onboarding/review-plan", 200, R"({"rows":[{"goalId":"g"}]})");
    EXPECT_EQ(await(reviewPlan.getReviewPlan()).rows.value(0).goalId, "g");
}

// Collects the toasts of five calls with failures their clients expect, then makes one call whose
// failure is left to the shared client.
TEST_F(OnboardingWireTest, ExpectedRefusalsShowNoToastWhileOtherFailuresDo)
{
    switches->set("/onboarding/connection-plan", fake::OnboardingFailure::Conflict);
    switches->set("/onboarding/plan-sheets", fake::OnboardingFailure::NotFound);
    switches->set("/onboarding/rules-plan", fake::OnboardingFailure::Conflict);
    switches->set("/onboarding/identity-hint", fake::OnboardingFailure::NotFound);
    switches->set("/onboarding/ingestion-status", fake::OnboardingFailure::ServerError);
    (void)endOf(dropping<ConnectionPlanResponse>([&] { return connectionPlan.getConnectionPlan(); }));
    (void)endOf(dropping<PlanSheetsResponse>([&] { return planSheets.getPlanSheets(); }));
    (void)endOf(dropping<RulesPlanData>([&] { return rulesPlan.getRulesPlan(); }));
    (void)await(walker.getIdentityHint());
    (void)await(walker.getIngestionStatus());
    // Must be checked before the watch plan call, which is meant to raise a toast.
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.titles().join(", ").toStdString();

    // The watch plan's 409 is the page's to word, but still an error the
    // shared client reports like any other.
    switches->set("/onboarding/watch-plan", fake::OnboardingFailure::Conflict);
    EXPECT_EQ(endOf(dropping<WatchPlanResponse>([&] { return watchPlan.getWatchPlan(); })), "HttpError|409");
    // Exactly one, which also shows that the five calls before it added none.
    EXPECT_EQ(notices.toasts.size(), 1);
}

TEST_F(OnboardingWireTest, TheStandInsWalkParsesWithTheRealRecords)
{
    const WalkerState first = await(walker.getState());
    ASSERT_TRUE(first.currentSubstep);
    EXPECT_EQ(first.currentSubstep->kind, WalkerSubstepKind::research);
    // value() gives a default status when the key is missing, so a lost "audience" entry should be
    // read as a failed check and not as a crash.
    EXPECT_TRUE(first.researchStatuses.value("audience").isTerminal());
    (void)await(walker.commitSubstep({}, first.currentSubstep->moduleId, first.currentSubstep->substepId));
    EXPECT_EQ(await(walker.getState()).progress.completed, 1);

    // Lists are read with value(0), which returns a default element when the list is empty; the
    // comparison then fails without stopping the lines after it.
    EXPECT_EQ(await(connectionPlan.getConnectionPlan()).optional.value(0).assistedCategory, "pos");
    EXPECT_EQ(await(planSheets.getPlanSheets()).sheets.size(), 3);
    EXPECT_EQ(await(watchPlan.getWatchPlan()).timezone, "Europe/Lisbon");
    EXPECT_EQ(await(rulesPlan.getRulesPlan()).flag.value(0).matters, "critical");
    EXPECT_EQ(await(reviewPlan.getReviewPlan()).moments.contentDraftDays, (QStringList { "Tuesday", "Friday" }));
    EXPECT_EQ(await(walker.generateModulePicker()).entries.size(), 6);
    EXPECT_EQ(await(strategize.startSession("goal-waste")).conversationId, "conv-goal-waste");

    // Set last, since from here on the state route answers with a list, which the client refuses
    // and quotes in compact form.
    switches->set("/onboarding/state", fake::OnboardingFailure::Malformed);
    EXPECT_EQ(endOf(dropping<WalkerState>([&] { return walker.getState(); })),
        "ShapeError|Unexpected GET /onboarding/state shape: [\"not\",\"an\",\"object\"]");
}

} // namespace
