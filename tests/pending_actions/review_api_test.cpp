// The review endpoints over loopback against the stand-in's record store:
// what goes on the wire for each call, and how each failure reads.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/review_routes.h"
#include "services/http/dio_client.h"
#include "services/pending_actions/pending_action_review_api.h"
#include "services/storage/memory_secure_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

using Outcome = ReviewCallResult::Outcome;

namespace {

// Builds an api object over the shared client for each call, so the tests keep none of their own
// between calls.
PendingActionReviewApi reviews()
{
    return PendingActionReviewApi(DioClient::instance());
}

class ReviewApiTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // Must come first: the service dereferenced below is the base fixture's.
        FakeServiceTest::SetUp();
        // Each test starts with an empty store in memory, so nothing saved by one test reaches the
        // next.
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
        fake::installReviewRoutes(*service);
    }

    // The recorded POST requests in the order they came in. Loads are GET requests and do not
    // count, so a test can count decisions alone.
    QList<fake::Request> posts() const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests()) {
            if (r.method == "POST")
                out.append(r);
        }
        return out;
    }

    // Reads the status from the record store itself, not through the api under test. The id must
    // name a stored record, since the result of record() is dereferenced.
    QString statusOf(const char *id) const
    {
        return fake::ReviewStore::instance()
            .record(QString::fromLatin1(id))
            ->value(QStringLiteral("status"))
            .toString();
    }
};

} // namespace

TEST_F(ReviewApiTest, EachCallSendsItsBodyToItsPath)
{
    struct Case
    {
        const char *name;
        // A function rather than a ready task, so each call is made only when its row runs, after
        // the reset.
        std::function<QCoro::Task<ReviewCallResult>()> call;
        const char *path;
        const char *body; // nullptr: no body at all
    };
    const QString id = QStringLiteral("pa-demo-1");
    const QString post = QStringLiteral("pa-post-1");
    // Drafts and reasons are trimmed, and a blank reason is sent like none, as "{}". Posts go to
    // the "/broadcast" paths. approveRow picks the path from the action type and sends no body at
    // all, whereas approve() without a draft sends "{}". Slash and question mark are escaped:
    // "a/b?c" becomes a%2Fb%3Fc.
    const Case cases[] = {
        { "approve with the shown draft", [=] { return reviews().approve(id, QStringLiteral("  See you at 7!  ")); },
            "/pending-actions/pa-demo-1/approve", R"({"draftText":"See you at 7!"})" },
        { "approve a kind without a draft", [=] { return reviews().approve(id); }, "/pending-actions/pa-demo-1/approve",
            "{}" },
        { "decline with a reason", [=] { return reviews().reject(id, QStringLiteral(" not now ")); },
            "/pending-actions/pa-demo-1/reject", R"({"reason":"not now"})" },
        { "decline without one", [=] { return reviews().reject(id, QStringLiteral("   ")); },
            "/pending-actions/pa-demo-1/reject", "{}" },
        { "regenerate", [=] { return reviews().regenerateDraft(id, QStringLiteral("warmer")); },
            "/pending-actions/pa-demo-1/regenerate-draft", R"({"guidance":"warmer"})" },
        { "post now", [=] { return reviews().postNow(post); }, "/broadcast/pending-actions/pa-post-1/approve",
            nullptr },
        { "decline a post", [=] { return reviews().rejectPost(post); }, "/broadcast/pending-actions/pa-post-1/reject",
            "{}" },
        { "row approve of a post", [=] { return reviews().approveRow(post, QStringLiteral("BROADCAST_POST")); },
            "/broadcast/pending-actions/pa-post-1/approve", nullptr },
        { "row approve of a reply", [=] { return reviews().approveRow(id, QStringLiteral("DM_REPLY")); },
            "/pending-actions/pa-demo-1/approve", nullptr },
        { "an id with a slash stays one segment", [] { return reviews().approve(QStringLiteral("a/b?c")); },
            "/pending-actions/a%2Fb%3Fc/approve", "{}" },
    };
    for (const Case &c : cases) {
        // Several rows decide the same record, so it is put back to its first state before each
        // one.
        fake::ReviewStore::instance().reset();
        service->clearRequests();
        (void)testsupport::await(c.call());
        // The outcome of the call is dropped on purpose: this table is about the request alone.
        const QList<fake::Request> sent = posts();
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(sent[0].path, QString::fromLatin1(c.path)) << c.name;
        // Bodies are compared as parsed documents, so key order and spacing do not matter. A null
        // body in the table demands zero bytes, which is not the same as "{}".
        if (c.body)
            EXPECT_EQ(QJsonDocument::fromJson(sent[0].body), QJsonDocument::fromJson(c.body)) << c.name;
        else
            EXPECT_TRUE(sent[0].body.isEmpty()) << c.name << ": " << sent[0].body.constData();
    }
}

TEST_F(ReviewApiTest, UnusableIdsAndMissingHashesSendNothing)
{
    // "." and ".." are path segments with a meaning of their own: "/pending-actions/../approve"
    // would resolve to another address. They are refused like an empty id, and so are an empty
    // hash, an empty list of recipients and a bulk list with no usable id left.
    const std::function<QCoro::Task<ReviewCallResult>()> calls[] = {
        [] { return reviews().load(QString()); },
        [] { return reviews().approve(QStringLiteral("..")); },
        [] { return reviews().reject(QStringLiteral(".")); },
        // Approve-all only with the hash of the list the user saw.
        [] { return reviews().approveAll(QStringLiteral("pa-send-1"), QString()); },
        [] { return reviews().approveRecipients(QStringLiteral("pa-send-1"), {}); },
        [] {
            return reviews().bulkApprove({ QStringLiteral(".."), QString() });
        },
    };
    for (const auto &call : calls)
        EXPECT_EQ(testsupport::await(call()).outcome, Outcome::Refused);
    // Looks at requests of every method, since the refused load would have been a GET.
    EXPECT_TRUE(service->requests().isEmpty());
    EXPECT_EQ(statusOf("pa-send-1"), QStringLiteral("PENDING"));
}

TEST_F(ReviewApiTest, LoadReadsTheEnvelopeAndFailuresCarryTheServersSentence)
{
    // On success, data holds the record itself, already taken out of its envelope.
    const ReviewCallResult loaded = testsupport::await(reviews().load(QStringLiteral("pa-demo-1")));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.data.value(QStringLiteral("actionType")).toString(), QStringLiteral("DM_REPLY"));

    // A refusal by the service keeps its status code and its sentence, so a screen can show the
    // server's words.
    const ReviewCallResult missing = testsupport::await(reviews().load(QStringLiteral("nope")));
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.serverMessage, QStringLiteral("Not found"));

    // An envelope that is neither "success" nor success:true is a failure.
    service->route(fake::Host::Api, "GET", QStringLiteral("/broadcast/pending-actions/:id"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("ok") },
            { QStringLiteral("data"), QJsonObject { { QStringLiteral("id"), QStringLiteral("x") } } } });
    });
    EXPECT_EQ(testsupport::await(reviews().load(QStringLiteral("x"))).outcome, Outcome::Failed);
}

TEST_F(ReviewApiTest, StatusCodesReadAsTheirOutcomes)
{
    // 501: not ready to carry out; the record stays pending.
    fake::ReviewStore::instance().failNextApprove(501);
    EXPECT_EQ(testsupport::await(reviews().approve(QStringLiteral("pa-demo-1"))).outcome, Outcome::NotReady);
    EXPECT_EQ(statusOf("pa-demo-1"), QStringLiteral("PENDING"));

    ASSERT_TRUE(testsupport::await(reviews().approve(QStringLiteral("pa-demo-1"))).ok());
    // Deciding a record that is no longer pending is a conflict, not a success.
    EXPECT_EQ(testsupport::await(reviews().reject(QStringLiteral("pa-demo-1"))).outcome, Outcome::Conflict);
    // The refused decline must leave the earlier approval untouched.
    EXPECT_EQ(statusOf("pa-demo-1"), QStringLiteral("APPROVED"));

    // The same switch also works for posts. A 500 reads as Failed, unlike the 501 above, and
    // carries the server's sentence.
    fake::ReviewStore::instance().failNextApprove(500);
    const ReviewCallResult failed = testsupport::await(reviews().postNow(QStringLiteral("pa-post-1")));
    EXPECT_EQ(failed.outcome, Outcome::Failed);
    EXPECT_EQ(failed.serverMessage, QStringLiteral("Try again"));
}

TEST_F(ReviewApiTest, AnApproveWithNoAnswerIsUnknownAndSentOnce)
{
    // The connection drops after the request went out: the service may have
    // carried the approval out, so it is reported as unknown and not resent.
    fake::Fault drop;
    drop.dropConnection = true;
    // The fault has to outlast a single use: the approve with a draft and the row approve both go
    // to the first of the two paths.
    drop.times = -1;
    service->fault(fake::Host::Api, "POST", "/pending-actions/:id/approve", drop);
    service->fault(fake::Host::Api, "POST", "/broadcast/pending-actions/:id/approve", drop);
    const struct
    {
        const char *name;
        std::function<QCoro::Task<ReviewCallResult>()> approve;
    } approvals[] = {
        { "approve with a draft",
            [] { return reviews().approve(QStringLiteral("pa-demo-1"), QStringLiteral("See you")); } },
        { "post now, no body at all", [] { return reviews().postNow(QStringLiteral("pa-post-1")); } },
        { "row approve, no body at all",
            [] { return reviews().approveRow(QStringLiteral("pa-demo-1"), QStringLiteral("DM_REPLY")); } },
    };
    for (const auto &a : approvals) {
        // Qt repeats a request by itself on a kept-alive connection that
        // drops, so the approval follows a read on the same connection.
        ASSERT_TRUE(testsupport::await(reviews().load(QStringLiteral("pa-demo-1"))).ok()) << a.name;
        // Cleared after the load, so that only what the approval itself sends is counted.
        service->clearRequests();
        EXPECT_EQ(testsupport::await(a.approve()).outcome, Outcome::Unknown) << a.name;
        // Exactly one POST shows that neither the client nor Qt sent the approval a second time.
        EXPECT_EQ(posts().size(), 1) << a.name;
    }
}

TEST_F(ReviewApiTest, ApproveAllIsBoundToTheListThatWasReviewed)
{
    const QString id = QStringLiteral("pa-send-1");
    // The summary gives the hash that stands for the list as the user saw it; approveAll hands it
    // back.
    const ReviewCallResult summary = testsupport::await(reviews().recipientsSummary(id));
    ASSERT_TRUE(summary.ok());
    const QString hash = summary.data.value(QStringLiteral("recipientsHash")).toString();
    ASSERT_FALSE(hash.isEmpty());
    // The demo record starts with three recipients, so the r4 added below changes the list.
    EXPECT_EQ(summary.data.value(QStringLiteral("totalCount")).toInt(), 3);

    // Someone joins the list after the user looked: the old hash is refused.
    QJsonArray grown = fake::ReviewStore::instance()
                           .record(id)
                           ->value(QStringLiteral("payload"))
                           .toObject()
                           .value(QStringLiteral("recipients"))
                           .toArray();
    grown.append(QJsonObject {
        { QStringLiteral("id"), QStringLiteral("r4") }, { QStringLiteral("channel"), QStringLiteral("sms") } });
    fake::ReviewStore::instance().setRecipients(id, grown);
    EXPECT_EQ(testsupport::await(reviews().approveAll(id, hash)).outcome, Outcome::Conflict);
    // The refusal covers the whole send: the record stays pending, not approved for the three
    // recipients who were seen.
    EXPECT_EQ(statusOf("pa-send-1"), QStringLiteral("PENDING"));

    // A new summary gives the hash of the grown list, and with it the same call goes through.
    const ReviewCallResult again = testsupport::await(reviews().recipientsSummary(id));
    EXPECT_TRUE(
        testsupport::await(reviews().approveAll(id, again.data.value(QStringLiteral("recipientsHash")).toString()))
            .ok());
}

TEST_F(ReviewApiTest, BulkSendsEachUsableIdOnceAndReportsWhatWasSkipped)
{
    // One record is approved beforehand, so the bulk call meets one that is still pending and one
    // already decided.
    ASSERT_TRUE(testsupport::await(reviews().approve(QStringLiteral("pa-post-1"))).ok());
    // Removes the approval just sent, which would otherwise be counted among the bulk call's
    // requests.
    service->clearRequests();
    const ReviewCallResult result = testsupport::await(reviews().bulkApprove({ QStringLiteral("pa-demo-1"),
        QStringLiteral("pa-demo-1"), QStringLiteral(".."), QStringLiteral("pa-post-1") }));
    // The call as a whole succeeds although one record is skipped, so a caller must read both
    // lists to learn what happened to each id.
    ASSERT_TRUE(result.ok());
    const QList<fake::Request> sent = posts();
    ASSERT_EQ(sent.size(), 1);
    // Four ids go in and two go out: the repeated pa-demo-1 and the unusable ".." are dropped
    // before sending, and the order is kept.
    EXPECT_EQ(QJsonDocument::fromJson(sent[0].body).object().value(QStringLiteral("pendingActionIds")).toArray(),
        (QJsonArray { QStringLiteral("pa-demo-1"), QStringLiteral("pa-post-1") }));
    EXPECT_EQ(
        result.data.value(QStringLiteral("approvedActionIds")).toArray(), QJsonArray { QStringLiteral("pa-demo-1") });
    // Only ids that were sent are listed as skipped: pa-post-1 because it was already approved,
    // while ".." does not appear.
    EXPECT_EQ(
        result.data.value(QStringLiteral("skippedActionIds")).toArray(), QJsonArray { QStringLiteral("pa-post-1") });
}
