// The broadcast review over loopback against the stand-in: the selection
// rules, what each action sends (once), and how reloads treat the selection.
#include "routes/saga_review_routes.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "support/message_capture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Tests run a real artifact over HTTP against a local service. Decisions are recorded in
// store->calls and page loads counted in store->reviewReads, so a test can check what went out as
// well as what the artifact believes.
class SagaReviewTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-review");
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        store = fake::installSagaReviewRoutes(*service);
    }
    // The poll interval is static, so the 20 ms set by the polling test would carry over into
    // later tests. Resetting it here also covers a test that stopped early at a failed ASSERT.
    void TearDown() override
    {
        SagaReviewGridArtifact::setPollIntervalForTesting(8000ms);
        FakeServiceTest::TearDown();
    }

    // A review that finished its first load.
    std::unique_ptr<SagaReviewGridArtifact> loaded(const QString &sagaId = QStringLiteral("saga-spring-drive"))
    {
        auto review = std::make_unique<SagaReviewGridArtifact>(
            QStringLiteral("msg-approval"), sagaId, SagaReviewApi(DioClient::instance()));
        // Nothing here asks for a load, because constructing the artifact starts one. A failed
        // load also ends the wait, which the failure tests rely on, so callers must check
        // response() themselves. EXPECT is used because ASSERT can't appear in a function that
        // returns a value.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !review->isLoading(); }));
        return review;
    }

    // Returns a copy of the recorded decisions. Page loads don't appear in it, so an empty list
    // means that no decision reached the routes.
    QList<fake::SagaReviewStore::Call> actions() const { return store->calls; }

    std::shared_ptr<fake::SagaReviewStore> store;
};

// saga-spring-drive: p1..p8 on whatsapp, p9..p12 on voice; p7 is flagged.
QString post(int n)
{
    // The number counts from one, so post(2) names the entry at posts[1] in the store.
    return QStringLiteral("saga-spring-drive-p%1").arg(n);
}

TEST_F(SagaReviewTest, OnlyReadyRowsCanBeChosenAndRefusalsDoNotNotify)
{
    auto review = loaded();
    ASSERT_TRUE(review->response().has_value());
    // The change is made on the service after the first load, so the artifact learns that p2 has
    // gone out through the refresh on the next line.
    store->sagas[QStringLiteral("saga-spring-drive")].posts[1].status = QStringLiteral("COMPLETED");
    testsupport::await(review->refresh(true));
    QSignalSpy changed(review.get(), &Artifact::changed);

    struct Case
    {
        QString postId;
        bool selectable;
    };
    const QList<Case> cases {
        { post(1), true }, { post(7), false }, // flagged
        { post(2), false }, // already sent
        { QStringLiteral("saga-spring-drive-p999"), false }, // no such row
        { post(10), true }, // another section
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.postId.toStdString());
        // Clearing the spy per case makes the count cover a single toggle: one signal when the row
        // is taken, none when it is refused.
        changed.clear();
        review->toggleSelected(c.postId);
        EXPECT_EQ(review->isSelected(c.postId), c.selectable);
        EXPECT_EQ(changed.count(), c.selectable ? 1 : 0);
    }
    EXPECT_EQ(review->selectedPostIds(), (QStringList { post(1), post(10) }));
    // A second toggle takes the row out again and leaves the rest of the selection in place.
    review->toggleSelected(post(1));
    EXPECT_EQ(review->selectedPostIds(), QStringList { post(10) });

    // Selecting everything rebuilds the list in page order without duplicates. p10 was already
    // chosen, yet it comes after p9 and not first. Of the twelve posts, p2 (sent) and p7 (flagged)
    // stay out, which leaves ten.
    review->selectAllUnflagged();
    QStringList ready;
    for (int n : { 1, 3, 4, 5, 6, 8, 9, 10, 11, 12 })
        ready.append(post(n));
    EXPECT_EQ(review->selectedPostIds(), ready);

    review->clearSelection();
    changed.clear();
    // Clearing a selection that is already empty changes nothing, so it must not emit changed().
    review->clearSelection();
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SagaReviewTest, SendingTheChosenRowsPostsExactlyThemOnceThenReloads)
{
    auto review = loaded();
    // The rows are chosen out of page order on purpose: the request body below must list p5, p2,
    // p11 as they were ticked, not sorted.
    for (int n : { 5, 2, 11 })
        review->toggleSelected(post(n));
    const int readsBefore = store->reviewReads;

    EXPECT_TRUE(testsupport::await(review->release("selected", std::nullopt, review->selectedPostIds())));

    ASSERT_EQ(actions().size(), 1);
    EXPECT_EQ(actions()[0].method, "POST");
    EXPECT_EQ(actions()[0].path, "/broadcast/saga/saga-spring-drive/release");
    EXPECT_EQ(actions()[0].body,
        (QJsonObject { { "scope", "selected" }, { "postIds", QJsonArray { post(5), post(2), post(11) } } }));
    EXPECT_TRUE(review->selectedPostIds().isEmpty());
    // The reload belongs to release(): once its task finishes, exactly one more read has happened
    // and the new count is in place, so no further wait is needed here.
    EXPECT_EQ(store->reviewReads, readsBefore + 1);
    EXPECT_EQ(review->response()->saga.releasedCount, 3);
}

TEST_F(SagaReviewTest, AFailedActionIsSentOnceAndKeepsTheSelection)
{
    auto review = loaded();
    review->toggleSelected(post(3));
    // The failure is switched on after the load and the tick, so those succeed and just the three
    // decisions below meet the 500.
    store->failWith = 500;
    testsupport::MessageCapture log;

    EXPECT_FALSE(testsupport::await(review->release("selected", std::nullopt, review->selectedPostIds())));
    EXPECT_FALSE(testsupport::await(review->skipRow(post(3))));
    EXPECT_FALSE(testsupport::await(review->cancelRemaining()));

    // No retry of a decision by the network layer.
    ASSERT_EQ(actions().size(), 3);
    // p3 was part of the failed release and the target of the failed skip. It stays selected, so
    // the user can try again without ticking it anew.
    EXPECT_EQ(review->selectedPostIds(), QStringList { post(3) });
    EXPECT_TRUE(log.anyStartsWith("[SagaReviewGridArtifact] release failed: "));
    EXPECT_TRUE(log.anyStartsWith("[SagaReviewGridArtifact] skipRow failed: "));
    EXPECT_TRUE(log.anyStartsWith("[SagaReviewGridArtifact] cancel failed: "));
}

TEST_F(SagaReviewTest, ADecisionWithoutAnAnswerIsNotSentAgain)
{
    // The connection drops after the request went out: the service may have
    // released the posts, so the client must not send them a second time.
    fake::Fault drop;
    drop.dropConnection = true;
    drop.times = -1;
    // The fault covers POST and PATCH on the four action paths. GET is left alone, so the first
    // load and the refresh before each case still work.
    for (const char *method : { "POST", "PATCH" })
        for (const char *path : { "/broadcast/saga/:id/release", "/broadcast/saga/:id/cancel",
                 "/broadcast/saga/:id/regenerate", "/broadcast/saga/:id/posts/:postId" })
            service->fault(fake::Host::Api, method, path, drop);
    const struct
    {
        const char *name;
        std::function<QCoro::Task<bool>(SagaReviewGridArtifact &)> run;
    } cases[] = {
        { "send chosen",
            [](SagaReviewGridArtifact &r) { return r.release("selected", std::nullopt, QStringList { post(1) }); } },
        { "hold the rest", [](SagaReviewGridArtifact &r) { return r.cancelRemaining(); } },
        { "hold one", [](SagaReviewGridArtifact &r) { return r.skipRow(post(1)); } },
        { "rework", [](SagaReviewGridArtifact &r) { return r.regenerateSelected("shorter"); } },
    };
    auto review = loaded();
    // The rework case needs a selected row, or it would return false without sending anything. One
    // tick is enough for the whole loop because a failed release keeps the selection.
    review->toggleSelected(post(1));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Qt repeats a request by itself on a kept-alive connection that
        // drops, so the decision follows a read on the same connection.
        testsupport::await(review->refresh(true));
        // Forgets the refresh just made, so the requests counted below come from the action under
        // test.
        service->clearRequests();
        EXPECT_FALSE(testsupport::await(c.run(*review)));
        QList<fake::Request> decisions;
        for (const fake::Request &r : service->requests()) {
            if (r.method != "GET")
                decisions.append(r);
        }
        // One is the exact number wanted: zero would mean the action never went out, and two that
        // a decision was repeated although its first copy may have taken effect.
        EXPECT_EQ(decisions.size(), 1);
    }
}

TEST_F(SagaReviewTest, EachActionSendsItsOwnBody)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<bool>(SagaReviewGridArtifact &)> run;
        QByteArray method;
        QString path;
        QJsonObject body;
    };
    // Optional parts are left out of the body, not sent as null: release("all-unflagged", 5)
    // carries canaryCount, while release("remainder") has just its scope. Holding the rest sends
    // an empty object.
    const QList<Case> cases {
        { "first wave", [](SagaReviewGridArtifact &r) { return r.release("all-unflagged", 5); }, "POST",
            "/broadcast/saga/saga-spring-drive/release", { { "scope", "all-unflagged" }, { "canaryCount", 5 } } },
        { "the rest", [](SagaReviewGridArtifact &r) { return r.release("remainder"); }, "POST",
            "/broadcast/saga/saga-spring-drive/release", { { "scope", "remainder" } } },
        { "hold one", [](SagaReviewGridArtifact &r) { return r.skipRow(post(4)); }, "PATCH",
            "/broadcast/saga/saga-spring-drive/posts/saga-spring-drive-p4", { { "skip", true } } },
        { "edit",
            [](SagaReviewGridArtifact &r) {
                return r.editRowVariables(post(4), { { "first_name", "Dee" } });
            },
            "PATCH", "/broadcast/saga/saga-spring-drive/posts/saga-spring-drive-p4",
            { { "fields", QJsonObject { { "first_name", "Dee" } } } } },
        { "rework",
            [](SagaReviewGridArtifact &r) {
                // p6 is ticked before p1 and the body keeps that order. The guidance is trimmed at
                // both ends, so "  shorter, please \n" goes out as "shorter, please" with its
                // inner space intact.
                r.toggleSelected(post(6));
                r.toggleSelected(post(1));
                return r.regenerateSelected("  shorter, please \n");
            },
            "POST", "/broadcast/saga/saga-spring-drive/regenerate",
            { { "postIds", QJsonArray { post(6), post(1) } }, { "guidance", "shorter, please" } } },
        { "hold the rest", [](SagaReviewGridArtifact &r) { return r.cancelRemaining(); }, "POST",
            "/broadcast/saga/saga-spring-drive/cancel", {} },
    };
    // The actions change the stored batch, so a copy taken up front is put back before each case.
    // It must be restored before loaded(), which reads the batch straight away.
    const QHash<QString, fake::SagaReviewStore::Saga> seeded = store->sagas;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->sagas = seeded;
        store->calls.clear();
        // A new artifact per case keeps a selection made by one case, such as the rework's p6 and
        // p1, out of the next.
        auto review = loaded();
        EXPECT_TRUE(testsupport::await(c.run(*review)));
        // This has to be an ASSERT: the lines below read the first entry, which doesn't exist if
        // nothing was sent.
        ASSERT_EQ(actions().size(), 1);
        EXPECT_EQ(actions()[0].method, c.method);
        EXPECT_EQ(actions()[0].path, c.path);
        EXPECT_EQ(actions()[0].body, c.body);
    }
}

TEST_F(SagaReviewTest, ReworkNeedsASelectionAndWords)
{
    auto review = loaded();
    // The two refusals are tried one at a time: first words without a selection, then a selection
    // with nothing but whitespace, which is empty once trimmed. Neither reaches the service.
    EXPECT_FALSE(testsupport::await(review->regenerateSelected("shorter")));
    review->toggleSelected(post(1));
    EXPECT_FALSE(testsupport::await(review->regenerateSelected(" \t\n")));
    EXPECT_TRUE(actions().isEmpty());
    EXPECT_TRUE(testsupport::await(review->regenerateSelected("shorter")));
    // A successful rework leaves the rows selected, unlike a successful release, which empties the
    // selection.
    EXPECT_EQ(review->selectedPostIds(), QStringList { post(1) });
}

TEST_F(SagaReviewTest, AReloadDropsChosenRowsThatAreNoLongerReady)
{
    auto review = loaded();
    review->toggleSelected(post(1));
    review->toggleSelected(post(2));
    review->toggleSelected(post(3));
    // Two different reasons make a chosen row unready: p2 gets flagged, and p3 (posts[2]) is
    // already being sent. The reload must drop both and keep p1.
    store->flag("saga-spring-drive", post(2), "Number no longer in service");
    store->sagas["saga-spring-drive"].posts[2].status = QStringLiteral("EXECUTING");
    testsupport::await(review->refresh(true));
    EXPECT_EQ(review->selectedPostIds(), QStringList { post(1) });
}

TEST_F(SagaReviewTest, PollingRunsWhileShownAndStopsWhenTheBatchIsDone)
{
    SagaReviewGridArtifact::setPollIntervalForTesting(20ms);
    auto review = loaded();
    // Loading alone doesn't start the polling; being shown does. An artifact that no one looks at
    // therefore makes no repeated requests.
    EXPECT_FALSE(review->isPolling());
    review->onVisibilityChanged(true);
    ASSERT_TRUE(review->isPolling());
    const int reads = store->reviewReads;
    // Two further reads are awaited because a single one wouldn't show that the polling repeats.
    EXPECT_TRUE(testsupport::waitUntil([&] { return store->reviewReads >= reads + 2; }));
    review->onVisibilityChanged(false);
    EXPECT_FALSE(review->isPolling());

    review->onVisibilityChanged(true);
    // The artifact is still visible here, so the polling stops because a poll brought back the
    // finished status, not because the artifact was hidden.
    store->sagas["saga-spring-drive"].status = QStringLiteral("COMPLETED");
    EXPECT_TRUE(testsupport::waitUntil([&] { return !review->isPolling(); }));
}

TEST_F(SagaReviewTest, LoadFailuresAndBadReplies)
{
    struct Case
    {
        const char *name;
        QString sagaId;
        int failWith;
        bool malformed;
        QString logged;
    };
    // A failWith of 0 leaves the service answering normally. The expected log text is a prefix, so
    // a case can name as much of the cause as matters to it; the error envelope case spells out
    // the whole reply.
    const QList<Case> cases {
        { "server error", "saga-spring-drive", 500, false,
            "[SagaReviewGridArtifact] refresh failed for saga-spring-drive" },
        { "unknown saga", "saga-nope", 0, false, "[SagaReviewGridArtifact] refresh failed for saga-nope" },
        { "error envelope", "saga-spring-drive", 0, true,
            "[SagaReviewGridArtifact] refresh failed for saga-spring-drive: Malformed saga review response for "
            "saga-spring-drive: {\"message\":\"The review is being rebuilt.\",\"status\":\"error\"}" },
        { "id that is a path", "..", 0, false, "[SagaReviewGridArtifact] refresh failed for ..: " },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->failWith = c.failWith;
        store->malformed = c.malformed;
        const int reads = store->reviewReads;
        // The capture must exist before loaded(), since the message is logged during that first
        // load.
        testsupport::MessageCapture log;
        auto review = loaded(c.sagaId);
        EXPECT_FALSE(review->response().has_value());
        // The user sees the same sentence whatever went wrong. The cause goes to the log.
        EXPECT_EQ(review->error(), QStringLiteral("Couldn't load this review. Pull to try again."));
        EXPECT_TRUE(log.anyStartsWith(c.logged));
        // An id of ".." would change the request path, so it is refused before the review route is
        // read: the read count stays where it was.
        if (c.sagaId == "..")
            EXPECT_EQ(store->reviewReads, reads);
    }
}

TEST_F(SagaReviewTest, ASilentFailureKeepsTheLastPage)
{
    auto review = loaded();
    store->failWith = 500;
    QSignalSpy changed(review.get(), &Artifact::changed);
    // After a silent refresh fails, the page already loaded stays, no error is set and changed()
    // isn't emitted, so a missed poll doesn't disturb what the user is reading.
    testsupport::await(review->refresh(true));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(review->response().has_value());
    EXPECT_FALSE(review->error().has_value());
}

// Uses plain TEST because parseReview is static and works on a JSON object alone, so no service or
// token is needed.
TEST(SagaReviewReply, EnvelopesThatAreNotAReview)
{
    struct Case
    {
        const char *name;
        QJsonObject reply;
        QString message;
    };
    const QJsonObject saga { { "id", "s" }, { "status", "AWAITING_REVIEW" } };
    // A reply with a broken envelope is quoted in the message, while one whose envelope holds but
    // whose saga is bad gets the id alone. QJsonObject keeps its keys sorted, so the quoted text
    // has "data" before "status" although the case lists them the other way round.
    const QList<Case> cases {
        { "no saga", { { "status", "success" }, { "data", QJsonObject {} } }, "Malformed saga review response for s" },
        { "saga of the wrong kind", { { "status", "success" }, { "data", QJsonObject { { "saga", "x" } } } },
            "Malformed saga review response for s" },
        { "status of the wrong kind",
            { { "status", "success" },
                { "data", QJsonObject { { "saga", QJsonObject { { "id", "s" }, { "status", 5 } } } } } },
            "Malformed saga review response for s" },
        { "data not an object", { { "status", "success" }, { "data", QJsonArray {} } },
            "Malformed saga review response for s: {\"data\":[],\"status\":\"success\"}" },
        { "no envelope", { { "saga", saga } },
            "Malformed saga review response for s: {\"saga\":{\"id\":\"s\",\"status\":\"AWAITING_REVIEW\"}}" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            HttpSagaReviewDataSource::parseReview("s", c.reply);
            // Reached when parseReview accepts a reply it should have refused; without this line
            // such a case would pass unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const std::exception &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
        }
    }
    // The counterpart to the refusals: an id and a status inside a success envelope are enough, so
    // the cases above fail for their own fault and not for some other absent field.
    const SagaReviewResponse ok = HttpSagaReviewDataSource::parseReview(
        "s", { { "status", "success" }, { "data", QJsonObject { { "saga", saga } } } });
    EXPECT_EQ(ok.saga.status, "AWAITING_REVIEW");
}

} // namespace
