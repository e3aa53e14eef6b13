// The interrupt card frame and the payload-kind registry, answering over
// loopback to the stand-in service.
#include "chat_ui_fixture.h"
#include "message_capture.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "recording_ui_seams.h"
#include "services/http/dio_client.h"
#include "theme/ui/elegant/surfaces.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "widgets/chat/bottom_notice_host.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/hitl_pill_button.h"
#include "widgets/chat/interrupt_card_row.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A fake kind whose body edits a title; the edit model lives in the
// controller state, where compose reads it back.
struct TitleEditState : HitlControllerState
{
    QString title;
};

// Seeds the state from the message only if the controller has none yet. A card built again over
// the same controller therefore shows the typed title, not the payload's original one.
QWidget *renderTitleBody(const HitlCardEnvironment &, const Message &message, HitlPayloadController &controller)
{
    auto state = std::dynamic_pointer_cast<TitleEditState>(controller.state);
    if (!state) {
        state = std::make_shared<TitleEditState>();
        state->title = hitlPayload(message).toObject().value("title").toString();
        controller.state = state;
    }
    // Created without a parent and returned, so the card that asked for the body has to place it.
    auto *edit = new QLineEdit(state->title);
    edit->setObjectName("fakeTitle");
    // The lambda holds its own shared pointer, so the state stays valid as long as the field is
    // connected. textEdited fires for typing but not for setText, so filling the field from code
    // never counts as an edit.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [state](const QString &text) { state->title = text; });
    return edit;
}

// With an edit state the event carries the title as an edited payload; without one it confirms the
// bare proposal id. The second path is what a card sends when its body could not be rendered.
std::shared_ptr<const ChatResumeEvent> composeTitle(
    const HitlCardEnvironment &, const Message &message, HitlPayloadController &c)
{
    if (auto *state = c.stateAs<TitleEditState>())
        return std::make_shared<ConfirmProposalEventV1>(hitlProposalId(message),
            std::vector<OrderedJson> { OrderedJson { { "title", state->title.toStdString() } } });
    return std::make_shared<ConfirmProposalEventV1>(hitlProposalId(message));
}

// Fails before touching the controller, so no edit state exists afterwards and composeTitle falls
// back to the bare id.
QWidget *renderThrowing(const HitlCardEnvironment &, const Message &, HitlPayloadController &)
{
    throw JsonShapeError(QStringLiteral("payload.title: expected text"));
}

// QJsonObject sorts its keys, so the expected strings in these tests list them alphabetically and
// not in the order they went over the wire.
QString resumeEventText(const QJsonObject &body)
{
    return QString::fromUtf8(QJsonDocument(body["resumeEvent"].toObject()).toJson(QJsonDocument::Compact));
}

class HitlCardTest : public ChatUiTest
{
protected:
    // The registry is one instance shared by the whole process, and tests here replace its
    // entries. Registering both fakes before each test puts these two kinds back to a known state.
    void SetUp() override
    {
        ChatUiTest::SetUp();
        PayloadKindRegistry::instance().registerKind(ChatPayloadKind::goalProposalV1, renderTitleBody, composeTitle);
        PayloadKindRegistry::instance().registerKind(ChatPayloadKind::widgetProposalV1, renderThrowing, composeTitle);
    }
    void TearDown() override { ChatUiTest::TearDown(); }

    static QJsonObject goal(const QString &id, const QString &interruptId)
    {
        return pendingInterrupt(id, interruptId, "goal-proposal-v1", QJsonObject { { "title", "Grow reach" } });
    }

    // The card's state comes from the store under a key taken from the message, so cards built for
    // the same interrupt share one state. The message is copied from the service at this moment
    // and doesn't follow later changes there.
    std::unique_ptr<HITLInterruptCard> cardFor(const QString &messageId, ChatPayloadKind kind)
    {
        const Message message = messageWithId(messageId);
        auto card = std::make_unique<HITLInterruptCard>(
            message, kind, chat.get(), nullptr, store.interruptCard(interruptStateKey(message)));
        card->resize(480, card->sizeHint().height());
        card->show();
        return card;
    }

    template<class T> static T *find(QWidget *root, const char *name)
    {
        return root->findChild<T *>(QString::fromLatin1(name));
    }
    static QString header(QWidget *card) { return find<QLabel>(card, "hitlHeader")->text(); }
    // The effect sits on the inner frame, not on the card widget. No effect at all counts as not
    // dimmed.
    static bool dimmed(QWidget *card)
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(card->findChild<ElegantHitlCard *>()->graphicsEffect());
        return effect && qFuzzyCompare(effect->opacity(), 0.45);
    }

    // Cards are locals of the tests, so they are gone before this member is, and the state handed
    // to them stays valid for their whole life.
    MessageRowStateStore store;
};

} // namespace

TEST_F(HitlCardTest, RegistryReplacesInPlaceAndDefaultsTheCancel)
{
    PayloadKindRegistry &registry = PayloadKindRegistry::instance();
    registry.registerKind(ChatPayloadKind::goalProposalV1, renderThrowing, composeTitle);
    // The goal kind was registered again after the widget kind and still comes first: replacing an
    // entry keeps its place in the order.
    EXPECT_EQ(registry.kinds(),
        (QList<ChatPayloadKind> { ChatPayloadKind::goalProposalV1, ChatPayloadKind::widgetProposalV1 }));
    EXPECT_FALSE(registry.lookup(ChatPayloadKind::mandateProposalV1).has_value());

    // No cancel function was registered for this kind, so the event comes from the registry's
    // default. With no interrupt id the message id serves as the proposal id; once an interrupt id
    // is set, it wins.
    Message message;
    message.id = "m-9";
    HitlPayloadController controller;
    const auto cancel = registry.lookup(ChatPayloadKind::goalProposalV1)->cancelEvent({}, message, controller);
    EXPECT_EQ(ordered_json::writeOrderedJson(cancel->toJson()), R"({"kind":"cancel-proposal-v1","proposalId":"m-9"})");
    message.interruptId = "i-9";
    EXPECT_EQ(hitlProposalId(message), "i-9");

    // The default registration runs once; a second call changes nothing.
    registry.resetForTesting();
    registerDefaultPayloadKinds();
    // The sizes are compared relative to this list: registering the goal kind adds one entry only
    // if the defaults didn't already have it, and the repeated default registration must add none.
    const QList<ChatPayloadKind> first = registry.kinds();
    registry.registerKind(ChatPayloadKind::goalProposalV1, renderTitleBody, composeTitle);
    registerDefaultPayloadKinds();
    EXPECT_EQ(registry.kinds().size(), first.size() + (first.contains(ChatPayloadKind::goalProposalV1) ? 0 : 1));
    EXPECT_EQ(defaultPayloadKindOrder().size(), 17);
    EXPECT_FALSE(defaultPayloadKindOrder().contains(ChatPayloadKind::questionCardV1));
}

// While another turn streams a pending card waits (dimmed, no buttons);
// the card whose answer is in flight keeps its look with a ring instead.
TEST_F(HitlCardTest, FrameFollowsTheServiceFlagsInPlace)
{
    openConversation({ goal("m1", "i-1"), goal("m2", "i-2") });
    auto answering = cardFor("m1", ChatPayloadKind::goalProposalV1);
    auto waiting = cardFor("m2", ChatPayloadKind::goalProposalV1);
    // Kept to compare by address at the end. If the frame were rebuilt when the flags change, the
    // field would be a different object and a half-typed edit could go with the old one.
    QLineEdit *body = find<QLineEdit>(waiting.get(), "fakeTitle");
    EXPECT_EQ(header(waiting.get()), "APPROVAL NEEDED");
    EXPECT_FALSE(dimmed(waiting.get()));
    // isVisibleTo asks about visibility relative to the card, so the answer doesn't depend on how
    // the window itself is shown.
    EXPECT_TRUE(find<HitlPillButton>(waiting.get(), "hitlApprove")->isVisibleTo(waiting.get()));

    // The delay holds the answer in the sending state long enough for both cards' looks to be
    // checked before the turn moves on.
    serveSlowlyAcceptedTurn(1500);
    QTest::mouseClick(find<HitlPillButton>(answering.get(), "hitlApprove"), Qt::LeftButton);
    // The look follows the service's notices.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->isSending() && header(waiting.get()) == "NEXT UP"; }));
    EXPECT_EQ(header(answering.get()), "APPROVAL NEEDED");
    EXPECT_FALSE(dimmed(answering.get()));
    EXPECT_TRUE(find<HitlPillButton>(answering.get(), "hitlApprove")->isLoading());
    EXPECT_EQ(header(waiting.get()), "NEXT UP");
    EXPECT_TRUE(dimmed(waiting.get()));
    EXPECT_TRUE(find<QLabel>(waiting.get(), "hitlWaitingLine")->isVisibleTo(waiting.get()));
    EXPECT_FALSE(find<HitlPillButton>(waiting.get(), "hitlApprove")->isVisibleTo(waiting.get()));

    ASSERT_TRUE(waitIdle());
    // The card changes only when a notice reaches it, which may be a little after the service
    // turns idle, so the old look is waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return header(waiting.get()) == "APPROVAL NEEDED"; }));
    EXPECT_FALSE(dimmed(waiting.get()));
    EXPECT_TRUE(find<HitlPillButton>(waiting.get(), "hitlApprove")->isVisibleTo(waiting.get()));
    // The body was never built again.
    EXPECT_EQ(find<QLineEdit>(waiting.get(), "fakeTitle"), body);
    EXPECT_EQ(respondBodies().size(), 1);
}

// A view that builds the card again on every engine notice (as a
// transcript does when rows scroll or revise) must not lose an edit: the
// edit lives in the row-state store, and Approve sends it.
TEST_F(HitlCardTest, TypedEditSurvivesTenNoticesAndAFailedApprove)
{
    openConversation({ goal("m1", "i-1") });
    QWidget host;
    host.resize(480, 400);
    host.show();
    std::unique_ptr<InterruptCardRow> row;
    // Stands in for a transcript view: it takes the widget from the old row, drops that row and
    // makes a new one from the service's current message. Nothing but the store carries over
    // between the two.
    auto rebuild = [&] {
        QWidget *old = row ? row->releaseLiveWidget() : nullptr;
        if (old)
            old->deleteLater(); // the notice may come from inside its click
        row = std::make_unique<InterruptCardRow>(
            messageWithId("m1"), ChatPayloadKind::goalProposalV1, MessageRowEnvironment { chat.get(), &store });
        QWidget *card = row->createLiveWidget(&host);
        card->setGeometry(0, 0, 480, int(row->layout(480)));
        card->show();
    };
    rebuild();
    // Connected before the rebuild handler, and used below to count how many notices the card has
    // lived through.
    QSignalSpy notices(chat.get(), &ChatService::changed);
    QObject::connect(chat.get(), &ChatService::changed, &host, rebuild);

    // This pointer is good only until the next notice, when the rebuild replaces the field. Later
    // steps look the field up again through the current row.
    QLineEdit *title = find<QLineEdit>(row->liveWidget(), "fakeTitle");
    title->selectAll();
    QTest::keyClicks(title, "Grow reach in Lisbon");

    // The first approval fails with a 500, so the interrupt stays pending and the same edit has to
    // be there for a second try.
    service->route(fake::Host::Ai, "POST", "/conversation/respond",
        [](const fake::Request &) { return fake::Response::text("no", 500); });
    QTest::mouseClick(find<HitlPillButton>(row->liveWidget(), "hitlApprove"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return respondBodies().size() == 1 && !chat->isSending(); }));
    // Each load brings more notices, and so more rebuilds, until at least ten have arrived,
    // counting those from the failed approval.
    while (notices.count() < 10)
        testsupport::await(chat->loadMessages());
    testsupport::passDeadline(std::chrono::milliseconds(0)); // the rows' posted rebuilds have run

    ASSERT_EQ(find<QLineEdit>(row->liveWidget(), "fakeTitle")->text(), "Grow reach in Lisbon");
    serveResumeTurn();
    QTest::mouseClick(find<HitlPillButton>(row->liveWidget(), "hitlApprove"), Qt::LeftButton);
    // The refused post is in the request log too, so the successful one is the second.
    ASSERT_TRUE(testsupport::waitUntil([&] { return respondBodies().size() == 2; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(resumeEventText(respondBodies().last()),
        R"({"editedPayload":[{"title":"Grow reach in Lisbon"}],"kind":"confirm-proposal-v1","proposalId":"i-1"})");
}

TEST_F(HitlCardTest, ADoubleApproveSendsOnce)
{
    openConversation({ goal("m1", "i-1") });
    auto card = cardFor("m1", ChatPayloadKind::goalProposalV1);
    // The short delay keeps the first turn open, so the second click comes while the first answer
    // is still under way.
    serveResumeTurn(100);
    auto *approve = find<HitlPillButton>(card.get(), "hitlApprove");
    QTest::mouseClick(approve, Qt::LeftButton);
    QTest::mouseClick(approve, Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    // A second post would have gone out with the first, before its stream
    // ended: once every stream is over the count is final.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return service->repliesSent(fake::Host::Ai, "/conversation/respond")
            == service->count(fake::Host::Ai, "/conversation/respond");
    }));
    EXPECT_EQ(respondBodies().size(), 1);
}

// Cards that must not answer: nothing reaches the wire, and the log says why.
TEST_F(HitlCardTest, RefusesAnswersThatWouldGoToTheWrongPlace)
{
    // Each case opens a conversation, builds a card from it and then changes the service behind
    // the card's back. Both callables run in the test body, open before the card exists and after
    // once it does.
    struct Case
    {
        const char *name;
        std::function<QString()> open; // opens the conversation; the card's message id
        std::function<void()> after; // runs after the card is built
        const char *log;
    };
    const Case cases[] = {
        { "streamed interrupt without an id",
            [this] {
                // Starts empty and lets the interrupt arrive by stream, with a payload but no
                // interrupt id, so the card has nothing to address its answer to.
                openConversation({});
                serveTurn(fake::Response::sse({ { "data: {\"type\":\"interrupt\",\"text\":\"Approve?\",\"metadata\":"
                                                  "{\"type\":\"interrupt\",\"data\":{\"payloadKind\":\"goal-proposal-"
                                                  "v1\",\"payload\":{\"title\":\"x\"}}}}\n" },
                    { "data: [DONE]\n" } }));
                EXPECT_TRUE(send("go"));
                EXPECT_TRUE(waitIdle());
                for (const Message &m : chat->messages())
                    if (m.messageType == QStringLiteral("interrupt"))
                        return m.id;
                // Reached only when no interrupt message turned up; the loop's assertion on the id
                // then stops the test.
                return QString();
            },
            [] {}, "has no interrupt id from the server yet; nothing sent" },
        { "conversation switched",
            [this] {
                openConversation({ goal("m1", "i-1") });
                return QStringLiteral("m1");
            },
            [this] {
                serveConversation(conversationJson("c-2", {}));
                testsupport::await(chat->initializeConversation("c-2"));
            },
            "[HITLInterruptCard] interrupt i-1 was built for another conversation; nothing sent" },
        { "answered elsewhere",
            [this] {
                openConversation({ goal("m1", "i-1") });
                return QStringLiteral("m1");
            },
            [this] {
                QJsonObject resolved = goal("m1", "i-1");
                // Reading a nested object out of a QJsonObject gives a copy, so the changed
                // metadata has to be put back for the new status to take effect.
                QJsonObject meta = resolved["metadata"].toObject();
                meta["interruptStatus"] = "RESOLVED";
                resolved["metadata"] = meta;
                serveConversation(conversationJson("c-1", { resolved }));
                testsupport::await(chat->loadMessages());
            },
            "[HITLInterruptCard] interrupt i-1 was already answered; nothing sent" },
        { "a newer proposal not shown yet",
            [this] {
                openConversation({ goal("m1", "i-1") });
                return QStringLiteral("m1");
            },
            [this] {
                // Same message and same interrupt id, but the title is now "Shrink reach" where
                // the card still shows "Grow reach". Matching ids are not enough; an approval must
                // be for the content that was on screen.
                serveConversation(conversationJson("c-1",
                    { pendingInterrupt(
                        "m1", "i-1", "goal-proposal-v1", QJsonObject { { "title", "Shrink reach" } }) }));
                testsupport::await(chat->loadMessages());
            },
            "[HITLInterruptCard] interrupt i-1 changed since it was shown; nothing sent" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case, so a conversation left open by one cannot decide the next.
        // The previous card is a local of the loop body and is already gone when its service is
        // replaced.
        chat = std::make_unique<ChatService>(DioClient::instance());
        const QString id = c.open();
        ASSERT_FALSE(id.isEmpty());
        // A working reply is set up even though none should be needed: an answer sent by mistake
        // would then go through and show up in the request log.
        serveResumeTurn();
        // The streamed case has already sent a message of its own, so the log is emptied before
        // the card is tried.
        service->clearRequests();
        auto card = cardFor(id, ChatPayloadKind::goalProposalV1);
        c.after();
        testsupport::MessageCapture capture;
        EXPECT_FALSE(testsupport::await(card->handleApprove()));
        testsupport::await(card->handleReject());
        // Two lines are expected because approving and rejecting must each be refused and each
        // give the reason.
        EXPECT_TRUE(capture.lines().filter(QString::fromLatin1(c.log)).size() == 2)
            << capture.lines().join('\n').toStdString();
        EXPECT_TRUE(respondBodies().isEmpty());
    }
}

TEST_F(HitlCardTest, UnreadableBodiesAndUnknownKindsNeverCrash)
{
    // The first kind has a renderer that throws; the second is not registered by this fixture.
    // They have to end differently, one as a usable card and one as a plain line.
    openConversation({ pendingInterrupt("m1", "i-1", "widget-proposal-v1", "not a map"),
        pendingInterrupt("m2", "i-2", "mandate-proposal-v1", QJsonObject {}) });

    // A body that throws gets a sentence; the buttons stay and confirm the id.
    auto unreadable = cardFor("m1", ChatPayloadKind::widgetProposalV1);
    EXPECT_NE(find<QLabel>(unreadable.get(), "hitlBodyFallback"), nullptr);
    serveResumeTurn();
    QTest::mouseClick(find<HitlPillButton>(unreadable.get(), "hitlApprove"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return respondBodies().size() == 1; }));
    // No editedPayload appears, because the renderer threw before it stored any edit state.
    EXPECT_EQ(resumeEventText(respondBodies().first()), R"({"kind":"confirm-proposal-v1","proposalId":"i-1"})");
    ASSERT_TRUE(waitIdle());

    // An unregistered kind is one line; a handler reached anyway sends nothing.
    auto unknown = cardFor("m2", ChatPayloadKind::mandateProposalV1);
    EXPECT_EQ(
        find<QLabel>(unknown.get(), "hitlUnhandledKind")->text(), "(unhandled payload kind: mandate-proposal-v1)");
    EXPECT_EQ(unknown->findChild<ElegantHitlCard *>(), nullptr);
    testsupport::MessageCapture capture;
    // This card has no frame or buttons to click, so the handler is called directly.
    EXPECT_FALSE(testsupport::await(unknown->handleApprove()));
    EXPECT_TRUE(capture.contains("[HITLInterruptCard] No registry entry for mandate-proposal-v1"));
    // Still the one post from the first card; the unknown kind added none.
    EXPECT_EQ(respondBodies().size(), 1);
}

namespace {

// Takes the result by value, so it is copied into the coroutine's frame and doesn't depend on the
// caller's variable.
QCoro::Task<InPlaceConnectResult> finishConnect(InPlaceConnectResult result)
{
    co_return result;
}

// A page with a bottom notice area that remembers what it showed.
class NoticePage : public QWidget, public BottomNoticeHost
{
public:
    void showBottomNotice(const QString &text, std::chrono::milliseconds) override { notices.append(text); }
    QStringList notices;
};

} // namespace

TEST_F(HitlCardTest, ConnectNowConnectsInPlaceOrSendsToTheAccountsPage)
{
    // The fixture's SetUp doesn't register this kind, and without an entry the card would be the
    // unhandled line and not one with a connect button.
    PayloadKindRegistry::instance().registerKind(
        ChatPayloadKind::connectionPrerequisiteV1, renderTitleBody, composeTitle);
    struct Case
    {
        const char *name;
        const char *provider;
        InPlaceConnectResult result;
        bool busyElsewhere;
        QStringList connected; // providers the flow was run for
        // Counts the posts from both cards. In the last case the single one belongs to the other
        // card's approval: the connected card only shows a notice and leaves the saving to the
        // user.
        int resumes;
        QStringList pushed;
        QStringList notices;
        const char *note; // "" when none shows
    };
    // Connecting leads to an approval only when the flow succeeds and no other answer is running.
    // A cancelled sign-in is silent, a failed one gives a notice, and a provider without an
    // in-place flow goes to the accounts page. "X" reaches the connector under the name "twitter".
    const Case cases[] = {
        { "X connects in place, then approves", "X", InPlaceConnectResult::success, false, { "twitter" }, 1, {}, {},
            "" },
        { "unknown provider", "Fax", InPlaceConnectResult::success, false, {}, 0, { "/settings/accounts" }, {},
            "I'll save this plan once you're back." },
        { "sign-in cancelled", "X", InPlaceConnectResult::cancelled, false, { "twitter" }, 0, {}, {}, "" },
        { "connection failed", "X", InPlaceConnectResult::failed, false, { "twitter" }, 0, {},
            { "Couldn't connect. Try again, or save this plan for later." }, "" },
        { "connected while another answer streams", "X", InPlaceConnectResult::success, true, { "twitter" }, 1, {},
            { "Connected. Tap 'Save for later' to lock this plan in." }, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingNavigator navigator;
        // The cases reuse the same message and interrupt ids, so a connect note or other card
        // state left by one would otherwise appear in the next.
        store.clear();
        chat = std::make_unique<ChatService>(DioClient::instance());
        openConversation(
            { pendingInterrupt("m1", "i-1", "connection-prerequisite-v1", QJsonObject { { "provider", c.provider } }),
                goal("m2", "i-2") });
        service->clearRequests();
        QStringList connected;
        const InPlaceConnectResult result = c.result;
        // The list is captured by reference and belongs to this pass of the loop, which is why the
        // connector is cleared again at the end of the pass.
        HITLInterruptCard::setConnectorForTesting([&connected, result](QWidget *, OAuthConnectTarget target) {
            connected.append(target.provider);
            return finishConnect(result);
        });
        NoticePage page;
        const Message message = messageWithId("m1");
        auto *card = new HITLInterruptCard(message, ChatPayloadKind::connectionPrerequisiteV1, chat.get(), nullptr,
            store.interruptCard(interruptStateKey(message)), &page);
        card->setNavigator(&navigator);
        page.show();
        EXPECT_TRUE(find<HitlPillButton>(card, "hitlConnectNow")->isVisibleTo(card));
        EXPECT_FALSE(find<HitlPillButton>(card, "hitlApprove")->isVisibleTo(card));
        // The other card's approval is started without waiting for it, and the connect begins only
        // once the service reports it is busy. waitIdle then runs inside this block, while the
        // other card still exists.
        if (c.busyElsewhere) {
            serveResumeTurn(300);
            auto other = cardFor("m2", ChatPayloadKind::goalProposalV1);
            detachTask(other->handleApprove(), other.get(), "other");
            ASSERT_TRUE(testsupport::waitUntil([this] { return chat->isSending() || chat->isStreaming(); }));
            testsupport::await(card->handleConnectNow());
            ASSERT_TRUE(waitIdle());
        } else {
            serveResumeTurn();
            testsupport::await(card->handleConnectNow());
            ASSERT_TRUE(waitIdle());
        }
        EXPECT_EQ(connected, c.connected);
        EXPECT_EQ(respondBodies().size(), c.resumes);
        EXPECT_EQ(navigator.pushed, c.pushed);
        EXPECT_EQ(page.notices, c.notices);
        auto *note = find<QLabel>(card, "hitlConnectNote");
        // A hidden label may still hold text, so only a visible note counts and a hidden one
        // compares as empty.
        EXPECT_EQ(note->isVisibleTo(card) ? note->text() : QString(), c.note);
        // The connect button must stop its ring on each path, including cancelled and failed, or
        // the user could not try again.
        EXPECT_FALSE(find<HitlPillButton>(card, "hitlConnectNow")->isLoading());
        HITLInterruptCard::setConnectorForTesting({});
    }
}
