/*
 * Checks strategy draft cards from the wording they derive up to the requests they send. The first
 * tests call the text helpers on payloads parsed from shared JSON builders; the next draw cards
 * and sheets without a chat and look up their children by object name. The CardsTest cases run
 * against a fake service: routes and the reply turn are set up first, the card's task is awaited,
 * and then the recorded requests are compared. State that has to outlive a widget is held outside
 * it, in a shared set, a sheet state or a card store, and several tests rebuild the widget to
 * prove that.
 */
#include "cards_fixture.h"
#include "recording_ui_seams.h"
#include "services/http/dio_client.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "widgets/chat/cards/card_state_store.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/source_cadence_row.h"
#include "widgets/chat/cards/strategy_draft_card_message.h"
#include "widgets/chat/cards/strategy_draft_ratification_card.h"
#include "widgets/chat/cards/strategy_draft_text.h"
#include "widgets/chat/cards/strategy_draft_v2_sheet.h"

#include <QApplication>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Builds a valid decision from defaults. Inserting a key that is already there replaces its value,
// so a caller can override a default as well as add to it.
QJsonObject decision(const QJsonObject &fields)
{
    QJsonObject json { { "proposalId", "d1" }, { "name", "Watch" }, { "templateKey", "watch" } };
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// A complete first-version payload, deliberately untidy: texts carry outer spaces, one topic is
// padded, and two bindings have a nearly right prefix. Several tests rely on these exact values,
// so a change here moves expected texts in all of them.
QJsonObject v1Payload()
{
    return QJsonObject { { "conversationId", "c-1" }, { "narrative", "  Steady signal.  " },
        { "goalSummary", "Grow the newsletter" },
        { "subjects",
            QJsonArray { QJsonObject { { "proposalId", "p1" }, { "proposedName", "Acme" }, { "category", "COHORT" },
                { "identifiers", QJsonObject { { "twitter", "acme" }, { "keywords", QJsonArray { "ai", " ml " } } } },
                { "reasoning", "  They lead the field. " } } } },
        { "decisions",
            QJsonArray { decision({ { "cadence", QJsonObject { { "requested", "hourly" }, { "clampedMinutes", 30 } } },
                { "boundTo", QJsonArray { "keyword:ai", "keyword:growth", "Keyword:nope", "keywords:nope" } },
                { "actions",
                    QJsonArray { QJsonObject { { "prose", "Draft a reply. Keep it short and kind." } } } } }) } },
        { "routines",
            QJsonArray { QJsonObject {
                { "routineType", "Weekly digest" }, { "description", "" }, { "cadence", "Mondays" } } } } };
}

// A complete second-version payload. The slash in "st/1" and the two different providers matter to
// the sheet, which sorts streams into blocks by provider; the second stream has no cadence at all.
QJsonObject v2Payload()
{
    return QJsonObject { { "proposedName", "  Grow reach  " }, { "proposedNarrative", " Post daily. " },
        { "routines",
            QJsonArray { QJsonObject { { "id", "r1" }, { "name", "Digest" }, { "cadenceLabel", " weekly " } } } },
        { "streams",
            QJsonArray { QJsonObject { { "id", "st/1" }, { "label", "Acme on X" }, { "provider", "twitter" },
                             { "cadenceMinutes", 30 } },
                QJsonObject { { "id", "st-2" }, { "label", "Launch day" }, { "provider", "google_calendar" } } } } };
}

// Gives null when no child has that name and type. Most callers dereference the result at once, so
// renaming a widget's object name crashes the test rather than failing one check.
template<typename T> T *named(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

QCoro::Task<std::optional<QString>> answerPadded(QWidget *)
{
    co_return QStringLiteral("drop LinkedIn");
}

// Plays a prompt that ends without a note, which must send nothing, unlike a prompt that returns
// text.
QCoro::Task<std::optional<QString>> answerNothing(QWidget *)
{
    co_return std::nullopt;
}

} // namespace

TEST(StrategyDraftText, FrequencyBoundaries)
{
    // Each upper bound belongs to the shorter phrase: 60 minutes is still "every hour", 240 is
    // "every few hours" and 241 already "every day". Above 10080 there is no further step, just
    // "occasionally".
    const std::pair<qint64, const char *> cases[] = { { 1, "in near real-time" }, { 5, "in near real-time" },
        { 6, "every hour" }, { 60, "every hour" }, { 240, "every few hours" }, { 241, "every day" },
        { 1440, "every day" }, { 1441, "every week" }, { 10080, "every week" }, { 10081, "occasionally" } };
    for (const auto &[minutes, phrase] : cases)
        EXPECT_EQ(strategy_text::frequencyPhrase(minutes), phrase) << minutes;
}

TEST(StrategyDraftText, SummaryCutsAtTheFirstSeparatorInRange)
{
    const QString twenty = QString(20, 'a');
    struct Case
    {
        const char *name;
        QString text;
        QString expected;
    };
    // Lengths are in UTF-16 units. A full stop after 20 characters ends the summary, but a comma
    // at the same place does not: that text has 20 + 2 + 98 = 120 units, so it is cut to 87 and
    // gets an ellipsis. A comma after 40 is accepted, while a full stop after 95 lies too far in.
    // The em dash case also drops the space before the dash. In the emoji case a plain cut at 87
    // would keep half of the pair, so 86 units remain.
    const Case cases[] = {
        { "full stop at 20", twenty + ". Then more.", twenty },
        { "short, no separator", QString(70, 'b'), QString(70, 'b') },
        { "comma too early", twenty + ", " + QString(98, 'c'),
            QString(twenty + ", " + QString(98, 'c')).left(87) + "…" },
        { "full stop at 95 is not used", QString(95, 'd') + ". tail", QString(95, 'd').left(87) + "…" },
        { "comma at 40", QString(40, 'e') + ", rest", QString(40, 'e') },
        { "em dash", "Watch — then act", "Watch" },
        // The 87-character cut never splits a surrogate pair.
        { "surrogate at the cut", QString(86, 'f') + QString::fromUtf8("😀") + QString(10, 'g'),
            QString(86, 'f') + "…" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(strategy_text::summary(c.text), c.expected) << c.name;
}

TEST(StrategyDraftText, AccountsTopicsAndCadence)
{
    const auto payload = StrategyDraftPayloadV1::fromJson(v1Payload());
    ASSERT_TRUE(payload);
    const QList<strategy_text::Account> accounts = strategy_text::allAccounts(*payload);
    ASSERT_EQ(accounts.size(), 1);
    // The payload holds the bare handle "acme"; the at sign is added for display.
    EXPECT_EQ(strategy_text::displayHandle(accounts[0].platform, accounts[0].handle), "@acme");
    // Subject keywords first, then exact "keyword:" bindings, each once.
    EXPECT_EQ(strategy_text::allTopics(*payload), (QStringList { "ai", "ml", "growth" }));
    // The payload pads this text with spaces on both sides, so the match also proves the trimming.
    EXPECT_EQ(strategy_text::accountsReasoning(*payload), "They lead the field.");
    // The number comes from clampedMinutes, 30, and not from the requested "hourly".
    EXPECT_EQ(strategy_text::minCadenceMinutes(*payload), 30);

    QJsonObject zero = v1Payload();
    QJsonArray decisions;
    // A zero must not win as the smallest value: from 0, 90 and 30 the answer is 30. It comes back
    // as 0 when no decision has a positive cadence, as the last check shows.
    for (qint64 minutes : { 0, 90, 30 })
        decisions.append(decision({ { "cadence", QJsonObject { { "clampedMinutes", minutes } } } }));
    zero["decisions"] = decisions;
    EXPECT_EQ(strategy_text::minCadenceMinutes(*StrategyDraftPayloadV1::fromJson(zero)), 30);
    zero["decisions"] = QJsonArray { decision({ { "cadence", QJsonObject { { "clampedMinutes", 0 } } } }) };
    EXPECT_EQ(strategy_text::minCadenceMinutes(*StrategyDraftPayloadV1::fromJson(zero)), 0);
}

TEST(StrategyDraftText, CadenceSnapping)
{
    // Values round up to the next of 15, 60, 360 and 1440, so 16 becomes 60 and 361 becomes 1440.
    // Zero and negative numbers go to the shortest step, while a missing cadence means a day.
    const std::pair<std::optional<qint64>, int> cases[] = { { std::nullopt, 1440 }, { 0, 15 }, { -5, 15 }, { 15, 15 },
        { 16, 60 }, { 30, 60 }, { 60, 60 }, { 61, 360 }, { 360, 360 }, { 361, 1440 } };
    // The -999 merely labels the missing value in a failure message; it is not passed to the
    // helper.
    for (const auto &[minutes, snapped] : cases)
        EXPECT_EQ(strategy_text::snapCadence(minutes), snapped) << minutes.value_or(-999);
    EXPECT_EQ(strategy_text::cadenceLabel(60), "Hourly");
}

TEST(StrategyDraftCards, RatificationRowsExpandAndKeepTheirStateAcrossRebuilds)
{
    // The set of open rows belongs to the test and is shared with both cards, so it survives the
    // destruction of the first one.
    auto expanded = std::make_shared<QSet<int>>();
    const auto payload = *StrategyDraftPayloadV1::fromJson(v1Payload());
    {
        StrategyDraftRatificationCardV3 card(payload, false, {}, {}, expanded);
        EXPECT_EQ(named<CardLabel>(&card, "strategyHero")->fullText(), "Grow the newsletter");
        // The phrase follows from the payload's 30 minutes, which lies in the range from 6 to 60
        // that reads "every hour".
        EXPECT_EQ(named<CardLabel>(&card, "strategyCadence")->accessibleName(),
            "I can check these accounts and topics every hour.");
        EXPECT_EQ(named<CardLabel>(&card, "strategyNarrative")->fullText(), "Steady signal.");
        // Opens row 0 in the shared set just before this card goes away. The second card is never
        // toggled, so the bullets it shows can come from that set alone.
        card.toggle(0);
    }
    // The second argument is true here, which is what makes the finalize button inert in the last
    // check.
    StrategyDraftRatificationCardV3 rebuilt(payload, true, {}, {}, expanded);
    // Lets events posted during construction run before the children are looked up.
    QApplication::processEvents();
    const QList<CardLabel *> texts = rebuilt.findChildren<CardLabel *>("strategyBulletText");
    // One bullet comes from the decision's action and one from the routine, in that order.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->fullText(), "Draft a reply. Keep it short and kind.");
    // A routine with a blank description shows its type.
    EXPECT_EQ(texts[1]->fullText(), "Weekly digest");
    EXPECT_TRUE(named<PrimaryButton>(&rebuilt, "strategyFinalize")->isInert());
}

TEST(StrategyDraftCards, PayloadShapesPickTheViewOrTheFallback)
{
    struct Case
    {
        const char *name;
        const char *kind;
        QJsonValue payload;
        const char *reason; // nullptr: a view was drawn
    };
    // This payload lacks the second version's name but carries keys of the first version. The
    // declared kind still decides how it is read, so those keys do not rescue it.
    QJsonObject v2NoName = v2Payload();
    v2NoName.remove("proposedName");
    v2NoName.insert("conversationId", "c-1");
    v2NoName.insert("narrative", "n");
    QJsonObject v1NoConversation = v1Payload();
    v1NoConversation.remove("conversationId");
    QJsonObject wrongType = v1Payload();
    // A number where text belongs refuses the whole payload; the key is not just treated as
    // missing or blank.
    wrongType["narrative"] = 5;
    const Case cases[] = {
        { "no payload", "strategy-draft-v1", QJsonValue(QJsonValue::Undefined), "no payload" },
        { "list", "strategy-draft-v1", QJsonArray { v1Payload() }, "no payload" },
        { "string", "strategy-draft-v2", "x", "no payload" },
        { "v2 without a name", "strategy-draft-v2", v2NoName, "invalid payload" },
        { "v1 without a conversation", "strategy-draft-v1", v1NoConversation, "invalid payload" },
        { "wrong-typed key", "strategy-draft-v1", wrongType, "invalid payload" },
        { "v1", "strategy-draft-v1", v1Payload(), nullptr },
        { "v2", "strategy-draft-v2", v2Payload(), nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Message m;
        m.id = "m-1";
        m.messageType = "interrupt";
        QJsonObject metadata { { "type", "interrupt" }, { "payloadKind", c.kind } };
        // For the undefined case the key is left out of the metadata, which is how a message
        // without a payload looks.
        if (!c.payload.isUndefined())
            metadata.insert("payload", c.payload);
        m.metadata = metadata;
        // No chat is needed to draw: both the view and the fallback come from the message alone.
        StrategyDraftCardMessage card(m, nullptr);
        if (c.reason) {
            // The reason is checked twice, as the card reports it and as the reader sees it inside
            // the fallback sentence.
            EXPECT_EQ(card.fallbackReason(), QString::fromLatin1(c.reason));
            EXPECT_EQ(named<CardLabel>(&card, "strategyDraftFallback")->fullText(),
                QString::fromUtf8("(strategy draft could not be rendered — %1)").arg(c.reason));
        } else {
            EXPECT_FALSE(card.fallbackReason());
        }
    }
}

TEST(StrategyDraftCards, SheetLockInFallsBackToTheProposedTexts)
{
    QString sentName;
    QString sentNarrative;
    // Holds the typed texts outside the sheet. Both sheets get the same object, which is how the
    // second one finds the edit made in the first.
    auto state = std::make_shared<StrategyDraftV2Sheet::State>();
    const auto payload = *StrategyDraftPayloadV2::fromJson(v2Payload());
    {
        StrategyDraftV2Sheet sheet(
            nullptr, payload, false, [&](QString n, QString d) { sentName = n, sentNarrative = d; }, {}, state);
        // The twitter stream brings up the watch block and the google_calendar stream the calendar
        // block.
        EXPECT_TRUE(named<QWidget>(&sheet, "watchBlock"));
        EXPECT_TRUE(named<QWidget>(&sheet, "calendarBlock"));
        // The label is the separator plus the trimmed cadence, so " weekly " from the payload
        // loses its own spaces.
        EXPECT_EQ(named<CardLabel>(&sheet, "routineCadence")->fullText(), QString::fromUtf8("  ·  weekly"));
        // An emptied name must not be sent as empty: pressing the button sends the proposed name,
        // trimmed.
        sheet.nameField()->setText("");
        named<PrimaryButton>(&sheet, "strategyFinalize")->press();
        EXPECT_EQ(sentName, "Grow reach");
        EXPECT_EQ(sentNarrative, "Post daily.");
        // Typed after the press and never sent by this sheet. The spaces show that the state keeps
        // the raw text and that trimming waits until the button is pressed.
        sheet.nameField()->setText("  Mine ");
    }
    // A rebuilt sheet shows what was typed, not the proposal.
    StrategyDraftV2Sheet rebuilt(
        nullptr, payload, false, [&](QString n, QString d) { sentName = n, sentNarrative = d; }, {}, state);
    EXPECT_EQ(rebuilt.nameField()->text(), "  Mine ");
    named<PrimaryButton>(&rebuilt, "strategyFinalize")->press();
    EXPECT_EQ(sentName, "Mine");
}

// Finalize from the first version commits with an empty body, then resumes;
// the rebuilt card sees busy until the answer completes.
TEST_F(CardsTest, StrategyFinalizeCommitsAndResolves)
{
    openConversation(QJsonArray { interruptJson("m-1", QStringLiteral("i-1"), "strategy-draft-v1", v1Payload()) });
    fake::Response slow = fake::Response::json(QJsonObject {});
    // The delay keeps the commit unanswered while the second click and the rebuild below take
    // place; without it the busy checks could come too late.
    slow.delayMs = 50;
    service->route(
        fake::Host::Api, "POST", "/setup/sessions/:id/commit", [slow](const fake::Request &) { return slow; });
    // The reply turn must be ready before finalizing, because a successful commit goes on to
    // resume the conversation.
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    // Carries the busy state from one card to its replacement. It is declared before the card so
    // that it is destroyed after it.
    CardStateStore store;
    auto card = std::make_unique<StrategyDraftCardMessage>(held("m-1"), chat.get(), nullptr, &store);
    // The task starts running at the call and is kept without being awaited, so the commit is
    // still in flight on the next lines.
    auto finalize = card->handleFinalize(std::nullopt, std::nullopt);
    // A double click: the second is refused by the card's own busy flag.
    testsupport::await(card->handleFinalize(std::nullopt, std::nullopt));
    // The new card is built first, then the assignment destroys the old one while its finalize is
    // still suspended. That work has to finish without its widget.
    card = std::make_unique<StrategyDraftCardMessage>(held("m-1"), chat.get(), nullptr, &store);
    EXPECT_TRUE(card->isBusy());
    testsupport::await(std::move(finalize));
    // The answer to the interrupt starts a turn of its own, so the chat must come to rest before
    // the requests are counted.
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(card->isBusy());
    const QList<fake::Request> commits = service->requests(fake::Host::Api, "/setup/sessions/c-1/commit");
    // One commit for two calls proves that the second click sent nothing.
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.first().body, "{}");
    const QList<QJsonObject> bodies = respondBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies.first()["resumeEvent"].toObject()["kind"].toString(), "confirm-proposal-v1");
    EXPECT_EQ(bodies.first()["interruptId"].toString(), "i-1");
    // The resolution is recorded on the chat's own message, where a card built later can find it.
    EXPECT_EQ(held("m-1").metadata.value_or(QJsonObject())["resolutionKind"].toString(), "finalized");
}

TEST_F(CardsTest, StrategyRefineSendsTheTrimmedNoteOrNothing)
{
    openConversation(QJsonArray { interruptJson("m-1", std::nullopt, "strategy-draft-v2", v2Payload()) });
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    StrategyDraftCardMessage card(held("m-1"), chat.get());
    // The prompt is replaced by a function that answers at once, so no dialog has to be driven.
    card.setRefinePrompt(&answerNothing);
    testsupport::await(card.handleRefine());
    EXPECT_TRUE(respondBodies().isEmpty());
    card.setRefinePrompt(&answerPadded);
    testsupport::await(card.handleRefine());
    ASSERT_TRUE(waitIdle());
    const QList<QJsonObject> bodies = respondBodies();
    // Two refine calls but one body: the call whose prompt gave no note left nothing behind.
    ASSERT_EQ(bodies.size(), 1);
    // Without an interrupt id the message id is answered.
    EXPECT_EQ(bodies.first()["interruptId"].toString(), "m-1");
    const QJsonObject event = bodies.first()["resumeEvent"].toObject();
    EXPECT_EQ(event["kind"].toString(), "refine-proposal-v1");
    EXPECT_EQ(event["instructions"].toString(), "drop LinkedIn");
}

// A card still on screen after the chat switched conversation, or whose
// interrupt id is a local stand-in, sends nothing.
TEST_F(CardsTest, StrategyCardNeverAnswersIntoAnotherConversation)
{
    // The two messages differ in their interrupt ids: the first is a real one, the second has the
    // local "temp-interrupt-" form.
    openConversation(QJsonArray { interruptJson("m-1", QStringLiteral("i-1"), "strategy-draft-v1", v1Payload()),
        interruptJson("m-2", QStringLiteral("temp-interrupt-1"), "strategy-draft-v1", v1Payload()) });
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    // Both the commit and the turn would succeed if asked, so the empty request lists at the end
    // mean that the cards held back.
    service->route(fake::Host::Api, "POST", "/setup/sessions/:id/commit",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    StrategyDraftCardMessage temp(held("m-2"), chat.get());
    testsupport::await(temp.handleFinalize(std::nullopt, std::nullopt));
    Message stale = held("m-1");
    // The open conversation is c-1. Only this copy of the message is moved to c-0, so the card
    // disagrees with the chat about where it belongs.
    stale.conversationId = "c-0";
    StrategyDraftCardMessage old(stale, chat.get());
    testsupport::await(old.handleFinalize(std::nullopt, std::nullopt));
    EXPECT_TRUE(service->requests(fake::Host::Api, "/setup/sessions/c-1/commit").isEmpty());
    EXPECT_TRUE(respondBodies().isEmpty());
}

// A cadence pick is saved at once; an error puts the old value back and
// shows the reply's message.
TEST_F(CardsTest, CadencePicksPatchTheStreamAndRevertOnError)
{
    RecordingNoticeSink notices;
    // Replies are used up in order: the empty object goes out as 200, the one with a message as
    // 422. Taking from an empty list is not allowed, so this route must not see a third request.
    QList<QJsonObject> replies { QJsonObject {}, QJsonObject { { "message", "Too often for this source" } } };
    service->route(fake::Host::Api, "PATCH", "/bios/input-streams/:id", [&replies](const fake::Request &) {
        const QJsonObject reply = replies.takeFirst();
        return fake::Response::json(reply, reply.isEmpty() ? 200 : 422);
    });
    CommittedStreamRef stream { "st/1", "Acme on X", "twitter", 30 };
    SourceCadenceRow row(&DioClient::instance(), stream);
    // The stream's 30 minutes are shown as the next step up, 60, which is why picking 60 counts as
    // no change.
    EXPECT_EQ(row.shownLabel(), "Hourly");
    row.pickCadence(60); // the shown value: nothing is sent
    row.pickCadence(360);
    // The flag is already up when pickCadence returns, so the pick below is refused without the
    // event loop having run.
    EXPECT_TRUE(row.isSaving());
    row.pickCadence(15); // ignored while saving
    ASSERT_TRUE(testsupport::waitUntil([&] { return !row.isSaving(); }));
    EXPECT_EQ(row.cadenceMinutes(), 360);
    row.pickCadence(1440);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !row.isSaving(); }));
    // The failed pick of 1440 goes back to 360, the last value saved, and not to the 30 the row
    // started with.
    EXPECT_EQ(row.cadenceMinutes(), 360);
    // The shared client adds its own notice; the row's is the reply's text for 3 s.
    ASSERT_FALSE(notices.toasts.isEmpty());
    EXPECT_EQ(notices.toasts.last().title, "Too often for this source");
    EXPECT_EQ(notices.toasts.last().duration, std::chrono::milliseconds(3000));
    // The slash in the id is sent as %2F, keeping "st/1" a single path segment.
    const QList<fake::Request> patches = service->requests(fake::Host::Api, "/bios/input-streams/st%2F1");
    // Four picks made two requests: the unchanged value and the pick made during a save sent none.
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(patches.first().json().toObject(), (QJsonObject { { "cadenceMinutes", 360 } }));

    // An id that cannot name one path segment is refused without a request.
    // A row handed no client saves nothing either.
    for (DioClient *client : { &DioClient::instance(), static_cast<DioClient *>(nullptr) }) {
        // The client pass uses the bad id and the null pass a good one, so each refusal has a
        // single cause.
        const QString id = client ? QStringLiteral("..") : QStringLiteral("st-2");
        SourceCadenceRow refused(client, CommittedStreamRef { id, "x", "rss", 15 });
        // Drops the earlier notices, so the last title below belongs to this pass.
        notices.toasts.clear();
        refused.pickCadence(60);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !refused.isSaving(); }));
        EXPECT_EQ(refused.cadenceMinutes(), 15);
        ASSERT_FALSE(notices.toasts.isEmpty());
        EXPECT_EQ(notices.titles().last(), QString::fromUtf8("Could not update — please try again."));
    }
    EXPECT_EQ(service->requests(fake::Host::Api, "/bios/input-streams/st-2").size(), 0);
}
