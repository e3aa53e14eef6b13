// The memory-review, tracking and action-queue calls over loopback to the
// stand-in service: paths with encoded ids, the exact bodies, which replies
// reach the caller as failures, the reply shapes of the tracker lists, and
// that a decision is never sent twice.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "routes/tracking_routes.h"
#include "services/dashboard/action_queue_api.h"
#include "services/memory_review_api.h"
#include "services/tracking_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The body is the same for each status, so a test that tells 404 from 409 relies on the status
// code alone.
fake::Fault statusFault(int status)
{
    fake::Fault fault;
    fault.status = status;
    fault.body = R"({"status":"error","message":"No"})";
    return fault;
}

// The failure's status when the task failed with the shared client's error,
// -1 for another failure, 0 when it did not fail.
int failureStatus(QCoro::Task<void> task)
{
    try {
        // A task can be moved but not copied, hence the std::move. await rethrows what the task
        // threw, which is what the handlers below sort.
        testsupport::await(std::move(task));
    } catch (const HttpError &error) {
        // A client error that carries no status also gives -1, so -1 alone does not tell it from
        // an exception of another type.
        return error.statusCode().value_or(-1);
    } catch (...) {
        return -1;
    }
    return 0;
}

class DashboardServicesTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installTrackingRoutes(*service);
        // Both decision routes answer with plain success, so a failure seen in a test on these
        // paths comes from a fault set there or from a check in the client.
        for (const char *path : { "/pending-actions/:id/approve", "/pending-actions/:id/reject" })
            service->route(fake::Host::Api, "POST", QString::fromLatin1(path), [](const fake::Request &) {
                return fake::Response::json(QJsonObject { { "status", "success" } });
            });
    }

    // The handler runs later, when the request arrives, so it captures body and status by value;
    // references would dangle once serve() has returned.
    void serve(const QByteArray &method, const QString &pattern, const QByteArray &body, int status = 200)
    {
        service->route(fake::Host::Api, method, pattern,
            [body, status](const fake::Request &) { return fake::Response::text(body, status, "application/json"); });
    }

    // Needs at least one request on record. It returns a copy, so a result that was kept does not
    // follow later requests.
    fake::Request last() const { return service->requests().last(); }
    // Counts everything the service has received so far. Tests therefore take the number before a
    // step and compare the difference, not an absolute count.
    int requestCount() const { return int(service->requests().size()); }

    TrackingService tracking { client() };
};

} // namespace

TEST_F(DashboardServicesTest, MemoryApproveSendsTheTrimmedEditAsTheOnlyCapture)
{
    const struct
    {
        const char *name;
        std::optional<QString> edit;
        QByteArray body;
    } cases[] = {
        { "no edit", std::nullopt, "{}" },
        { "blank edit", QStringLiteral("   \n "), "{}" },
        { "real edit", QStringLiteral("  Closed on Mondays  "),
            R"({"editedPayload":{"captures":[{"content":"Closed on Mondays"}]}})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::await(MemoryReviewApi(client()).approve(QStringLiteral("pa/1 x"), c.edit));
        // The id must stay one path segment: its slash becomes %2F and its space %20. An unencoded
        // slash would split the id in two and address another path.
        EXPECT_EQ(last().path, "/pending-actions/pa%2F1%20x/approve");
        // Both sides are parsed before comparing, so key order and spacing in the body do not
        // matter.
        EXPECT_EQ(QJsonDocument::fromJson(last().body), QJsonDocument::fromJson(c.body));
    }
    testsupport::await(MemoryReviewApi(client()).reject(QStringLiteral("pa-2")));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().path, "/pending-actions/pa-2/reject");
    // Reject sends no body at all, while approve without an edit still sends an empty object.
    EXPECT_TRUE(last().body.isEmpty());
}

TEST_F(DashboardServicesTest, DecisionsRefuseIdsThatAreNotOneSegment)
{
    const int before = requestCount();
    // Each entry takes just the id, so the same bad ids can be run through calls of three
    // different APIs.
    const std::function<QCoro::Task<void>(QString)> calls[] = {
        [](QString id) { return MemoryReviewApi(client()).approve(id); },
        [](QString id) { return MemoryReviewApi(client()).reject(id); },
        [](QString id) { return TrackingHealthApi(client()).pause(id); },
        [](QString id) { return TrackingHealthApi(client()).reportBroken(id); },
        [](QString id) { return ActionQueueApi(client()).approve(id); },
    };
    // An empty id would leave an empty segment, and "." and ".." are dot segments that URL
    // normalisation removes, so the request could reach a different path. The expected -1 means
    // that no HTTP status was involved, and the unchanged request count below shows the refusal
    // came before sending.
    for (const auto &call : calls)
        for (const QString &id : { QString(), QStringLiteral("."), QStringLiteral("..") })
            EXPECT_EQ(failureStatus(call(id)), -1) << id.toStdString();
    EXPECT_EQ(requestCount(), before);
}

TEST_F(DashboardServicesTest, ServerFailuresReachTheCaller)
{
    const struct
    {
        const char *name;
        QByteArray method;
        QString path;
        // Holds a function, not a task, because a task runs once while each row is called four
        // times: once without a fault and once for each status.
        std::function<QCoro::Task<void>()> call;
    } calls[] = {
        { "memory approve", "POST", "/pending-actions/m-1/approve",
            [] { return MemoryReviewApi(client()).approve("m-1"); } },
        { "memory reject", "POST", "/pending-actions/m-1/reject",
            [] { return MemoryReviewApi(client()).reject("m-1"); } },
        { "pause", "PATCH", "/bios/input-streams/s-1", [] { return TrackingHealthApi(client()).pause("s-1"); } },
        { "report broken", "POST", "/bios/input-streams/s-1/report-broken",
            [] { return TrackingHealthApi(client()).reportBroken("s-1"); } },
        { "queue approve", "POST", "/pending-actions/q-1/approve",
            [] { return ActionQueueApi(client()).approve("q-1"); } },
    };
    for (const auto &c : calls) {
        // The call without a fault comes first to prove that the route exists. Otherwise the 404
        // case could pass merely because the path was unknown to the service.
        EXPECT_EQ(failureStatus(c.call()), 0) << c.name << " succeeds without a fault";
        for (const int status : { 404, 409, 500 }) {
            service->fault(fake::Host::Api, c.method, c.path, statusFault(status));
            // The exact status must come through, not just some failure, so that callers can tell
            // 409 from 500.
            EXPECT_EQ(failureStatus(c.call()), status) << c.name;
        }
    }
}

TEST_F(DashboardServicesTest, ADecisionWhoseConnectionDropsIsNotSentAgain)
{
    const struct
    {
        const char *name;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<void>()> call;
    } calls[] = {
        { "memory approve", "POST", "/pending-actions/m-1/approve",
            [] { return MemoryReviewApi(client()).approve("m-1"); } },
        { "pause", "PATCH", "/bios/input-streams/s-1", [] { return TrackingHealthApi(client()).pause("s-1"); } },
        { "queue approve", "POST", "/pending-actions/q-1/approve",
            [] { return ActionQueueApi(client()).approve("q-1"); } },
    };
    for (const auto &c : calls) {
        SCOPED_TRACE(c.name);
        // A warm connection first: Qt repeats a request by itself only on a
        // connection it had used before.
        EXPECT_EQ(failureStatus(c.call()), 0);
        fake::Fault drop;
        drop.dropConnection = true;
        drop.times = -1;
        service->fault(fake::Host::Api, c.method, c.path, drop);
        // Taken after the warming call, so that request is not part of the difference.
        const int before = requestCount();
        // The kind of failure is left open here, as a dropped connection has no reply to take a
        // status from; what counts is that the caller does not see success.
        EXPECT_NE(failureStatus(c.call()), 0);
        // The service records a request even when it drops the connection, so a repeat by Qt or by
        // the client would make this 2.
        EXPECT_EQ(requestCount() - before, 1);
    }
}

TEST_F(DashboardServicesTest, PauseAndReportBrokenSendTheirBodies)
{
    testsupport::await(TrackingHealthApi(client()).pause(QStringLiteral("stream 7")));
    EXPECT_EQ(last().method, "PATCH");
    EXPECT_EQ(last().path, "/bios/input-streams/stream%207");
    EXPECT_EQ(last().json(), QJsonObject({ { "status", "PAUSED" } }));
    testsupport::await(TrackingHealthApi(client()).reportBroken(QStringLiteral("stream 7")));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().path, "/bios/input-streams/stream%207/report-broken");
    EXPECT_TRUE(last().body.isEmpty());
}

TEST_F(DashboardServicesTest, TrackedItemReplyShapes)
{
    const struct
    {
        const char *name;
        QString type;
        QByteArray body;
        // The ids expected in order. An empty list stands for a reply that is accepted but yields
        // no items, which is not a failure.
        QStringList ids;
        // Without paging from the server, total is the number of items found and totalPages is not
        // worked out from the limit: three news feeds at limit 2 still make 1 page. An empty body
        // gives 0 pages, whereas null data gives 1.
        qint64 total, totalPages;
        bool hasNext;
    } cases[] = {
        { "paginated form keeps the server's paging", "reddit",
            R"({"data":{"items":[{"id":"r1"},{"id":"r2"}],"pagination":{"page":2,"limit":2,"total":9,"totalPages":5,"hasNext":true,"hasPrevious":true}}})",
            { "r1", "r2" }, 9, 5, true },
        { "news feeds in the older wrapper", "news", R"({"feeds":[{"id":"f1"},{"id":"f2"},{"id":"f3"}]})",
            { "f1", "f2", "f3" }, 3, 1, false },
        { "bare list for any type", "facebook", R"([{"id":"p1"}])", { "p1" }, 1, 1, false },
        { "older wrapper of a type without a list key", "youtube", R"({"channels":[{"id":"y1"}]})", {}, 0, 1, false },
        { "null data is the older wrapper", "twitter", R"({"data":null})", {}, 0, 1, false },
        { "no body", "instagram", "", {}, 0, 0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve("GET", TrackingService::endpointFor(c.type), c.body);
        // Asks for page 2 on purpose. Replies without paging must report the requested page, and a
        // default of 1 would go unnoticed if page 1 were asked for.
        const PaginatedResponse<QJsonObject> page
            = testsupport::await(tracking.getTrackedItems(PaginationParams { 2, 2 }, c.type));
        QStringList ids;
        for (const QJsonObject &item : page.items)
            ids.append(item.value("id").toString());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(page.pagination.total, c.total);
        EXPECT_EQ(page.pagination.totalPages, c.totalPages);
        EXPECT_EQ(page.pagination.page, 2);
        EXPECT_EQ(page.pagination.hasNext, c.hasNext);
        EXPECT_EQ(last().query.queryItemValue("page"), "2");
        EXPECT_EQ(last().query.queryItemValue("limit"), "2");
    }
}

TEST_F(DashboardServicesTest, TrackedItemFailuresReachTheCaller)
{
    // Valid JSON in the paginated form, but with numbers as items. The whole call must fail
    // instead of skipping them or returning empty objects.
    serve("GET", "/tracking/reddit", R"({"data":{"items":[1,2]}})");
    EXPECT_THROW(testsupport::await(tracking.getTrackedItems({}, "reddit")), std::exception)
        << "items that are not objects";
    for (const int status : { 404, 500 }) {
        service->fault(fake::Host::Api, "GET", "/tracking/youtube", statusFault(status));
        EXPECT_THROW(testsupport::await(tracking.getTrackedItems({}, "youtube")), HttpError);
    }
    const int before = requestCount();
    // Written out instead of EXPECT_THROW because the message is checked too. An exception of
    // another type leaves the test body and is reported by the framework.
    try {
        testsupport::await(tracking.getTrackedItems({}, "linkedin"));
        ADD_FAILURE() << "an unknown type must fail";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Unknown tracker type: linkedin");
    }
    EXPECT_THROW(testsupport::await(tracking.deleteTrackedItem("x", "linkedin")), std::invalid_argument);
    // Covers both the list and the delete call: an unknown type is refused before a request goes
    // out.
    EXPECT_EQ(requestCount(), before);
}

TEST_F(DashboardServicesTest, DeletingPutsTheIdWhereEachTypeExpectsIt)
{
    const struct
    {
        QString type;
        QString path;
        // Undefined works as a marker here because it can't be mistaken for a JSON value that was
        // really sent, such as null or an empty object.
        QJsonValue body; // undefined: no body
    } cases[] = {
        { "news", "/tracking/news/feeds", QJsonObject { { "id", "feed/1" } } },
        { "youtube", "/tracking/youtube/feed%2F1", QJsonObject { { "id", "feed/1" } } },
        { "facebook", "/tracking/facebook/feed%2F1", QJsonValue::Undefined },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // The slash shows where encoding applies: the path carries feed%2F1 while a JSON body
        // keeps feed/1. News has the id in the body alone, youtube in both places and facebook in
        // the path alone.
        testsupport::await(tracking.deleteTrackedItem(QStringLiteral("feed/1"), c.type));
        EXPECT_EQ(last().method, "DELETE");
        EXPECT_EQ(last().path, c.path);
        if (c.body.isUndefined())
            EXPECT_TRUE(last().body.isEmpty());
        else
            EXPECT_EQ(last().json(), c.body);
    }
    service->fault(fake::Host::Api, "DELETE", "/tracking/reddit/r-1", statusFault(409));
    EXPECT_THROW(testsupport::await(tracking.deleteTrackedItem("r-1", "reddit")), HttpError);
}

TEST_F(DashboardServicesTest, QueueApprovesWithoutABodyAndBulkApprovesByIds)
{
    testsupport::await(ActionQueueApi(client()).approve(QStringLiteral("pa 1")));
    EXPECT_EQ(last().path, "/pending-actions/pa%201/approve");
    // Differs from the memory approve, which posts an empty object to the same kind of path.
    EXPECT_TRUE(last().body.isEmpty());

    serve("POST", "/pending-actions/bulk-approve", R"({"status":"success","data":{"approvedActionIds":["a"]}})");
    // Two ids are sent but the reply names one, so the caller gets the service's answer as it is
    // and must read from it which ids were approved.
    const QJsonValue reply = testsupport::await(ActionQueueApi(client()).bulkApprove({ "a", "b" }));
    EXPECT_EQ(last().json(), QJsonObject({ { "pendingActionIds", QJsonArray { "a", "b" } } }));
    EXPECT_EQ(reply["data"]["approvedActionIds"], QJsonArray({ "a" }));
    service->fault(fake::Host::Api, "POST", "/pending-actions/bulk-approve", statusFault(500));
    EXPECT_THROW(testsupport::await(ActionQueueApi(client()).bulkApprove({ "a" })), HttpError);
}
