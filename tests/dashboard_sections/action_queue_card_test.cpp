// The action queue card over loopback: a legacy approval's outcomes, the
// draft editor surviving the stream's redraws, compose and its failures,
// bulk approval and the empty queue.
#include "async_wait.h"
#include "sections_fixture.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "widgets/dashboard/sections/action_queue_card.h"
#include "widgets/dashboard/sections/action_queue_state.h"

#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {

// The item carries no "phase" key, which is what sets it apart from draftedJson and optionsJson
// and makes the card treat it as a legacy approval. The draft is a parameter so a test can send
// the same id with the same content or with changed content.
QJsonObject legacyJson(const QString &id, const QString &draft = QStringLiteral("Thanks for the note!"))
{
    return { { "id", id }, { "source", "Maya Ortiz" }, { "context", "Asked about Saturday opening" },
        { "draft", draft }, { "contextStatus", "sufficient" }, { "sourceTimestamp", "2026-03-01T10:00:00Z" } };
}

// An item that already has a draft, a chosen channel and a recipient. Other tests repeat the draft
// sentence word for word, typing after it or comparing an edit with it, so a change here has to be
// made there too.
QJsonObject draftedJson(const QString &id)
{
    return { { "id", id }, { "source", "Northside Bikes" }, { "phase", "drafted" },
        { "situation", "Supplier invoice is overdue" }, { "chosenChannel", "email" },
        { "options",
            QJsonArray { QJsonObject { { "channel", "email" }, { "artifactKind", "email" }, { "label", "Email" } } } },
        { "draft", "Hi Sam, a gentle nudge on invoice 2231." }, { "draftSubject", "Invoice 2231" },
        { "recipientName", "Sam" }, { "recipientEmail", "sam@northside.example" },
        { "sourceTimestamp", "2026-03-01T10:00:00Z" } };
}

// An item still waiting for a channel. The order of the two options matters:
// PickingAChannelComposesTheDraft presses the second button for email, and
// ComposeFailuresStayOnTheRow presses the first for WhatsApp.
QJsonObject optionsJson(const QString &id)
{
    return { { "id", id }, { "source", "Harbour Cafe" }, { "phase", "options" }, { "situation", "Reply to a review" },
        { "options",
            QJsonArray {
                QJsonObject { { "channel", "whatsapp" }, { "artifactKind", "message" }, { "label", "WhatsApp" } },
                QJsonObject { { "channel", "email" }, { "artifactKind", "email" }, { "label", "Email" } } } },
        { "sourceTimestamp", "2026-03-01T10:00:00Z" } };
}

// Every queue gets a synthesis text, so a hidden synthesis in a test is due to the items shown and
// not to a lack of text. Without operators the queue has no bulk links to offer.
QJsonObject queueJson(const QJsonArray &items, const QJsonArray &operators = {})
{
    return { { "items", items }, { "bulkOperators", operators }, { "synthesisOnEmpty", "All caught up." } };
}

// Builds cards on one shared ActionQueueState, so a test can destroy or replace a card and still
// find its phases, errors and edits in the state. Routes and confirmation texts are recorded here
// instead of opening pages or dialogs.
class ActionQueueCardTest : public SectionsTest
{
protected:
    // The card joins the fixture's column but may still be deleted by the test, directly or
    // through a unique_ptr, since a deleted Qt widget detaches itself from its parent and layout.
    // Each card gets the address of the same state.
    ActionQueueCard *makeCard(QJsonObject queue)
    {
        auto *card = new ActionQueueCard(
            queueFrom(queue), QColor(0xFF3D4A94), [this](QString route) { routes.append(route); }, &state);
        // Stands in for the confirmation dialog. The coroutine awaits nothing, so it records the
        // three texts and answers within the press itself, which is why a test can count
        // confirmations on its next line. The answer is read at that moment, so confirmAnswer may
        // be changed after the card is built.
        card->setConfirmBulk([this](QWidget *, QString title, QString text, QString confirm) -> QCoro::Task<bool> {
            confirmations.append({ title, text, confirm });
            co_return confirmAnswer;
        });
        column->addWidget(card);
        return card;
    }

    // Sends a real mouse click to the row's header. A failed ASSERT returns from this helper only
    // and the test runs on, so tests check the effect of the tap themselves.
    static void tapRow(ActionQueueCard *card, const QString &id)
    {
        QWidget *row = card->row(id);
        ASSERT_TRUE(row) << id.toStdString();
        auto *header = row->findChild<TapArea *>(QStringLiteral("queue-row-header"));
        ASSERT_TRUE(header);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, header->height() / 2));
    }

    // Asks whether the detail widget exists, not whether it is visible, so a closed row must have
    // no such child at all. A row that is not there counts as closed.
    static bool detailShown(ActionQueueCard *card, const QString &id)
    {
        QWidget *row = card->row(id);
        return row && row->findChild<QWidget *>(QStringLiteral("queue-row-detail"));
    }

    ActionQueueState state { client() };
    QStringList routes;
    QList<QStringList> confirmations;
    bool confirmAnswer = true;
};

} // namespace

TEST_F(ActionQueueCardTest, LegacyApprovalOutcomes)
{
    // An empty fault leaves the ordinary answer in place, and an empty error marks the case that
    // has to succeed. The two go together in the table.
    const struct
    {
        const char *name;
        std::optional<fake::Fault> fault;
        std::optional<QString> error; // none: the approval succeeds
    } cases[] = {
        { "success", std::nullopt, std::nullopt },
        { "not ready", failure(501, R"({"message":"Not supported"})"), "Not ready to send yet. Your draft is saved." },
        { "server's message", failure(409, R"({"message":"  Thread is archived  "})"), "Thread is archived" },
        { "no message", failure(500), "Could not send. Please try again." },
    };
    // Short delays let a sent row leave the card within the wait further down.
    state.setRetireDelays(1, 1);
    // This answers for any id, while the faults set in the loop name one full path, so each fault
    // touches only its own case.
    answer("POST", "/pending-actions/:id/approve");
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The state is shared by all cases, so each gets a fresh id. Otherwise the retirement of
        // legacy-1 or the error of legacy-2 would leak into the next case.
        const QString id = QStringLiteral("legacy-%1").arg(++n);
        // The fault has to be in place before Send is pressed, because the press starts the
        // request.
        if (c.fault)
            service->fault(fake::Host::Api, "POST", "/pending-actions/" + id + "/approve", *c.fault);
        ActionQueueCard *card = makeCard(queueJson({ legacyJson(id) }));
        tapRow(card, id);
        ASSERT_TRUE(detailShown(card, id));
        SectionAction *send = actionLabelled(card, "Send");
        ASSERT_TRUE(send);
        send->press();
        // No event loop has run since the press, so this holds only if the phase changes at once
        // and not when the reply arrives.
        EXPECT_EQ(state.phase(id), QueueItemPhase::sending);
        if (!c.error) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return card->row(id) == nullptr; }));
            EXPECT_EQ(card->shownIds(), QStringList());
            // A legacy approval posts an empty body, unlike a drafted item, whose approval names
            // its channel.
            EXPECT_TRUE(lastTo("/pending-actions/" + id + "/approve")->body.isEmpty());
            // The unchanged item stays hidden; a new draft brings it back, closed.
            card->setQueue(queueFrom(queueJson({ legacyJson(id) })));
            EXPECT_EQ(card->row(id), nullptr);
            card->setQueue(queueFrom(queueJson({ legacyJson(id, "A better reply") })));
            ASSERT_TRUE(card->row(id));
            EXPECT_FALSE(detailShown(card, id));
        } else {
            // The texts show three routes to a message: 501 has its own wording and ignores the
            // server's "Not supported", 409 passes on the server's message without its outer
            // spaces, and a 500 without a message gets the general text.
            ASSERT_TRUE(testsupport::waitUntil([&] { return state.error(id) == c.error; }));
            EXPECT_EQ(state.phase(id), QueueItemPhase::idle);
            EXPECT_TRUE(detailShown(card, id)) << "the row stays open with its error";
        }
        // One request per case also means that a failed approval is not repeated by itself.
        EXPECT_EQ(requestsTo("/pending-actions/" + id + "/approve"), 1);
        delete card;
    }
}

TEST_F(ActionQueueCardTest, LegacyEditOpensThePendingActionPage)
{
    // The space in the id is deliberate. It turns into %20, so "p 1" becomes "p%201": the code for
    // the space, then the digit 1.
    ActionQueueCard *card = makeCard(queueJson({ legacyJson("p 1") }));
    tapRow(card, "p 1");
    actionLabelled(card, "Edit")->press();
    // The id is one encoded segment; the route decodes it.
    EXPECT_EQ(routes, QStringList({ "/pending-action/p%201" }));
}

// What is typed must belong to the shared state and not to the card or its editor widget, because
// both can be replaced while the user is writing.
TEST_F(ActionQueueCardTest, ADraftEditSurvivesTenRefreshesOfItsModule)
{
    answer("POST", "/pending-actions/:id/approve");
    const QJsonObject queue = queueJson({ legacyJson("l-1"), draftedJson("d-1") });
    std::unique_ptr<ActionQueueCard> card(makeCard(queue));
    tapRow(card.get(), "d-1");
    actionLabelled(card.get(), "Edit")->press();
    auto *field = card->findChild<ElegantTextField *>(QStringLiteral("queue-draft-editor"));
    ASSERT_TRUE(field);
    // Typing goes in at the cursor, so it is moved to the end first. The expected text is the old
    // draft followed by the typed words.
    field->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(field->textEdit(), " Thanks, Sam!");
    const QString typed = QStringLiteral("Hi Sam, a gentle nudge on invoice 2231. Thanks, Sam!");
    ASSERT_EQ(field->text(), typed);

    // Passes 0, 2, 4, 6 and 8 update the current card with two items. Passes 1, 3, 5, 7 and 9
    // replace the card and add a third item, such as "new-1". A new card is therefore also updated
    // in the pass that follows it, except the last.
    for (int refresh = 0; refresh < 10; ++refresh) {
        SCOPED_TRACE(refresh);
        // The stream sends the module again: the same items, or one more
        // item, for which the tile draws a new card on the same state.
        QJsonArray items { legacyJson("l-1"), draftedJson("d-1") };
        if (refresh % 2 == 1) {
            items.append(legacyJson(QStringLiteral("new-%1").arg(refresh)));
            // The new card is built before reset deletes the old one, so for a moment two cards
            // use the same state. Destroying the old card must not clear the edit.
            card.reset(makeCard(queueJson(items)));
        } else {
            card->setQueue(queueFrom(queueJson(items)));
        }
        // The editor is looked up again in each pass, since the pointer from an earlier pass may
        // belong to a destroyed card or a redrawn row.
        auto *shown = card->findChild<ElegantTextField *>(QStringLiteral("queue-draft-editor"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), typed);
    }
    actionLabelled(card.get(), "Send")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return lastTo("/pending-actions/d-1/approve") != nullptr; }));
    // draftText is sent because the typed text differs from the item's own draft. The next test
    // covers the edits for which it is left out.
    EXPECT_EQ(lastTo("/pending-actions/d-1/approve")->json(),
        QJsonObject({ { "chosenChannel", "email" }, { "draftText", typed } }));
}

TEST_F(ActionQueueCardTest, SendingAnUnchangedOrBlankEditSendsNoDraftText)
{
    answer("POST", "/pending-actions/:id/approve");
    // The second case differs from the draft by two trailing spaces only, so outer spaces must not
    // count as an edit. A blank edit must not send an empty draft either.
    const struct
    {
        const char *name;
        std::optional<QString> replaceWith; // none: not edited at all
    } cases[] = { { "not edited", std::nullopt },
        { "edited back to the same", QStringLiteral("Hi Sam, a gentle nudge on invoice 2231.  ") },
        { "cleared to spaces", QStringLiteral("   ") } };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("d-%1").arg(++n);
        std::unique_ptr<ActionQueueCard> card(makeCard(queueJson({ draftedJson(id) })));
        tapRow(card.get(), id);
        if (c.replaceWith) {
            actionLabelled(card.get(), "Edit")->press();
            card->findChild<ElegantTextField *>(QStringLiteral("queue-draft-editor"))
                ->textEdit()
                ->setPlainText(*c.replaceWith);
        }
        actionLabelled(card.get(), "Send")->press();
        ASSERT_TRUE(testsupport::waitUntil([&] { return lastTo("/pending-actions/" + id + "/approve") != nullptr; }));
        // The whole object is compared, so a draftText that is present but empty would fail here
        // too.
        EXPECT_EQ(lastTo("/pending-actions/" + id + "/approve")->json(), QJsonObject({ { "chosenChannel", "email" } }));
    }
}

TEST_F(ActionQueueCardTest, ASendFailureKeepsTheEditAndShowsTheReason)
{
    service->fault(fake::Host::Api, "POST", "/pending-actions/d-1/approve",
        failure(422, R"({"message":"The mailbox refused the message"})"));
    std::unique_ptr<ActionQueueCard> card(makeCard(queueJson({ draftedJson("d-1") })));
    tapRow(card.get(), "d-1");
    actionLabelled(card.get(), "Edit")->press();
    card->findChild<ElegantTextField *>(QStringLiteral("queue-draft-editor"))->textEdit()->setPlainText("Shorter note");
    actionLabelled(card.get(), "Send")->press();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return state.error("d-1") == QString("The mailbox refused the message"); }));
    EXPECT_EQ(state.phase("d-1"), QueueItemPhase::idle);
    // Edit is not pressed again, so finding the field shows that the editor is still open after
    // the failure, with the user's words and not the item's draft.
    auto *field = card->findChild<ElegantTextField *>(QStringLiteral("queue-draft-editor"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Shorter note");
}

TEST_F(ActionQueueCardTest, PickingAChannelComposesTheDraft)
{
    // The handler checks the request as it arrives and then gives a drafted payload. Its recipient
    // has an empty e-mail but a phone number, which the label check at the end depends on.
    service->route(fake::Host::Api, "POST", "/pending-actions/:id/compose", [](const fake::Request &request) {
        EXPECT_EQ(request.json(), QJsonObject({ { "channel", "email" } }));
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "payload",
                    QJsonObject { { "phase", "drafted" }, { "chosenChannel", "email" }, { "draftBody", "Thank you!" },
                        { "recipient",
                            QJsonObject { { "name", "Ana" }, { "email", "" }, { "phone", "+1 555 0100" } } } } } } } });
    });
    std::unique_ptr<ActionQueueCard> card(makeCard(queueJson({ optionsJson("o-1") })));
    QList<KitButtonBase *> channels;
    // Channel buttons are recognised by their "channel" property, as the card may hold other
    // buttons of the same base type.
    for (KitButtonBase *button : card->findChildren<KitButtonBase *>())
        if (button->property("channel").isValid())
            channels.append(button);
    ASSERT_EQ(channels.size(), 2);
    channels[1]->press();
    // Composing is set during the press. Without this check, the wait below could pass before
    // composing had ever begun.
    EXPECT_TRUE(state.isComposing("o-1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state.isComposing("o-1"); }));
    auto *badge = card->row("o-1")->findChild<MiniBadge *>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "Ready to send");
    tapRow(card.get(), "o-1");
    bool warned = false;
    // The label is found by its text. The chosen channel is email, so the warning has to look at
    // the e-mail address alone.
    for (ElegantLabel *label : card->row("o-1")->findChildren<ElegantLabel *>())
        warned = warned || label->text() == "To: Ana (no address on file)";
    EXPECT_TRUE(warned) << "an e-mail given as \"\" is no contact, even with a phone";
}

TEST_F(ActionQueueCardTest, ComposeFailuresStayOnTheRow)
{
    // An empty message means that the text is not compared, though an issue must still be
    // recorded. In the first case the reason is a single space, which counts as no reason and
    // leads to the general text, while the fallback channel marks the email button as suggested.
    const struct
    {
        const char *name;
        fake::Fault fault;
        QString message;
        bool whatsappUnavailable;
        bool emailSuggested;
    } cases[] = {
        { "unavailable with a fallback",
            failure(422, R"({"error":"whatsapp_unavailable","reason":" ","fallbackChannel":"email"})"),
            "Something went wrong. Try again.", true, true },
        { "service's reason", failure(422, R"({"error":"rate_limited","reason":"Try again in a minute"})"),
            "Try again in a minute", false, false },
        { "malformed reply", failure(500, "not json"), "", false, false },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("o-%1").arg(++n);
        service->fault(fake::Host::Api, "POST", "/pending-actions/" + id + "/compose", c.fault);
        std::unique_ptr<ActionQueueCard> card(makeCard(queueJson({ optionsJson(id) })));
        // The first button is WhatsApp, following the order in optionsJson, so the
        // "whatsapp_unavailable" reply concerns the channel that was pressed.
        card->row(id)->findChildren<KitButtonBase *>().first()->press();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !state.isComposing(id); }));
        const std::optional<ComposeIssue> issue = state.composeIssue(id);
        ASSERT_TRUE(issue);
        if (!c.message.isEmpty())
            EXPECT_EQ(issue->message, c.message);
        // Only an unavailable channel makes its button inert. After "rate_limited" or an
        // unreadable reply both buttons stay usable, so the user can try again. A button without
        // the property yields an empty string and matches neither branch.
        for (KitButtonBase *button : card->row(id)->findChildren<KitButtonBase *>()) {
            const QString channel = button->property("channel").toString();
            if (channel == "whatsapp")
                EXPECT_EQ(button->isInert(), c.whatsappUnavailable);
            if (channel == "email")
                EXPECT_EQ(button->property("suggested").toBool(), c.emailSuggested);
        }
    }
}

TEST_F(ActionQueueCardTest, BulkApprovalReportsWhatTheServiceApproved)
{
    // The service approves two ids whatever it is asked, so the third one sent, b-3, has to be
    // reported as failed although the request itself succeeded.
    service->route(fake::Host::Api, "POST", "/pending-actions/bulk-approve", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "approvedActionIds", QJsonArray { "b-1", "b-2" } } } } });
    });
    state.setRetireDelays(1, 1);
    // The count of 7 is deliberately wrong for this queue. The confirmation has to say 3, the
    // number of rows actually picked, while a count of 0 still makes its link inert.
    const QJsonArray operators { QJsonObject { { "id", "send-all" }, { "label", "Send all" }, { "count", 7 },
                                     { "appliesTo", "all" } },
        QJsonObject {
            { "id", "none" }, { "label", "Send ready" }, { "count", 0 }, { "appliesTo", "sufficientContext" } } };
    // d-9 has a phase, so a bulk approval leaves it alone even with the scope "all". Only the
    // three legacy items may be in the request.
    std::unique_ptr<ActionQueueCard> card(makeCard(
        queueJson({ legacyJson("b-1"), legacyJson("b-2"), legacyJson("b-3"), draftedJson("d-9") }, operators)));
    // The spy must exist before the press, or the toast could be missed.
    QSignalSpy toasts(&state, &ActionQueueState::toastRequested);

    auto *inert = card->findChild<KitButtonBase *>(QStringLiteral("queue-bulk-none"));
    ASSERT_TRUE(inert);
    EXPECT_TRUE(inert->isInert()) << "a count of 0 does nothing";
    card->findChild<KitButtonBase *>(QStringLiteral("queue-bulk-send-all"))->press();
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations[0], QStringList({ "Send all", "3 drafts ready to send.", "Send 3" }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return toasts.size() == 1; }));
    EXPECT_EQ(toasts[0][0].toInt(), int(action_queue::BulkToast::Kind::warning));
    EXPECT_EQ(toasts[0][1].toString(), "2 replies sent, 1 could not be sent");
    EXPECT_EQ(lastTo("/pending-actions/bulk-approve")->json(),
        QJsonObject({ { "pendingActionIds", QJsonArray { "b-1", "b-2", "b-3" } } }));
    EXPECT_EQ(state.error("b-3"), QString("Could not send. Please try again."));
    // The approved rows retire, b-3 stays with its error, and d-9 was never part of the approval.
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->shownIds() == QStringList({ "b-3", "d-9" }); }));
}

TEST_F(ActionQueueCardTest, ABulkApprovalThatFailsMarksEveryPickedRow)
{
    service->fault(fake::Host::Api, "POST", "/pending-actions/bulk-approve", failure(500));
    const QJsonArray operators { QJsonObject {
        { "id", "all" }, { "label", "Send all" }, { "count", 2 }, { "appliesTo", "all" } } };
    std::unique_ptr<ActionQueueCard> card(makeCard(queueJson({ legacyJson("f-1"), legacyJson("f-2") }, operators)));
    QSignalSpy toasts(&state, &ActionQueueState::toastRequested);
    card->findChild<KitButtonBase *>(QStringLiteral("queue-bulk-all"))->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return toasts.size() == 1; }));
    EXPECT_EQ(toasts[0][1].toString(), "Could not send those replies");
    EXPECT_EQ(toasts[0][2].toString(), "Please try again.");
    // When the whole request fails, no id counts as approved. Each picked row returns to idle, so
    // it can be sent again.
    for (const char *id : { "f-1", "f-2" }) {
        EXPECT_EQ(state.phase(id), QueueItemPhase::idle);
        EXPECT_EQ(state.error(id), QString("Could not send. Please try again."));
    }

    confirmAnswer = false;
    // The failed attempt above has already been counted, so the check compares with the number
    // before the press and not with zero.
    const int before = requestsTo("/pending-actions/bulk-approve");
    card->findChild<KitButtonBase *>(QStringLiteral("queue-bulk-all"))->press();
    // Gives work queued by the press a chance to run, so that a request sent by mistake could show
    // up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("/pending-actions/bulk-approve"), before) << "Cancel sends nothing";
}

TEST_F(ActionQueueCardTest, AQueueWithNothingToShowShowsOnlyItsSynthesis)
{
    // The queue holds an item, but its message window is closed, so it is hidden. The synthesis
    // has to depend on the visible items and not on the length of the queue.
    QJsonObject closed = legacyJson("w-1");
    closed.insert("payload", QJsonObject { { "messageMode", "window-closed" } });
    const QJsonArray operators { QJsonObject {
        { "id", "all" }, { "label", "Send all" }, { "count", 1 }, { "appliesTo", "all" } } };
    std::unique_ptr<ActionQueueCard> card(makeCard(queueJson({ closed }, operators)));
    EXPECT_EQ(card->shownIds(), QStringList());
    // isVisibleTo asks whether the widget would be seen if the card were shown. isVisible would
    // also be false whenever the card itself is not on screen.
    EXPECT_TRUE(card->findChild<QWidget *>("queue-synthesis")->isVisibleTo(card.get()));
    EXPECT_FALSE(card->findChild<QWidget *>("queue-bulk-operators")->isVisibleTo(card.get()));

    card->setQueue(queueFrom(queueJson({ draftedJson("d-1") }, operators)));
    EXPECT_EQ(card->shownIds(), QStringList({ "d-1" }));
    EXPECT_FALSE(card->findChild<QWidget *>("queue-synthesis")->isVisibleTo(card.get()));
    EXPECT_FALSE(card->findChild<QWidget *>("queue-bulk-operators")->isVisibleTo(card.get()))
        << "no links while every visible item has a phase";
}
