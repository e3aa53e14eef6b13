// The generic card and the question card answer over loopback; the wire
// body and the row the builder draws afterwards are checked.
#include "chat_ui_fixture.h"
#include "services/http/dio_client.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant_label.h"
#include "widgets/chat/chat_interrupt_card.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_pill_button.h"
#include "widgets/chat/interrupt_rows.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/question_card_message.h"
#include "widgets/chat/resolved_interrupt_bar.h"
#include "widgets/proposals/multi_item_hitl_card.h"
#include "widgets/proposals/multi_item_interrupt_row.h"

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests drive real card widgets against a served chat: open a conversation with a pending
// interrupt, build its row, click, then read the request body and build the row again to see what
// is drawn now. Rows built in one test share the store, so a card's state can outlive both its
// widget and its row. Members are destroyed in reverse order, so host goes while the store still
// exists.
class InterruptAnswers : public ChatUiTest
{
protected:
    // Builds a new row from the chat's present message list at each call. A row already in hand
    // does not show a later answer, so tests call this again after sending. It returns null for an
    // id that is not in the list, and several callers dereference the result at once.
    std::unique_ptr<MessageRow> rowFor(const QString &id)
    {
        const QList<Message> messages = chat->messages();
        ChatMessageBubbleBuilder builder({ messages, chat->conversationId(), QString("me") }, { chat.get(), &store });
        for (int i = 0; i < messages.size(); ++i)
            if (messages[i].id == id)
                return builder.buildRow(i);
        return nullptr;
    }
    // Lays the row out at 520 and gives the widget the same width and the resulting height, so
    // that its buttons have a real geometry before they are clicked.
    QWidget *show(MessageRow &row)
    {
        QWidget *widget = row.createLiveWidget(&host);
        widget->setGeometry(0, 0, 520, int(row.layout(520)));
        widget->show();
        return widget;
    }
    // Needs at least one recorded body, since last() on an empty list is not allowed; callers wait
    // for the request first. A body without the key gives an empty object.
    QJsonObject lastResumeEvent() const { return respondBodies().last()["resumeEvent"].toObject(); }

    MessageRowStateStore store;
    QWidget host;
};

} // namespace

TEST_F(InterruptAnswers, GenericCardSendsOnceAndTheRowTurnsIntoTheBar)
{
    // An undefined payload together with this kind leads to the generic card, which the kind()
    // check confirms before anything is clicked.
    openConversation({ pendingInterrupt("m1", "i-1", "nope-v9", QJsonValue(QJsonValue::Undefined), "Go **ahead**?") });
    auto row = rowFor("m1");
    ASSERT_EQ(row->kind(), MessageRowKind::GenericInterruptCard);
    QWidget *card = show(*row);
    // The reply is set up before the click, because the click is what sends the request.
    serveResumeTurn(100);
    auto *approve = card->findChild<HitlPillButton *>("chatInterruptApprove");
    QTest::mouseClick(approve, Qt::LeftButton);
    // There is no wait between the two clicks, so the second must be swallowed by the card or the
    // service; otherwise two bodies would be counted below.
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(respondBodies().size(), 1);
    EXPECT_EQ(respondBodies().first()["command"].toString(), "HITL_ACTION::APPROVE");
    // The generic card's answer travels in the command alone; a resumeEvent belongs to the
    // question card's answers.
    EXPECT_FALSE(respondBodies().first().contains("resumeEvent"));
    auto after = rowFor("m1");
    EXPECT_EQ(after->kind(), MessageRowKind::ResolvedBar);
}

// A payload that cannot make a question is drawn as a plain line without a live widget. Two texts
// are told apart: a payload that is absent or not an object counts as none, while an object with a
// missing or mistyped field counts as invalid.
TEST_F(InterruptAnswers, QuestionCardFallbacks)
{
    struct Case
    {
        const char *name;
        QJsonValue payload;
        // Held as UTF-8. QString decodes a const char * that way when compared, which the dash in
        // these texts depends on.
        const char *line;
    };
    const Case cases[] = {
        { "absent", QJsonValue(QJsonValue::Undefined), "(question card could not be rendered — no payload)" },
        { "a list", QJsonArray { 1 }, "(question card could not be rendered — no payload)" },
        { "no question", QJsonObject { { "kind", "radio" } },
            "(question card could not be rendered — invalid payload)" },
        { "minimum of the wrong type",
            QJsonObject { { "question", "Q" }, { "kind", "radio" }, { "minSelections", "two" } },
            "(question card could not be rendered — invalid payload)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the ids m1 and i-1, so each starts with a new service that holds no
        // messages of the case before. The row of the previous round is already destroyed by then.
        chat = std::make_unique<ChatService>(DioClient::instance());
        openConversation({ pendingInterrupt("m1", "i-1", "question-card-v1", c.payload) });
        auto row = rowFor("m1");
        auto *line = dynamic_cast<PlainLineRow *>(row.get());
        // A failed ASSERT returns from the test function, so the cases after it are not run
        // either.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), c.line);
        EXPECT_FALSE(row->wantsLiveWidget());
    }
}

TEST_F(InterruptAnswers, QuestionCardAnswersWithTheChosenValues)
{
    // Free text is allowed here but never typed, so the answer must carry the chosen values and no
    // empty freeText beside them.
    const QJsonObject payload { { "question", "Which channels?" }, { "kind", "multi_select" },
        { "allowFreeText", true },
        { "options",
            QJsonArray { QJsonObject { { "value", "x" }, { "label", "X" } },
                QJsonObject { { "value", "li" }, { "label", "LinkedIn" } } } } };
    openConversation({ pendingInterrupt("m1", "i-1", "question-card-v1", payload) });
    auto row = rowFor("m1");
    QWidget *card = show(*row);
    // The pill's object name ends in the option's value, "li", not in its label "LinkedIn".
    QTest::mouseClick(card->findChild<QuestionPill *>("multi-select-li"), Qt::LeftButton);
    // A scroll away and back makes the card again; the choice stays.
    row->releaseLiveWidget()->deleteLater();
    // The earlier pointer refers to a widget that is due for deletion, so the card and its pills
    // are looked up again from here on.
    card = show(*row);
    EXPECT_TRUE(card->findChild<QuestionPill *>("multi-select-li")->isPicked());
    EXPECT_FALSE(card->findChild<QuestionPill *>("multi-select-x")->isPicked());
    serveResumeTurn();
    QTest::mouseClick(card->findChild<PrimaryButton *>("questionSubmit"), Qt::LeftButton);
    // Waiting for the body first makes sure lastResumeEvent() has something to read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return respondBodies().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    const QJsonObject event = lastResumeEvent();
    EXPECT_EQ(event["kind"].toString(), "answer-question-v1");
    // The proposalId is the interrupt's id, not the id of the message that shows it.
    EXPECT_EQ(event["proposalId"].toString(), "i-1");
    // A blank "Other" is no free text.
    EXPECT_EQ(event["response"].toObject(), (QJsonObject { { "selectedValues", QJsonArray { "li" } } }));
    EXPECT_EQ(rowFor("m1")->kind(), MessageRowKind::ResolvedBar);
}

// A prose answer is typed over time: scrolled away (the card let go) and
// back, or built again from a new row, the card shows what was typed, and
// that is what is sent.
TEST_F(InterruptAnswers, ATypedProseAnswerSurvivesTheCardsRebuild)
{
    const QJsonObject payload { { "question", "What should I call your shop?" }, { "kind", "prose" } };
    openConversation({ pendingInterrupt("m1", "i-1", "question-card-v1", payload) });
    auto row = rowFor("m1");
    QWidget *card = show(*row);
    // Captures card by reference, so each call searches the card of that moment; after a rebuild
    // the same lambda finds the new field.
    const auto prose = [&] { return card->findChild<ElegantTextField *>("questionProse"); };
    ASSERT_NE(prose(), nullptr);
    // The text field may be backed by a multi-line or a single-line editor, and keys must go to
    // the inner one. The cast gives both branches the common type QWidget *.
    QWidget *input = prose()->textEdit() ? static_cast<QWidget *>(prose()->textEdit()) : prose()->lineEdit();
    ASSERT_NE(input, nullptr);
    input->setFocus();
    QTest::keyClicks(input, "Ada's bakery");

    // First rebuild: the row stays and only its widget is made again.
    row->releaseLiveWidget()->deleteLater();
    card = show(*row);
    ASSERT_NE(prose(), nullptr);
    EXPECT_EQ(prose()->text(), "Ada's bakery");
    row->releaseLiveWidget()->deleteLater();
    // Second rebuild: the row is replaced too, so the text has to come from state that outlives
    // it. The assignment destroys the old row, which is why its widget was released first.
    row = rowFor("m1");
    card = show(*row);
    ASSERT_NE(prose(), nullptr);
    EXPECT_EQ(prose()->text(), "Ada's bakery");

    serveResumeTurn();
    QTest::mouseClick(card->findChild<PrimaryButton *>("questionSubmit"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return respondBodies().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastResumeEvent()["response"].toObject()["freeText"].toString(), "Ada's bakery");
}

// The card in the transcript holds to the question's bounds: short of the
// minimum nothing goes out; past the suggested maximum it says so and still
// lets the user continue; a valid answer goes once, in picking order.
TEST_F(InterruptAnswers, QuestionCardHoldsToTheQuestionsBounds)
{
    QJsonArray options;
    for (const char *value : { "a", "b", "c" })
        options.append(QJsonObject { { "value", value }, { "label", QString(value).toUpper() } });
    // With both bounds at 2 and three options, one pick is too few, two are right and three are
    // too many, so a single run passes through each state.
    const QJsonObject payload { { "question", "Which three?" }, { "kind", "multi_select" }, { "minSelections", 2 },
        { "maxSelections", 2 }, { "options", options } };
    openConversation({ pendingInterrupt("m1", "i-1", "question-card-v1", payload) });
    auto row = rowFor("m1");
    QWidget *card = show(*row);
    auto *submit = card->findChild<PrimaryButton *>("questionSubmit");
    auto *help = card->findChild<ElegantLabel *>("questionHelp");
    ASSERT_NE(submit, nullptr);
    ASSERT_NE(help, nullptr);
    const auto pill
        = [&](const char *value) { return card->findChild<QuestionPill *>(QStringLiteral("multi-select-") + value); };

    // Picking starts with the last option, so that picking order (c, a, b) differs from the order
    // of the options (a, b, c) in the final check.
    QTest::mouseClick(pill("c"), Qt::LeftButton);
    EXPECT_TRUE(submit->isInert()) << "one pick is short of the two asked for";
    EXPECT_EQ(help->text(), QStringLiteral("Pick at least 2 to continue."));
    serveResumeTurn();
    QTest::mouseClick(submit, Qt::LeftButton);
    // Lets queued events run, so that a send started by the click would have a chance to show up
    // before the list is checked for being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(respondBodies().isEmpty()) << "nothing is sent below the minimum";

    // The second pick reaches the minimum (2 of 2): the button comes alive and the help goes away.
    QTest::mouseClick(pill("a"), Qt::LeftButton);
    EXPECT_FALSE(submit->isInert());
    // isHidden() reads the label's own state and not that of its parents, so it works although the
    // fixture never shows host.
    EXPECT_TRUE(help->isHidden());
    QTest::mouseClick(pill("b"), Qt::LeftButton);
    EXPECT_FALSE(submit->isInert()) << "the maximum is advice";
    EXPECT_FALSE(help->isHidden());
    EXPECT_EQ(help->text(), QStringLiteral("Picked 3. The AI suggested up to 2 \u2014 you can still continue."));

    QTest::mouseClick(submit, Qt::LeftButton);
    QTest::mouseClick(submit, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return respondBodies().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(respondBodies().size(), 1);
    // QJsonArray equality depends on order, so this fails if the values are sorted or follow the
    // option list.
    EXPECT_EQ(
        lastResumeEvent()["response"].toObject(), (QJsonObject { { "selectedValues", QJsonArray { "c", "a", "b" } } }));
}

TEST_F(InterruptAnswers, QuestionCardIsLockedWhileAnotherTurnStreams)
{
    const QJsonObject payload { { "question", "Go?" }, { "kind", "confirmation" } };
    // Two interrupts wait in one conversation: answering m0 starts the turn during which the card
    // of m1 must be locked.
    openConversation({ pendingInterrupt("m0", "i-0", "nope-v9", QJsonValue(QJsonValue::Undefined)),
        pendingInterrupt("m1", "i-1", "question-card-v1", payload) });
    auto row = rowFor("m1");
    auto *card = qobject_cast<QuestionCardMessage *>(show(*row));
    ASSERT_NE(card, nullptr);
    serveResumeTurn(300);
    auto generic = rowFor("m0");
    // Both cards sit at the same place in host. That does no harm, because QTest delivers a click
    // straight to the widget it is given.
    auto *genericCard = qobject_cast<ChatInterruptCard *>(show(*generic));
    QTest::mouseClick(genericCard->findChild<HitlPillButton *>("chatInterruptApprove"), Qt::LeftButton);
    // The card made before the turn began is the one that gets locked; it is neither rebuilt nor
    // looked up again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->isLocked(); }));
    // Answers are ignored while locked.
    EXPECT_FALSE(testsupport::await(card->submit({}, std::nullopt, true)));
    ASSERT_TRUE(waitIdle());
    // The lock ends with the turn, and the same card can then be answered.
    EXPECT_FALSE(card->isLocked());
    serveResumeTurn();
    QTest::mouseClick(card->findChild<PrimaryButton *>("questionYes"), Qt::LeftButton);
    // The first body is the generic answer to m0, the second is this one, which lastResumeEvent()
    // reads.
    ASSERT_TRUE(testsupport::waitUntil([&] { return respondBodies().size() == 2; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastResumeEvent()["response"].toObject(), (QJsonObject { { "confirmed", true } }));
}

// A multi-item approval answers with its decisions as the action: until the
// server's record arrives its bar must say it was resolved, not declined.
TEST_F(InterruptAnswers, AMultiItemAnswerIsNotShownAsDeclined)
{
    QJsonObject card = pendingInterrupt("m1", "i-1", "nope-v9", QJsonValue(QJsonValue::Undefined), "Review these");
    // toObject() returns a copy, so the changed metadata has to be written back into card below.
    QJsonObject meta = card["metadata"].toObject();
    // Without a payloadKind and with a list of items, the message is classified as a multi-item
    // interrupt.
    meta.remove("payloadKind");
    meta["items"] = QJsonArray { QJsonObject { { "title", "A" } }, QJsonObject { { "title", "B" } } };
    card["metadata"] = meta;
    openConversation({ card });
    ASSERT_EQ(bubble_rules::classify(messageWithId("m1")), MessageRowKind::MultiItemInterruptCard);
    serveResumeTurn();
    // Sends the decisions through the service directly, as JSON text in the place where a plain
    // answer has its action.
    EXPECT_TRUE(
        testsupport::await(chat->sendInterruptResponse("i-1", R"({"decisions":[{"index":0,"approve":true}]})")));
    ASSERT_TRUE(waitIdle());
    const Message answered = messageWithId("m1");
    EXPECT_EQ(rowFor("m1")->kind(), MessageRowKind::ResolvedBar);
    // A kind that is missing or not a string becomes nullopt. Whichever form is stored at this
    // point, the title has to read "Resolved".
    const QJsonValue kind = answered.metadata->value("resolutionKind");
    EXPECT_EQ(resolutionWord(chatInterruptResolutionKindFromWire(
                                 kind.isString() ? std::optional<QString>(kind.toString()) : std::nullopt))
                  .title,
        "Resolved");
}

// The transcript draws a multi-item interrupt with its own card: the
// decisions go out as the action, once, and a card the user has decided on
// is kept (pinned) while it scrolls away, so the decisions are not lost.
TEST_F(InterruptAnswers, AMultiItemCardSendsItsDecisionsOnceAndKeepsThemWhileScrolledAway)
{
    // Must come before the row is built: the row type checked below relies on the registered
    // kinds.
    registerDefaultPayloadKinds();
    QJsonObject card = pendingInterrupt("m1", "i-1", "nope-v9", QJsonValue(QJsonValue::Undefined), "Review these");
    QJsonObject meta = card["metadata"].toObject();
    meta.remove("payloadKind");
    // The item ids become the keys of the decisions object that is sent.
    meta["items"] = QJsonArray { QJsonObject { { "id", "a" }, { "title", "A" } },
        QJsonObject { { "id", "b" }, { "title", "B" } } };
    card["metadata"] = meta;
    openConversation({ card });

    auto row = rowFor("m1");
    ASSERT_NE(dynamic_cast<MultiItemInterruptRow *>(row.get()), nullptr) << "the plain card stood in";
    auto *multi = qobject_cast<MultiItemHitlCard *>(show(*row));
    ASSERT_NE(multi, nullptr);
    EXPECT_FALSE(row->pinsLiveWidget()) << "an untouched card can be made again";
    multi->setDecision("a", "approve");
    // One decision of two is enough to pin the card, since letting it go would already lose
    // something.
    EXPECT_TRUE(row->pinsLiveWidget());
    multi->setDecision("b", "reject");
    // Compares a newly built row with the old one: equal keys let the live card pass from one to
    // the other with its decisions.
    EXPECT_EQ(rowFor("m1")->liveWidgetKey(), row->liveWidgetKey()) << "a later revision adopts the same card";

    serveResumeTurn(100);
    QTest::mouseClick(multi->submitButton(), Qt::LeftButton);
    QTest::mouseClick(multi->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(respondBodies().size(), 1);
    // The command is JSON carried as a string, not a nested object, so the comparison is exact
    // down to the order of keys.
    EXPECT_EQ(respondBodies().first()["command"].toString(),
        R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"},"b":{"decision":"reject"}}})");
    EXPECT_FALSE(respondBodies().first().contains("resumeEvent"));
}
