// The walk's spine on scripted replies: where the walker sends the user for
// every kind of step, what it commits and when it stops instead of looping.
#include "async_wait.h"
#include "onboarding_pages/scripted_onboarding_http.h"
#include "overlay_window.h"
#include "pages/onboarding_v2/module_picker_page.h"
#include "pages/onboarding_v2/onboarding_complete_page.h"
#include "pages/onboarding_v2/onboarding_persona_pick_page.h"
#include "pages/onboarding_v2/onboarding_start_page.h"
#include "pages/onboarding_v2/onboarding_walker_page.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/widgets/onboarding_step_scaffold.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/question_card/question_components.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/toast.h"
#include "widgets/onboarding/category_review_panel.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/substeps/module_picker_card.h"
#include "widgets/onboarding/substeps/select_substep_cards.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// Method and path form the key under which a reply is scripted and under which sent requests are
// counted, so both sides of a test have to use exactly the same text.
const QString kState = QStringLiteral("GET /onboarding/state");
const QString kBack = QStringLiteral("POST /onboarding/walker/back");
const QString kComplete = QStringLiteral("POST /onboarding/complete");
const QString kIntro = QStringLiteral("PUT /onboarding/step/introduction");

// Keeps every move with its extra.
class MovesNavigator : public Navigator
{
public:
    // The navigator is global, and the destructor installs null rather than the one before it. Two
    // of these must therefore not overlap: the end of the inner one would leave the outer one
    // uninstalled.
    MovesNavigator() { Navigator::install(this); }
    ~MovesNavigator() override { Navigator::install(nullptr); }
    // Both lists grow together, so equal indexes describe the same move. A test that clears the
    // locations and then reads the first extra has to clear the extras as well.
    void go(const QString &location, const QVariant &extra = {}) override
    {
        locations.append(location);
        extras.append(extra);
    }
    // A push is recorded like a go, so these tests cannot tell the two apart.
    void push(const QString &location, const QVariant &extra = {}) override { go(location, extra); }
    QString currentLocation() const override { return locations.isEmpty() ? QString() : locations.last(); }

    QStringList locations;
    QList<QVariant> extras;
};

// Builds the reply to a state read. The total is fixed at 9, so stateWith({}, true, 4) describes a
// walk at 4 of 9 with no step left.
QByteArray stateWith(const QJsonObject &substep, bool personaSet = true, int completed = 2)
{
    QJsonObject state { { "progress", QJsonObject { { "completed", completed }, { "total", 9 } } },
        { "personaSet", personaSet } };
    // An empty substep is written as JSON null, which is how a finished walk looks; an empty
    // object would instead be a step without a kind or ids.
    state.insert("currentSubstep", substep.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(substep));
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

// The ids become part of the commit path: with the default substep id, module basics commits to
// /onboarding/substep/basics/s1/commit. Tests that script a commit have to match this.
QJsonObject substep(const QString &kind, const QString &moduleId, const QString &answerType = "text",
    const QJsonObject &config = {}, const QString &substepId = "s1")
{
    return QJsonObject { { "kind", kind }, { "moduleId", moduleId }, { "substepId", substepId },
        { "answerType", answerType }, { "title", "A step" }, { "config", config } };
}

// A body that is not a JSON object comes out as an empty object, so a comparison with the expected
// fields fails instead of crashing.
QJsonObject bodyOf(const ScriptedOnboardingHttp::Sent &sent)
{
    return QJsonDocument::fromJson(sent.body).object();
}

// The fixture is made anew for each test, so scripted replies and recorded moves do not carry
// over. Its navigator is installed before a test body can open a page, and pages are locals of the
// body, so they are gone before the navigator and the client are destroyed.
class WalkerPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        http = std::make_shared<ScriptedOnboardingHttp>();
        // The walker gets an empty connector list in all these tests, so what they see depends on
        // the state reply and the commits alone.
        http->answer("GET /onboarding/ingestion-status", R"({"connectors":[]})");
    }

    // Opens a shown walker that the caller owns, so a test can decide when it dies. Passing the
    // same hop memory to two calls lets the second page know where the first one sent the user;
    // without it a walker starts with no memory from the test.
    std::unique_ptr<OnboardingWalkerPage> open(std::shared_ptr<WalkerHopMemory> hops = nullptr)
    {
        OnboardingWalkerPageParams params;
        params.api = std::make_shared<OnboardingWalkerApi>(http);
        params.hops = std::move(hops);
        auto page = std::make_unique<OnboardingWalkerPage>(DioClient::instance(), std::move(params));
        page->resize(1280, 900);
        page->show();
        return page;
    }

    // Lets the frame end, so moves scheduled after it run.
    static void settle()
    {
        // A fixed number of rounds, rather than a wait for a condition, also serves the checks
        // that nothing happened, where there is no event to wait for.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<ScriptedOnboardingHttp> http;
    MovesNavigator navigator;
};

TEST_F(WalkerPage, DispatchTableSendsEveryStepWithAPageToItAndKeepsTheRestInline)
{
    struct Case
    {
        const char *kind;
        const char *moduleId;
        const char *route; // nullptr: shown here
    };
    // The near misses matter as much as the hits. The kind is matched without regard to case, as
    // MODULE shows, but the module id is not: Connect stays inline while connect leaves. The kind
    // counts too, since connect leaves as a meta step and stays inline as a module step, whereas
    // goal-proposal leaves even as a module step.
    const Case cases[] = {
        { "research", "research", "/onboarding/research" },
        { "research", "connect", "/onboarding/research" },
        { "meta", "module-picker", "/onboarding/module-picker" },
        { "meta", "team-invites", "/onboarding/team-invites" },
        { "meta", "connect", "/onboarding/connect" },
        { "meta", "achievement-proposal", "/onboarding/achievement-proposal" },
        { "meta", "conditional-connect", "/onboarding/conditional-connect" },
        { "meta", "footprint", "/onboarding/footprint" },
        { "meta", "subjects", "/onboarding/subjects" },
        { "meta", "competitors", "/onboarding/competitors" },
        { "meta", "important-dates", "/onboarding/important-dates" },
        { "meta", "goal-proposal", "/onboarding/goals" },
        { "meta", "strategize", "/onboarding/strategize" },
        { "meta", "connection-plan", "/onboarding/connection-plan" },
        { "meta", "watch-plan", "/onboarding/watch-plan" },
        { "meta", "plan-sheets", "/onboarding/plan-sheets" },
        { "meta", "review-plan", "/onboarding/review-plan" },
        { "meta", "rules-plan", "/onboarding/rules-plan" },
        { "meta", "brand-kit", "/onboarding/brand-kit" },
        { "meta", "Connect", nullptr },
        { "meta", "intro", nullptr },
        { "module", "connect", nullptr },
        { "MODULE", "goal-proposal", "/onboarding/goals" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.moduleId);
        // The navigator belongs to the fixture and is shared by all cases, so a move left over
        // from the last case would spoil the comparison below.
        navigator.locations.clear();
        http->answer(kState, stateWith(substep(c.kind, c.moduleId, "single-select")));
        auto page = open();
        settle();
        if (c.route) {
            // Comparing the whole list also fails when the same page is opened twice.
            EXPECT_EQ(navigator.locations, QStringList { c.route });
            // Three things may be on screen while the walker leaves: nothing, a skeleton or a
            // research view. A question card would mean that the step was drawn before the route
            // was looked up.
            EXPECT_TRUE(page->stepView() == nullptr || qobject_cast<OnboardingSkeleton *>(page->stepView())
                || page->stepView()->objectName().startsWith("research-"))
                << "a step leaving for its own page never shows a half-drawn card";
        } else {
            EXPECT_TRUE(navigator.locations.isEmpty());
            EXPECT_EQ(page->view(), OnboardingWalkerPage::View::substep);
        }
    }
}

// The state has neither a step left nor a persona. The walk has to notice that it is finished
// first; testing the persona first would send the user to the persona pick instead of the
// completion page.
TEST_F(WalkerPage, AFinishedWalkCompletesBeforeThePersonaTestAndAFailedCompletionStillLands)
{
    http->answer(kState, stateWith({}, false));
    http->answer(kComplete,
        R"({"modulesActivated":["reviews"],"mandatesCount":3,"subjectsCount":2,"streamsCount":1,"connectionsCount":1})");
    {
        auto page = open();
        ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    }
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/complete" });
    // The type is checked before the value is read, because QVariant hands out a default-built
    // WalkerCompletion when it holds something else, and the failure would then only look like a
    // wrong count.
    ASSERT_EQ(navigator.extras.first().metaType(), QMetaType::fromType<WalkerCompletion>());
    EXPECT_EQ(navigator.extras.first().value<WalkerCompletion>().mandatesCount, 3);

    // The second half reuses the navigator, and both lists are cleared because the first extra is
    // read again below.
    navigator.locations.clear();
    navigator.extras.clear();
    http->answer(kComplete, R"({"message":"down"})", 500);
    auto page = open();
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/complete" });
    EXPECT_FALSE(navigator.extras.first().isValid()) << "no completion record after a failed call";
    EXPECT_NE(page->view(), OnboardingWalkerPage::View::error) << "a failed completion never shows the error view";
}

// The step itself is an ordinary inline module, so the missing persona is the one reason for the
// move.
TEST_F(WalkerPage, APersonaLessWalkGoesToThePersonaPick)
{
    http->answer(kState, stateWith(substep("module", "goals", "text"), false));
    auto page = open();
    settle();
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/persona-pick" });
}

// The step says text, but its config wraps another config that says multi-select. The inner one
// wins twice: it picks the card, and the card receives the inner object without the wrapper.
TEST_F(WalkerPage, ANestedConfigurationChoosesTheCardAndIsWhatTheCardGets)
{
    const QJsonObject nested { { "answerType", "multi-select" },
        { "options", QJsonArray { QJsonObject { { "id", "a" }, { "label", "A" } } } } };
    http->answer(kState, stateWith(substep("module", "basics", "text", QJsonObject { { "config", nested } })));
    auto page = open();
    settle();
    auto *card = qobject_cast<MultiSelectCard *>(page->stepView());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->descriptor().config, nested);
    EXPECT_EQ(card->descriptor().answerType, SubstepAnswerType::multiSelect);

    // An empty nested type keeps the step's own.
    const QJsonObject blank { { "answerType", "" } };
    // The two halves of the result are decided separately: the blank inner type falls back to
    // text, while the inner config is still the one passed on.
    const auto [type, config] = OnboardingWalkerPage::cardInput(
        WalkerCurrentSubstep::fromJson(substep("module", "basics", "text", QJsonObject { { "config", blank } })));
    EXPECT_EQ(type, "text");
    EXPECT_EQ(config, blank);
}

// A type the walker has no card for must not trap the user. The placeholder's button commits an
// answer marked as skipped to the step's usual path, and the walk then moves on as after a normal
// answer.
TEST_F(WalkerPage, AnUnknownAnswerTypeOffersASkipThroughTheNormalCommit)
{
    http->answer(kState, stateWith(substep("module", "basics", "slider", {}, "tone")));
    http->answer("POST /onboarding/substep/basics/tone/commit", "{}");
    auto page = open();
    settle();
    ASSERT_NE(page->stepView(), nullptr);
    EXPECT_EQ(page->stepView()->objectName(), "walker-unknown-substep");
    auto *skip = page->findChild<PrimaryButton *>("walker-unknown-skip");
    ASSERT_NE(skip, nullptr);
    skip->press();
    ASSERT_TRUE(waitUntil([&] { return !http->sentTo("POST /onboarding/substep/basics/tone/commit").isEmpty(); }));
    const QJsonObject body = bodyOf(http->sentTo("POST /onboarding/substep/basics/tone/commit").first());
    EXPECT_EQ(body, (QJsonObject { { "editedOutputs", QJsonObject { { "skipped", true } } } }));
    // The first read came from opening the page, the second follows the commit.
    EXPECT_TRUE(waitUntil([&] { return http->sentTo(kState).size() == 2; })) << "the state is read afresh";
}

TEST_F(WalkerPage, BackAnsweredWith204HidesBackUntilTheNextReadAndDoesNothingWhileBusy)
{
    http->answer(kState, stateWith(substep("module", "basics", "text")));
    // A script is a queue whose replies are used up in order, unlike answer, which sets a standing
    // reply for repeated requests.
    http->script(kBack, { { 204, {} } });
    auto page = open();
    settle();
    page->handleBack();
    ASSERT_TRUE(waitUntil([&] { return !page->showsBack(); }));
    EXPECT_FALSE(page->chrome()->topBar()->backButton()->isVisible());
    EXPECT_EQ(http->sentTo(kState).size(), 1) << "nothing to go back to: no read";

    // The hidden back button is not permanent: a fresh read of the state shows it again. This is
    // the second read of this test.
    page->refreshState();
    ASSERT_TRUE(waitUntil([&] { return page->showsBack() && !page->isBusy(); }));

    // The mouse's back button steps back on the service as well.
    http->script(kBack, { { 200, R"({"ok":true})" } });
    QTest::mouseClick(page.get(), Qt::BackButton);
    // Read number three: opening the page, the refresh and now the successful back step. The 204
    // added none, because the service had not moved.
    ASSERT_TRUE(waitUntil([&] { return http->sentTo(kState).size() == 3 && !page->isBusy(); }));
    EXPECT_EQ(http->sentTo(kBack).size(), 2);
    EXPECT_TRUE(navigator.locations.isEmpty()) << "back never leaves the walker";

    // A back step while a commit is in flight sends nothing.
    const auto held = http->hold("POST /onboarding/substep/basics/s1/commit");
    page->handleCommit(SubstepResult { OrderedJson::object() });
    // The commit has to be in flight before the back step is tried, otherwise the unchanged count
    // below would prove nothing about the busy guard.
    ASSERT_TRUE(page->isBusy());
    page->handleBack();
    EXPECT_EQ(http->sentTo(kBack).size(), 2);
    held->release();
}

// A failed save must not cost the user the typed text. Retry leaves the error view and shows the
// step again with the text in place, but it sends no second commit; the user does that from the
// card.
TEST_F(WalkerPage, AFailedCommitShowsTheErrorAndRetryBringsTheTypedAnswerBack)
{
    http->answer(kState, stateWith(substep("module", "basics", "text", {}, "about")));
    http->answer("POST /onboarding/substep/basics/about/commit", R"({"message":"nope"})", 500);
    auto page = open();
    settle();
    auto *card = qobject_cast<TextEditCard *>(page->stepView());
    ASSERT_NE(card, nullptr);
    card->question()->field()->setText("We bake sourdough for three cafes.");
    OrderedJson answer = OrderedJson::object();
    answer["text"] = "We bake sourdough for three cafes.";
    // The answer is handed to the page directly and repeats the words in the field, so the check
    // further down does not tell from which of the two the text is restored.
    page->handleCommit(SubstepResult { answer });
    ASSERT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::error; }));
    // The page shows its own sentence; the service's message, nope, does not appear.
    EXPECT_EQ(page->errorText(), "Bad state: Could not save your changes. Tap Retry to try again.");
    EXPECT_EQ(bodyOf(http->sentTo("POST /onboarding/substep/basics/about/commit").first()),
        (QJsonObject { { "editedOutputs", QJsonObject { { "text", "We bake sourdough for three cafes." } } } }))
        << "no status is sent with an inline answer";

    page->findChild<TextActionButton *>("walker-retry")->press();
    ASSERT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::substep; }));
    // The card is looked up afresh, because the error view took its place and the earlier pointer
    // may no longer be valid.
    auto *again = qobject_cast<TextEditCard *>(page->stepView());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->question()->field()->text(), "We bake sourdough for three cafes.");
    EXPECT_EQ(http->sentTo("POST /onboarding/substep/basics/about/commit").size(), 1) << "Retry does not resend";
}

TEST_F(WalkerPage, InferencesToConfirmHoldTheWalkUntilThePanelIsDone)
{
    http->answer(kState, stateWith(substep("module", "basics", "text", {}, "about")));
    // Three entries, one of which counts: g1 has the boolean true, g2 has the string "true", and
    // the last is not an object at all. The string is not converted and the stray entry is skipped
    // without failing the commit.
    http->answer("POST /onboarding/substep/basics/about/commit",
        R"({"categoryInferences":[{"goalId":"g1","category":"growth","needsConfirmation":true},)"
        R"({"goalId":"g2","category":"intel","needsConfirmation":"true"},"junk"]})");
    auto page = open();
    settle();
    page->handleCommit(SubstepResult { OrderedJson::object() });
    ASSERT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::reviews; }));
    ASSERT_EQ(page->pendingReviews().size(), 1) << "only the boolean true asks for confirmation";
    EXPECT_EQ(page->pendingReviews().first().goalId, "g1");
    // The panel takes the place of the step, so the user meets the inferences before the next
    // question.
    EXPECT_NE(qobject_cast<CategoryReviewPanel *>(page->stepView()), nullptr);
    EXPECT_EQ(http->sentTo(kState).size(), 1) << "no read until the panel is done";
}

// The introduction step is marked through its own PUT request rather than a substep commit. Its
// 500 does not lead to a stop: the second state read shows that the walk goes on.
TEST_F(WalkerPage, TheIntroductionExplainerMarksTheStepEvenWhenThatFails)
{
    http->answer(kState, stateWith(substep("meta", "intro")));
    http->answer(kIntro, R"({"message":"down"})", 500);
    auto page = open();
    settle();
    page->findChild<PrimaryButton *>("walker-intro-continue")->press();
    ASSERT_TRUE(waitUntil([&] { return http->sentTo(kState).size() == 2; }));
    EXPECT_EQ(bodyOf(http->sentTo(kIntro).first()), (QJsonObject { { "introductionStatus", "COMPLETED" } }));
}

TEST_F(WalkerPage, AFailedReadShowsTheErrorAndRetryReadsAgain)
{
    // The middle reply has status 200 and is valid JSON, but it is an array. This tests the check
    // of the reply's shape, not the handling of a failed request, and the third reply lets Retry
    // succeed.
    http->script(kState,
        { { 200, stateWith(substep("module", "basics", "text")) }, { 200, "[1,2]" },
            { 200, stateWith(substep("module", "basics", "text")) } });
    auto page = open();
    settle();
    page->refreshState();
    ASSERT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::error; }));
    EXPECT_TRUE(page->errorText().startsWith("Unexpected GET /onboarding/state shape: "))
        << page->errorText().toStdString();
    EXPECT_EQ(page->stepView(), nullptr) << "the old step is not shown meanwhile";
    page->findChild<TextActionButton *>("walker-retry")->press();
    EXPECT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::substep; }));
}

// The page is destroyed while one of its requests is still open. When the reply arrives, the code
// that waited for it must neither touch the dead page nor navigate on its behalf.
TEST_F(WalkerPage, LateAnswersAfterThePageIsGoneChangeNothing)
{
    // Holding the state read stops the walk at its first request. Holding the completion lets the
    // state through, and as no step is left there, the walker goes on to the completion call and
    // waits in that one.
    for (const QString &key : { kState, kComplete }) {
        SCOPED_TRACE(key.toStdString());
        navigator.locations.clear();
        http->answer(kState, stateWith({}));
        http->answer(kComplete, "{}");
        const auto held = http->hold(key);
        auto page = open();
        // The request must really be under way before the page is destroyed; otherwise there would
        // be no late answer to test.
        ASSERT_TRUE(waitUntil([&] { return held->isWaiting(); }));
        // Destroying the page before the release is the point of the test; the other order would
        // be an ordinary reply.
        page.reset();
        held->release();
        settle();
        EXPECT_TRUE(navigator.locations.isEmpty());
    }
}

// The service keeps naming a step whose page has already been visited. Without a memory of the
// last hop the walker would open that page again and again, so on the second meeting it stops and
// offers a way on.
TEST_F(WalkerPage, AStepPageThatComesStraightBackStopsOnAnErrorWithAWayOn)
{
    // The memory is held by the test and outlives each walker, because the walker that left and
    // the one that comes back are different objects.
    auto hops = std::make_shared<WalkerHopMemory>();
    http->answer(kState, stateWith(substep("meta", "conditional-connect", "text", {}, "pick"), true, 5));
    http->answer("POST /onboarding/substep/conditional-connect/pick/commit", "{}");
    {
        auto page = open(hops);
        settle();
    }
    // The first visit at 5 of 9 is normal and opens the page.
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/conditional-connect" });
    // The page came back without the walk moving.
    auto page = open(hops);
    settle();
    EXPECT_EQ(navigator.locations.size(), 1) << "the page is not reopened";
    ASSERT_EQ(page->view(), OnboardingWalkerPage::View::error);
    // The loop error is told apart from other errors, and its view offers the skip button pressed
    // below.
    EXPECT_TRUE(page->errorIsLoop());

    // Skip commits the stalled step, then the walk reads again.
    http->answer(kState, stateWith(substep("module", "basics", "text"), true, 6));
    page->findChild<TextActionButton *>("walker-loop-skip")->press();
    ASSERT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::substep; }));
    EXPECT_EQ(bodyOf(http->sentTo("POST /onboarding/substep/conditional-connect/pick/commit").first()),
        (QJsonObject { { "editedOutputs", QJsonObject { { "skipped", true } } } }));

    // A walk that moved on reopens the same kind of page normally.
    navigator.locations.clear();
    // The same step at 7 of 9, after an inline step at 6, is not a return to the visit at 5, so
    // the page opens and no loop is reported.
    http->answer(kState, stateWith(substep("meta", "conditional-connect", "text", {}, "pick"), true, 7));
    auto later = open(hops);
    settle();
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/conditional-connect" });
}

// The start page reads the state once the test has built it and picks a landing place. The session
// is dropped only where nothing is left to do, since in the other cases the user still has a walk
// to take.
TEST(OnboardingStart, TheWalksStateDecidesWhereTheUserStarts)
{
    struct Case
    {
        const char *name;
        QByteArray state;
        int status;
        const char *lands;
        bool dropsSession;
    };
    const QJsonObject step = substep("module", "basics");
    // The order of the rules shows in neighbouring rows. Part way and fresh both lack a persona
    // and differ in the count, 2 against 0: at 0 the welcome page comes before the persona pick. A
    // failed read is treated like a fresh start, not like a finished walk.
    const Case cases[] = {
        { "nothing left", stateWith({}, true, 9), 200, "/dashboard", true },
        { "part way, persona set", stateWith(step, true, 2), 200, "/onboarding/walker", false },
        { "part way, no persona", stateWith(step, false, 2), 200, "/onboarding/persona-pick", false },
        { "fresh", stateWith(step, false, 0), 200, "/onboarding/welcome", false },
        { "unreadable", "{}", 500, "/onboarding/welcome", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MovesNavigator navigator;
        auto http = std::make_shared<ScriptedOnboardingHttp>();
        http->answer(kState, c.state, c.status);
        bool dropped = false;
        testsupport::OverlayWindow window;
        window.resize(1280, 800);
        // The callback refers to the local flag, which is declared before the window and so
        // outlives it and the children the window owns.
        auto *page = new OnboardingStartPage(
            DioClient::instance(), [&] { dropped = true; }, std::make_shared<OnboardingWalkerApi>(http), &window);
        Q_UNUSED(page);
        ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
        EXPECT_EQ(navigator.locations, QStringList { c.lands });
        EXPECT_EQ(dropped, c.dropsSession);
    }
}

// Whether a time reads as today or tomorrow depends on the local calendar, so the test fixes the
// zone for the whole process and puts it back at the end.
TEST(OnboardingComplete, TheFirstBriefingReadsInCalendarDays)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Changing the variable is not enough: the C library keeps its zone data until tzset reads the
    // variable again.
    tzset();
    struct Case
    {
        QDateTime now;
        QString at;
        const char *reads;
    };
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime morning(QDate(2026, 3, 10), QTime(9, 0), berlin);
    // 25 October 2026 has 25 hours in Berlin: midnight plus 86 400 s is
    // still that day.
    const QDateTime longDay(QDate(2026, 10, 25), QTime(9, 0), berlin);
    // Today covers the whole date, even 00:30 when it is already 9:00. Midnight and noon hours
    // read as 12, not 0. Three days ahead gives the weekday, and 13 March 2026 is a Friday. On the
    // long day 23:30 lies 24.5 hours after midnight and still has to read as today.
    const Case cases[] = {
        { morning, "2026-03-11T07:05:00+01:00", "tomorrow at 7:05 AM" },
        { morning, "2026-03-10T00:30:00+01:00", "today at 12:30 AM" },
        { morning, "2026-03-10T12:00:00+01:00", "today at 12:00 PM" },
        { morning, "2026-03-13T18:45:00+01:00", "Friday at 6:45 PM" },
        { longDay, "2026-10-26T07:00:00+01:00", "tomorrow at 7:00 AM" },
        { longDay, "2026-10-25T23:30:00+01:00", "today at 11:30 PM" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at.toStdString());
        // The current time is passed in, so the result does not depend on the day of the run.
        // EXPECT lets the test continue after a mismatch, which matters because an early return
        // would leave the process in the Berlin zone.
        EXPECT_EQ(OnboardingCompletePage::formatFirstBriefingAt(c.at, c.now), QString::fromLatin1(c.reads));
    }
    // Text that is no date gives no value instead of an odd phrase, and the caller can then choose
    // another sentence.
    EXPECT_EQ(OnboardingCompletePage::formatFirstBriefingAt("soon", morning), std::nullopt);
    // An unset variable and an empty one both come back empty from qgetenv, and both are restored
    // as unset.
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST(OnboardingComplete, TheHeroAndTheRowsFollowWhatTheWalkSetUp)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Without a completion record, as after a failed completion call, the page still has a
    // sentence and four rows that count 0.
    EXPECT_EQ(OnboardingCompletePage::heroLine(std::nullopt, now),
        "Here's what we'll be doing for you. Numbers will firm up as the engine finishes setting things up.");
    const QList<OnboardingCompletePage::Row> empty = OnboardingCompletePage::summaryRows(std::nullopt);
    ASSERT_EQ(empty.size(), 4);
    for (const auto &row : empty)
        EXPECT_EQ(row.count, "0");

    WalkerCompletion completion;
    completion.modulesActivated = { "Review replies", "Post drafts" };
    completion.streamsCount = 2;
    // An unreadable time must not reach the sentence; with modules and streams set up, the hero
    // line falls back to a general promise.
    completion.firstBriefingAt = "not a time";
    EXPECT_EQ(OnboardingCompletePage::heroLine(completion, now), "First signals usually land within a day.");
    const QList<OnboardingCompletePage::Row> rows = OnboardingCompletePage::summaryRows(completion);
    // The size is asserted before the first row is read, because first on an empty list is not
    // allowed. The first row counts the modules, here 2, and joins their names in its detail.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.first().count, "2");
    EXPECT_EQ(rows.first().detail, "Review replies · Post drafts");
    // An empty record is different from no record: it says that nothing was set up, so the
    // sentence asks for an account instead of promising numbers.
    completion = WalkerCompletion {};
    EXPECT_EQ(OnboardingCompletePage::heroLine(completion, now), "I'll get to work as soon as you connect an account.");
}

// The override is global and marks a demonstration run. Pressing the button has to clear it, or
// later pages would go on talking to the scripted client; this test relies on that too, since it
// does not clear the override itself.
TEST(OnboardingComplete, OpenDashboardEndsADemonstrationRunAndDropsTheSession)
{
    MovesNavigator navigator;
    OnboardingClientOverride::set(std::make_shared<ScriptedOnboardingHttp>());
    bool dropped = false;
    testsupport::OverlayWindow window;
    window.resize(700, 800);
    auto *page = new OnboardingCompletePage(
        std::nullopt, [&] { dropped = true; }, &window);
    page->findChild<PrimaryButton *>("open-dashboard-button")->press();
    EXPECT_FALSE(OnboardingClientOverride::isSet());
    EXPECT_TRUE(dropped);
    EXPECT_EQ(navigator.locations, QStringList { "/unified-home" });
}

// Commits and catalogue use separate clients, so the counts below contain nothing but saves. Two
// quick reports have to give one request, and after a failure the card must become usable again
// without leaving the page.
TEST(ModulePicker, ASecondReportWhileSavingSendsNothingAndAFailureLetsTheUserTryAgain)
{
    MovesNavigator navigator;
    auto commits = std::make_shared<ScriptedOnboardingHttp>();
    auto catalog = std::make_shared<ScriptedOnboardingHttp>();
    const QString commit = QStringLiteral("POST /onboarding/substep/module-picker/picker/commit");
    commits->script(commit, { { 500, R"({"message":"down"})" }, { 200, "{}" } });
    ModulePickerPage page(DioClient::instance(), std::make_shared<OnboardingWalkerApi>(commits),
        std::make_shared<OnboardingWalkerApi>(catalog));
    OrderedJson picks = OrderedJson::object();
    picks["picked"] = OrderedJson::array({ "reviews" });
    // Holding the reply keeps the first save open while the second report comes in; a reply that
    // arrived at once could end the save before the guard is tested.
    const auto held = commits->hold(commit);
    page.onCommit(SubstepResult { picks });
    page.onCommit(SubstepResult { picks });
    EXPECT_EQ(commits->sentTo(commit).size(), 1);
    EXPECT_FALSE(page.card()->isEnabled());
    held->release();
    // The released reply is the 500 from the script. Saving ends, the card is enabled and no move
    // is made, so the next report can use up the 200.
    ASSERT_TRUE(waitUntil([&] { return !page.isSaving(); }));
    EXPECT_TRUE(page.card()->isEnabled());
    EXPECT_TRUE(navigator.locations.isEmpty());

    page.onCommit(SubstepResult { picks });
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
    EXPECT_EQ(bodyOf(commits->sentTo(commit).last()),
        (QJsonObject { { "editedOutputs", QJsonObject { { "picked", QJsonArray { "reviews" } } } } }));
}

// The step frame has a progress strip exactly when it is handed a walker
// client to read the walk through; the module picker's reads its catalog's.
TEST(ModulePicker, TheProgressStripReadsTheWalkThroughTheClientItWasHanded)
{
    // With no client handed over there is nothing to read the walk from, so the frame leaves the
    // strip out.
    QWidget bare;
    EXPECT_EQ(stepframe::build(&bare, {}).progress, nullptr);

    auto catalog = std::make_shared<ScriptedOnboardingHttp>();
    catalog->answer(kState, stateWith({}, true, 4));
    // The commit client has no scripted state, so the 4 of 9 can come from the catalogue client
    // alone.
    ModulePickerPage page(DioClient::instance(),
        std::make_shared<OnboardingWalkerApi>(std::make_shared<ScriptedOnboardingHttp>()),
        std::make_shared<OnboardingWalkerApi>(catalog));
    auto *strip = page.findChild<OnboardingProgressStrip *>();
    ASSERT_NE(strip, nullptr);
    // The strip fills in when its read is answered, so the test waits for the total before it
    // compares the text.
    ASSERT_TRUE(waitUntil([&] { return strip->total() == 9; }));
    EXPECT_EQ(catalog->sentTo(kState).size(), 1);
    EXPECT_EQ(strip->countText(), "4 of 9");
}

// The module picker is no step of a demonstration run: its commit goes to
// the run, which refuses it, so the walk stays where it was and the user
// reads why.
TEST(ModulePicker, ADemonstrationRunRefusesTheCommitAndSaysSo)
{
    MovesNavigator navigator;
    // The run is started with 3, and the last check expects its phase to be 3 still, so a commit
    // that was accepted by mistake would show there as well as in the navigation.
    const std::shared_ptr<SimulatedOnboardingSession> session = SimulatedOnboarding::start("FOUNDER", 3);
    testsupport::OverlayWindow window;
    window.resize(900, 800);
    window.show();
    // The page gets null where the commit client goes, so its commit reaches the run that was just
    // started. The catalogue client is separate and scripted.
    auto *page = new ModulePickerPage(DioClient::instance(), nullptr,
        std::make_shared<OnboardingWalkerApi>(std::make_shared<ScriptedOnboardingHttp>()), &window);
    OrderedJson picks = OrderedJson::object();
    picks["picked"] = OrderedJson::array({ "reviews" });
    page->onCommit(SubstepResult { picks });
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
    QStringList titles;
    for (AnimatedToast *toast : window.toasts().toasts())
        titles << toast->toast().title;
    // Comparing the full list of titles also proves that the refusal is reported once and that no
    // second toast, such as a general save error, joins it.
    EXPECT_EQ(titles, QStringList { "Not available in the demo." });
    EXPECT_TRUE(page->card()->isEnabled());
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_EQ(session->phaseIndex(), 3);
    window.renewOverlays();
}

} // namespace

namespace {

// The samples fit a share of the window with a cap. The persona page takes 80 percent up to 960,
// so 1000 gives 800 and 1600 stops at 960; the scaffold takes 78 percent up to 820, so 800 gives
// 624. At 600 and 500 the full width is used.
TEST(PersonaPick, LayoutHeadingAndWebsiteRules)
{
    EXPECT_EQ(OnboardingPersonaPickPage::contentWidth(1600), 960);
    EXPECT_EQ(OnboardingPersonaPickPage::contentWidth(1000), 800);
    EXPECT_EQ(OnboardingPersonaPickPage::contentWidth(600), 600);
    // Columns follow the width but do not exceed the number of items: 960 has room for five, yet
    // three items get three columns.
    EXPECT_EQ(OnboardingPersonaPickPage::gridColumns(960, 3), 3);
    EXPECT_EQ(OnboardingPersonaPickPage::gridColumns(960, 8), 5);
    EXPECT_EQ(OnboardingPersonaPickPage::gridColumns(700, 8), 3);
    EXPECT_EQ(OnboardingPersonaPickPage::gridColumns(600, 8), 2);
    EXPECT_EQ(OnboardingPersonaPickPage::previewHeading("Founder"), "What you'll get as a Founder");
    EXPECT_EQ(OnboardingPersonaPickPage::previewHeading("Influencer"), "What you'll get as an Influencer");
    // A label that names no role gets the short heading, as no article would read well before it.
    EXPECT_EQ(OnboardingPersonaPickPage::previewHeading("Something else"), "What you'll get");
    // Spaces are trimmed and https is added where no scheme is given; an address that already says
    // http is kept as typed.
    EXPECT_EQ(OnboardingPersonaPickPage::normalizeWebsite(" harbour.example "), "https://harbour.example");
    EXPECT_EQ(OnboardingPersonaPickPage::normalizeWebsite("http://harbour.example"), "http://harbour.example");
    EXPECT_EQ(OnboardingStepScaffold::contentWidth(500), 500);
    EXPECT_EQ(OnboardingStepScaffold::contentWidth(1400), 820);
    EXPECT_EQ(OnboardingStepScaffold::contentWidth(800), 624);
    EXPECT_EQ(OnboardingStepScaffold::columnsFor(500), 2);
    EXPECT_EQ(OnboardingStepScaffold::columnsFor(470), 1);
}

// The walk's own introduction is the save that counts. The profile call is extra: a demonstration
// must not change the real profile, and outside one a 500 from it does not keep the user from the
// walker.
TEST(PersonaPick, TheCommitSkipsTheProfileDuringADemoAndGoesOnWhenTheProfileFails)
{
    for (const bool demo : { false, true }) {
        SCOPED_TRACE(demo);
        MovesNavigator navigator;
        auto walker = std::make_shared<ScriptedOnboardingHttp>();
        walker->answer(kIntro, "{}");
        auto profile = std::make_shared<ScriptedOnboardingHttp>();
        profile->answer("PUT /user/profile", R"({"message":"down"})", 500);
        // The override is what makes the page see a demonstration; the walker client passed in is
        // the same in both passes.
        if (demo)
            OnboardingClientOverride::set(walker);
        VerticalOnboardingProvider vertical;
        OnboardingPersonaPickPage::Params params;
        params.vertical = &vertical;
        params.api = std::make_shared<OnboardingWalkerApi>(walker);
        params.profileHttp = profile;
        OnboardingPersonaPickPage page(DioClient::instance(), std::move(params));
        page.chooseAccountType(OnboardingPersonaPickPage::AccountType::business);
        page.businessNameField()->setText("Harbour Street Kitchen");
        // Switching the type after typing a business name checks that text from one type cannot
        // leak into the commit of another; the missing businessName below confirms it in the sent
        // body.
        page.chooseAccountType(OnboardingPersonaPickPage::AccountType::self);
        EXPECT_TRUE(page.businessNameField()->text().isEmpty()) << "a type switch empties the fields";
        EXPECT_FALSE(page.pickedRole().has_value());
        page.pickRole(PersonaCatalog::roles().first());
        page.websiteField()->setText("ada.example");
        page.continueOn();
        ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
        // The override is global, so it is cleared before the next test can see it. In the pass
        // without a demonstration this changes nothing.
        OnboardingClientOverride::clear();
        EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
        // The role travels with the move, so the walker can know it without another request.
        EXPECT_EQ(navigator.extras.first().toMap().value("pickedRoleId"), PersonaCatalog::roles().first().id);
        EXPECT_EQ(profile->sentTo("PUT /user/profile").size(), demo ? 0 : 1);
        const QJsonObject data
            = bodyOf(walker->sentTo(kIntro).first()).value("introduction").toObject().value("data").toObject();
        EXPECT_EQ(data.value("roleId"), PersonaCatalog::roles().first().id);
        EXPECT_EQ(data.value("accountType"), "self");
        // The address typed as ada.example is normalised before it is sent, not merely on screen.
        EXPECT_EQ(data.value("businessWebsite"), "https://ada.example");
        // An emptied field is left out of the body rather than sent as an empty string.
        EXPECT_FALSE(data.contains("businessName"));
        // The choice is also kept in the shared provider, where pages other than this one can read
        // it.
        EXPECT_EQ(vertical.state().selections.value("role"), PersonaCatalog::roles().first().id);
    }
}

} // namespace
