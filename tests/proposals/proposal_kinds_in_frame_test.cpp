// The proposal kinds inside the interrupt frame: the body is made once per
// interrupt and lent to every frame drawn for it, so edits and dropped rows
// survive a frame that scrolled away, engine notices and a failed approve;
// the card's own connect and the frame's "Connect now" run one connection;
// a payload nothing could be read from approves nothing.
#include "chat_ui/chat_ui_fixture.h"
#include "proposals/test_gate.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"
#include "widgets/proposals/batch_proposal_table.h"
#include "widgets/proposals/connection_prerequisite_card.h"
#include "widgets/proposals/goal_proposal_card.h"
#include "widgets/proposals/goal_proposal_stack.h"
#include "widgets/proposals/mandate_proposal_card.h"
#include "widgets/proposals/playbook_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/proposals/subject_proposal_card.h"

#include <QJsonArray>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Drives the proposal cards through a HITLInterruptCard frame against faked server replies. SetUp
// registers the payload kinds first; each frame test then opens a conversation of pending
// interrupts, builds a frame on one of its messages, and checks the widgets inside it or the
// bodies its approve sent. The HitlCardState passed to a frame is what frames share: two frames
// given the same state find the same body widget, which is how edits outlive a frame. A test that
// wants an untouched body passes a new state.
class ProposalKindsInFrameTest : public ChatUiTest
{
protected:
    void SetUp() override
    {
        ChatUiTest::SetUp();
        registerDefaultPayloadKinds();
    }
    void TearDown() override { ChatUiTest::TearDown(); }

    static QJsonObject goalPayload()
    {
        return QJsonObject { { "spec",
            QJsonObject { { "name", "Eggs" }, { "anchorSubjectId", "s-1" }, { "targetValue", 168 } } } };
    }

    // Looks up message "m1", so the test must have opened a conversation holding that id first.
    // The kind must be a known wire name, because value() throws on an empty optional. The frame
    // gets no parent, so the returned pointer is its only owner and reset() stands for a row
    // scrolling away.
    std::unique_ptr<HITLInterruptCard> frame(const QString &kind, const std::shared_ptr<HitlCardState> &state)
    {
        return std::make_unique<HITLInterruptCard>(messageWithId("m1"),
            chatPayloadKindFromWire(std::optional<QString>(kind)).value(), chat.get(), nullptr, state);
    }
};

// Stays suspended until the test emits the gate's released signal, whose int is cast back to a
// connect result. It keeps only a pointer, so the gate must still exist when the coroutine
// resumes.
QCoro::Task<InPlaceConnectResult> gatedConnect(TestGate *gate)
{
    const int result = co_await waitForGate(gate);
    co_return static_cast<InPlaceConnectResult>(result);
}

} // namespace

TEST_F(ProposalKindsInFrameTest, EditsSurviveARedrawnFrameNoticesAndAFailedApprove)
{
    openConversation(QJsonArray { pendingInterrupt("m1", "i-1", "goal-proposal-v1", goalPayload()) });
    // Held by the test rather than by a frame, so the body made for the first frame is still there
    // when the second asks for it.
    auto state = std::make_shared<HitlCardState>();
    auto first = frame("goal-proposal-v1", state);
    // This raw pointer is used again after the first frame is destroyed. That works only because
    // the frame borrows the body; a card owned by the frame would be gone by then.
    GoalProposalCard *card = first->findChild<GoalProposalStack *>()->cards().first();
    card->setEditing(true);
    card->nameField()->setText("More eggs");
    first.reset(); // scrolled out of view
    // These notices arrive while no frame shows the card. The payload still says "Eggs", so a body
    // rebuilt from it on any of them would lose "More eggs".
    for (int i = 0; i < 10; ++i)
        emit chat->changed();
    auto second = frame("goal-proposal-v1", state);
    // Compares identity as well as text: a new card filled with copied text would fail here.
    ASSERT_EQ(second->findChild<GoalProposalStack *>()->cards().first(), card);
    EXPECT_EQ(card->nameField()->text(), "More eggs");

    // The turn fails with a 500, so approve must report false, leave the edit alone and stay
    // usable, since the same frame approves again below with a good reply.
    serveTurn(fake::Response::text("no", 500));
    EXPECT_FALSE(testsupport::await(second->handleApprove()));
    EXPECT_EQ(card->nameField()->text(), "More eggs");
    serveResumeTurn();
    EXPECT_TRUE(testsupport::await(second->handleApprove()));
    // Both attempts reached the server, the refused one included, so there are two bodies to
    // compare. The payload was a single object, yet editedPayload is an array with the goal at
    // index 0.
    const QList<QJsonObject> bodies = respondBodies();
    ASSERT_EQ(bodies.size(), 2);
    for (const QJsonObject &body : bodies)
        EXPECT_EQ(
            body["resumeEvent"].toObject()["editedPayload"].toArray()[0].toObject()["name"].toString(), "More eggs");
}

TEST_F(ProposalKindsInFrameTest, UnreadablePayloadsSendNothing)
{
    // A bare string where an object or array of proposals is expected, so there is no goal to
    // approve. The approve must stop before the network, which the empty list of bodies shows.
    openConversation(QJsonArray { pendingInterrupt("m1", "i-1", "goal-proposal-v1", QJsonValue("junk")) });
    auto framed = frame("goal-proposal-v1", std::make_shared<HitlCardState>());
    EXPECT_FALSE(testsupport::await(framed->handleApprove()));
    EXPECT_TRUE(respondBodies().isEmpty());
}

TEST_F(ProposalKindsInFrameTest, TheCardConnectAndConnectNowRunOneConnection)
{
    TestGate gate;
    // Replaces the real connect flow with the gated one, so the test decides when a connection
    // ends and can count in gate.started how many began.
    HITLInterruptCard::setConnectorForTesting([&gate](QWidget *, OAuthConnectTarget) { return gatedConnect(&gate); });
    openConversation(QJsonArray {
        pendingInterrupt("m1", "i-1", "connection-prerequisite-v1", QJsonObject { { "provider", "linkedin" } }) });
    auto framed = frame("connection-prerequisite-v1", std::make_shared<HitlCardState>());
    auto *card = framed->findChild<ConnectionPrerequisiteCard *>();
    ASSERT_NE(card, nullptr);
    // The press leaves a connection waiting on the closed gate, and the card reports itself as
    // connecting until the result arrives.
    card->connectButton()->press();
    EXPECT_TRUE(card->isConnecting());
    // Returns although the gate is still closed, because a connection is already running and this
    // call must not start or wait for a second. The extra press on the card is swallowed in the
    // same way, so started stays at 1.
    testsupport::await(framed->handleConnectNow());
    card->connectButton()->press();
    EXPECT_EQ(gate.started, 1);
    emit gate.released(int(InPlaceConnectResult::cancelled));
    // The card clears its connecting state after the coroutine resumes, so the test waits for it.
    // Until then a new attempt would count as part of the old one.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !card->isConnecting(); }));
    // The same check in the other order: the frame starts the connection and the card's press
    // joins it. The count moves from 1 to 2, not 3, and also shows that a cancelled attempt does
    // not block the next one.
    QCoro::Task<void> connectNow = framed->handleConnectNow();
    card->connectButton()->press();
    EXPECT_EQ(gate.started, 2);
    // The release is queued on the event loop, so it fires once the await below is running that
    // loop. Without it connectNow would have nothing to end it.
    QTimer::singleShot(0, &gate, [&gate] { emit gate.released(int(InPlaceConnectResult::cancelled)); });
    testsupport::await(std::move(connectNow));
}

TEST_F(ProposalKindsInFrameTest, ABatchSendsEveryProposalWithTheDroppedRows)
{
    const auto subject = [](const QString &name) {
        return QJsonObject { { "spec", QJsonObject { { "name", name }, { "category", "PERSON" } } } };
    };
    // The string in second place is skipped, so the table's rows are Ana 0, Ben 1 and Cy 2, while
    // their places in the raw array are 0, 2 and 3.
    const QJsonArray three { subject("Ana"), "not a map", subject("Ben"), subject("Cy") };
    // The second message holds one proposal and one empty object. The empty one does not count as
    // readable, which leaves a single proposal for the check near the end.
    openConversation(QJsonArray { pendingInterrupt("m1", "i-1", "subject-proposal-v1", three),
        pendingInterrupt("m2", "i-2", "subject-proposal-v1", QJsonArray { subject("Ana"), QJsonObject {} }) });
    auto state = std::make_shared<HitlCardState>();
    auto first = frame("subject-proposal-v1", state);
    auto *table = first->findChild<BatchProposalTable *>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->title(), "Who and what I'll watch for you");
    // Drops Ben on the first frame. The choice lives in the table's model, so it has to reach the
    // approve made through the second frame.
    table->model()->toggleKeep(1);
    first.reset();
    emit chat->changed();
    auto second = frame("subject-proposal-v1", state);
    ASSERT_EQ(second->findChild<BatchProposalTable *>(), table);

    serveResumeTurn();
    EXPECT_TRUE(testsupport::await(second->handleApprove()));
    ASSERT_TRUE(waitIdle());
    const QJsonObject event = respondBodies().last()["resumeEvent"].toObject();
    EXPECT_EQ(event["kind"], "confirm-proposal-v1");
    // Indexes count readable rows, not raw payload entries: Ben is 1 here although the payload has
    // him at 2. The dropped row is still sent, so editedPayload has three entries and index 1 in
    // it is Ben, which keeps both lists in step.
    EXPECT_EQ(event["droppedIndices"], (QJsonArray { 1 }));
    const QJsonArray sent = event["editedPayload"].toArray();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].toObject()["name"], "Ben");

    // One readable proposal is its card, not a table; every row dropped declines.
    auto single = std::make_unique<HITLInterruptCard>(messageWithId("m2"), ChatPayloadKind::subjectProposalV1,
        chat.get(), nullptr, std::make_shared<HitlCardState>());
    EXPECT_EQ(single->findChild<BatchProposalTable *>(), nullptr);
    EXPECT_NE(single->findChild<SubjectProposalCard *>(), nullptr);

    // Builds the approval without a frame, with two rows. Once both are dropped there is nothing
    // left to confirm, so the approve event becomes a cancel that carries only its kind and the
    // proposal id.
    BatchProposalApproval all("t", { {}, {} }, { OrderedJson::object(), OrderedJson::object() });
    all.table()->model()->toggleKeep(0);
    all.table()->model()->toggleKeep(1);
    // Compared as text rather than as an object, so the order of the keys is checked too.
    EXPECT_EQ(QString::fromUtf8(ordered_json::writeOrderedJson(all.approveEvent("i-9")->toJson())),
        R"({"kind":"cancel-proposal-v1","proposalId":"i-9"})");
}

TEST_F(ProposalKindsInFrameTest, BadPayloadsShowTheirFallbackAndApproveNothing)
{
    struct Case
    {
        const char *name;
        QString kind;
        QJsonValue payload;
        // Empty when nothing could be read; else what the card shows.
        std::function<QString(QWidget *)> shown;
        QString expected;
    };
    // Wraps a spec as one proposal. Whatever is in extra sits beside "spec" at the top level,
    // where disposition and conflictsWith belong.
    const auto spec = [](const QJsonObject &s, const QJsonObject &extra = {}) {
        QJsonObject out = extra;
        out.insert("spec", s);
        return out;
    };
    // How strict the reading is depends on the field. A numeric name becomes the text "7" and an
    // unknown word falls back to a default, but a numeric subjectId or canonicalId, a non-boolean
    // requiresApproval or a cadence of 1e300 makes that proposal unreadable. In a list only the
    // bad entry is lost: the project list with 1, 2 and 3 in it still gives one card and so no
    // table.
    const QList<Case> cases {
        { "rule: not a payload", "mandate-proposal-v1", "junk", {}, {} },
        { "rule: spec not a map", "mandate-proposal-v1", QJsonArray { QJsonObject { { "spec", "x" } } }, {}, {} },
        { "rule: wrong type skipped, unknown words fall back", "mandate-proposal-v1",
            QJsonArray { spec({ { "requiresApproval", "yes" } }),
                spec({ { "priority", "SUPER" }, { "name", 7 }, { "actionType", "shout" } },
                    { { "disposition", "sideways" }, { "existingMandateName", 3 } }) },
            [](QWidget *w) {
                // Finding this card shows that the first entry was skipped and the second stands
                // alone. "SUPER" becomes medium, "shout" becomes Notify me, and the unknown
                // disposition gives the heading of a newly drafted rule.
                auto *card = w->findChild<MandateProposalCard *>();
                return card->shell()->heroText().value_or("") + "|" + card->priorityShown() + "|"
                    + card->actionTypeShown() + "|" + card->shell()->headingText();
            },
            "7|medium|Notify me|Here's the rule I drafted" },
        { "playbook: unknown scope, conflicts not a list", "playbook-proposal-v1",
            spec({ { "scope", "galactic" }, { "content", 5 } },
                { { "disposition", "conflicts-with-existing" }, { "conflictsWith", "x" } }),
            [](QWidget *w) {
                // The disposition claims a conflict, but conflictsWith is a string and not a list,
                // so there is nothing to resolve and the block stays hidden, printed as 0.
                auto *card = w->findChild<PlaybookProposalCard *>();
                return card->scopeShown() + "|" + QString::number(card->showsResolutionBlock());
            },
            "Business preference|0" },
        { "playbook: numeric subject id", "playbook-proposal-v1", spec({ { "subjectId", 42 } }), {}, {} },
        { "subject: unknown kind", "subject-proposal-v1", QJsonArray { spec({ { "category", "venue" } }) },
            [](QWidget *w) { return w->findChild<SubjectProposalCard *>()->categoryShown(); }, "Other" },
        { "subject: numeric canonical id", "subject-proposal-v1", spec({ { "canonicalId", 7 } }), {}, {} },
        { "stream: a cadence no integer holds", "input-stream-proposal-v1", spec({ { "cadenceMinutes", 1e300 } }), {},
            {} },
        { "projects: one readable entry among numbers", "project-proposal-v1",
            QJsonArray {
                QJsonObject { { "proposalIndexId", "p" }, { "spec", QJsonObject { { "name", "P" } } } }, 1, 2, 3 },
            [](QWidget *w) { return QString::number(w->findChildren<BatchProposalTable *>().size()); }, "0" },
    };
    QJsonArray messages;
    // Case i becomes message "m<i>" with interrupt "i-<i>", all in one conversation, so the loop
    // below can find each message by its index.
    for (qsizetype i = 0; i < cases.size(); ++i)
        messages.append(pendingInterrupt(
            QStringLiteral("m%1").arg(i), QStringLiteral("i-%1").arg(i), cases[i].kind, cases[i].payload));
    openConversation(messages);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        // Built directly because frame() is tied to "m1". Each case has its own state, so no body
        // carries over from the case before.
        auto framed = std::make_unique<HITLInterruptCard>(messageWithId(QStringLiteral("m%1").arg(i)),
            chatPayloadKindFromWire(std::optional<QString>(c.kind)).value(), chat.get(), nullptr,
            std::make_shared<HitlCardState>());
        // An empty function marks a payload that could not be read: the notice must be there and
        // approve must refuse. The other cases are only looked at, never approved, so the final
        // check expects no bodies at all.
        if (!c.shown) {
            EXPECT_NE(framed->findChild<QWidget *>("unreadableProposal"), nullptr) << c.name;
            EXPECT_FALSE(testsupport::await(framed->handleApprove())) << c.name;
        } else {
            EXPECT_EQ(framed->findChild<QWidget *>("unreadableProposal"), nullptr) << c.name;
            EXPECT_EQ(c.shown(framed.get()), c.expected) << c.name;
        }
    }
    EXPECT_TRUE(respondBodies().isEmpty());
}

TEST_F(ProposalKindsInFrameTest, AnUnreadableDraftSaysWhatKindOfDraftItWas)
{
    const std::pair<const char *, const char *> cases[] = {
        { "presentation-proposal-v1", "I drafted a deck but couldn't load its details here. Please try again." },
        { "presentation-edit-proposal-v1",
            "I drafted a change to the deck but couldn't load its details here. Please try again." },
        { "manuscript-edit-proposal-v1",
            "I drafted some chapter changes but couldn't load the details here. Please try again." },
        { "story-project-proposal-v1", "I drafted something but couldn't load its details here. Please try again." },
    };
    QJsonArray messages;
    for (qsizetype i = 0; i < std::ssize(cases); ++i)
        messages.append(pendingInterrupt(
            QStringLiteral("m%1").arg(i), QStringLiteral("i-%1").arg(i), QLatin1String(cases[i].first), "junk"));
    openConversation(messages);
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        const auto &[kind, text] = cases[i];
        auto framed = std::make_unique<HITLInterruptCard>(messageWithId(QStringLiteral("m%1").arg(i)),
            chatPayloadKindFromWire(std::optional<QString>(QLatin1String(kind))).value(), chat.get(), nullptr,
            std::make_shared<HitlCardState>());
        auto *notice = framed->findChild<ElegantLabel *>("unreadableProposal");
        // Ends the test when the notice is missing, since the next line dereferences it.
        ASSERT_NE(notice, nullptr) << kind;
        EXPECT_EQ(notice->text(), QString::fromUtf8(text)) << kind;
        EXPECT_FALSE(testsupport::await(framed->handleApprove())) << kind;
    }
    EXPECT_TRUE(respondBodies().isEmpty());
}
