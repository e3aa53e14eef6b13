#include "cards_fixture.h"
#include "installed_artifact_panel.h"
#include "recording_ui_seams.h"
#include "services/http/dio_client.h"
#include "theme/ui/button.h"
#include "widgets/chat/cards/broadcast_batch_approval_card.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/message_row_state_store.h"

#include <QJsonArray>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Without a preview the key is left out altogether, not set to null. No channel summary is written
// either, so a test that wants one adds it.
QJsonObject batch(qint64 total, qint64 flagged, bool preview)
{
    QJsonObject json { { "sagaId", "s-9" }, { "title", "Spring launch" }, { "totalPosts", total },
        { "reviewState", "AWAITING_REVIEW" }, { "flaggedCount", flagged } };
    if (preview) {
        json.insert("singleItemPreview",
            QJsonObject { { "platform", "twitter" }, { "text", "We are live" }, { "targetLabel", "@followers" },
                { "media",
                    QJsonArray { QJsonObject { { "type", "video" }, { "thumbnailUrl", "javascript:alert(1)" } } } } });
    }
    return json;
}

// Message id and interrupt id differ, m-7 and i-7, so a test can tell which of them the card used.
// Passing nullopt makes a message without an interrupt id.
Message messageWith(const QJsonValue &payload, std::optional<QString> interruptId = QStringLiteral("i-7"))
{
    Message m;
    m.id = QStringLiteral("m-7");
    m.conversationId = QStringLiteral("c-1");
    m.messageType = QStringLiteral("interrupt");
    m.interruptId = interruptId;
    QJsonObject metadata { { "type", "interrupt" }, { "payloadKind", "broadcast-batch-approval-v1" } };
    // An undefined value leaves the key out, which gives a message with no payload at all.
    if (!payload.isUndefined())
        metadata.insert("payload", payload);
    m.metadata = metadata;
    return m;
}

// findChild returns null when the name or the type doesn't match, so using the result directly
// requires that the widget is there.
template<typename T> T *named(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

TEST(BroadcastCardWords, SummaryLines)
{
    struct Case
    {
        const char *name;
        QJsonArray channels;
        qint64 total;
        qint64 flagged;
        const char *expected;
    };
    // With channels the line is built from them: 12 twitter posts and 1 email give "12 posts · 1
    // message", and the total of 13 isn't shown. Without channels the total counts plain items,
    // and flagged ones add the ending. In the last row "VOICE" is known in capitals, while the
    // unknown platform is counted as an item although its mode is "post".
    const Case cases[] = {
        { "channels in payload order",
            { QJsonObject { { "platform", "twitter" }, { "count", 12 }, { "mode", "post" } },
                QJsonObject { { "platform", "email" }, { "count", 1 }, { "mode", "send" } } },
            13, 0, "12 posts · 1 message" },
        { "no channels, several", {}, 3, 0, "3 items" },
        { "no channels, one", {}, 1, 0, "1 item" },
        { "flagged", {}, 3, 2, "3 items — 2 need a fix" },
        { "voice and unknown",
            { QJsonObject { { "platform", "VOICE" }, { "count", 2 }, { "mode", "call" } },
                QJsonObject { { "platform", "mastodon" }, { "count", 1 }, { "mode", "post" } } },
            3, 0, "2 calls · 1 item" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject json = batch(c.total, c.flagged, false);
        json.insert("channelSummary", c.channels);
        const auto payload = broadcast_card::parsePayload(json);
        ASSERT_TRUE(payload);
        EXPECT_EQ(broadcast_card::summaryLine(*payload), QString::fromUtf8(c.expected));
    }
}

TEST(BroadcastCardWords, PlatformLabelsAndStateChips)
{
    // An unknown platform gets its own name with a capital, an empty one gets general words, and
    // known names are found whatever their case, as "X" shows.
    EXPECT_EQ(broadcast_card::platformLabel("mastodon"), "Mastodon");
    EXPECT_EQ(broadcast_card::platformLabel(""), "This channel");
    EXPECT_EQ(broadcast_card::platformLabel("X"), "X (Twitter)");
    EXPECT_EQ(broadcast_card::platformLabel("whatsapp"), "WhatsApp");
    EXPECT_EQ(broadcast_card::stateChip("PARTIALLY_RELEASED").label, "Partly sent");
    EXPECT_EQ(broadcast_card::stateChip("COMPLETED").tone, ElegantTone::Success);
    // The state word is matched exactly.
    EXPECT_EQ(broadcast_card::stateChip("completed").label, "Needs a look");
    // The count decides between singular and plural, so 1 is worth its own check.
    EXPECT_EQ(broadcast_card::reviewButtonLabel(1), QString::fromUtf8("Review 1 item →"));
    EXPECT_EQ(broadcast_card::reviewButtonLabel(4), QString::fromUtf8("Review 4 items →"));
}

// Which campaigns the frame may send or hold straight from the card.
TEST(BroadcastCardWords, SingleSendNeedsOneCleanPostWithAPreview)
{
    struct Case
    {
        const char *name;
        QJsonValue payload;
        bool single;
    };
    // The second to fourth rows each change one thing in the passing first row: the flag, the
    // number of posts, the preview. A list holding one campaign counts as that campaign. The last
    // two rows don't parse, so there is nothing to send.
    const Case cases[] = {
        { "one clean post", batch(1, 0, true), true },
        { "one flagged post", batch(1, 1, true), false },
        { "three posts", batch(3, 0, true), false },
        { "one post, no preview", batch(1, 0, false), false },
        { "a one-element list", QJsonArray { batch(1, 0, true) }, true },
        { "a list of text", QJsonArray { "x" }, false },
        { "totalPosts as text",
            QJsonObject {
                { "sagaId", "s" }, { "title", "t" }, { "totalPosts", "1" }, { "reviewState", "AWAITING_REVIEW" } },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(broadcast_card::isSingleSend(broadcast_card::parsePayload(c.payload)), c.single);
    }
}

TEST(BroadcastCardBody, ShowsThePreviewOrTheReviewButtonAndOpensTheReview)
{
    InstalledArtifactPanel panel;
    // Joins conversation, interrupt, saga and title into one string, so a single comparison checks
    // all four. It is empty when nothing or another kind of document is open, and "-" stands for a
    // missing conversation.
    const auto review = [&panel] {
        const std::optional<OpenArtifact> &open = panel.openDocument();
        if (!open || open->kind != OpenArtifact::Kind::SagaReview)
            return QString();
        return QStringList { open->openedFromConversationId.value_or("-"), open->interruptMessageId, open->sagaId,
            open->title }
            .join('|');
    };
    {
        // The body has no parent here, so the test owns it and deletes it at the end of the block.
        std::unique_ptr<QWidget> body(broadcast_card::renderBody(messageWith(batch(1, 0, true))));
        ASSERT_TRUE(named<QWidget>(body.get(), "broadcastPreview"));
        EXPECT_FALSE(named<QWidget>(body.get(), "broadcastReview"));
        EXPECT_EQ(named<CardLabel>(body.get(), "broadcastChannel")->fullText(), "X (Twitter) · To @followers");
        // The preview names a platform, but the payload has no channel summary, so the line falls
        // back to counting items.
        EXPECT_EQ(named<CardLabel>(body.get(), "broadcastSummary")->fullText(), "1 item");
        // The body is never shown on screen, so the button is pressed from code and not by a mouse
        // click.
        named<TextActionButton>(body.get(), "broadcastReviewEdit")->press();
        EXPECT_EQ(review(), "c-1|i-7|s-9|Spring launch");
    }
    {
        std::unique_ptr<QWidget> body(broadcast_card::renderBody(messageWith(batch(1, 0, false), std::nullopt)));
        auto *button = named<PrimaryButton>(body.get(), "broadcastReview");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QString::fromUtf8("Review 1 item →"));
        // The panel still holds the review opened above. The id alone, m-7 in place of i-7, shows
        // that this press opened it anew.
        button->press();
    }
    // The message id stands in for a missing interrupt id.
    EXPECT_EQ(review(), "c-1|m-7|s-9|Spring launch");
    EXPECT_TRUE(panel.isShown());
}

// A wrong-typed key throws inside the record; the card shows its sentence.
TEST(BroadcastCardBody, UnreadablePayloadsShowTheSentence)
{
    // In order: no payload, plain text, an empty list, a total given as text, and a saga id given
    // as a number. The last two have all four keys, so it is the type that fails and not a missing
    // key.
    const QJsonValue payloads[] = { QJsonValue(QJsonValue::Undefined), QJsonValue("text"), QJsonArray {},
        QJsonObject { { "sagaId", "s" }, { "title", "t" }, { "totalPosts", "3" }, { "reviewState", "x" } },
        QJsonObject { { "sagaId", 5 }, { "title", "t" }, { "totalPosts", 3 }, { "reviewState", "x" } } };
    for (const QJsonValue &payload : payloads) {
        std::unique_ptr<QWidget> body(broadcast_card::renderBody(messageWith(payload)));
        // The root itself must be the label: an unreadable payload gives the sentence alone, with
        // no card around it.
        auto *label = qobject_cast<CardLabel *>(body.get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->fullText(), QString::fromUtf8(broadcast_card::kUnreadableSentence));
    }
}

// Send and Hold as the service receives them, and the card's resolved state.
TEST_F(CardsTest, BroadcastSendAndHoldGoOutWithTheSagaId)
{
    struct Case
    {
        const char *name;
        QJsonValue payload;
        bool approve;
        const char *event;
        const char *resolution;
    };
    // The proposal id is the message's interrupt id, and the scope goes out with a release but not
    // with a cancel. A campaign inside a one-element list still yields s-9, and a missing saga id
    // is sent as an empty string, not left out.
    const Case cases[] = {
        { "send", batch(1, 0, true), true,
            R"({"kind":"release-broadcast-v1","proposalId":"i-7","sagaId":"s-9","scope":"remainder"})", "approved" },
        { "hold", QJsonArray { batch(1, 0, true) }, false,
            R"({"kind":"cancel-broadcast-v1","proposalId":"i-7","sagaId":"s-9"})", "rejected" },
        // The saga id is read on its own, so an answer still names it.
        { "hold unreadable", QJsonObject { { "sagaId", "s-2" }, { "totalPosts", "x" } }, false,
            R"({"kind":"cancel-broadcast-v1","proposalId":"i-7","sagaId":"s-2"})", "rejected" },
        { "send without saga", QJsonObject { { "title", "t" } }, true,
            R"({"kind":"release-broadcast-v1","proposalId":"i-7","sagaId":"","scope":"remainder"})", "approved" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row uses the same ids, so it starts with a new chat service, where m-7 is pending
        // again.
        chat = std::make_unique<ChatService>(DioClient::instance());
        openConversation(
            QJsonArray { interruptJson("m-7", QStringLiteral("i-7"), "broadcast-batch-approval-v1", c.payload) });
        // Set up before the answer is sent, since sending it starts a turn that needs a reply to
        // finish.
        serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
        // The service lives through the whole loop. Without this the second row would also find
        // the first row's request and count two.
        service->clearRequests();
        const Message message = held("m-7");
        const auto event
            = c.approve ? broadcast_card::composeConfirmEvent(message) : broadcast_card::composeCancelEvent(message);
        EXPECT_TRUE(testsupport::await(chat->sendInterruptResponse(
            "i-7", c.approve ? QStringLiteral("APPROVE") : QStringLiteral("REJECT"), event)));
        // The turn may still be streaming when the send returns, so the message's new state is
        // checked once the chat is idle.
        ASSERT_TRUE(waitIdle());
        const QList<fake::Request> requests = service->requests(fake::Host::Ai, "/conversation/respond");
        ASSERT_EQ(requests.size(), 1);
        // Key order is part of the contract: the event's text as written.
        EXPECT_TRUE(requests.first().body.contains(c.event)) << requests.first().body.toStdString();
        EXPECT_FALSE(held("m-7").isPendingInterrupt());
        EXPECT_EQ(held("m-7").metadata.value_or(QJsonObject())["interruptStatus"].toString(), "RESOLVED");
    }
}

// The registered kind inside the card frame: one clean post is sent from the
// card (once, however often it is clicked); a larger campaign shows only
// its body.
TEST_F(CardsTest, BroadcastKindInTheFrameSendsOnce)
{
    // Fills the shared registry first, because the frames below are told the kind and are given
    // nothing to draw it with.
    registerDefaultPayloadKinds();
    ASSERT_TRUE(PayloadKindRegistry::instance().lookup(ChatPayloadKind::broadcastBatchApprovalV1));
    openConversation(
        QJsonArray { interruptJson("m-7", QStringLiteral("i-7"), "broadcast-batch-approval-v1", batch(1, 0, true)),
            interruptJson("m-8", QStringLiteral("i-8"), "broadcast-batch-approval-v1", batch(3, 0, false)) });
    fake::Response slow = fake::Response::sse({ { "data: [DONE]\n" } });
    // Holds the reply back for 50 ms, so the first answer is still under way when the second one
    // is tried.
    slow.delayMs = 50;
    serveTurn(slow);
    // Each card gets a state of its own, so an answer in progress on one doesn't block the other.
    auto state = std::make_shared<HitlCardState>();
    HITLInterruptCard single(held("m-7"), ChatPayloadKind::broadcastBatchApprovalV1, chat.get(), nullptr, state);
    HITLInterruptCard many(
        held("m-8"), ChatPayloadKind::broadcastBatchApprovalV1, chat.get(), nullptr, std::make_shared<HitlCardState>());
    EXPECT_TRUE(named<QWidget>(&single, "broadcastPreview"));
    // Neither card is shown, so isVisible() would be false for both. isVisibleTo() asks whether
    // the button would appear if its card were shown, which tells the two apart.
    EXPECT_FALSE(named<QWidget>(&many, "hitlApprove")->isVisibleTo(&many));
    EXPECT_TRUE(named<QWidget>(&single, "hitlApprove")->isVisibleTo(&single));
    EXPECT_TRUE(named<QWidget>(&many, "broadcastReview"));

    // The first approval starts running at the call and is kept without being awaited. The second
    // call then meets it in progress and must return false, and only afterwards is the first one
    // finished.
    auto first = single.handleApprove();
    EXPECT_FALSE(testsupport::await(single.handleApprove()));
    EXPECT_TRUE(testsupport::await(std::move(first)));
    ASSERT_TRUE(waitIdle());
    const QList<fake::Request> requests = service->requests(fake::Host::Ai, "/conversation/respond");
    // Two approvals, one request: a repeated click must not send the campaign twice.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().body.contains(
        R"({"kind":"release-broadcast-v1","proposalId":"i-7","sagaId":"s-9","scope":"remainder"})"));
    EXPECT_EQ(held("m-7").metadata.value_or(QJsonObject())["resolution"].toString(), "approved");
}
