// A thread's reply drafts over the stand-in service: optimistic approve and
// decline, what a failure puts back, drafts fed in by the composer, and a
// page that goes away while a request runs.
#include "conversation_services_fixture.h"
#include "path_ids.h"
#include "services/messaging/pending_actions_for_thread_service.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using fake::Host;
using testsupport::await;

namespace {

// Drives the draft list service against scripted HTTP replies and checks its items, its changed
// signal and the requests it sent. The fixture loads two pending drafts and then forgets that
// traffic, so each test counts from zero. Most decision tests follow one path: the draft changes
// at once, the POST goes out, and then a refresh confirms it or an error puts the old draft back.
// Others dispose or destroy the service while a reply is still on its way, so a task has to be
// started first and awaited later. The remaining tests cover refresh, upsert and how ids are
// placed in the path.
QJsonObject item(const QString &id, const QString &status = QStringLiteral("PENDING"))
{
    return QJsonObject { { "id", id }, { "status", status }, { "createdAt", "2026-03-01T10:00:00Z" },
        { "payload", QJsonObject { { "draftText", "See you at 7" } } } };
}

} // namespace

class PendingActionsServiceTest : public ConversationServicesTest
{
protected:
    void SetUp() override
    {
        ConversationServicesTest::SetUp();
        serveItems({ item("d1"), item("d2") });
        drafts = std::make_unique<PendingActionsForThreadService>(DioClient::instance(), "WHATSAPP", "+15550100");
        await(drafts->refresh());
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on d1
        // and d2 being loaded.
        ASSERT_EQ(drafts->items().size(), 2);
        // Drops the GET made by the refresh above; otherwise a test that expects one confirming
        // refresh would count two.
        service->clearRequests();
    }

    // Changes what the next refresh will read; drafts already loaded stay as they are until then.
    void serveItems(const QJsonArray &items)
    {
        serve("GET", "/pending-actions", success(QJsonObject { { "items", items } }));
    }

    // Returns a copy of the first item with the id, so the result does not follow later changes
    // and must be fetched again after each step. Tests that dereference it directly rely on the id
    // being in the list.
    std::optional<PendingActionSnapshot> find(const QString &id) const
    {
        for (const PendingActionSnapshot &snapshot : drafts->items())
            if (snapshot.id == id)
                return snapshot;
        return std::nullopt;
    }

    // Held by pointer so that a test can destroy the service while one of its requests is still
    // running.
    std::unique_ptr<PendingActionsForThreadService> drafts;
};

TEST_F(PendingActionsServiceTest, RefreshAsksForTheThreadsDrafts)
{
    await(drafts->refresh());
    const QUrlQuery query = only("/pending-actions").query;
    EXPECT_EQ(query.queryItemValue("actionType"), QStringLiteral("DM_REPLY"));
    // The plus sign of the phone number may travel percent-encoded, so the value is compared fully
    // decoded; the commas in the status list get the same treatment.
    EXPECT_EQ(query.queryItemValue("threadId", QUrl::FullyDecoded), QStringLiteral("+15550100"));
    EXPECT_EQ(query.queryItemValue("platform"), QStringLiteral("WHATSAPP"));
    EXPECT_EQ(query.queryItemValue("status", QUrl::FullyDecoded),
        QStringLiteral("PENDING,APPROVED,REJECTED,EXPIRED,SUPERSEDED"));
    EXPECT_EQ(query.queryItemValue("limit"), QStringLiteral("10"));
}

TEST_F(PendingActionsServiceTest, ApproveSendsOnceAndConfirmsByRefresh)
{
    serve("POST", "/pending-actions/:id/approve", success({}), 200, 150);
    // A QCoro task runs as soon as it is called, up to its first suspension. The optimistic status
    // can therefore be checked on the next lines, before the delayed reply is in.
    QCoro::Task<void> first = drafts->approve("d1");
    EXPECT_EQ(find("d1")->status, QStringLiteral("APPROVED"));
    EXPECT_TRUE(find("d1")->isOptimistic);
    // Set while the approve is still waiting, so that the refresh following it reads d1 as
    // APPROVED. With the old list it would come back as PENDING.
    serveItems({ item("d1", "APPROVED"), item("d2") });
    await(drafts->approve("d1")); // a second tap while the first runs
    // An id that is not in the list ends without a request and without an exception.
    await(drafts->approve("unknown"));
    await(std::move(first));
    EXPECT_EQ(service->count(Host::Api, "/pending-actions/d1/approve"), 1);
    EXPECT_EQ(service->count(Host::Api, "/pending-actions/unknown/approve"), 0);
    EXPECT_TRUE(only("/pending-actions/d1/approve").body.isEmpty()) << "approve carries no body";
    EXPECT_EQ(service->count(Host::Api, "/pending-actions"), 1) << "confirmed by one refresh";
    EXPECT_FALSE(find("d1")->isOptimistic);
}

TEST_F(PendingActionsServiceTest, FailureRestoresTheDraftAndThrowsTheServersSentence)
{
    // Message and outcome come from a JSON body. A body that is not JSON, or an empty message,
    // gives a fixed sentence that depends on the action, and the outcome stays empty. The HTTP
    // status is passed on in each row.
    const struct
    {
        const char *name;
        bool approve;
        int status;
        QByteArray body;
        QString message;
        std::optional<QString> outcome;
    } cases[] = {
        { "approve, server message", true, 409, R"({"message":"Already sent","outcome":"stale"})",
            QStringLiteral("Already sent"), QStringLiteral("stale") },
        { "approve, text body", true, 500, "oops", QStringLiteral("Could not approve the draft"), std::nullopt },
        { "decline, empty message", false, 422, R"({"message":""})", QStringLiteral("Could not decline the draft"),
            std::nullopt },
    };
    for (const auto &c : cases) {
        const QString route = c.approve ? QStringLiteral("approve") : QStringLiteral("reject");
        serveText("POST", "/pending-actions/:id/" + route, c.body, c.status);
        // Created anew for each row, so the count covers one decision: one signal when the draft
        // turns optimistic and one when it is put back.
        QSignalSpy changed(drafts.get(), &PendingActionsForThreadService::changed);
        try {
            await(c.approve ? drafts->approve("d1") : drafts->decline("d1"));
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const PendingActionApiError &error) {
            EXPECT_EQ(error.message(), c.message) << c.name;
            EXPECT_EQ(error.outcome(), c.outcome) << c.name;
            EXPECT_EQ(error.status(), c.status) << c.name;
        }
        EXPECT_EQ(find("d1")->status, QStringLiteral("PENDING")) << c.name;
        EXPECT_FALSE(find("d1")->isOptimistic) << c.name;
        EXPECT_EQ(changed.count(), 2) << c.name << ": the optimistic change and its undo";
    }
    // No longer in flight: a new tap is sent.
    serve("POST", "/pending-actions/:id/approve", success({}));
    await(drafts->approve("d1"));
    // Two approve rows of the table plus the tap just made give three; the decline row went to the
    // reject path.
    EXPECT_EQ(service->count(Host::Api, "/pending-actions/d1/approve"), 3);
}

TEST_F(PendingActionsServiceTest, DeclineSendsTheReasonOnlyWhenGiven)
{
    serve("POST", "/pending-actions/:id/reject", success({}));
    await(drafts->decline("d1", QStringLiteral("Too formal")));
    await(drafts->decline("d2"));
    EXPECT_EQ(only("/pending-actions/d1/reject").json(), QJsonValue(QJsonObject { { "reason", "Too formal" } }));
    // Without a reason the body is still a JSON object, an empty one, unlike approve, which sends
    // no body at all.
    EXPECT_EQ(only("/pending-actions/d2/reject").json(), QJsonValue(QJsonObject {}));
}

TEST_F(PendingActionsServiceTest, IdsTravelAsOneEncodedSegment)
{
    // Left as they are, the slash would split the id into two segments and the question mark would
    // start a query. Encoded, "a/b?c" travels as a%2Fb%3Fc and "+1 555" as %2B1%20555.
    serveItems({ item("a/b?c"), item("+1 555") });
    await(drafts->refresh());
    serve("POST", "/pending-actions/:id/approve", success({}));
    await(drafts->approve("a/b?c"));
    await(drafts->approve("+1 555"));
    const QList<fake::Request> seen = service->requests();
    QStringList paths;
    // Each approve is followed by a refresh, so the GETs are left out and the POST paths remain in
    // the order they were sent.
    for (const fake::Request &request : seen)
        if (request.method == "POST")
            paths << request.path;
    EXPECT_EQ(paths,
        QStringList({ QStringLiteral("/pending-actions/a%2Fb%3Fc/approve"),
            QStringLiteral("/pending-actions/%2B1%20555/approve") }));
}

TEST_F(PendingActionsServiceTest, DisposedDuringTheRequestChangesNothingAndGetsTheRawError)
{
    service->route(Host::Api, "POST", "/pending-actions/:id/approve", [](const fake::Request &) {
        fake::Response response = fake::Response::json(QJsonObject { { "message", "Already sent" } }, 409);
        response.delayMs = 150;
        return response;
    });
    // The optimistic change happens inside this call, before the spy below exists. The spy thus
    // counts just what follows dispose: no undo and no reload.
    QCoro::Task<void> approving = drafts->approve("d1");
    drafts->dispose();
    QSignalSpy changed(drafts.get(), &PendingActionsForThreadService::changed);
    // A live service wraps this same 409 in a PendingActionApiError; after dispose the HTTP error
    // reaches the caller unwrapped.
    EXPECT_THROW(await(std::move(approving)), HttpError);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(service->count(Host::Api, "/pending-actions"), 0) << "no refresh once disposed";
    drafts->upsertSnapshot(PendingActionSnapshot::fromJson(item("d9")));
    EXPECT_EQ(drafts->items().size(), 2) << "nothing lands in a disposed list";
}

TEST_F(PendingActionsServiceTest, DestroyedDuringTheRequestEndsQuietlyOnSuccess)
{
    serve("POST", "/pending-actions/:id/approve", success({}), 200, 150);
    QCoro::Task<void> approving = drafts->approve("d1");
    // The coroutine is still suspended here and its task is held by the test, so it resumes after
    // its service is gone. It must then finish without touching members or starting the confirming
    // refresh.
    drafts.reset();
    EXPECT_NO_THROW(await(std::move(approving)));
    EXPECT_EQ(service->count(Host::Api, "/pending-actions"), 0);
}

TEST_F(PendingActionsServiceTest, UpsertReplacesEveryItemWithTheIdOrAppends)
{
    // The server's list may hold the same id twice, here as PENDING and as EXPIRED. Both places
    // take the new snapshot and keep their position, while the unknown d3 goes to the end.
    serveItems({ item("d1"), item("d2"), item("d1", "EXPIRED") });
    await(drafts->refresh());
    PendingActionSnapshot redrafted = PendingActionSnapshot::fromJson(item("d1"));
    redrafted.payload.insert("draftText", "Redrafted");
    drafts->upsertSnapshot(redrafted);
    drafts->upsertSnapshot(PendingActionSnapshot::fromJson(item("d3")));
    QStringList order;
    for (const PendingActionSnapshot &snapshot : drafts->items())
        order << snapshot.id + "=" + snapshot.draftText().value_or("");
    EXPECT_EQ(order, QStringList({ "d1=Redrafted", "d2=See you at 7", "d1=Redrafted", "d3=See you at 7" }));

    // This one has not been refreshed, so isLoaded can become true through the upsert alone.
    PendingActionsForThreadService fresh(DioClient::instance(), "FACEBOOK", "c1");
    QSignalSpy changed(&fresh, &PendingActionsForThreadService::changed);
    fresh.upsertSnapshot(redrafted);
    EXPECT_TRUE(fresh.isLoaded()) << "a composer draft counts as loaded";
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PendingActionsServiceTest, RefreshFailuresKeepTheItems)
{
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        // Two means the drafts loaded before the bad reply were kept; zero means the reply was
        // taken as an empty thread.
        int expectedItems;
    } cases[] = {
        { "dropped connection",
            [this] {
                fake::Fault drop;
                drop.dropConnection = true;
                drop.times = -1;
                service->fault(Host::Api, "GET", "/pending-actions", drop);
            },
            2 },
        { "server error",
            [this] {
                serve("GET", "/pending-actions", QJsonObject { { "message", "down" } }, 503);
            },
            2 },
        { "not a success",
            [this] {
                serve("GET", "/pending-actions", QJsonObject { { "status", "error" } });
            },
            2 },
        { "items not a list",
            [this] {
                // Here data is an object and just its items are unusable, which reads as no
                // drafts. A null data in the next row is treated the same way.
                serve("GET", "/pending-actions", success(QJsonObject { { "items", "x" } }));
            },
            0 },
        { "no data at all",
            [this] {
                serve("GET", "/pending-actions", QJsonObject { { "status", "success" }, { "data", QJsonValue() } });
            },
            0 },
        // A data member that cannot hold items is a broken reply, not an
        // empty thread: the drafts on screen stay.
        { "data a text",
            [this] {
                serve("GET", "/pending-actions", QJsonObject { { "status", "success" }, { "data", "x" } });
            },
            2 },
        { "data a list",
            [this] {
                serve("GET", "/pending-actions",
                    QJsonObject { { "status", "success" }, { "data", QJsonArray { item("d3") } } });
            },
            2 },
    };
    for (const auto &c : cases) {
        // Each row starts again from a good load of two drafts, so a list emptied by one row
        // cannot affect the next.
        service->clearRoutes();
        serveItems({ item("d1"), item("d2") });
        await(drafts->refresh());
        c.arrange();
        QSignalSpy changed(drafts.get(), &PendingActionsForThreadService::changed);
        // Unlike approve and decline, a refresh that fails does not throw. It still emits changed
        // once, and the list stays marked as loaded.
        await(drafts->refresh());
        EXPECT_EQ(drafts->items().size(), c.expectedItems) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
        EXPECT_TRUE(drafts->isLoaded()) << c.name;
    }
}

TEST_F(PendingActionsServiceTest, LateRefreshOfADisposedThreadChangesNothing)
{
    serve("GET", "/pending-actions", success(QJsonObject { { "items", QJsonArray { item("other") } } }), 200, 150);
    // The request is under way before dispose, so its reply with the single item "other" arrives
    // at a disposed service and must not replace d1 and d2.
    QCoro::Task<void> refreshing = drafts->refresh();
    drafts->dispose();
    QSignalSpy changed(drafts.get(), &PendingActionsForThreadService::changed);
    await(std::move(refreshing));
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(drafts->items().size(), 2);
    EXPECT_EQ(drafts->items().first().id, QStringLiteral("d1"));
}

TEST_F(PendingActionsServiceTest, ADraftIdIsOneSegmentOrNothingIsSent)
{
    serve("POST", "/pending-actions/:id/approve", success({}));
    serve("POST", "/pending-actions/:id/reject", success({}));
    for (const testsupport::PathId &c : testsupport::kPathIds) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromUtf8(c.id);
        serveItems({ item(id) });
        await(drafts->refresh());
        // An id missing from the list would make approve return quietly without sending, so the
        // checks below mean something only when the draft is present.
        ASSERT_TRUE(find(id));
        // The refresh above sent a GET, which would spoil the check that a refused id causes no
        // request at all.
        service->clearRequests();
        if (!c.segment) {
            // "/pending-actions/../approve" would reach "/approve".
            EXPECT_THROW(await(drafts->approve(id)), PendingActionApiError);
            EXPECT_THROW(await(drafts->decline(id)), PendingActionApiError);
            EXPECT_TRUE(service->requests().isEmpty());
            EXPECT_EQ(find(id)->status, QStringLiteral("PENDING")) << "the draft is left as it was";
            continue;
        }
        await(drafts->approve(id));
        EXPECT_EQ(service->count(Host::Api, QStringLiteral("/pending-actions/") + *c.segment + "/approve"), 1);
        serveItems({ item(id) });
        // Loads the draft as PENDING again, so that decline starts from an undecided draft rather
        // than from the approved one.
        await(drafts->refresh());
        await(drafts->decline(id));
        EXPECT_EQ(service->count(Host::Api, QStringLiteral("/pending-actions/") + *c.segment + "/reject"), 1);
    }
}

TEST_F(PendingActionsServiceTest, ADecisionIsNotSentTwiceWhenTheConnectionDrops)
{
    // The refresh before went out on a connection the decision reuses: the
    // case where the network stack would quietly send it again.
    fake::Fault drop;
    drop.dropConnection = true;
    drop.times = -1;
    service->fault(Host::Api, "POST", "/pending-actions/:id/approve", drop);
    service->fault(Host::Api, "POST", "/pending-actions/:id/reject", drop);
    // A lost connection gives the caller the same error type as a refusal by the server. Each
    // decision uses its own draft, so the two counts below stay separate.
    EXPECT_THROW(await(drafts->approve("d1")), PendingActionApiError);
    EXPECT_THROW(await(drafts->decline("d2")), PendingActionApiError);
    EXPECT_EQ(service->count(Host::Api, "/pending-actions/d1/approve"), 1) << "the reply must not go out twice";
    EXPECT_EQ(service->count(Host::Api, "/pending-actions/d2/reject"), 1);
}
