// The strategize page and its planning chat against the stand-in service:
// arrival, lock-in, skip, the commit and its conflict, and what the
// embedded chat sends and reports.
#include "http/http_fixture.h"
#include "models/attachment.h"
#include "models/message.h"
#include "pages/onboarding_v2/onboarding_strategize_page.h"
#include "routes/chat_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "services/chat/chat_service.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"
#include "widgets/composer/composer_field.h"
#include "widgets/onboarding/cross_fade_slot.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/strategize/embedded_setup_session_canvas.h"
#include "widgets/onboarding/strategize/goal_dots_row.h"
#include "widgets/onboarding/strategize/goal_session_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

using testsupport::await;
using testsupport::waitUntil;

const QString kFirstGoal = QStringLiteral("goal:goal-machinery-1");

// Holds one page at a time, along with the switches that make single routes fail. The page is made
// by open() and not in SetUp, so that a test can first arrange failures or resolve goals.
class StrategizeTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        auth.userId = QStringLiteral("user-1");
        installRoutes();
    }
    void TearDown() override
    {
        // The page goes first, while everything the base fixture set up is still there.
        page.reset();
        HttpTest::TearDown();
    }

    // A fresh walk: the chat's own conversations first, the planning ones over them.
    void installRoutes()
    {
        // Clearing the recorded requests as well lets each walk count from zero, which the commit
        // test relies on when it calls this once per case.
        service->clearRoutes();
        service->clearRequests();
        fake::installChatRoutes(*service);
        switches = fake::installOnboardingWalkerRoutes(*service);
    }

    // Returns once loading has ended, whether the goals arrived or the read failed, so a test of
    // the failure can use it too.
    void open()
    {
        OnboardingStrategizePage::Deps deps;
        // Takes the place of the confirmation dialog: it counts how often it was asked and gives
        // back skipAnswer, where true confirms, false cancels and an empty value means dismissed.
        deps.confirmSkip = [this](QWidget *) -> QCoro::Task<std::optional<bool>> {
            ++confirmations;
            co_return skipAnswer;
        };
        page = std::make_unique<OnboardingStrategizePage>(DioClient::instance(), std::move(deps));
        page->resize(1280, 900);
        page->show();
        ModalHost::instance().setWindow(page.get());
        ASSERT_TRUE(waitUntil([this] { return !page->isLoading(); }));
    }

    int count(const QString &path) const { return int(service->requests(fake::Host::Api, path).size()); }

    // Lists the text of every message sent to the chat, in the order the service recorded them. A
    // body without a command would show up as an empty string, not be left out.
    QStringList sentCommands() const
    {
        QStringList commands;
        for (const fake::Request &request : service->requests(fake::Host::Ai, "/conversation/respond"))
            commands.append(QJsonDocument::fromJson(request.body).object().value("command").toString());
        return commands;
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
    std::unique_ptr<OnboardingStrategizePage> page;
    RecordingNavigator navigator;
    std::optional<bool> skipAnswer = true;
    int confirmations = 0;
};

TEST_F(StrategizeTest, TheFirstOpenGoalOpensWithItsConversationAndNoSecondOpening)
{
    open();
    EXPECT_EQ(page->goals().size(), 3);
    EXPECT_EQ(page->activeIndex(), 0);
    // Progress counts goals already dealt with, so it stays at 0 although the first goal's session
    // is open.
    EXPECT_EQ(page->progressText(), "0 of 3 planned");
    ASSERT_TRUE(waitUntil([this] { return page->canvas() != nullptr; }));
    EXPECT_EQ(page->canvas()->conversationId(), "conv-covers");

    // A click on the toggle folds the header into one line that names the
    // goal in view after the count.
    auto *toggle = page->findChild<QWidget *>(QStringLiteral("strategizeHeaderToggle"));
    ASSERT_TRUE(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    const QString line = QStringLiteral("0 of 3 planned  \u00B7  ") + page->goals().first().goalName;
    // With an empty name the expected line would end after the dot and prove nothing about the
    // goal.
    ASSERT_FALSE(page->goals().first().goalName.isEmpty());
    // The folded line is compared whole and must be visible, since a hidden label with the right
    // text would not show that the header folded.
    EXPECT_TRUE(waitUntil([this, &line] {
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>(QStringLiteral("strategizeHeaderLine")))
            if (label->isVisibleTo(page.get()) && label->text() == line)
                return true;
        return false;
    }));
    page->toggleHeader();
    ASSERT_TRUE(waitUntil([this] { return page->canvas()->chatService()->messages().size() == 3; }));
    // The conversation already holds its opening request.
    EXPECT_TRUE(sentCommands().isEmpty());
    // The id "goal:goal-machinery-1" travels as one path segment, so its colon is sent as %3A. A
    // count of 1 also shows that folding and unfolding the header starts no second session.
    EXPECT_EQ(count("/onboarding/strategize/goal%3Agoal-machinery-1/start-session"), 1);
    // No goal is planned or skipped yet, so the page can't be continued.
    EXPECT_TRUE(page->continueButton()->isInert());
}

TEST_F(StrategizeTest, TheHeaderCrossFadesAsItFoldsAndAFoldUndoneMidwayEndsUnfolded)
{
    open();
    // The header is on screen once the content's queued show has run.
    QCoreApplication::processEvents();
    // The slot names its current content by key. The key changes as soon as a switch begins, while
    // isSwitching() stays true until the fade ends.
    CrossFadeSlot *slot = page->headerSlot();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->key(), "expanded");
    EXPECT_FALSE(slot->isSwitching());
    page->toggleHeader();
    ASSERT_TRUE(slot->isSwitching());
    EXPECT_EQ(slot->key(), "collapsed");
    EXPECT_EQ(slot->animation()->duration(), OnboardingStrategizePage::kHeaderFadeMs);
    EXPECT_TRUE(slot->content()->findChild<QWidget *>("strategizeHeaderLine"));
    // Moving the animation's clock by hand puts the fade at its halfway point without waiting for
    // real time.
    slot->animation()->setCurrentTime(OnboardingStrategizePage::kHeaderFadeMs / 2);

    // Toggling back in the middle must begin a new switch towards the expanded header, not wait
    // for the fold to finish.
    page->toggleHeader();
    ASSERT_TRUE(slot->isSwitching());
    EXPECT_EQ(slot->key(), "expanded");
    // Setting the full duration ends the fade, after which the slot holds the greeting again.
    slot->animation()->setCurrentTime(OnboardingStrategizePage::kHeaderFadeMs);
    EXPECT_FALSE(slot->isSwitching());
    EXPECT_TRUE(slot->content()->findChild<QWidget *>("strategizeGreeting"));
    // An effect left on the content would keep altering how the header is drawn after the fade.
    EXPECT_EQ(slot->content()->graphicsEffect(), nullptr);
}

TEST_F(StrategizeTest, ADotBecomingActiveEasesAndATapMidwayEndsAtTheNewestGoal)
{
    open();
    ASSERT_EQ(page->goals().size(), 3);
    // Each dot has a tween keyed by its goal's id, running from 0 for inactive to 1 for active.
    KeyedTweens *tweens = page->tweens();
    QStringList keys;
    for (const StrategizeGoalEntry &goal : page->goals())
        keys << "dot-" + goal.goalId;
    // The dot that is active on arrival stands at 1 at once; only later changes are eased.
    EXPECT_EQ(tweens->value(keys.at(0)), 1);
    EXPECT_FALSE(tweens->isRunning(keys.at(0)));

    page->onDotTapped(1);
    ASSERT_TRUE(tweens->isRunning(keys.at(1)));
    EXPECT_EQ(tweens->animation(keys.at(1))->duration(), GoalDotsRow::kDotChangeMs);
    // Halfway through, the value must lie strictly between 0 and 1. The exact figure depends on
    // the easing, so it is kept and not assumed.
    tweens->animation(keys.at(1))->setCurrentTime(GoalDotsRow::kDotChangeMs / 2);
    const qreal midway = tweens->value(keys.at(1));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);

    page->onDotTapped(2);
    // The second tap turns the dot back from where it stood. Starting from 1 instead would make it
    // jump before it shrinks.
    EXPECT_DOUBLE_EQ(tweens->animation(keys.at(1))->startValue().toReal(), midway);
    for (const QString &key : keys) {
        // A key may have no animation, so the pointer is checked. Each one found is run to its
        // end, leaving only the third dot at 1.
        if (QVariantAnimation *running = tweens->animation(key))
            running->setCurrentTime(running->duration());
    }
    EXPECT_EQ(tweens->value(keys.at(0)), 0);
    EXPECT_EQ(tweens->value(keys.at(1)), 0);
    EXPECT_EQ(tweens->value(keys.at(2)), 1);
}

TEST_F(StrategizeTest, LockItInCommitsOnceHoweverFastAndTheNextGoalStarts)
{
    open();
    PrimaryButton *lockIn = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The canvas is null until the goal's session has started, and the button exists only once
        // the draft is in the conversation, so both are looked up afresh on each try.
        lockIn
            = page->canvas() ? page->canvas()->findChild<PrimaryButton *>(QStringLiteral("strategyFinalize")) : nullptr;
        return lockIn != nullptr;
    }));
    // A press may lead to the button being deleted. The guarded pointer turns null then and the
    // loop stops, instead of pressing a button that is gone.
    QPointer<PrimaryButton> button(lockIn);
    for (int i = 0; i < 3 && button; ++i)
        button->press();
    ASSERT_TRUE(waitUntil([this] { return page->activeIndex() == 1; }));
    // Up to three presses in a row still make one commit request.
    EXPECT_EQ(count("/setup/sessions/conv-covers/commit"), 1);
    // The lock-in must reach both the goal's controller and the page's own list of goals, as the
    // state is read from each.
    EXPECT_EQ(page->controllerAt(0)->state(), GoalSessionState::ratified);
    EXPECT_TRUE(page->goals().at(0).isRatified());
    // The next goal's new conversation gets the opening request, once.
    ASSERT_TRUE(waitUntil([this] { return sentCommands().contains("Help me build a strategy for: Cut food waste."); }));
    // Waiting for the command shows that it was sent; the count shows that it was not sent twice.
    EXPECT_EQ(sentCommands().count("Help me build a strategy for: Cut food waste."), 1);
    EXPECT_EQ(page->progressText(), "1 of 3 planned");
}

TEST_F(StrategizeTest, SkipAsksFirstAndACancelSendsNothing)
{
    open();
    skipAnswer = false;
    // The task is awaited to its end, so a skip request would already be recorded when the counts
    // are read.
    await(page->onSkipActiveTapped());
    skipAnswer = std::nullopt; // dismissed
    await(page->onSkipActiveTapped());
    // Both a cancel and a dismissal went through the question, and neither reached the service.
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(count("/onboarding/strategize/goal%3Agoal-machinery-1/skip"), 0);

    skipAnswer = true;
    await(page->onSkipActiveTapped());
    EXPECT_EQ(count("/onboarding/strategize/goal%3Agoal-machinery-1/skip"), 1);
    EXPECT_TRUE(page->goals().at(0).isSkipped());
    // A confirmed skip moves on to the next goal, just as a lock-in does.
    EXPECT_EQ(page->activeIndex(), 1);
}

TEST_F(StrategizeTest, EveryGoalResolvedOnArrivalStartsNothing)
{
    // The goals are skipped through the API before the page exists, so its very first read finds
    // nothing left to plan.
    const OnboardingStrategizeApi api;
    for (const QString &id : { kFirstGoal, QStringLiteral("goal-waste"), QStringLiteral("goal-reviews") })
        await(api.skipGoal(id));
    open();
    EXPECT_TRUE(page->allResolved());
    // With no open goal to pick, the index stays at the first one, whose controller starts out as
    // skipped.
    EXPECT_EQ(page->activeIndex(), 0);
    EXPECT_EQ(page->controllerAt(0)->state(), GoalSessionState::skipped);
    // Skipped goals count as resolved, so the page can be continued although nothing was planned.
    EXPECT_FALSE(page->continueButton()->isInert());
    EXPECT_EQ(service->requests(fake::Host::Api, "/onboarding/strategize/goal-waste/start-session").size(), 0);
    EXPECT_EQ(count("/onboarding/strategize/goal%3Agoal-machinery-1/start-session"), 0);
}

// The commit goes out once; 409 means the step is done already, like a success.
TEST_F(StrategizeTest, TheCommitIsSentOnceAndAConflictCountsAsDone)
{
    // One answer to the commit, and whether the page should leave for the walker after it.
    struct Case
    {
        const char *name;
        fake::OnboardingFailure failure;
        bool toWalker;
    };
    const Case cases[] = {
        { "200", fake::OnboardingFailure::None, true },
        { "409", fake::OnboardingFailure::Conflict, true },
        { "500", fake::OnboardingFailure::ServerError, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The page of the case before goes first, so that it is not alive while its routes are
        // replaced and the counts start over.
        page.reset();
        installRoutes();
        navigator.locations.clear();
        open();
        for (const QString &id : { kFirstGoal, QStringLiteral("goal-waste"), QStringLiteral("goal-reviews") })
            await(page->onSkipGoal(id));
        ASSERT_TRUE(page->allResolved());
        // The failure is set only on the commit route, after the skips, which need their normal
        // answers.
        switches->set("/onboarding/strategize/commit", c.failure);
        page->continueButton()->press();
        // The second press comes before the first commit can be answered; the count below must
        // still be 1.
        page->continueButton()->press();
        // Either outcome ends the wait. Waiting for a location alone would run into the time limit
        // in the 500 case.
        ASSERT_TRUE(waitUntil([this] { return !navigator.locations.isEmpty() || page->commitError(); }));
        EXPECT_EQ(count("/onboarding/strategize/commit"), 1);
        if (c.toWalker) {
            EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
            EXPECT_FALSE(page->commitError());
        } else {
            EXPECT_TRUE(navigator.locations.isEmpty());
            EXPECT_EQ(page->commitError(), QStringLiteral("Could not save your plans. Please try again."));
            // After a failure the button can be pressed again, so the owner is able to retry.
            EXPECT_FALSE(page->continueButton()->isInert());
        }
    }
}

TEST_F(StrategizeTest, AFailedGoalReadOffersRetry)
{
    // Must be set before the page opens, because the goals are read on arrival.
    switches->set("/onboarding/strategize/state", fake::OnboardingFailure::ServerError);
    open();
    ASSERT_TRUE(page->loadError());
    auto *retry = page->findChild<PrimaryButton *>(QStringLiteral("strategizeRetry"));
    ASSERT_TRUE(retry);
    // The route is mended before the press, so the retry's own read succeeds and clears the error.
    switches->set("/onboarding/strategize/state", fake::OnboardingFailure::None);
    retry->press();
    ASSERT_TRUE(waitUntil([this] { return !page->isLoading() && !page->loadError(); }));
    EXPECT_EQ(page->goals().size(), 3);
}

TEST_F(StrategizeTest, AStartRefusedWith503OffersTheQuickDraft)
{
    // The start is refused with 503 for whichever goal is asked for, as the route pattern has
    // :goal in place of an id.
    fake::Fault unavailable;
    unavailable.status = 503;
    unavailable.body = R"({"message":"one-shot-available"})";
    service->fault(fake::Host::Api, "POST", "/onboarding/strategize/:goal/start-session", unavailable);
    open();
    ASSERT_TRUE(waitUntil([this] { return page->controllerAt(0)->state() == GoalSessionState::fallbackAvailable; }));
    auto *draft = page->findChild<TextActionButton *>(QStringLiteral("strategizeQuickDraft"));
    ASSERT_TRUE(draft);
    draft->press();
    ASSERT_TRUE(waitUntil([this] { return page->controllerAt(0)->state() == GoalSessionState::fallbackDone; }));
    // The draft is asked for once, and for the goal whose start was refused.
    EXPECT_EQ(count("/onboarding/strategize/goal%3Agoal-machinery-1/fallback-proposal"), 1);
}

// Puts a canvas on screen without the page around it. The two counters show how often it reports a
// lock-in and a missing conversation; each is meant to happen once per canvas.
class CanvasTest : public StrategizeTest
{
protected:
    std::unique_ptr<EmbeddedSetupSessionCanvas> canvasOn(const QString &conversationId)
    {
        EmbeddedSetupSessionCanvas::Params params;
        params.conversationId = conversationId;
        // The spaces around the prompt are there on purpose: the tests compare with the bare
        // sentence and so check the trimming.
        params.initialPrompt = QStringLiteral("  Help me build a strategy for: Cut food waste.  ");
        params.onRatified = [this] { ++ratified; };
        params.onSessionNotFound = [this] { ++notFound; };
        auto canvas = std::make_unique<EmbeddedSetupSessionCanvas>(std::move(params),
            EmbeddedSetupSessionCanvas::Deps {
                nullptr, [](QObject *parent) { return new ChatService(DioClient::instance(), parent); }, nullptr });
        canvas->resize(900, 600);
        canvas->show();
        return canvas;
    }
    int ratified = 0;
    int notFound = 0;
};

TEST_F(CanvasTest, ADraftAlreadyLockedInIsReportedOnceRightAfterOpening)
{
    const OnboardingStrategizeApi api;
    (void)await(api.startSession(kFirstGoal));
    const auto canvas = canvasOn("conv-covers");
    ASSERT_TRUE(waitUntil([&] { return canvas->chatService()->messages().size() == 3; }));
    // Locked in elsewhere; a reload brings the finalized draft.
    service->clearRequests();
    // An open draft is not reported by merely loading the conversation.
    EXPECT_EQ(ratified, 0);
    EXPECT_TRUE(await(canvas->chatService()->finalizeStrategyDraft(QStringLiteral("int-covers-1"))));
    ASSERT_TRUE(waitUntil([&] { return ratified == 1; }));
    // The reload brings the same finalized draft again, and the short wait after it leaves time
    // for a second report that must not come.
    await(canvas->chatService()->loadMessages());
    testsupport::passDeadline(std::chrono::milliseconds(20));
    EXPECT_EQ(ratified, 1);

    // A canvas opened on that conversation now reports it at once, and once.
    ratified = 0;
    // The new canvas never saw the draft change; it has to notice the lock-in from the messages it
    // loads first.
    const auto reopened = canvasOn("conv-covers");
    ASSERT_TRUE(waitUntil([&] { return ratified == 1; }));
    EXPECT_FALSE(sentCommands().contains("Help me build a strategy for: Cut food waste."));
}

TEST_F(CanvasTest, OnlyAFinalizedStrategyDraftCountsAsLockedIn)
{
    // Builds an interrupt message with the given payload kind and status. A null resolution leaves
    // the key out altogether, as in a draft still pending.
    const auto message = [](const char *kind, const char *status, const char *resolution) {
        Message m;
        QJsonObject metadata { { "type", "interrupt" }, { "payloadKind", kind }, { "interruptStatus", status } };
        if (resolution)
            metadata.insert("resolutionKind", resolution);
        m.metadata = metadata;
        return m;
    };
    // Kind, status and resolution must all fit. Both draft versions pass, while a refined or
    // pending draft, a finalized goal proposal and an empty message each fail.
    EXPECT_TRUE(
        EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft(message("strategy-draft-v1", "RESOLVED", "finalized")));
    EXPECT_TRUE(
        EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft(message("strategy-draft-v2", "RESOLVED", "finalized")));
    EXPECT_FALSE(
        EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft(message("strategy-draft-v2", "RESOLVED", "refined")));
    EXPECT_FALSE(
        EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft(message("strategy-draft-v2", "PENDING", nullptr)));
    EXPECT_FALSE(
        EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft(message("goal-proposal-v1", "RESOLVED", "finalized")));
    EXPECT_FALSE(EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft(Message {}));
    // The second number is taken from the first, but the result does not go below 200: 500 - 400
    // leaves 100 and gives 200, while 800 - 100 gives 700.
    EXPECT_EQ(EmbeddedSetupSessionCanvas::maxHeightFor(500, 400), 200);
    EXPECT_EQ(EmbeddedSetupSessionCanvas::maxHeightFor(800, 100), 700);
}

TEST_F(CanvasTest, AMissingConversationAsksForARepairOnce)
{
    const auto canvas = canvasOn("conv-gone");
    ASSERT_TRUE(waitUntil([&] { return notFound == 1; }));
    // This load misses the conversation a second time, yet the repair is not asked for again.
    await(canvas->chatService()->loadMessages());
    testsupport::passDeadline(std::chrono::milliseconds(20));
    EXPECT_EQ(notFound, 1);
    // Nothing is sent into a conversation that could not be opened.
    EXPECT_TRUE(sentCommands().isEmpty());
}

TEST_F(CanvasTest, ANewConversationGetsTheOpeningRequestAndRepliesGoOutTrimmedWithoutFiles)
{
    const OnboardingStrategizeApi api;
    (void)await(api.startSession(QStringLiteral("goal-waste")));
    const auto canvas = canvasOn("conv-goal-waste");
    ASSERT_TRUE(waitUntil([this] { return sentCommands().size() == 1; }));
    // The canvas was given the prompt with spaces around it, and they are gone from what was sent.
    EXPECT_EQ(sentCommands().first(), "Help me build a strategy for: Cut food waste.");
    // The opening exchange has to end first, so that the reply below is not handed to a chat that
    // is still busy.
    ASSERT_TRUE(
        waitUntil([&] { return !canvas->chatService()->isStreaming() && !canvas->chatService()->isSending(); }));

    // Blank text is refused and sends nothing, which the count of two commands further down
    // confirms.
    EXPECT_FALSE(canvas->handleSend(QStringLiteral("   "), std::nullopt));
    canvas->field()->setPlainText(QStringLiteral(" Make it weekly "));
    Attachment staged;
    staged.fileName = QStringLiteral("menu.pdf");
    staged.url = QStringLiteral("https://files.example/menu.pdf");
    // The upload counts as finished, so the file is not left out merely for being incomplete.
    staged.uploadStatus = UploadStatus::success;
    EXPECT_TRUE(canvas->handleSend(canvas->field()->toPlainText(), QList<Attachment> { staged }));
    // An accepted reply empties the field at once, before the request has been seen by the
    // service.
    EXPECT_TRUE(canvas->field()->toPlainText().isEmpty());
    ASSERT_TRUE(waitUntil([this] { return sentCommands().size() == 2; }));
    EXPECT_EQ(sentCommands().last(), "Make it weekly");
    const QJsonObject body
        = QJsonDocument::fromJson(service->requests(fake::Host::Ai, "/conversation/respond").last().body).object();
    // A body without the key and one with an empty list both mean that no file went out.
    EXPECT_FALSE(body.contains("attachments") && !body.value("attachments").toArray().isEmpty());
}

} // namespace
