/*
 * Drives the interrupt card through approve and reject for prerequisite payloads and checks the
 * event text that reaches the respond endpoint. The fixture installs a small card factory whose
 * returned function supplies the edits, and these go out as editedPayload on a confirm. Each case
 * opens its own conversation on a new ChatService, so one answer must give exactly one request.
 */
#include "cards_fixture.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/prerequisite_kinds.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/message_row_state_store.h"

#include <QJsonArray>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// A stand-in prerequisite card: one field whose text is the provider.
prerequisite_kinds::Card fakeCard(ChatPayloadKind, const QJsonObject &payload, QWidget *parent)
{
    // Parented to the interrupt card, which lets the test find the field by its object name.
    auto *field = new QLineEdit(payload.value("provider").toString(), parent);
    field->setObjectName("fakeProvider");
    QPointer<QLineEdit> guard(field);
    // Runs when the answer is built, not when the card is, so it picks up text typed in between.
    // It may only be called while the field is alive.
    return { field, [guard] {
                OrderedJson edited = OrderedJson::object();
                // Trimmed on reading, so a typed "  Reddit " is sent as "Reddit".
                edited["provider"] = guard->text().trimmed().toStdString();
                return edited;
            } };
}

class PrerequisiteTest : public CardsTest
{
protected:
    void SetUp() override
    {
        CardsTest::SetUp();
        prerequisite_kinds::setCardFactory(&fakeCard);
        registerDefaultPayloadKinds();
    }
};

} // namespace

// Confirm carries what the card shows; decline is always the prerequisite
// cancel; a payload that is not a map gets the kind's sentence and a
// confirm without edits.
TEST_F(PrerequisiteTest, AnswersCarryTheCardsEditsOrNone)
{
    struct Case
    {
        const char *name;
        const char *kind;
        ChatPayloadKind payloadKind;
        // A QJsonValue and not an object, so that a case can hold a list.
        QJsonValue payload;
        bool approve;
        QString typed; // replaces the field's text when set
        const char *event;
    };
    const Case cases[] = {
        { "confirm with the edit", "source-adapter-prerequisite-v1", ChatPayloadKind::sourceAdapterPrerequisiteV1,
            QJsonObject { { "provider", " LinkedIn " } }, true, "  Reddit ",
            R"({"kind":"confirm-prerequisite-v1","proposalId":"i-1","editedPayload":{"provider":"Reddit"}})" },
        { "list payload", "subject-create-prerequisite-v1", ChatPayloadKind::subjectCreatePrerequisiteV1,
            QJsonArray { QJsonObject { { "provider", "x" } } }, true, {},
            R"({"kind":"confirm-prerequisite-v1","proposalId":"i-1"})" },
        { "decline", "source-adapter-prerequisite-v1", ChatPayloadKind::sourceAdapterPrerequisiteV1,
            QJsonObject { { "adapterKind", "rss" } }, false, {},
            R"({"kind":"cancel-prerequisite-v1","proposalId":"i-1"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chat = std::make_unique<ChatService>();
        openConversation(QJsonArray { interruptJson("m-1", QStringLiteral("i-1"), c.kind, c.payload) });
        serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
        // Drops the requests made so far, so that only those of the answer are counted.
        service->clearRequests();
        HITLInterruptCard card(held("m-1"), c.payloadKind, chat.get(), std::make_shared<HitlCardState>());
        auto *field = card.findChild<QLineEdit *>("fakeProvider");
        if (c.payload.isObject()) {
            ASSERT_TRUE(field);
            // Null means the case types nothing; an empty but non-null text would still clear the
            // field.
            if (!c.typed.isNull())
                field->setText(c.typed);
        } else {
            EXPECT_FALSE(field);
            EXPECT_EQ(card.findChild<CardLabel *>()->fullText(), prerequisite_kinds::fallbackSentence(c.payloadKind));
        }
        if (c.approve)
            EXPECT_TRUE(testsupport::await(card.handleApprove()));
        else
            testsupport::await(card.handleReject());
        // The answer starts a streamed turn, which has to end before the requests are counted and
        // the next case replaces the chat.
        ASSERT_TRUE(waitIdle());
        const QList<fake::Request> requests = service->requests(fake::Host::Ai, "/conversation/respond");
        ASSERT_EQ(requests.size(), 1);
        // Compared as raw text, so the order of the keys matters as well as their values.
        EXPECT_TRUE(requests.first().body.contains(c.event)) << requests.first().body.toStdString();
    }
}
