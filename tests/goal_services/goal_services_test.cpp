// The goal, strategy, decision, subject and input stream services over
// loopback HTTP to the stand-in service.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "routes/goals_routes.h"
#include "services/goals/decision_repository.h"
#include "services/goals/goal_service.h"
#include "services/goals/input_stream_repository.h"
#include "services/goals/strategy_service.h"
#include "services/goals/subject_repository.h"
#include "services/http/dio_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::await;
using testsupport::MessageCapture;

// Renders a body for failure messages. A value that is neither object nor array prints as [],
// because toArray() gives an empty list for it.
std::string text(const QJsonValue &body)
{
    return body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact).toStdString()
                           : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact).toStdString();
}

class GoalServicesTest : public ConversationServicesTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since service is dereferenced right after it. A test
        // that calls serve or route for one of these paths does so later and replaces the answer
        // installed here.
        ConversationServicesTest::SetUp();
        fake::installGoalsRoutes(*service);
    }

    // Plans an error answer for the next requests that match. The pattern is the route's, such as
    // "/goals/:id", and not the path of one record. With the default of one time the fault is used
    // up by the call under test, and the same call can succeed afterwards, as the last delete in
    // DecisionWritesSendTheirBodiesInOrder shows.
    void failNext(const QByteArray &method, const QString &pattern, int status, int times = 1)
    {
        fake::Fault fault;
        fault.status = status;
        fault.body = R"({"status":"error","message":"planned failure"})";
        fault.times = times;
        service->fault(fake::Host::Api, method, pattern, fault);
    }

    // Matches the start of a line only, so tests pin the service, the operation and the id but not
    // the error text that follows the colon.
    bool logged(const QString &prefix) const { return capture.anyStartsWith(prefix); }
    // The lines of one class; the HTTP client writes its own beside them.
    QStringList linesOf(const QString &className) const
    {
        // className goes into the expression unescaped, so it must be a plain identifier. The
        // anchor and the brackets keep a line that merely mentions the class from counting.
        return capture.lines().filter(QRegularExpression(QStringLiteral("^\\[") + className + QStringLiteral("\\]")));
    }
    std::string lines() const { return capture.lines().join('\n').toStdString(); }

    // Records from before SetUp until the test ends. Tests therefore clear it right before the
    // call they check; otherwise a line from an earlier call could satisfy logged() or break a
    // check for silence.
    MessageCapture capture;
};

// Serves the same body to both list calls and checks how many records each one finds in it.
TEST_F(GoalServicesTest, GoalAndStrategyListsUnwrapEveryShapeTheServiceSends)
{
    // Three entries but only two objects: the text entry is passed over without failing the list,
    // hence the count of 2 below.
    const QJsonArray two { QJsonObject { { "id", "g1" } }, "stray", QJsonObject { { "id", "g2" } } };
    struct Case
    {
        QJsonValue body;
        qsizetype count;
    };
    // The list may be data itself or sit under a key inside data. A null "items" does not end the
    // search, so "goals" beside it is still read. The status word is not consulted, so "error"
    // with a list still gives 2. A bare array without the data envelope gives 0 and does not
    // throw.
    const Case cases[] = {
        { QJsonObject { { "data", two } }, 2 },
        { QJsonObject { { "data", QJsonObject { { "items", two } } } }, 2 },
        { QJsonObject { { "data", QJsonObject { { "goals", two } } } }, 2 },
        { QJsonObject { { "data", QJsonObject { { "strategies", two } } } }, 2 },
        { QJsonObject { { "data", QJsonObject { { "items", QJsonValue::Null }, { "goals", two } } } }, 2 },
        { QJsonObject { { "data", QJsonObject {} } }, 0 },
        { QJsonObject { { "data", "none" } }, 0 },
        { QJsonObject { { "status", "error" }, { "data", two } }, 2 },
        { two, 0 },
    };
    GoalService goals { DioClient::instance() };
    StrategyService strategies { DioClient::instance() };
    for (const Case &c : cases) {
        serve("GET", "/goals", c.body);
        serve("GET", "/strategies", c.body);
        const QList<Goal> goalList = await(goals.listGoals());
        const QList<Strategy> strategyList = await(strategies.listStrategies());
        // Each service knows "items" and its own key but not the other's: {"data":{"goals":[...]}}
        // gives 2 goals and 0 strategies. For a bare array, or data that is a list or text,
        // toObject() yields an empty object, so both flags stay false and the count of the case
        // applies to both services.
        const bool keyedByGoals = c.body.toObject().value("data").toObject().contains("goals");
        const bool keyedByStrategies = c.body.toObject().value("data").toObject().contains("strategies");
        EXPECT_EQ(goalList.size(), keyedByStrategies ? 0 : c.count) << text(c.body);
        EXPECT_EQ(strategyList.size(), keyedByGoals ? 0 : c.count) << text(c.body);
    }
}

TEST_F(GoalServicesTest, ListQueriesCarryOnlyWhatWasAskedFor)
{
    GoalService goals { DioClient::instance() };
    StrategyService strategies { DioClient::instance() };
    EXPECT_EQ(await(goals.listGoals()).size(), 5);
    EXPECT_EQ(await(goals.listGoals(50)).size(), 5);
    const QList<fake::Request> goalRequests = service->requests(fake::Host::Api, "/goals");
    ASSERT_EQ(goalRequests.size(), 2);
    // Without an argument listGoals sends no query at all, while listStrategies below sends
    // limit=500 even when no status is given.
    EXPECT_TRUE(goalRequests[0].query.isEmpty());
    EXPECT_EQ(goalRequests[1].query.toString(), "take=50");

    const QList<Strategy> paused = await(strategies.listStrategies("PAUSED"));
    ASSERT_EQ(paused.size(), 1);
    EXPECT_EQ(paused[0].status, StrategyStatus::paused);
    EXPECT_EQ(await(strategies.listStrategies()).size(), 4);
    const QList<fake::Request> strategyRequests = service->requests(fake::Host::Api, "/strategies");
    ASSERT_EQ(strategyRequests.size(), 2);
    // Compared as text, so the order of the parameters is pinned as well as their values.
    EXPECT_EQ(strategyRequests[0].query.toString(), "status=PAUSED&limit=500");
    EXPECT_EQ(strategyRequests[1].query.toString(), "limit=500");
}

// These calls log and then let the exception through, so their callers have to handle it. getGoal,
// getStrategy and deleteGoal behave differently: they turn a failure into none or false, as later
// tests show.
TEST_F(GoalServicesTest, ListFailuresAreLoggedAndThrownOn)
{
    struct Case
    {
        QByteArray method;
        QString path;
        int status;
        // The lambdas hold the services by reference, so the services must be declared before the
        // table and outlive it. The result is dropped, as only the exception matters; await passes
        // on what the task threw.
        std::function<void()> call;
        QString line;
    };
    GoalService goals { DioClient::instance() };
    StrategyService strategies { DioClient::instance() };
    DecisionRepository decisions { DioClient::instance() };
    InputStreamRepository streams { DioClient::instance() };
    const Case cases[] = {
        { "GET", "/goals", 500, [&] { (void)await(goals.listGoals()); }, "[GoalService] listGoals failed: " },
        { "GET", "/goals", 409,
            [&] {
                (void)await(goals.listGoalsPaginated({ 1, 2 }));
            },
            "[GoalService] listGoalsPaginated failed: " },
        { "PATCH", "/goals/:id", 404, [&] { (void)await(goals.updateGoal("goal-covers", {})); },
            "[GoalService] updateGoal(goal-covers) failed: " },
        { "GET", "/strategies", 500, [&] { (void)await(strategies.listStrategies("ACTIVE")); },
            "[StrategyService] listStrategies failed: " },
        { "GET", "/strategies", 500,
            [&] {
                (void)await(strategies.listStrategiesPaginated({ 1, 2 }));
            },
            "[StrategyService] listStrategiesPaginated failed: " },
        { "POST", "/strategies/:id/pause", 409, [&] { (void)await(strategies.pauseStrategy("strat-lunch")); },
            "[StrategyService] pause(strat-lunch) failed: " },
        { "DELETE", "/strategies/:id", 500, [&] { (void)await(strategies.deleteStrategy("strat-lunch")); },
            "[StrategyService] deleteStrategy(strat-lunch) failed: " },
        { "GET", "/decisions", 500,
            [&] {
                (void)await(decisions.getDecisions({ 1, 3 }));
            },
            "[DecisionRepository] Failed to fetch decisions: " },
        { "GET", "/bios/input-streams", 500, [&] { (void)await(streams.listStreams()); },
            "[InputStreamRepository] list failed: " },
    };
    // The fault is planned and the log emptied before each call, so the expected line can only
    // come from this call. Several cases share a route, which works because each fault covers a
    // single request.
    for (const Case &c : cases) {
        failNext(c.method, c.path, c.status);
        capture.clear();
        EXPECT_ANY_THROW(c.call()) << c.line.toStdString();
        EXPECT_TRUE(logged(c.line)) << c.line.toStdString() << "\n" << lines();
    }
    // An item list of the wrong kind and a record of the wrong shape fail the same way.
    serve("GET", "/goals", QJsonObject { { "data", QJsonObject { { "items", "g1" } } } });
    // Compare {"data":"none"}, which the first test reads as an empty list: data of the wrong kind
    // counts as no list, but an "items" key holding text is an error.
    EXPECT_ANY_THROW((void)await(goals.listGoals()));
    // The envelope is good and only the record's "tags" has the wrong kind. One such stream fails
    // the whole list, whereas SubjectRepository skips a bad subject and keeps the rest.
    serve("GET", "/bios/input-streams",
        QJsonObject { { "status", "ok" },
            { "data", QJsonObject { { "items", QJsonArray { QJsonObject { { "tags", "x" } } } } } } });
    EXPECT_ANY_THROW((void)await(streams.listStreams()));
}

// Reading one record does not throw in any of these cases. The result alone does not tell a
// missing record from a failed request; only the log line does.
TEST_F(GoalServicesTest, SingleReadsGiveNoneForBlankIdsMissingDataAndFailures)
{
    GoalService goals { DioClient::instance() };
    StrategyService strategies { DioClient::instance() };

    const std::optional<Strategy> lunch = await(strategies.getStrategy("strat-lunch"));
    ASSERT_TRUE(lunch);
    // Fully decoded, so the check does not depend on whether the commas were sent escaped.
    EXPECT_EQ(only("/strategies/strat-lunch").query.toString(QUrl::FullyDecoded), "expand=goals,subjects,playbooks");
    ASSERT_TRUE(lunch->hydratedGoals);
    ASSERT_EQ(lunch->hydratedGoals->size(), 1);
    EXPECT_EQ(lunch->hydratedGoals->first().name, "Grow weekday covers");
    // Present but empty differs from absent: the first assertion checks that the expansion was
    // read, the second that it holds no playbooks.
    ASSERT_TRUE(lunch->hydratedPlaybooks);
    EXPECT_TRUE(lunch->hydratedPlaybooks->isEmpty());

    const std::optional<Goal> covers = await(goals.getGoal("goal-covers"));
    ASSERT_TRUE(covers);
    EXPECT_EQ(covers->status, GoalStatus::onPace);

    // Both records are emptied so that the checks below speak only of the two blank ids, which
    // must cause neither a request nor a log line.
    service->clearRequests();
    capture.clear();
    EXPECT_FALSE(await(goals.getGoal("   ")));
    EXPECT_FALSE(await(strategies.getStrategy(" ")));
    EXPECT_TRUE(service->requests().isEmpty());
    EXPECT_TRUE(capture.lines().isEmpty()) << lines();

    // An answer with null data is a normal "not there" and stays silent, unlike the 404 and 500
    // below, which are logged.
    serve("GET", "/strategies/:id", QJsonObject { { "data", QJsonValue::Null } });
    EXPECT_FALSE(await(strategies.getStrategy("strat-lunch")));
    EXPECT_TRUE(capture.lines().isEmpty()) << lines();

    failNext("GET", "/strategies/:id", 404);
    EXPECT_FALSE(await(strategies.getStrategy("strat-gone")));
    EXPECT_TRUE(logged("[StrategyService] getStrategy(strat-gone) failed: ")) << lines();
    failNext("GET", "/goals/:id", 500);
    EXPECT_FALSE(await(goals.getGoal("goal-covers")));
    EXPECT_TRUE(logged("[GoalService] getGoal(goal-covers) failed: ")) << lines();
    // The request succeeds here, but a number as the name does not fit the record. getGoal gives
    // none for that too, where listGoals would throw on a malformed answer.
    serve("GET", "/goals/:id", QJsonObject { { "data", QJsonObject { { "name", 5 } } } });
    EXPECT_FALSE(await(goals.getGoal("goal-covers")));
}

// The two services judge the same answer differently, so their rules cannot be merged without
// changing what one of them reports.
TEST_F(GoalServicesTest, DeletesReadTheirOwnSuccessRule)
{
    struct Case
    {
        int status;
        QJsonObject body;
        bool goal;
        bool strategy;
    };
    // deleteGoal wants the body to say so, by "success": true or "status": "success"; an empty 204
    // or the word "ok" counts as not deleted. deleteStrategy accepts all four answers.
    const Case cases[] = {
        { 204, {}, false, true },
        { 200, QJsonObject { { "success", true } }, true, true },
        { 200, QJsonObject { { "status", "success" } }, true, true },
        { 200, QJsonObject { { "status", "ok" } }, false, true },
    };
    GoalService goals { DioClient::instance() };
    StrategyService strategies { DioClient::instance() };
    for (const Case &c : cases) {
        // The handler copies c because it stays registered with the service, which lives longer
        // than this table.
        service->route(fake::Host::Api, "DELETE", "/goals/:id", [c](const fake::Request &) {
            return c.body.isEmpty() ? fake::Response::empty(c.status) : fake::Response::json(c.body, c.status);
        });
        service->route(fake::Host::Api, "DELETE", "/strategies/:id", [c](const fake::Request &) {
            return c.body.isEmpty() ? fake::Response::empty(c.status) : fake::Response::json(c.body, c.status);
        });
        EXPECT_EQ(await(goals.deleteGoal("g1")), c.goal) << c.status << text(c.body);
        EXPECT_EQ(await(strategies.deleteStrategy("s1")), c.strategy) << c.status << text(c.body);
    }
    // On a 500 deleteGoal logs and returns false, while deleteStrategy throws on the same status,
    // as ListFailuresAreLoggedAndThrownOn checks.
    failNext("DELETE", "/goals/:id", 500);
    capture.clear();
    EXPECT_FALSE(await(goals.deleteGoal("g1")));
    EXPECT_TRUE(logged("[GoalService] deleteGoal(g1) failed: ")) << lines();
}

TEST_F(GoalServicesTest, StrategyMovesPostOnceToTheirOwnPath)
{
    StrategyService strategies { DioClient::instance() };
    using Move = QCoro::Task<std::optional<Strategy>> (StrategyService::*)(QString);
    struct Case
    {
        // A pointer to member lets one loop drive all five moves; it works only while they keep
        // the same signature, one id in and an optional strategy out.
        Move move;
        QString path;
        StrategyStatus status;
    };
    const Case cases[] = {
        { &StrategyService::activateStrategy, "/strategies/strat-waste/activate", StrategyStatus::active },
        { &StrategyService::pauseStrategy, "/strategies/strat-waste/pause", StrategyStatus::paused },
        { &StrategyService::resumeStrategy, "/strategies/strat-waste/resume", StrategyStatus::active },
        { &StrategyService::abandonStrategy, "/strategies/strat-waste/abandon", StrategyStatus::abandoned },
        { &StrategyService::markAchieved, "/strategies/strat-waste/mark-achieved", StrategyStatus::achieved },
    };
    // The moves run one after another on the same strategy. Each has a path of its own, so the
    // requests need no clearing between turns.
    for (const Case &c : cases) {
        const std::optional<Strategy> moved = await((strategies.*c.move)("strat-waste"));
        ASSERT_TRUE(moved) << c.path.toStdString();
        EXPECT_EQ(moved->status, c.status) << c.path.toStdString();
        const fake::Request request = only(c.path);
        EXPECT_EQ(request.method, "POST");
        // The path alone names the move; nothing is sent in the body.
        EXPECT_TRUE(request.body.isEmpty());
    }

    // A dropped connection is not sent again behind the user's back.
    fake::Fault drop;
    drop.dropConnection = true;
    drop.times = -1;
    service->fault(fake::Host::Api, "POST", "/strategies/:id/abandon", drop);
    service->clearRequests();
    EXPECT_ANY_THROW((void)await(strategies.abandonStrategy("strat-lunch")));
    // The count carries the proof: a silent retry would make it two. A move changes state, and
    // after a dropped connection the client cannot know whether the service already carried it
    // out.
    EXPECT_EQ(service->requests(fake::Host::Api, "/strategies/strat-lunch/abandon").size(), 1);

    // A list where the record should be gives none rather than an exception, so a caller must
    // check the result even when the call did not throw.
    serve("POST", "/strategies/:id/activate", QJsonObject { { "data", QJsonArray {} } });
    EXPECT_FALSE(await(strategies.activateStrategy("strat-lunch")));
}

// Walks the pages to the end and checks that together they hold each record once and in order.
TEST_F(GoalServicesTest, PagedListsWalkThreePagesWithTheirFilters)
{
    GoalService goals { DioClient::instance() };
    StrategyService strategies { DioClient::instance() };
    DecisionRepository decisions { DioClient::instance() };

    QStringList goalIds;
    // Five goals at two a page make three pages of 2, 2 and 1, so hasNext is true on pages 1 and 2
    // and false on page 3.
    for (qint64 page = 1; page <= 3; ++page) {
        const PaginatedResponse<Goal> got = await(goals.listGoalsPaginated({ page, 2 }));
        EXPECT_EQ(got.pagination.page, page);
        EXPECT_EQ(got.pagination.totalPages, 3);
        EXPECT_EQ(got.pagination.hasNext, page < 3);
        for (const Goal &goal : got.items)
            goalIds << goal.id;
    }
    // Comparing the joined ids in order catches a page that is repeated, skipped or shifted by
    // one, which the page numbers alone would not show.
    EXPECT_EQ(goalIds, QStringList({ "goal-covers", "goal-reviews", "goal-waste", "goal-brand", "goal-catering" }));

    QStringList decisionIds;
    // Seven decisions at three a page come as 3, 3 and 1. The total stays 7 on each page because
    // it counts the whole list and not the page.
    for (qint64 page = 1; page <= 3; ++page) {
        const PaginatedResponse<Decision> got = await(decisions.getDecisions({ page, 3 }));
        EXPECT_EQ(got.pagination.total, 7);
        for (const Decision &decision : got.items)
            decisionIds << decision.id;
    }
    EXPECT_EQ(decisionIds.size(), 7);
    EXPECT_EQ(decisionIds.first(), "dec-stock");
    EXPECT_EQ(decisionIds.last(), "dec-press");

    const PaginatedResponse<Decision> active = await(decisions.getDecisions({ 1, 5 }, QStringLiteral("ACTIVE")));
    EXPECT_EQ(active.pagination.total, 4);
    // The three page reads above are still recorded, so the filtered request is the last one.
    EXPECT_EQ(service->requests(fake::Host::Api, "/decisions").last().query.toString(), "page=1&limit=5&status=ACTIVE");

    const PaginatedResponse<Strategy> paused
        = await(strategies.listStrategiesPaginated({ 1, 10 }, "PAUSED", "goal-reviews"));
    EXPECT_EQ(paused.items.size(), 1);
    (void)await(strategies.listStrategiesPaginated({ 2, 10 }, "", ""));
    const QList<fake::Request> asked = service->requests(fake::Host::Api, "/strategies");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].query.toString(), "page=1&limit=10&status=PAUSED&goalId=goal-reviews");
    // Empty filters are left out of the query altogether; sent as "status=" they could be taken
    // for a filter that matches nothing.
    EXPECT_EQ(asked[1].query.toString(), "page=2&limit=10");
}

// Decisions need the word "success" in the envelope. InputStreamRepository needs "ok" instead, so
// the two checks are not interchangeable.
TEST_F(GoalServicesTest, DecisionRoutesAnswerOnlyUnderSuccess)
{
    DecisionRepository decisions { DioClient::instance() };
    serve("GET", "/decisions",
        QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "items", QJsonArray {} } } } });
    // A refused envelope gives an empty page that echoes the request: page 4, limit 7, total 0.
    // hasPrevious is false although page 4 was asked for, so paging controls built on it offer no
    // way back.
    const PaginatedResponse<Decision> notOk = await(decisions.getDecisions({ 4, 7 }));
    EXPECT_TRUE(notOk.items.isEmpty());
    EXPECT_EQ(notOk.pagination.page, 4);
    EXPECT_EQ(notOk.pagination.limit, 7);
    EXPECT_EQ(notOk.pagination.total, 0);
    EXPECT_FALSE(notOk.pagination.hasPrevious);

    serve("GET", "/decisions", success(QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "d1" } } } } }));
    // Here the envelope is accepted but carries no paging data. The page then falls back to fixed
    // values, 1 and 20, and not to the 3 and 9 that were asked for.
    const PaginatedResponse<Decision> bare = await(decisions.getDecisions({ 3, 9 }));
    ASSERT_EQ(bare.items.size(), 1);
    EXPECT_EQ(bare.pagination.page, 1);
    EXPECT_EQ(bare.pagination.limit, 20);

    capture.clear();
    // The record is complete and the HTTP status is no error, yet the "error" word alone makes the
    // result none. No line is logged, as the request itself did not fail; the 404 below is logged.
    serve("GET", "/decisions/:id", QJsonObject { { "status", "error" }, { "data", QJsonObject { { "id", "d1" } } } });
    EXPECT_FALSE(await(decisions.getDecision("d1")));
    EXPECT_TRUE(capture.lines().isEmpty()) << lines();
    failNext("GET", "/decisions/:id", 404);
    EXPECT_FALSE(await(decisions.getDecision("d1")));
    EXPECT_TRUE(logged("[DecisionRepository] Failed to fetch decision d1: ")) << lines();
}

TEST_F(GoalServicesTest, DecisionWritesSendTheirBodiesInOrder)
{
    // The first action has no id yet, so its object below must lack the "id" key; a null there
    // would fail the comparison. The second keeps the id it already has.
    DecisionRepository decisions { DioClient::instance() };
    const QList<DecisionAction> actions { { std::nullopt, QStringLiteral("Call the supplier"), 7, 0 },
        { QStringLiteral("act-1"), QStringLiteral("Copy the chef"), 5, 1 } };
    const std::optional<Decision> saved = await(decisions.updateDecisionActions(actions, "dec-stock"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->actions.size(), 2);
    // The body is compared byte for byte, so key order, spacing and left-out keys are all part of
    // the check.
    EXPECT_EQ(only("/decisions/dec-stock").body,
        R"({"actions":[{"prose":"Call the supplier","relevanceScore":7,"sortOrder":0},)"
        R"({"id":"act-1","prose":"Copy the chef","relevanceScore":5,"sortOrder":1}]})");

    service->clearRequests();
    // The toggle takes two requests: it reads the decision, then puts back its fields together
    // with the new status. A change made by someone else between the two would be overwritten.
    const std::optional<Decision> paused = await(decisions.toggleDecisionStatus("dec-vip", DecisionStatus::PAUSED));
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->status, DecisionStatus::PAUSED);
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/decisions/dec-vip");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].method, "PUT");
    // These keys are not in alphabetical order, which is how QJsonObject keeps them. Building this
    // body through a plain QJsonObject would therefore reorder it and break the test.
    EXPECT_EQ(sent[1].body,
        R"({"condition":"A regular books a table for six or more","action":"Tell me and suggest a welcome drink",)"
        R"("description":"A regular books a table for six or more: Tell me and suggest a welcome drink",)"
        R"("status":"PAUSED","priority":"MEDIUM"})");

    // Nothing to toggle: no PUT.
    service->clearRequests();
    serve("GET", "/decisions/:id", QJsonObject { { "status", "error" } });
    EXPECT_FALSE(await(decisions.toggleDecisionStatus("dec-vip", DecisionStatus::ACTIVE)));
    // The one request is the read. Without a record there are no fields to send back, so the
    // toggle stops and gives none.
    EXPECT_EQ(service->requests().size(), 1);

    struct FailCase
    {
        QByteArray method;
        int status;
        // Reduces the different results to one bool: has_value() for the updates, the plain answer
        // for the delete. Unlike the list calls, a failed write returns instead of throwing, so an
        // ignored result hides the failure from the caller.
        std::function<bool()> call;
        QString line;
    };
    const FailCase failures[] = {
        { "PUT", 409, [&] { return await(decisions.updateDecisionActions(actions, "dec-stock")).has_value(); },
            "[DecisionRepository] Failed to update actions on dec-stock: " },
        { "PUT", 500,
            [&] {
                return await(decisions.updateDecision(
                                 { "dec-stock", "c", "a", "d", DecisionStatus::ACTIVE, DecisionPriority::HIGH }))
                    .has_value();
            },
            "[DecisionRepository] Failed to update decision dec-stock: " },
        { "DELETE", 404, [&] { return await(decisions.deleteDecision("dec-stock")); },
            "[DecisionRepository] Failed to delete decision dec-stock: " },
    };
    // All three calls use the same route pattern, so the method is what ties a fault to its call.
    // Both updates go out as PUT.
    for (const FailCase &c : failures) {
        failNext(c.method, "/decisions/:id", c.status);
        capture.clear();
        EXPECT_FALSE(c.call()) << c.line.toStdString();
        EXPECT_TRUE(logged(c.line)) << c.line.toStdString() << "\n" << lines();
    }
    // With the faults used up the same delete succeeds, which shows that the false in the loop
    // came from the planned 404 and not from the id.
    EXPECT_TRUE(await(decisions.deleteDecision("dec-stock")));
}

// Subjects are read from /subjects first and from /user/operates-subjects when that gives no
// usable list. The cases tell apart which answers cause the second request and which of them are
// logged.
TEST_F(GoalServicesTest, SubjectListFallsBackToTheOlderRoute)
{
    // The older route gives the same single subject throughout, and no case serves that id on
    // /subjects. Seeing "subject-1" in a result therefore means the fallback was used.
    const QJsonObject operates { { "data",
        QJsonArray { QJsonObject { { "id", "subject-1" }, { "name", "Harbour district" } } } } };
    serve("GET", "/user/operates-subjects", operates);
    struct Case
    {
        const char *what;
        // Run at the start of its turn and not while the table is built, because each answer
        // replaces or overrides the one before it on the same route.
        std::function<void()> answer;
        QStringList ids;
        QString line; // empty: no line at all
    };
    // An empty list is a valid answer and does not fall back. A 404 or data that is no list falls
    // back silently; a 500 or an "items" of the wrong kind falls back with a line. Within a good
    // list the numeric id 17 becomes "17", the text entry is dropped silently, and the subject
    // whose name is 7 is dropped with a line while "b" is kept.
    const Case cases[] = {
        { "404", [&] { failNext("GET", "/subjects", 404); }, { "subject-1" }, {} },
        { "500", [&] { failNext("GET", "/subjects", 500); }, { "subject-1" },
            "[SubjectRepository] /subjects failed (500): " },
        { "empty",
            [&] {
                serve("GET", "/subjects", QJsonObject { { "data", QJsonArray {} } });
            },
            {}, {} },
        { "no list",
            [&] {
                serve("GET", "/subjects", QJsonObject { { "data", "none" } });
            },
            { "subject-1" }, {} },
        { "bad shape",
            [&] {
                serve("GET", "/subjects", success(QJsonObject { { "items", "x" } }));
            },
            { "subject-1" }, "[SubjectRepository] /subjects unexpected: " },
        { "subjects key",
            [&] {
                serve("GET", "/subjects",
                    success(QJsonObject { { "subjects", QJsonArray { QJsonObject { { "id", 17 } }, "x" } } }));
            },
            { "17" }, {} },
        { "one bad subject",
            [&] {
                serve("GET", "/subjects",
                    success(QJsonObject { { "items",
                        QJsonArray { QJsonObject { { "id", "a" }, { "name", 7 } },
                            QJsonObject { { "id", "b" }, { "name", "Marina Grill" } } } } }));
            },
            { "b" }, "[SubjectRepository] skipped a subject: " },
    };
    SubjectRepository subjects { DioClient::instance() };
    for (const Case &c : cases) {
        c.answer();
        capture.clear();
        service->clearRequests();
        QStringList ids;
        for (const Subject &s : await(subjects.listSubjects()))
            ids << s.id;
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(only("/subjects").query.toString(), "limit=100");
        // The expected number of fallback requests follows from the ids. For the empty list it is
        // 0, which guards against treating "no subjects" as a failure.
        EXPECT_EQ(service->requests(fake::Host::Api, "/user/operates-subjects").size(),
            c.ids == QStringList { "subject-1" } ? 1 : 0)
            << c.what;
        if (c.line.isEmpty())
            EXPECT_TRUE(linesOf("SubjectRepository").isEmpty()) << c.what << "\n" << lines();
        else
            EXPECT_TRUE(logged(c.line)) << c.what << "\n" << lines();
    }

    // With both routes failing the list is empty and nothing is thrown, so the caller sees the
    // same as for a user without subjects; only the log shows the difference.
    failNext("GET", "/subjects", 500);
    failNext("GET", "/user/operates-subjects", 500);
    capture.clear();
    EXPECT_TRUE(await(subjects.listSubjects()).isEmpty());
    EXPECT_TRUE(logged("[SubjectRepository] operates fallback failed: ")) << lines();
}

TEST_F(GoalServicesTest, StopWatchingFallsBackAndLogsOnlyRealFailures)
{
    // The older route answers 204 without a body, and stopWatching must count that as done.
    // deleteGoal would report the same answer as a failure.
    service->route(fake::Host::Api, "DELETE", "/user/operates-subjects/:id",
        [](const fake::Request &) { return fake::Response::empty(204); });
    SubjectRepository subjects { DioClient::instance() };
    struct Case
    {
        int status; // 0: the first route answers 2xx
        bool fallback;
        QString line;
    };
    // Any of these errors on the first route leads to the second. 404 and 405 are quiet, as they
    // can mean that the service does not offer the first route; a 500 is logged even though the
    // fallback then succeeds.
    const Case cases[] = {
        { 0, false, {} },
        { 404, true, {} },
        { 405, true, {} },
        { 500, true, "[SubjectRepository] DELETE /subjects/subj-market failed: 500" },
    };
    for (const Case &c : cases) {
        // Status 0 plans no fault, so the first case meets the route that the fixture installed.
        if (c.status)
            failNext("DELETE", "/subjects/:id", c.status);
        capture.clear();
        service->clearRequests();
        EXPECT_TRUE(await(subjects.stopWatching("subj-market"))) << c.status;
        EXPECT_EQ(service->requests(fake::Host::Api, "/user/operates-subjects/subj-market").size(), c.fallback ? 1 : 0);
        if (c.line.isEmpty())
            EXPECT_TRUE(linesOf("SubjectRepository").isEmpty()) << c.status << "\n" << lines();
        else
            EXPECT_TRUE(capture.contains(c.line)) << lines();
    }
    // The result is false only when the second route fails as well. The quiet 404 leaves no line
    // of its own, so the line checked here belongs to the fallback.
    failNext("DELETE", "/subjects/:id", 404);
    failNext("DELETE", "/user/operates-subjects/:id", 409);
    capture.clear();
    EXPECT_FALSE(await(subjects.stopWatching("subj-market")));
    EXPECT_TRUE(logged("[SubjectRepository] operates DELETE fallback failed: ")) << lines();
}

// Covers the default query, the provider filter and the envelope rules. An envelope that is not
// accepted gives an empty result without a log line, so it looks like an account with no streams.
TEST_F(GoalServicesTest, StreamListsReadOnlyTheOkEnvelope)
{
    InputStreamRepository streams { DioClient::instance() };
    const InputStreamListResult all = await(streams.listStreams());
    EXPECT_EQ(all.items.size(), 3);
    EXPECT_EQ(all.total, 3);
    EXPECT_EQ(all.items[1].name, "facebook: harbourstreet.page");
    EXPECT_EQ(all.items[1].webhookMode, InputStreamWebhookMode::Aggregated);
    // The status, limit and offset are sent even though the caller gave none, so archived streams
    // are not asked for.
    EXPECT_EQ(
        only("/bios/input-streams").query.toString(QUrl::FullyDecoded), "status=ACTIVE,PAUSED&limit=100&offset=0");

    service->clearRequests();
    EXPECT_EQ(await(streams.listStreams("facebook")).items.size(), 1);
    EXPECT_EQ(only("/bios/input-streams").query.toString(QUrl::FullyDecoded),
        "status=ACTIVE,PAUSED&limit=100&offset=0&provider=facebook");

    const QJsonArray one { QJsonObject { { "provider", "facebook" }, { "source", "p1" } } };
    struct Case
    {
        QJsonValue body;
        qsizetype count;
        qint64 total;
    };
    // The service's total is kept even when it exceeds the items sent, 7 against 1. Without one,
    // the number of items stands in. The word "success" is refused here although the decision
    // routes require it, and data must be an object: a list directly under data gives 0.
    const Case cases[] = {
        { QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "items", one }, { "total", 7 } } } }, 1, 7 },
        { QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "items", one } } } }, 1, 1 },
        { QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "items", QJsonValue::Null } } } }, 0, 0 },
        { QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", one } } } }, 0, 0 },
        { QJsonObject { { "status", "ok" }, { "data", one } }, 0, 0 },
        { one, 0, 0 },
    };
    for (const Case &c : cases) {
        serve("GET", "/bios/input-streams", c.body);
        capture.clear();
        const InputStreamListResult got = await(streams.listStreams());
        EXPECT_EQ(got.items.size(), c.count) << text(c.body);
        EXPECT_EQ(got.total, c.total) << text(c.body);
        EXPECT_TRUE(capture.lines().isEmpty()) << text(c.body) << "\n" << lines();
    }
}

// A change is confirmed by status 200 alone, and values that are not given must stay out of the
// body so that they are not reset by accident.
TEST_F(GoalServicesTest, StreamChangesSendOnlyTheGivenValuesAndNeedExactly200)
{
    InputStreamRepository streams { DioClient::instance() };
    // With neither status nor cadence there is nothing to change, so the call reports success
    // without a request.
    EXPECT_TRUE(await(streams.patchStream("stream-ig")));
    EXPECT_TRUE(service->requests().isEmpty());

    EXPECT_TRUE(await(streams.patchStream("stream-ig", InputStreamRowStatus::paused, 30)));
    EXPECT_EQ(only("/bios/input-streams/stream-ig").body, R"({"status":"PAUSED","cadenceMinutes":30})");
    service->clearRequests();
    // nullopt leaves the status key out entirely; only the cadence reaches the service.
    EXPECT_TRUE(await(streams.patchStream("stream-ig", std::nullopt, 90)));
    EXPECT_EQ(only("/bios/input-streams/stream-ig").body, R"({"cadenceMinutes":90})");

    using Change = QCoro::Task<bool> (InputStreamRepository::*)(QString);
    const QPair<Change, QByteArray> moves[] = { { &InputStreamRepository::pauseStream, "PAUSED" },
        { &InputStreamRepository::resumeStream, "ACTIVE" }, { &InputStreamRepository::archiveStream, "ARCHIVED" } };
    // The three short calls must send the status word and nothing else. The raw string pieces join
    // around the word, for example to {"status":"PAUSED"}.
    for (const auto &[change, word] : moves) {
        service->clearRequests();
        EXPECT_TRUE(await((streams.*change)("stream-fb"))) << word.toStdString();
        EXPECT_EQ(only("/bios/input-streams/stream-fb").body, R"({"status":")" + word + R"("})");
    }

    // A 204 is a success in HTTP terms but gives false here, unlike stopWatching, which accepts
    // it. A service that changed its answer to 204 would make each change look failed.
    service->route(fake::Host::Api, "PATCH", "/bios/input-streams/:id",
        [](const fake::Request &) { return fake::Response::empty(204); });
    EXPECT_FALSE(await(streams.pauseStream("stream-fb")));
    failNext("PATCH", "/bios/input-streams/:id", 500);
    capture.clear();
    EXPECT_FALSE(await(streams.resumeStream("stream-fb")));
    EXPECT_TRUE(logged("[InputStreamRepository] patch stream-fb failed: ")) << lines();
}

TEST_F(GoalServicesTest, IdsGoIntoThePathAsOneSegmentOrNotAtAll)
{
    GoalService goals { DioClient::instance() };
    DecisionRepository decisions { DioClient::instance() };
    InputStreamRepository streams { DioClient::instance() };
    SubjectRepository subjects { DioClient::instance() };
    // These three ids would alter the path itself: an empty one leaves the collection's path, "."
    // and ".." are resolved as path steps. A delete could then reach a different resource than the
    // one meant.
    for (const QString &id : { QStringLiteral(""), QStringLiteral("."), QStringLiteral("..") }) {
        service->clearRequests();
        capture.clear();
        EXPECT_FALSE(await(decisions.getDecision(id)));
        EXPECT_FALSE(await(decisions.deleteDecision(id)));
        EXPECT_FALSE(await(goals.deleteGoal(id)));
        EXPECT_FALSE(await(streams.pauseStream(id)));
        // stopWatching must refuse before its first route and also skip the fallback, or the check
        // for no requests below would fail.
        EXPECT_FALSE(await(subjects.stopWatching(id)));
        EXPECT_TRUE(service->requests().isEmpty()) << id.toStdString();
        // The prefix stops before the id, so one check serves all three ids, the empty one
        // included.
        EXPECT_TRUE(logged("[DecisionRepository] Failed to fetch decision ")) << lines();
    }
    serve("GET", "/decisions/:id", success(QJsonObject { { "id", "x" } }));
    EXPECT_TRUE(await(decisions.getDecision("a/b?c")));
    // The slash must go out as %2F and the question mark as %3F. Unescaped, "a/b?c" would become
    // two path segments and a query, and the request would ask for something other than this id.
    EXPECT_EQ(service->requests(fake::Host::Api, "/decisions/a%2Fb%3Fc").size(), 1);
}

} // namespace
