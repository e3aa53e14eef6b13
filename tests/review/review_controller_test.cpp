// The review flows over loopback: what an approve, a decline and a rewrite
// put on the wire, and what the user is told for each outcome.
#include "message_capture.h"
#include "review_fixture.h"
#include "services/pending_actions/pending_review_controller.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

// Runs the review controller without a page against the loopback service. Tests load a record,
// edit its draft or change the composer mode, and then approve, decline or rewrite. They check the
// requests sent, the notices shown and the state the controller is left in. The record store is
// one shared instance that decisions change, so tests that loop over decisions reset it before
// loading and clear the lists they count in. The choice of layout and the composer's texts are
// tested as plain functions.
class ReviewControllerTest : public ReviewTest
{
protected:
    // The GET of this load stays in the request list, so a test that counts GETs must clear the
    // list after calling this. If the record is missing the test is marked as failed, but the
    // controller is still returned.
    std::unique_ptr<PendingReviewController> loaded(const char *id)
    {
        auto review = std::make_unique<PendingReviewController>(DioClient::instance(), QString::fromLatin1(id));
        await(review->load());
        EXPECT_TRUE(review->hasRecord()) << id;
        return review;
    }
};

} // namespace

TEST(PendingReviewLayout, RecipientsWinThenTheKindPicksTheLayout)
{
    // Builds just the fields that the choice of layout is tested on. An undefined type leaves the
    // key out altogether, which is not the same as storing a null.
    const auto record = [](const QJsonValue &type, const QJsonArray &recipients = {}) {
        QJsonObject r { { QStringLiteral("payload"), QJsonObject { { QStringLiteral("recipients"), recipients } } } };
        if (!type.isUndefined())
            r.insert(QStringLiteral("actionType"), type);
        return r;
    };
    const QJsonArray one { QJsonObject { { QStringLiteral("id"), QStringLiteral("r1") } } };
    // Recipients count only when they are objects: DM_REPLY with one { id } entry gets the
    // Recipients layout, but with the bare string "r1" it stays a DM reply. The kind is matched in
    // either letter case, as "dm_reply" shows, and an unknown or absent kind falls back to Post.
    const struct
    {
        QJsonObject record;
        PendingReviewLayout layout;
    } cases[] = {
        { record(QStringLiteral("DM_REPLY"), one), PendingReviewLayout::Recipients },
        { record(QStringLiteral("DM_REPLY"), QJsonArray { QStringLiteral("r1") }), PendingReviewLayout::DmReply },
        { record(QStringLiteral("dm_reply")), PendingReviewLayout::DmReply },
        { record(QStringLiteral("GENERIC")), PendingReviewLayout::Generic },
        { record(QStringLiteral("CALENDAR_PROPOSE_NEW_TIME")), PendingReviewLayout::CalendarInvitation },
        { record(QStringLiteral("CALENDAR_DELETE")), PendingReviewLayout::CalendarEventChange },
        { record(QStringLiteral("BUDGET_SHIFT")), PendingReviewLayout::BudgetShift },
        { record(QStringLiteral("SOMETHING_NEW")), PendingReviewLayout::Post },
        { record(QJsonValue::Undefined), PendingReviewLayout::Post },
    };
    for (const auto &c : cases)
        EXPECT_EQ(pendingReviewLayoutFor(c.record), c.layout) << QJsonDocument(c.record).toJson().constData();
}

TEST_F(ReviewControllerTest, ApproveSendsOnlyWhatWasSeen)
{
    struct Case
    {
        const char *name;
        const char *id;
        // May be empty, which means the draft is approved as loaded. It is tested before use,
        // because calling an empty std::function throws.
        std::function<void(PendingReviewController &)> edit;
        std::optional<QJsonObject> body; // none: nothing may be sent
    };
    // An empty object and no body are different results. {} means the approve goes out without
    // text, as for the generic action and the review reply. No body means that a reply which needs
    // text has none, so the approve is held back.
    const Case cases[] = {
        { "the loaded draft", "pa-demo-1", {},
            QJsonObject {
                { QStringLiteral("draftText"), QStringLiteral("Yes! I've held a table for four at 7pm.") } } },
        { "the edited draft, trimmed", "pa-demo-1",
            [](PendingReviewController &r) { r.setDraftText(QStringLiteral("  See you at 7!  ")); },
            QJsonObject { { QStringLiteral("draftText"), QStringLiteral("See you at 7!") } } },
        { "a draft the user emptied", "pa-demo-1",
            [](PendingReviewController &r) { r.setDraftText(QStringLiteral("   ")); }, std::nullopt },
        { "a reply the service never drafted", "pa-dm-blank-1", {}, std::nullopt },
        { "the draft a template send carries", "pa-dm-template-1", {},
            QJsonObject { { QStringLiteral("draftText"), QStringLiteral("Your order is ready for pickup.") } } },
        { "a comment reply without a draft", "pa-comment-blank-1", {}, std::nullopt },
        { "a comment reply", "pa-comment-1", {},
            QJsonObject {
                { QStringLiteral("draftText"), QStringLiteral("We do! Send us a message with your date.") } } },
        { "a kind without a draft", "pa-generic-1", {}, QJsonObject {} },
        { "a review reply, answered as the service drafted it", "pa-review-1", {}, QJsonObject {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An approve changes the stored status, and several cases use pa-demo-1. Without the
        // reset, the later ones would load a record that is already decided. It has to come before
        // loaded(), which reads from that store.
        fake::ReviewStore::instance().reset();
        service->clearRequests();
        notices.toasts.clear();
        auto review = loaded(c.id);
        if (c.edit)
            c.edit(*review);
        await(review->approve());
        const QList<fake::Request> approves = requests("POST", QStringLiteral("/approve"));
        // Holding back must leave the record undecided, so its status is read from the service's
        // side and not from the controller.
        if (!c.body) {
            EXPECT_TRUE(approves.isEmpty());
            EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("Nothing to send yet") });
            EXPECT_EQ(statusOf(QString::fromLatin1(c.id)), QStringLiteral("PENDING"));
            continue;
        }
        ASSERT_EQ(approves.size(), 1);
        EXPECT_EQ(bodyOf(approves.first()), *c.body);
        // The whole list is compared, so a second notice beside the expected one would fail the
        // test too.
        EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("Approved") });
        // The reload shows the decided record: nothing is left to approve.
        EXPECT_TRUE(review->processed());
        EXPECT_FALSE(review->composerEligible());
    }
}

TEST_F(ReviewControllerTest, ApproveFailuresAreWordedByThePage)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QStringList titles;
        // When this is left unset, the wording of the notice is not checked, only its title.
        std::optional<QString> message;
        // The number of GETs expected after the approve; the first load is not counted.
        int reloads;
        // The reply as it came, not the page's reading of it.
        QString debugLine = {};
    };
    const Case cases[] = {
        { "not ready yet", [] { fake::ReviewStore::instance().failNextApprove(501); },
            { QStringLiteral("Not ready to send yet") },
            QStringLiteral("We are still wiring this up. Your draft is saved."), 0,
            QStringLiteral("pending-action approve 501: {\"message\":\"Not supported yet\"}") },
        { "already decided elsewhere",
            [] {
                // Decides the record behind the controller's back. The controller still holds the
                // pending copy it loaded, so the approve does go out and the refusal comes from
                // the service.
                QJsonObject r = *fake::ReviewStore::instance().record(QStringLiteral("pa-generic-1"));
                r.insert(QStringLiteral("status"), QStringLiteral("APPROVED"));
                fake::ReviewStore::instance().put(r);
            },
            { QStringLiteral("Couldn't approve this") }, std::nullopt, 0 },
        { "a server error", [] { fake::ReviewStore::instance().failNextApprove(500); },
            { QStringLiteral("Couldn't approve this") }, QStringLiteral("Try again"), 0 },
        { "no answer",
            [this] {
                // With the connection cut, the controller can't know whether the approve took
                // effect. That is why this row expects a reload and a notice about where the
                // approval stands, while the rows with a clear refusal expect neither.
                fake::Fault drop;
                drop.dropConnection = true;
                drop.times = -1;
                service->fault(fake::Host::Api, "POST", "/pending-actions/:id/approve", drop);
            },
            { QStringLiteral("We couldn't confirm the approval") },
            QStringLiteral("Here is where this approval stands now."), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake::ReviewStore::instance().reset();
        auto review = loaded("pa-generic-1");
        // Comes after the load, so the controller starts from a good pending record and only the
        // approve meets the trouble.
        c.arrange();
        // Removes the GET made by loaded(), so that the count below holds reloads alone.
        service->clearRequests();
        notices.toasts.clear();
        const testsupport::MessageCapture log;
        await(review->approve());
        if (!c.debugLine.isEmpty())
            EXPECT_TRUE(log.contains(c.debugLine)) << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(notices.titles(), c.titles);
        if (c.message)
            EXPECT_EQ(notices.toasts.first().message, c.message);
        EXPECT_EQ(requests("POST", QStringLiteral("/approve")).size(), 1) << "an approve is never sent twice";
        EXPECT_EQ(requests("GET").size(), c.reloads);
        // The busy state must end after a failure as well, or the user could not try again.
        EXPECT_FALSE(review->busy());
    }
}

TEST_F(ReviewControllerTest, DeclineSendsTheTrimmedReasonOrNothing)
{
    // A reason is sent without its outer spaces, and one made only of spaces leaves the key out
    // instead of sending an empty string.
    const std::pair<QString, QJsonObject> cases[] = {
        { QStringLiteral("  not now "), QJsonObject { { QStringLiteral("reason"), QStringLiteral("not now") } } },
        { QStringLiteral("   "), QJsonObject {} },
    };
    for (const auto &[reason, body] : cases) {
        fake::ReviewStore::instance().reset();
        service->clearRequests();
        auto review = loaded("pa-demo-1");
        await(review->reject(reason));
        const QList<fake::Request> rejects = requests("POST", QStringLiteral("/reject"));
        ASSERT_EQ(rejects.size(), 1);
        EXPECT_EQ(bodyOf(rejects.first()), body);
        // Read from the controller's own record, so the decline must have updated it by the time
        // reject() is done.
        EXPECT_EQ(review->record().value(QStringLiteral("status")).toString(), QStringLiteral("REJECTED"));
    }
}

TEST_F(ReviewControllerTest, ComposerModesOnlyChangeTheDraft)
{
    auto review = loaded("pa-demo-1");
    // Gives the draft words of its own first, so the next step shows that sent text replaces an
    // edit and is not added to it.
    review->setDraftText(QStringLiteral("My own words"));

    // You: the trimmed text replaces the draft, nothing goes out.
    review->setMode(ComposerMode::You);
    service->clearRequests();
    // Nothing is awaited here: in this mode the draft and the notice are already changed when
    // send() returns.
    review->send(QStringLiteral("  Table for four is booked.  "));
    EXPECT_EQ(review->draftText(), QStringLiteral("Table for four is booked."));
    EXPECT_TRUE(requests("POST").isEmpty());
    EXPECT_EQ(notices.titles().last(), QStringLiteral("Draft updated. Tap Approve to send it."));

    // You + AI: the text is the guidance of a rewrite, which replaces edits.
    review->setMode(ComposerMode::YouPlusAiRefine);
    review->send(QStringLiteral(" warmer "));
    // send() gives nothing to await, so both conditions are needed. The flag alone could still be
    // false before the rewrite has begun, and the request alone could be there before its answer
    // has been handled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !review->regenerating() && !requests("POST").isEmpty(); }));
    EXPECT_EQ(
        bodyOf(requests("POST").first()), QJsonObject({ { QStringLiteral("guidance"), QStringLiteral("warmer") } }));
    EXPECT_EQ(review->draftText(), QStringLiteral("Rewritten as asked (warmer)."));

    // AI: entering it rewrites once, staying in it does nothing more.
    service->clearRequests();
    review->setMode(ComposerMode::AiRegen);
    review->setMode(ComposerMode::AiRegen);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !review->regenerating(); }));
    EXPECT_EQ(requests("POST", QStringLiteral("/regenerate-draft")).size(), 1);
    // A rewrite started by the mode itself has no guidance, so its body is empty, unlike the one
    // sent with "warmer" above.
    EXPECT_EQ(bodyOf(requests("POST").first()), QJsonObject {});
    EXPECT_EQ(review->draftText(), QStringLiteral("Here is a fresh take on the reply."));

    // A reload that brings the same draft back keeps the user's edits.
    review->setDraftText(QStringLiteral("Edited after the rewrite"));
    // The service still has the rewritten text as its draft. The controller compares against that
    // and not against the edit, so it finds nothing new to take over.
    await(review->load());
    EXPECT_EQ(review->draftText(), QStringLiteral("Edited after the rewrite"));
}

TEST_F(ReviewControllerTest, ARewriteInFlightNeverChangesWhatIsDecided)
{
    fake::Fault slow;
    // Leaves 300 ms in which the approve and the decline below can run while the rewrite is still
    // waiting for its answer.
    slow.delayMs = 300;
    service->fault(fake::Host::Api, "POST", "/pending-actions/:id/regenerate-draft", slow);
    auto review = loaded("pa-demo-1");

    bool rewriteDone = false;
    // Started without waiting for it, since await() would run the rewrite to its end and leave
    // nothing in flight. The callback reports when it is really over.
    detachTask(
        review->regenerate(QStringLiteral("shorter")), review.get(), "rewrite", [&rewriteDone] { rewriteDone = true; });
    ASSERT_TRUE(review->regenerating());
    EXPECT_FALSE(review->canApprove());
    // Called although canApprove() is false, to show that approve() makes the check itself and
    // doesn't depend on a disabled button.
    await(review->approve());
    EXPECT_TRUE(requests("POST", QStringLiteral("/approve")).isEmpty()) << "no approve while the draft is rewritten";

    // A decline while the rewrite runs: its late reply (which still says
    // PENDING) must not bring the declined record back to life.
    await(review->reject(QString()));
    const QJsonObject afterDecline = review->record();
    EXPECT_EQ(afterDecline.value(QStringLiteral("status")).toString(), QStringLiteral("REJECTED"));
    // Waits for the rewrite itself and not for the regenerating flag, which the decline may
    // already have lowered. Only after this has the late reply been dealt with, so the checks
    // below would prove nothing earlier.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rewriteDone; }));
    // The whole record is compared, so a late draft slipped into it would be caught as well as a
    // changed status.
    EXPECT_EQ(review->record(), afterDecline);
    EXPECT_TRUE(review->processed());
    EXPECT_FALSE(notices.titles().contains(QStringLiteral("Draft updated")));
    EXPECT_FALSE(review->regenerating());
}

TEST_F(ReviewControllerTest, ComposerEligibility)
{
    // A pending record is not enough: there must also be a draft that the user is allowed to edit.
    // The three false rows each fail that for a different reason.
    const struct
    {
        const char *id;
        bool eligible;
    } cases[] = {
        { "pa-demo-1", true }, // a pending DM reply
        { "pa-dm-template-1", false }, // WhatsApp outside the reply window: a template only
        { "pa-generic-1", false }, // no draft to edit
        { "pa-comment-1", true }, { "pa-review-1", false }, // its answer is shown, not edited
    };
    for (const auto &c : cases) {
        auto review = loaded(c.id);
        EXPECT_EQ(review->composerEligible(), c.eligible) << c.id;
    }
    // The same record with its status in small letters must stay eligible, so the status is
    // matched without regard to case. The altered copy is put back before loaded() fetches it.
    QJsonObject lower = *fake::ReviewStore::instance().record(QStringLiteral("pa-demo-1"));
    lower.insert(QStringLiteral("status"), QStringLiteral("pending"));
    fake::ReviewStore::instance().put(lower);
    EXPECT_TRUE(loaded("pa-demo-1")->composerEligible());
}

TEST(DraftComposerTexts, EachModeSaysWhatItWillDo)
{
    const QString a = QStringLiteral("Nova");
    // The arguments after the status are the assistant, the recipient and the channel. The refine
    // disclaimer names the first two.
    EXPECT_EQ(draftComposerTexts(ComposerMode::YouPlusAiRefine, DraftAiStatus::Idle, a, QStringLiteral("Mira"),
                  QStringLiteral("WhatsApp"))
                  .disclaimer,
        QStringLiteral("Nova will rewrite the draft to Mira using your guidance. You'll see the new version above for "
                       "approval."));
    // While a draft is being written, the status row brings all three names together.
    EXPECT_EQ(draftComposerTexts(
                  ComposerMode::AiRegen, DraftAiStatus::Drafting, a, QStringLiteral("Mira"), QStringLiteral("WhatsApp"))
                  .statusRow,
        QStringLiteral("Nova is drafting… Mira · WhatsApp"));
    // This mode rewrites without guidance, so the input has no hint, and the empty recipient and
    // channel are accepted.
    EXPECT_TRUE(draftComposerTexts(ComposerMode::AiRegen, DraftAiStatus::Idle, a, {}, {}).hint.isEmpty());
}
