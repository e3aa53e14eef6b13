// The proposal kinds inside the interrupt frame: the body is made once per
// interrupt and lent to every frame drawn for it, so edits survive a frame
// that scrolled away, engine notices and a failed approve; the card's own
// connect and the frame's "Connect now" run one connection.
#include "chat_ui/chat_ui_fixture.h"
#include "proposals/test_gate.h"
#include "theme/ui/button.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"
#include "widgets/proposals/connection_prerequisite_card.h"
#include "widgets/proposals/goal_proposal_card.h"
#include "widgets/proposals/goal_proposal_stack.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QTimer>

namespace {

class ProposalKindsInFrameTest : public ChatUiTest
{
protected:
    void SetUp() override
    {
        ChatUiTest::SetUp();
        PayloadKindRegistry::instance().resetForTesting();
        registerDefaultPayloadKinds();
    }
    void TearDown() override
    {
        HITLInterruptCard::setConnectorForTesting({});
        PayloadKindRegistry::instance().resetForTesting();
        ChatUiTest::TearDown();
    }

    static QJsonObject goalPayload()
    {
        return QJsonObject { { "spec",
            QJsonObject { { "name", "Eggs" }, { "anchorSubjectId", "s-1" }, { "targetValue", 168 } } } };
    }

    std::unique_ptr<HITLInterruptCard> frame(const QString &kind, const std::shared_ptr<HitlCardState> &state)
    {
        return std::make_unique<HITLInterruptCard>(
            messageWithId("m1"), chatPayloadKindFromWire(std::optional<QString>(kind)).value(), chat.get(), state);
    }
};

QCoro::Task<InPlaceConnectResult> gatedConnect(TestGate *gate)
{
    const int result = co_await waitForGate(gate);
    co_return static_cast<InPlaceConnectResult>(result);
}

} // namespace

TEST_F(ProposalKindsInFrameTest, EditsSurviveARedrawnFrameNoticesAndAFailedApprove)
{
    openConversation(QJsonArray { pendingInterrupt("m1", "i-1", "goal-proposal-v1", goalPayload()) });
    auto state = std::make_shared<HitlCardState>();
    auto first = frame("goal-proposal-v1", state);
    GoalProposalCard *card = first->findChild<GoalProposalStack *>()->cards().first();
    card->setEditing(true);
    card->nameField()->setText("More eggs");
    first.reset(); // scrolled out of view
    for (int i = 0; i < 10; ++i)
        emit chat->changed();
    auto second = frame("goal-proposal-v1", state);
    ASSERT_EQ(second->findChild<GoalProposalStack *>()->cards().first(), card);
    EXPECT_EQ(card->nameField()->text(), "More eggs");

    serveTurn(fake::Response::text("no", 500));
    EXPECT_FALSE(testsupport::await(second->handleApprove()));
    EXPECT_EQ(card->nameField()->text(), "More eggs");
    serveResumeTurn();
    EXPECT_TRUE(testsupport::await(second->handleApprove()));
    const QList<QJsonObject> bodies = respondBodies();
    ASSERT_EQ(bodies.size(), 2);
    for (const QJsonObject &body : bodies)
        EXPECT_EQ(
            body["resumeEvent"].toObject()["editedPayload"].toArray()[0].toObject()["name"].toString(), "More eggs");
}

TEST_F(ProposalKindsInFrameTest, UnreadablePayloadsSendNothing)
{
    openConversation(QJsonArray { pendingInterrupt("m1", "i-1", "goal-proposal-v1", QJsonValue("junk")) });
    auto framed = frame("goal-proposal-v1", std::make_shared<HitlCardState>());
    EXPECT_FALSE(testsupport::await(framed->handleApprove()));
    EXPECT_TRUE(respondBodies().isEmpty());
}

TEST_F(ProposalKindsInFrameTest, TheCardConnectAndConnectNowRunOneConnection)
{
    TestGate gate;
    HITLInterruptCard::setConnectorForTesting([&gate](QWidget *, OAuthConnectTarget) { return gatedConnect(&gate); });
    openConversation(QJsonArray {
        pendingInterrupt("m1", "i-1", "connection-prerequisite-v1", QJsonObject { { "provider", "linkedin" } }) });
    auto framed = frame("connection-prerequisite-v1", std::make_shared<HitlCardState>());
    auto *card = framed->findChild<ConnectionPrerequisiteCard *>();
    ASSERT_NE(card, nullptr);
    card->connectButton()->press();
    EXPECT_TRUE(card->isConnecting());
    testsupport::await(framed->handleConnectNow());
    card->connectButton()->press();
    EXPECT_EQ(gate.started, 1);
    emit gate.released(int(InPlaceConnectResult::cancelled));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !card->isConnecting(); }));
    QCoro::Task<void> connectNow = framed->handleConnectNow();
    card->connectButton()->press();
    EXPECT_EQ(gate.started, 2);
    QTimer::singleShot(0, &gate, [&gate] { emit gate.released(int(InPlaceConnectResult::cancelled)); });
    testsupport::await(std::move(connectNow));
}
