// The calls that move the walk and lock the plans in, over loopback against
// the stand-in service: what each puts on the wire, the typed refusal and
// printed form of every mapped status and body shape, the result records'
// fallbacks, the soft calls that never fail, and the team invites.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "services/onboarding/onboarding_team_invites_api.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "shape_refusal.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

using CommitCall = std::function<QCoro::Task<void>()>;

// "ok", or the failure's kind, printed form and carried message.
QString commitOutcome(CommitCall call)
{
    // Filled by the coroutine below and read after it has finished; still null means the call
    // succeeded.
    std::exception_ptr failure;
    // The lambda captures nothing and gets both values as parameters, because parameters are
    // copied into the coroutine frame while captures would stay in the closure. Holding the call
    // there keeps its own captures alive until the task ends.
    const auto run = [](CommitCall call, std::exception_ptr *out) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> task = call();
            co_await std::move(task);
        } catch (...) {
            *out = std::current_exception();
        }
    };
    await(run(call, &failure));
    if (!failure)
        return QStringLiteral("ok");
    // The first matching handler wins, so the narrow types stand above the wide ones. Were
    // OnboardingError or std::exception moved up, failures deriving from them would lose their
    // kind and the extra text printed after it.
    try {
        std::rethrow_exception(failure);
    } catch (const ReviewPlanBlockersException &e) {
        // Both forms are kept: blockers a and b print as "a; b" in the message and appear as "a,b"
        // from the list, so a fault in either one shows.
        return "Blockers|" + e.printed() + "|" + e.blockers().join(",");
    } catch (const ReviewPlanInvalidCronException &e) {
        return "InvalidCron|" + e.printed() + "|" + e.message();
    } catch (const OnboardingRefusalWithMessage &e) {
        // Stands above the plain refusal so that the carried message is printed too. The tables
        // rely on the second bar: "Refusal|RowPatchUnprocessableException: outer|outer" has one,
        // and a refusal without a message has none.
        return "Refusal|" + e.printed() + "|" + e.message();
    } catch (const OnboardingRefusal &e) {
        return "Refusal|" + e.printed();
    } catch (const OnboardingIdError &e) {
        return "IdError|" + e.printed();
    } catch (const OnboardingShapeError &e) {
        return "ShapeError|" + e.printed();
    } catch (const OnboardingError &e) {
        // Reached by onboarding failures that none of the handlers above took. Their printed form
        // is the bare sentence, as in "Plain|No such row.", with no type name in front.
        return "Plain|" + e.printed();
    } catch (const JsonShapeError &) {
        return QStringLiteral("JsonShapeError");
    } catch (const HttpError &e) {
        // The status is optional; 0 stands for a failure that came with none.
        return QStringLiteral("HttpError|%1").arg(e.statusCode().value_or(0));
    } catch (const std::exception &e) {
        return QStringLiteral("other|") + QString::fromUtf8(e.what());
    }
}

// Wraps a call that returns a value so that it fits CommitCall. The value is thrown away, which
// suits tables that look at the request or the failure; tests of the result await the call
// directly.
template<typename T> CommitCall ignoring(std::function<QCoro::Task<T>()> call)
{
    // Holds its own copy of the call, since the parameter ends when ignoring returns. The closure
    // must outlive the coroutine it starts, and commitOutcome keeps it in a frame for that long.
    return [call]() -> QCoro::Task<void> {
        const T value = co_await call();
        Q_UNUSED(value);
    };
}

QJsonValue jsonOf(const char *text)
{
    // A list, a bare value or broken text all turn into {}, so an expected body has to be written
    // as an object to be compared properly.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

class OnboardingCommitTest : public HttpTest
{
public:
    void SetUp() override
    {
        // The base goes first, as the lines after it use what it provides; the routes can be put
        // on the service once it is set up.
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        switches = fake::installOnboardingWalkerRoutes(*service);
    }

    void answer(const QByteArray &method, const QString &pattern, int status, const QByteArray &body)
    {
        // The handler outlives this call, so it owns copies of the status and body. The reply is
        // labelled as JSON whatever the body holds, which the malformed rows make use of.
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
    OnboardingRowPatchApi rowPatch;
    OnboardingBrandKitAckApi brandKit { OnboardingHttp::shared() };
    OnboardingStrategizeApi strategize;
    OnboardingTeamInvitesApi teamInvites { OnboardingHttp::shared() };
};

// Builds the largest request records once and sends one request per row. Several expected keys are
// never set here and come from the records' defaults, so a changed default shows up as a changed
// body.
TEST_F(OnboardingCommitTest, EachCallSendsItsMethodRawPathAndBody)
{
    struct Case
    {
        const char *name;
        CommitCall call;
        const char *method;
        const char *rawPath;
        const char *body; // JSON object, nullptr for no body
    };
    // The type is left at its default, which the approve row expects on the wire as "text".
    PlanSheetRow row;
    row.key = "price";
    row.label = "Price";
    row.value = QJsonValue(12);
    row.editableKeys = { "value" };
    // Here it is the kind that is left alone; it is expected as "choice".
    PlanSheetQuestion question;
    question.key = "tone";
    question.label = "Tone?";
    question.options = { "warm", "crisp" };
    question.answer = "warm";
    // Selected is not set and must be sent as true, in contrast to the skip row below, where it is
    // switched off.
    RulesPlanFlagRow flag;
    flag.key = "f1";
    flag.condition = "a bad review";
    flag.matters = "critical";
    flag.streams = { "reviews" };
    flag.action = "tell me";
    // No streams are given, and the expected body has an empty list for them: the key is sent and
    // not left out.
    RulesPlanSkipRow skip;
    skip.key = "s1";
    skip.condition = "spam";
    skip.selected = false;
    // Bare and full differ in their optional members. An unset one must be missing from the row
    // altogether, not sent as null, so the first row has just its kind and identifier.
    WatchPlanCommitRow bare { std::nullopt, "hashtag", "#brunch", std::nullopt, std::nullopt };
    // The 60 has to arrive as the number cadenceMinutes, and the other optional members as
    // candidateId and label.
    WatchPlanCommitRow full { QString("cand-1"), "account", "@harbour", QString("Harbour"), 60 };
    // The last member is unset and has no key in the expected body. The row is passed on as the
    // object it is, with nothing added to it.
    RowPatchRequest patch { "plan-sheets", "make it cheaper", QString("sheet-1"), QString("price"),
        QJsonObject { { "key", "price" } }, std::nullopt };
    // A null body means that zero bytes are sent, as for back and activate, while an empty
    // acknowledgement still sends "{}". Ids in the path are encoded as one segment: "goal:a/b"
    // goes out as goal%3Aa%2Fb.
    const Case cases[] = {
        { "back", ignoring<bool>([&] { return walker.goBack(); }), "POST", "/onboarding/walker/back", nullptr },
        { "intro without data", [&] { return walker.markIntroComplete(); }, "PUT", "/onboarding/step/introduction",
            R"({"introductionStatus":"COMPLETED"})" },
        { "intro with data",
            [&] {
                // The text is sent wrapped, as introduction.data.text, with the status next to it;
                // without data the introduction key is absent.
                return walker.markIntroComplete(QJsonObject { { "text", "Hi" } });
            },
            "PUT", "/onboarding/step/introduction",
            R"({"introduction":{"data":{"text":"Hi"}},"introductionStatus":"COMPLETED"})" },
        { "company page", [&] { return walker.selectLinkedInCompany("harbour-street"); }, "POST",
            "/onboarding/linkedin/select-company", R"({"slug":"harbour-street"})" },
        { "identity text", [&] { return walker.patchResearchContextIdentity("Chef in Lisbon"); }, "PATCH",
            "/onboarding/research-context/identity", R"({"context":"Chef in Lisbon"})" },
        { "ack empty", ignoring<ConnectionPlanAckResult>([&] { return connectionPlan.ackConnectionPlan({}); }), "POST",
            "/onboarding/connection-plan/ack", "{}" },
        { "ack full", ignoring<ConnectionPlanAckResult>([&] {
             // Both members are filled here. In the row above both are empty, and neither key is
             // sent.
             return connectionPlan.ackConnectionPlan({ { "square" }, QJsonObject { { "billing", "monthly" } } });
         }),
            "POST", "/onboarding/connection-plan/ack",
            R"({"skippedProviders":["square"],"choices":{"billing":"monthly"}})" },
        { "assisted", ignoring<bool>([&] { return connectionPlan.requestAssisted("pos"); }), "POST",
            "/onboarding/assisted-connect", R"({"category":"pos"})" },
        { "watch commit, unset members left out", ignoring<WatchPlanCommitResult>([&] {
             // The order of the rows is part of the check, since JSON lists compare by position.
             return watchPlan.commitWatchPlan({ bare, full });
         }),
            "POST", "/onboarding/watch-plan/commit",
            R"({"rows":[{"kind":"hashtag","identifier":"#brunch"},
               {"kind":"account","identifier":"@harbour","candidateId":"cand-1","label":"Harbour","cadenceMinutes":60}]})" },
        { "approve, sheet id as one segment", ignoring<PlanSheetApproveResult>([&] {
             // Two characters need care: the slash would open a new segment and the space is not
             // allowed in a path, so "a/b c" must arrive as a%2Fb%20c.
             return planSheets.approvePlanSheet("a/b c", { row }, { question });
         }),
            "POST", "/onboarding/plan-sheets/a%2Fb%20c/approve",
            R"({"rows":[{"key":"price","type":"text","label":"Price","value":12,"editableKeys":["value"]}],
               "questions":[{"key":"tone","label":"Tone?","kind":"choice","options":["warm","crisp"],"answer":"warm"}]})" },
        { "rules commit",
            ignoring<CommitRulesPlanResult>([&] { return rulesPlan.commitRulesPlan({ flag }, "Be brief", { skip }); }),
            "POST", "/onboarding/rules-plan/commit",
            R"({"flag":[{"key":"f1","condition":"a bad review","matters":"critical","streams":["reviews"],
               "action":"tell me","selected":true}],
               "skip":[{"key":"s1","condition":"spam","streams":[],"selected":false}],"judge":{"text":"Be brief"}})" },
        { "review line", [&] { return reviewPlan.updateReviewLine("0 9 * * 1", "goal-1"); }, "POST",
            "/onboarding/review-plan/update", R"({"goalId":"goal-1","cron":"0 9 * * 1"})" },
        { "activate", ignoring<ActivateResult>([&] { return reviewPlan.activate(); }), "POST", "/onboarding/activate",
            nullptr },
        { "patch row", ignoring<RowPatchResult>([&] { return rowPatch.patchRow(patch); }), "POST",
            "/onboarding/patch-row",
            R"({"surface":"plan-sheets","instruction":"make it cheaper","sheetId":"sheet-1","rowKey":"price",
               "row":{"key":"price"}})" },
        { "brand kit neither", ignoring<BrandKitAckResult>([&] { return brandKit.ack(); }), "POST",
            "/onboarding/brand-kit/ack", "{}" },
        { "brand kit both", ignoring<BrandKitAckResult>([&] { return brandKit.ack(QString("kit-1"), false); }), "POST",
            "/onboarding/brand-kit/ack", R"({"skipped":false,"brandKitId":"kit-1"})" },
        { "strategize commit", [&] { return strategize.commit(); }, "POST", "/onboarding/strategize/commit", nullptr },
        { "fallback proposal, goal id as one segment",
            ignoring<QJsonObject>([&] { return strategize.fallbackProposal("goal:a/b"); }), "POST",
            "/onboarding/strategize/goal%3Aa%2Fb/fallback-proposal", nullptr },
        { "team invites skip", ignoring<TeamInvitesSaveResult>([&] { return teamInvites.save({}); }), "POST",
            "/onboarding/team-invites", R"({"invites":[]})" },
        { "team invite viewer", ignoring<TeamInvitesSaveResult>([&] {
             // The role goes out in its upper-case wire word, and the empty module list is sent as
             // [] and not dropped.
             return teamInvites.save({ { "ana@example.com", TeamInviteRole::viewer, {} } });
         }),
            "POST", "/onboarding/team-invites",
            R"({"invites":[{"email":"ana@example.com","role":"VIEWER","moduleIds":[]}]})" },
    };
    for (const Case &c : cases) {
        // Leaves just this row's request to be counted below.
        service->clearRequests();
        EXPECT_EQ(commitOutcome(c.call), "ok") << c.name;
        // Ends the test when the list is empty, because the next line takes its first element.
        ASSERT_EQ(service->requests().size(), 1) << c.name;
        const fake::Request sent = service->requests().first();
        EXPECT_EQ(sent.method, QByteArray(c.method)) << c.name;
        // Compared undecoded, or an id with an encoded slash would look like two segments.
        EXPECT_EQ(sent.path, QString::fromLatin1(c.rawPath)) << c.name;
        // Parsed bodies are compared, so line breaks in the expected text and the order of keys do
        // not matter, but a missing or additional key does.
        if (c.body)
            EXPECT_EQ(sent.json(), jsonOf(c.body)) << c.name;
        else
            EXPECT_TRUE(sent.body.isEmpty()) << c.name << ": " << sent.body.constData();
    }
    EXPECT_TRUE(notices.toasts.isEmpty());
}

// The two calls of this group that put an id into the path must turn down ids that would change
// which path is meant: an empty segment, or a dot segment that URL handling resolves away.
TEST_F(OnboardingCommitTest, UnusableIdsAreRefusedBeforeAnyRequest)
{
    for (const char *id : { "", ".", ".." }) {
        const QString bad = QString::fromLatin1(id);
        const QString refused = QStringLiteral("IdError|OnboardingIdError: unusable id \"%1\"").arg(bad);
        // Rows and questions are empty too, so the expected text shows that the id is what was
        // refused.
        EXPECT_EQ(
            commitOutcome(ignoring<PlanSheetApproveResult>([&] { return planSheets.approvePlanSheet(bad, {}, {}); })),
            refused)
            << id;
        EXPECT_EQ(commitOutcome(ignoring<QJsonObject>([&] { return strategize.fallbackProposal(bad); })), refused)
            << id;
    }
    // Nothing was cleared in between, so this speaks for all six calls.
    EXPECT_TRUE(service->requests().isEmpty());
}

// Pairs a fixed answer with the printed refusal it must become. Where a message is a readable text
// in the body it is used; where it is missing, a number, or the body is no object, a fixed
// sentence takes its place.
TEST_F(OnboardingCommitTest, MappedStatusesAndBodiesGiveTheirRefusalAndPrintedForm)
{
    struct Case
    {
        const char *name;
        const char *route;
        int status;
        QByteArray body;
        // Builds the call from the fixture, so the same factory can be named in many rows. The
        // result refers to the fixture and is run at once by the loop.
        std::function<CommitCall(OnboardingCommitTest &)> call;
        const char *outcome;
    };
    // An empty list is enough: the client sends it and the answer alone decides the outcome.
    const auto watch = [](OnboardingCommitTest &t) {
        return ignoring<WatchPlanCommitResult>([&t] { return t.watchPlan.commitWatchPlan({}); });
    };
    const auto approve = [](OnboardingCommitTest &t) {
        return ignoring<PlanSheetApproveResult>([&t] { return t.planSheets.approvePlanSheet("s1", {}, {}); });
    };
    const auto rules = [](OnboardingCommitTest &t) {
        return ignoring<CommitRulesPlanResult>([&t] { return t.rulesPlan.commitRulesPlan({}, "", {}); });
    };
    // This call returns no value, so it is handed over without the wrapper the others need.
    const auto line = [](OnboardingCommitTest &t) -> CommitCall {
        return [&t] { return t.reviewPlan.updateReviewLine("bad", "g1"); };
    };
    const auto activate
        = [](OnboardingCommitTest &t) { return ignoring<ActivateResult>([&t] { return t.reviewPlan.activate(); }); };
    // Just the first two members are given; the optional ones stay unset.
    const auto patch = [](OnboardingCommitTest &t) {
        return ignoring<RowPatchResult>([&t] { return t.rowPatch.patchRow({ "rules-plan", "x" }); });
    };
    const auto brand
        = [](OnboardingCommitTest &t) { return ignoring<BrandKitAckResult>([&t] { return t.brandKit.ack(); }); };
    const auto invites = [](OnboardingCommitTest &t) {
        return ignoring<TeamInvitesSaveResult>([&t] { return t.teamInvites.save({}); });
    };
    // For a patch refused with 422 the data object decides first: when it is there, even empty,
    // the outer message is ignored and the fixed sentence is used. "outer" is shown just when
    // there is no data. Blockers that are not text are dropped, so ["a",3,"b"] prints as "a; b",
    // and a blockers value that is no list gives none.
    const Case cases[] = {
        { "watch 409", "/onboarding/watch-plan/commit", 409, R"({"message":"x"})", watch,
            "Refusal|WatchPlanConflictException: already activated" },
        { "watch 400 with message", "/onboarding/watch-plan/commit", 400, R"({"message":"Pick one row."})", watch,
            "Refusal|WatchPlanValidationException: Pick one row.|Pick one row." },
        { "watch 400 numeric message", "/onboarding/watch-plan/commit", 400, R"({"message":4})", watch,
            "Refusal|WatchPlanValidationException: Validation error|Validation error" },
        { "watch 500 passes unchanged", "/onboarding/watch-plan/commit", 500, "{}", watch, "HttpError|500" },
        { "approve 409", "/onboarding/plan-sheets/:sheet/approve", 409, "", approve,
            "Refusal|PlanSheetAlreadyApprovedException" },
        { "approve 400 as text", "/onboarding/plan-sheets/:sheet/approve", 400, "nope", approve,
            "Refusal|PlanSheetValidationException: That change did not go through.|That change did not go through." },
        { "approve 418 unmapped", "/onboarding/plan-sheets/:sheet/approve", 418, "{}", approve, "HttpError|418" },
        { "rules 409", "/onboarding/rules-plan/commit", 409, "{}", rules,
            "Refusal|RulesPlanConflictException: already committed" },
        { "rules 400 empty", "/onboarding/rules-plan/commit", 400, "", rules,
            "Refusal|RulesPlanValidationException: Validation error|Validation error" },
        { "rules 200 without data", "/onboarding/rules-plan/commit", 200, R"({"committedAt":"x"})", rules,
            "Plain|Unexpected response from rules-plan commit." },
        { "line 400 plain text", "/onboarding/review-plan/update", 400, "bad cron", line,
            "InvalidCron|ReviewPlanInvalidCronException|Invalid cron expression." },
        { "line 400 with message", "/onboarding/review-plan/update", 400, R"({"message":"Hourly is too often."})", line,
            "InvalidCron|ReviewPlanInvalidCronException|Hourly is too often." },
        { "line 404", "/onboarding/review-plan/update", 404, "{}", line, "Refusal|ReviewPlanGoalNotFoundException" },
        { "activate 409", "/onboarding/activate", 409, "{}", activate,
            "Refusal|ReviewPlanAlreadyActivatedException: already activated" },
        { "activate 422 blockers, number dropped", "/onboarding/activate", 422, R"({"blockers":["a",3,"b"]})", activate,
            "Blockers|ReviewPlanBlockersException: a; b|a,b" },
        { "activate 422 blockers not a list", "/onboarding/activate", 422, R"({"blockers":"a"})", activate,
            "Blockers|ReviewPlanBlockersException: |" },
        { "patch 400", "/onboarding/patch-row", 400, R"({"message":"No such row."})", patch, "Plain|No such row." },
        { "patch 404 without message", "/onboarding/patch-row", 404, "[]", patch,
            "Plain|That change did not go through." },
        { "patch 409", "/onboarding/patch-row", 409, "{}", patch,
            "Refusal|RowPatchConflictException: sheet already approved" },
        { "patch 422 inner message", "/onboarding/patch-row", 422, R"({"data":{"message":"Too vague."}})", patch,
            "Refusal|RowPatchUnprocessableException: Too vague.|Too vague." },
        { "patch 422 empty data ignores outer", "/onboarding/patch-row", 422, R"({"data":{},"message":"outer"})", patch,
            "Refusal|RowPatchUnprocessableException: That change could not be applied. Try rephrasing.|That change "
            "could not be applied. Try rephrasing." },
        { "patch 422 outer message", "/onboarding/patch-row", 422, R"({"message":"outer"})", patch,
            "Refusal|RowPatchUnprocessableException: outer|outer" },
        { "patch 200 without data", "/onboarding/patch-row", 200, R"({"patched":{}})", patch,
            "Plain|Unexpected data shape from patch-row." },
        { "patch 200 list", "/onboarding/patch-row", 200, "[]", patch, "Plain|Unexpected response from patch-row." },
        { "brand 400", "/onboarding/brand-kit/ack", 400, R"({"message":"Logo too big."})", brand,
            "Refusal|BrandKitAckValidationException: Logo too big.|Logo too big." },
        { "brand 400 without message", "/onboarding/brand-kit/ack", 400, "{}", brand,
            "Refusal|BrandKitAckValidationException: That did not go through.|That did not go through." },
        { "brand data as text", "/onboarding/brand-kit/ack", 200, R"({"data":"done"})", brand,
            "Plain|Unexpected response from brand-kit ack." },
        { "invites no body", "/onboarding/team-invites", 200, "", invites,
            "ShapeError|POST /onboarding/team-invites returned no body" },
        { "invites list reply", "/onboarding/team-invites", 200, "[]", invites, "JsonShapeError" },
        { "invites sent as decimal", "/onboarding/team-invites", 200, R"({"dispatch":{"sent":3.5}})", invites,
            "JsonShapeError" },
        { "invites stored as list", "/onboarding/team-invites", 200, R"({"teamInvites":[]})", invites,
            "JsonShapeError" },
        { "invites failure email a number", "/onboarding/team-invites", 200,
            R"({"dispatch":{"failures":[{"email":3}]}})", invites, "JsonShapeError" },
        { "invites 500", "/onboarding/team-invites", 500, "{}", invites, "HttpError|500" },
    };
    for (const Case &c : cases) {
        // The route stays in place after the row, and the next row for the same path replaces it.
        answer("POST", QString::fromLatin1(c.route), c.status, c.body);
        // The printed form is compared as a whole, so the type name, the wording and the carried
        // message are all fixed by the row.
        EXPECT_EQ(commitOutcome(c.call(*this)), QString::fromUtf8(c.outcome)) << c.name;
    }
}

// Four refusals that have a typed form and one soft call are made first, and none may raise a
// toast. A status that the client does not map must then raise exactly one.
TEST_F(OnboardingCommitTest, MappedRefusalsKeepTheToastsOffWhileOtherFailuresShowThem)
{
    answer("POST", "/onboarding/watch-plan/commit", 409, "{}");
    answer("POST", "/onboarding/plan-sheets/:sheet/approve", 400, "{}");
    answer("POST", "/onboarding/activate", 422, "{}");
    answer("POST", "/onboarding/patch-row", 422, "{}");
    // Unlike the four above, this is a server error; it stays quiet because the call is soft, not
    // because the status is mapped.
    answer("PATCH", "/onboarding/research-context/identity", 500, "{}");
    (void)commitOutcome(ignoring<WatchPlanCommitResult>([&] { return watchPlan.commitWatchPlan({}); }));
    (void)commitOutcome(ignoring<PlanSheetApproveResult>([&] { return planSheets.approvePlanSheet("s", {}, {}); }));
    (void)commitOutcome(ignoring<ActivateResult>([&] { return reviewPlan.activate(); }));
    (void)commitOutcome(ignoring<RowPatchResult>([&] { return rowPatch.patchRow({ "s", "i" }); }));
    (void)commitOutcome([&] { return walker.patchResearchContextIdentity("me"); });
    // Has to be read before the back step, which adds a toast on purpose.
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.titles().join(", ").toStdString();

    // Nothing maps a 409 of the back step: the shared client reports it.
    answer("POST", "/onboarding/walker/back", 409, "{}");
    EXPECT_EQ(commitOutcome(ignoring<bool>([&] { return walker.goBack(); })), "HttpError|409");
    // One toast in total, so the back step's failure was reported once and the earlier calls
    // stayed silent.
    EXPECT_EQ(notices.toasts.size(), 1);
}

// Gives each call a thin, odd or full reply and checks the fields it becomes. Most of the replies
// are missing something, since the fallbacks are what a caller meets when the service leaves a key
// out.
TEST_F(OnboardingCommitTest, SuccessRepliesReadIntoTheirResults)
{
    answer("POST", "/onboarding/watch-plan/commit", 200, R"({"status":"ok"})");
    const WatchPlanCommitResult watch = await(watchPlan.commitWatchPlan({}));
    // The two times fall back differently: a missing commit time is an empty text, while a missing
    // activation time is no value at all.
    EXPECT_EQ(watch.committedAt, "");
    EXPECT_FALSE(watch.activatedAt);

    // Without a data object the approval time is the client's own now.
    answer("POST", "/onboarding/plan-sheets/:sheet/approve", 200, R"({"sheetId":"s1"})");
    // One second of slack keeps the comparison from hanging on the precision of the text form or
    // on a small step of the clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime approvedAt
        = QDateTime::fromString(await(planSheets.approvePlanSheet("s1", {}, {})).approvedAt, Qt::ISODateWithMs);
    // A text that cannot be parsed gives an invalid time, so this has its own check; the
    // comparison below would not say what went wrong.
    EXPECT_TRUE(approvedAt.isValid());
    EXPECT_GE(approvedAt, before);

    struct ActivateCase
    {
        const char *name;
        QByteArray body;
        bool activated;
        QString activatedAt;
        QList<ActivateFailure> failed;
    };
    // An empty body still counts as activated. Without a data key the reply object itself is read,
    // and the entry "x" is skipped because it is no object. With a data object the flag must be a
    // real true: the number 1 reads as false. A failed value that is text gives an empty list.
    const ActivateCase activations[] = {
        { "empty body", "", true, "", {} },
        { "reply object without data", R"({"activated":true,"results":{"failed":[{"kind":"stream","id":"s1"},"x"]}})",
            true, "", { { "stream", "s1", "" } } },
        { "data object", R"({"data":{"activated":1,"activatedAt":"t","results":{"failed":"no"}}})", false, "t", {} },
    };
    for (const ActivateCase &c : activations) {
        answer("POST", "/onboarding/activate", 200, c.body);
        const ActivateResult result = await(reviewPlan.activate());
        EXPECT_EQ(result.activated, c.activated) << c.name;
        EXPECT_EQ(result.activatedAt, c.activatedAt) << c.name;
        // Compares whole records, so the missing reason in the second case has to be an empty
        // text.
        EXPECT_EQ(result.failed, c.failed) << c.name;
    }

    // The previous value is text where an object is expected; it must come out as an empty object
    // without spoiling the keys next to it.
    answer("POST", "/onboarding/patch-row", 200, R"({"data":{"patched":{"k":1},"previous":"gone","summary":"Done."}})");
    const RowPatchResult patched = await(rowPatch.patchRow({ "s", "i" }));
    EXPECT_EQ(patched.patched, (QJsonObject { { "k", 1 } }));
    EXPECT_TRUE(patched.previous.isEmpty());
    EXPECT_EQ(patched.summary, "Done.");

    // Just the JSON value true counts as requested. The text "true", the number 1 and a reply that
    // is a list all read as false, and none of them throws.
    for (const auto &[body, requested] : { std::pair<QByteArray, bool> { R"({"requested":true})", true },
             { R"({"requested":"true"})", false }, { R"({"requested":1})", false }, { "[]", false } }) {
        answer("POST", "/onboarding/assisted-connect", 200, body);
        EXPECT_EQ(await(connectionPlan.requestAssisted("pos")), requested) << body.constData();
    }

    answer("POST", "/onboarding/strategize/:goal/fallback-proposal", 200, "[1]");
    // A reply that is no object gives an empty proposal and no error.
    EXPECT_TRUE(await(strategize.fallbackProposal("g")).isEmpty());
}

// The return value says whether the walk moved, and it is worked out from the status and the
// body's bytes, not from what the body says.
TEST_F(OnboardingCommitTest, BackStepAnswersFromTheReplyAlone)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        bool movedBack;
    };
    // A body of spaces counts as empty, so it reads as not moved. The text null is four bytes of
    // content and reads as moved, although it holds no value once parsed.
    const Case cases[] = {
        { "204 at the first step", 204, "", false },
        { "200 with a body", 200, R"({"ok":true})", true },
        { "200 with an empty body", 200, "", false },
        { "200 with a blank body", 200, "  ", false },
        { "200 with null", 200, "null", true },
    };
    for (const Case &c : cases) {
        answer("POST", "/onboarding/walker/back", c.status, c.body);
        // No state is fetched around the call; the reply of each row is enough for the answer.
        EXPECT_EQ(await(walker.goBack()), c.movedBack) << c.name;
    }
}

TEST_F(OnboardingCommitTest, TheStandInsWalkStepsBackUntilItsFirstStep)
{
    const WalkerState first = await(walker.getState());
    // The ids of this step are needed for the commit, so a walk without a current step ends the
    // test.
    ASSERT_TRUE(first.currentSubstep);
    // Has to run before the commit, while the walk is still on its first step.
    EXPECT_FALSE(await(walker.goBack()));
    (void)await(walker.commitSubstep({}, first.currentSubstep->moduleId, first.currentSubstep->substepId));
    EXPECT_TRUE(await(walker.goBack()));
    // Read again from the service, since a true from goBack alone would not prove that the
    // progress was taken back from 1 to 0.
    EXPECT_EQ(await(walker.getState()).progress.completed, 0);
}

// The call must end normally on a server error and leave one log line about it. The user's own
// text is personal and must not be written to the log.
TEST_F(OnboardingCommitTest, TheIdentityTextIsASoftCallThatLogsTheErrorOnly)
{
    switches->set("/onboarding/research-context/identity", fake::OnboardingFailure::ServerError);
    // Started before the call, as it has to be listening when the line is written.
    testsupport::MessageCapture log;
    EXPECT_EQ(commitOutcome([&] { return walker.patchResearchContextIdentity("Private chef Ana"); }), "ok");
    QStringList soft;
    for (const QString &line : log.lines())
        if (line.startsWith("[OnboardingWalkerApi] patchResearchContextIdentity soft-fail: "))
            soft.append(line);
    // Exactly one line is wanted; this also makes the first() below valid.
    ASSERT_EQ(soft.size(), 1);
    // The error may be described, but not with the text that was sent.
    EXPECT_FALSE(soft.first().contains("Private chef Ana"));
}

// The counts come from two parts of the reply: the stored number is the length of the invites
// list, and sent and failed are read from the dispatch object as they are.
TEST_F(OnboardingCommitTest, TeamInvitesReadTheStoredCountsAndFailures)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        int stored;
        // No value means that the service did not say, which is different from having sent 0.
        std::optional<int> sent;
        std::optional<int> failed;
        QList<TeamInviteDispatchFailure> failures;
    };
    // A null is treated like a missing key. In the last case two stored entries count as 2 even
    // though they are empty objects, and the failure that is plain text is skipped, leaving the
    // one that is an object.
    const Case cases[] = {
        { "no keys", "{}", 0, std::nullopt, std::nullopt, {} },
        { "nulls", R"({"teamInvites":null,"dispatch":{"sent":null,"failures":null}})", 0, std::nullopt, std::nullopt,
            {} },
        { "stand-in shape",
            R"({"teamInvites":{"invites":[{},{}]},"dispatch":{"sent":1,"failed":1,
                "failures":["text",{"email":"bo@example.com","reason":"bounced"}]}})",
            2, 1, 1, { { QString("bo@example.com"), QString("bounced") } } },
    };
    for (const Case &c : cases) {
        answer("POST", "/onboarding/team-invites", 200, c.body);
        const TeamInvitesSaveResult result = await(teamInvites.save({}));
        EXPECT_EQ(result.storedInvites, c.stored) << c.name;
        EXPECT_EQ(result.sent, c.sent) << c.name;
        EXPECT_EQ(result.failed, c.failed) << c.name;
        // The entries are compared as records, so a skipped or an additional one fails as well as
        // a wrong text.
        EXPECT_EQ(result.failures, c.failures) << c.name;
    }
}

// These getters compare text exactly, with no folding of case. A service word in another case must
// therefore read as false, as "Done" does next to "done".
TEST(OnboardingRecordGetters, CompareExactly)
{
    const auto connector = [](const char *state) {
        IngestionConnectorStatus s;
        s.state = QString::fromLatin1(state);
        return s;
    };
    EXPECT_TRUE(connector("done").isDone());
    EXPECT_FALSE(connector("Done").isDone());
    EXPECT_FALSE(connector("learning").isDone());

    ResearchPieceStatus piece;
    // Checked on a fresh record first, so that an unset source is known to read as no.
    EXPECT_FALSE(piece.isAnsweredViaInterview());
    piece.source = "qa_interview";
    EXPECT_TRUE(piece.isAnsweredViaInterview());
    piece.source = "QA_INTERVIEW";
    EXPECT_FALSE(piece.isAnsweredViaInterview());

    StrategizeGoalEntry goal;
    goal.category = "VIGILANCE";
    EXPECT_TRUE(goal.isVigilance());
    goal.category = "vigilance";
    EXPECT_FALSE(goal.isVigilance());

    PlanSheetRow row;
    // With no editable keys at all the value is locked; that is the default for a new row.
    EXPECT_FALSE(row.valueEditable());
    row.editableKeys = { "label" };
    EXPECT_FALSE(row.valueEditable());
    // The list is searched and not just its first entry: "value" comes second here and still
    // unlocks the row, while "label" alone did not.
    row.editableKeys = { "label", "value" };
    EXPECT_TRUE(row.valueEditable());
}

// A failure entry's texts are type-checked, the e-mail first, so an entry the
// service garbled fails the save instead of showing a blank row.
TEST(TeamInviteDispatchFailures, ReadTheirTextsStrictlyInOrder)
{
    struct Case
    {
        const char *json;
        std::optional<TeamInviteDispatchFailure> failure; // none: refused for `refusedKey`
        const char *refusedKey;
    };
    // A missing text and a null both give no value. In the last row both texts are wrong, and the
    // e-mail has to be the one named: the reader's own order decides, whatever order the keys are
    // written in.
    const Case cases[] = {
        { "{}", TeamInviteDispatchFailure {}, nullptr },
        { R"({"email":"bo@example.com","reason":null})", TeamInviteDispatchFailure { "bo@example.com", {} }, nullptr },
        { R"({"reason":"bounced"})", TeamInviteDispatchFailure { {}, "bounced" }, nullptr },
        { R"({"email":5})", std::nullopt, "email" },
        { R"({"reason":[]})", std::nullopt, "reason" },
        { R"({"reason":1,"email":2})", std::nullopt, "email" },
    };
    for (const Case &c : cases) {
        std::optional<TeamInviteDispatchFailure> failure;
        // Reading is done inside the helper, which hands back the refusal as text, or an empty
        // text when nothing was refused. The record is assigned from within, so a refused read
        // leaves it without a value.
        const std::string refused = shapeRefusal(
            [&] { failure = TeamInviteDispatchFailure::fromJson(QJsonDocument::fromJson(c.json).object()); });
        // For a refused row both sides are empty, which shows that no half-read record came out.
        EXPECT_EQ(failure, c.failure) << c.json;
        // Either the named key was refused, or there was no refusal at all; the row's null key
        // picks which of the two is demanded.
        EXPECT_TRUE(c.refusedKey ? refusedFor(refused, c.refusedKey) : refused.empty()) << c.json << ": " << refused;
    }
}

TEST(TeamInviteRoles, WireWordsLabelsAndPrintedForms)
{
    // Three spellings of each role are fixed side by side: the word for the wire, the label for
    // people and the printed form. Mixing them up would send or show the wrong one.
    const std::tuple<TeamInviteRole, const char *, const char *, const char *> roles[] = {
        { TeamInviteRole::admin, "ADMIN", "Admin", "TeamInviteRole.admin" },
        { TeamInviteRole::editor, "EDITOR", "Editor", "TeamInviteRole.editor" },
        { TeamInviteRole::viewer, "VIEWER", "Viewer", "TeamInviteRole.viewer" },
    };
    for (const auto &[role, word, label, printed] : roles) {
        EXPECT_EQ(teamInviteRoleWord(role), word);
        EXPECT_EQ(teamInviteRoleLabel(role), label);
        EXPECT_EQ(teamInviteRolePrinted(role), printed);
    }
}

// The result records read straight from their data objects: a key of
// another kind fails where the rule is strict, and a missing one is empty.
TEST(OnboardingCommitResults, EachKeyKeepsItsRuleAndFallback)
{
    using Read = std::function<QString(const QJsonObject &)>;
    // Each reader flattens its record into one line of text, so results of different types fit one
    // table column. An unset activation time prints as "none", to keep it apart from an empty one.
    const Read watch = [](const QJsonObject &data) {
        const WatchPlanCommitResult r = WatchPlanCommitResult::fromJson(data);
        return r.committedAt + "|" + r.activatedAt.value_or("none");
    };
    const Read approve = [](const QJsonObject &data) { return PlanSheetApproveResult::fromJson(data).approvedAt; };
    const Read rules = [](const QJsonObject &data) { return CommitRulesPlanResult::fromJson(data).committedAt; };
    const Read ack = [](const QJsonObject &data) { return ConnectionPlanAckResult::fromJson(data).ackedAt; };
    const Read activate = [](const QJsonObject &data) {
        const ActivateResult r = ActivateResult::fromJson(data);
        // The flag prints as 1 or 0, so an empty result reads "0|".
        QString out = QString::number(r.activated) + "|" + r.activatedAt;
        // Each failure adds a bar and its three texts with commas between them. An entry with
        // nothing in it still shows up, as "|,,", so a dropped one would be noticed.
        for (const ActivateFailure &f : r.failed)
            out += "|" + f.kind + "," + f.id + "," + f.reason;
        return out;
    };
    const Read patch = [](const QJsonObject &data) {
        const RowPatchResult r = RowPatchResult::fromJson(data);
        // Compact output has no spaces or line breaks, and an empty object prints as {}, which is
        // how a patch of the wrong kind is recognised.
        return QString::fromUtf8(QJsonDocument(r.patched).toJson(QJsonDocument::Compact)) + "|"
            + QString::fromUtf8(QJsonDocument(r.previous).toJson(QJsonDocument::Compact)) + "|" + r.summary;
    };
    struct Case
    {
        const char *name;
        Read read;
        const char *data;
        const char *readAs; // "throws" for a JsonShapeError
    };
    // Times, the summary and a failure's texts are strict: another type throws. The activation
    // flag, the results and the two patch objects are lenient: the text "true" reads as 0, and a
    // list or a null where an object belongs reads as empty.
    const Case cases[] = {
        { "watch commit read", watch, R"({"committedAt":"c","activatedAt":"a"})", "c|a" },
        { "watch commit empty", watch, "{}", "|none" },
        { "watch committed at as number", watch, R"({"committedAt":1})", "throws" },
        { "watch activated at as number", watch, R"({"activatedAt":1})", "throws" },
        { "approval read", approve, R"({"approvedAt":"t"})", "t" },
        { "approval at as number", approve, R"({"approvedAt":1})", "throws" },
        { "rules commit read", rules, R"({"committedAt":"t"})", "t" },
        { "rules committed at as list", rules, R"({"committedAt":[]})", "throws" },
        { "acknowledgement read", ack, R"({"ackedAt":"t"})", "t" },
        { "acknowledged at as number", ack, R"({"ackedAt":1})", "throws" },
        { "activation empty", activate, "{}", "0|" },
        { "activation read", activate,
            R"({"activated":true,"activatedAt":"t","results":{"failed":[{"kind":"k","id":"i","reason":"r"},{}]}})",
            "1|t|k,i,r|,," },
        { "activation flag as text", activate, R"({"activated":"true","results":[1]})", "0|" },
        { "activated at as number", activate, R"({"activatedAt":1})", "throws" },
        { "failure reason as number", activate, R"({"results":{"failed":[{"reason":1}]}})", "throws" },
        { "patch read", patch, R"({"patched":{"a":1},"previous":{"b":2},"summary":"s"})", R"({"a":1}|{"b":2}|s)" },
        { "patch of other kinds", patch, R"({"patched":[1],"previous":null})", "{}|{}|" },
        { "patch summary as number", patch, R"({"summary":1})", "throws" },
    };
    for (const Case &c : cases) {
        // The readers get the inner data object straight away, so unwrapping a reply is not part
        // of this test.
        const QJsonObject data = QJsonDocument::fromJson(QByteArray(c.data)).object();
        QString readAs;
        // Just the shape error is turned into a word for the table. Another exception would pass
        // through and fail the test, which keeps it from being mistaken for an expected refusal.
        try {
            readAs = c.read(data);
        } catch (const JsonShapeError &) {
            readAs = QStringLiteral("throws");
        }
        EXPECT_EQ(readAs, QString::fromUtf8(c.readAs)) << c.name;
    }
}

} // namespace
