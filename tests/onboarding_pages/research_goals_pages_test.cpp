// The research and goals steps of the setup walk over loopback against the
// stand-in: what each commits and in which order, the retries and the hook
// asides on hand-fired timers, locked and reopened pieces, edits kept through
// the interview, the personalisation schedule on an injected clock, the
// fresh-list hold, and a timed-out goals commit followed by polls.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "manual_kit_timers.h"
#include "pages/onboarding_v2/onboarding_goals_page.h"
#include "pages/onboarding_v2/onboarding_research_page.h"
#include "pages/onboarding_v2/research_drafts.h"
#include "recording_ui_seams.h"
#include "routes/onboarding_research_goals_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "shape_refusal.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "utils/json_reader.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Remembers the extras too: the interview hand-off travels in one.
class ExtraNavigator : public Navigator
{
public:
    // Installs itself as the application's navigator for as long as it lives. The destructor
    // installs null again, so no pointer to a dead fixture member stays behind.
    ExtraNavigator() { Navigator::install(this); }
    ~ExtraNavigator() override { Navigator::install(nullptr); }
    void go(const QString &location, const QVariant &extra = {}) override
    {
        locations.append(location);
        extras.append(extra);
    }
    // Recorded exactly like go(), so a test can't tell from the lists which of the two a page
    // used.
    void push(const QString &location, const QVariant &extra = {}) override { go(location, extra); }
    // Before the first navigation the index is -1, for which QList::value gives an empty string
    // instead of failing.
    QString currentLocation() const override { return locations.value(locations.size() - 1); }
    // Filled in step with `extras`: the same index in both lists is the same navigation. A test
    // that clears just this one breaks that pairing for its later entries.
    QStringList locations;
    QList<QVariant> extras;
};

// Malformed text gives an empty object, not an error, so a typo in an expected body shows up as a
// comparison with {}.
QJsonObject parsed(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Builds a state answer whose current step is the research step by default. Any other `kind` moves
// the step to the "connect" module, and `completed` against `total` tells whether the walk is
// still unfinished.
QJsonObject researchState(QJsonObject statuses, QString kind = "research", int completed = 0, int total = 8)
{
    return QJsonObject { { "progress", QJsonObject { { "completed", completed }, { "total", total } } },
        { "personaSet", true }, { "researchStatuses", statuses },
        { "currentSubstep",
            QJsonObject { { "moduleId", kind == "research" ? "research" : "connect" }, { "substepId", "x" },
                { "kind", kind }, { "answerType", "text" }, { "config", QJsonObject {} } } } };
}

} // namespace

// Fixture for both steps: real pages talk HTTP to the test service, while navigation and notices
// are recorded. Tests set the service's answers first, then build a page, then wait on its public
// state, since requests finish only while the event loop runs. Pages are locals of the tests, so
// they are gone before the recorders here.
class PagesTest : public HttpTest
{
protected:
    // The base set-up comes first because it provides `service`, on which the routes are
    // installed. Tokens are stored before any page is built, so its first requests already find
    // them.
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        walker = fake::installOnboardingWalkerRoutes(*service);
        standIn = fake::installOnboardingResearchGoalsRoutes(*service);
    }

    void TearDown() override { HttpTest::TearDown(); }

    // Serves GET "/onboarding/state" from the test's own body from now on.
    void stateIs(std::function<QJsonObject()> body)
    {
        // The body function runs again for each request, so a test that captures a variable by
        // reference, or `this`, can change what the next read returns without installing the route
        // again.
        service->route(fake::Host::Api, "GET", "/onboarding/state",
            [body](const fake::Request &) { return fake::Response::json(body()); });
    }

    // With an empty hint the page goes to its list by itself. Tests that leave this out have to
    // call proceedAfterIdentity() before anything is generated.
    void noIdentityHint()
    {
        service->route(fake::Host::Api, "GET", "/onboarding/identity-hint", [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "data", QJsonObject {} } });
        });
    }

    // Matches the end of the path, so "/commit" collects the commits of all pieces while a full
    // path narrows it to one. The result keeps the order of the service's log, which the tests on
    // commit order rely on.
    QList<fake::Request> requestsTo(const QString &suffix, const QByteArray &method = "POST") const
    {
        QList<fake::Request> out;
        for (const fake::Request &request : service->requests()) {
            if (request.method == method && request.path.endsWith(suffix))
                out.append(request);
        }
        return out;
    }

    QList<fake::Request> generatesOf(const QString &piece) const
    {
        return requestsTo("/onboarding/substep/research/" + piece + "/generate");
    }

    // Passing the same `drafts` to two pages in turn is how a test leaves and comes back; without
    // it the page gets a null pointer.
    std::unique_ptr<OnboardingResearchPage> researchPage(std::shared_ptr<ResearchDrafts> drafts = nullptr)
    {
        OnboardingResearchParams params;
        params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
        params.drafts = std::move(drafts);
        // Answers at once that no role was picked. The lambda captures nothing, which matters for
        // a coroutine: captures live in the lambda object and not in the coroutine's frame.
        params.pickedRole = []() -> QCoro::Task<std::optional<PersonaRole>> { co_return std::nullopt; };
        auto page = std::make_unique<OnboardingResearchPage>(client(), std::move(params));
        page->resize(1280, 900);
        page->show();
        return page;
    }

    // True once the list is shown and no open piece is loading. Failed pieces count as settled,
    // since they have stopped loading. Locked pieces are skipped because they are not generated,
    // so their status says nothing about progress.
    bool settled(const OnboardingResearchPage &page) const
    {
        if (page.body() != OnboardingResearchPage::Body::list)
            return false;
        for (const QString &id : page.pieceIds()) {
            if (!page.locked().contains(id) && page.sectionStatus(id) == OnboardingResearchPage::SectionStatus::loading)
                return false;
        }
        return true;
    }

    // Switches for the walker's own routes, such as the commits. The research and goals routes
    // have a separate set in standIn->switches, so slowing a generation goes through that one.
    std::shared_ptr<fake::OnboardingSwitches> walker;
    std::shared_ptr<fake::ResearchGoalsStandIn> standIn;
    ExtraNavigator navigator;
    RecordingNoticeSink notices;
};

// Research ---------------------------------------------------------------

TEST(ResearchBullets, StripsMarksAndDropsEmptyLines)
{
    struct Case
    {
        QString text;
        QStringList lines;
    };
    // A whole run of leading marks and spaces goes, not just the first mark, and a line made of
    // marks alone disappears. A dash inside the text stays, as in "Seasonal - menu".
    const Case cases[] = {
        { "- Owner\n- Porto", { "Owner", "Porto" } },
        { "  \u2022 * -  Owner of a café  ", { "Owner of a café" } },
        { "***\n  -  \n\n", {} },
        { "Seasonal - menu\nno mark", { "Seasonal - menu", "no mark" } },
        { "", {} },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OnboardingResearchPage::parseBullets(c.text), c.lines) << c.text.toStdString();
    }
    // The reverse direction gives each line exactly one "- ", whether it came bare or with another
    // mark, and leaves no trailing newline.
    EXPECT_EQ(OnboardingResearchPage::asBulletLines("Owner\n\u2022 Porto\n"), "- Owner\n- Porto");
}

TEST(ResearchPieceStates, FollowTheSectionAndItsAnswer)
{
    using S = OnboardingResearchPage::SectionStatus;
    using P = OnboardingResearchPage::PieceState;
    // `found` is the good answer; the other two each differ from it in one respect, no candidates
    // or another source, so a changed state can be put down to that one difference.
    SubstepGenerateResult found;
    found.source = "research";
    found.candidates = { { "c", "Owner", 0.9 } };
    SubstepGenerateResult thin = found;
    thin.candidates.clear();
    SubstepGenerateResult defaults = found;
    defaults.source = "catalog-defaults";
    struct Case
    {
        S status;
        std::optional<SubstepGenerateResult> result;
        P state;
    };
    // The order of precedence: an error wins even over a usable result, then comes the missing
    // result, then the source. The catalog defaults count as not found although they hold a
    // candidate; a research answer without candidates is thin.
    const Case cases[] = {
        { S::error, found, P::troubleLoading },
        { S::loading, std::nullopt, P::lookingIntoIt },
        { S::ready, std::nullopt, P::couldNotFind },
        { S::ready, defaults, P::couldNotFind },
        { S::ready, thin, P::thin },
        { S::ready, found, P::good },
    };
    for (const Case &c : cases)
        EXPECT_EQ(OnboardingResearchPage::pieceStateOf(c.status, c.result), c.state);
    // Just the two ends are checked here: a good piece can be taken as it is, a thin one asks the
    // user to decide.
    EXPECT_FALSE(OnboardingResearchPage::needsChoice(P::good));
    EXPECT_TRUE(OnboardingResearchPage::needsChoice(P::thin));
}

TEST_F(PagesTest, ResearchWaitsForTheIdentityThenCommitsEveryOpenPieceInOrder)
{
    // Gives one run all the outcomes at once: one piece fails, and the service's standard answers
    // leave the others good, thin, not found or locked.
    standIn->failingPieces = { "online-presence" };
    auto page = researchPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingResearchPage::Body::identity; }));
    // The hint holds every generation back until it is confirmed.
    EXPECT_TRUE(requestsTo("/generate").isEmpty());
    // Stands for the user confirming the identity. Generation starts from here, so the settled
    // state below can't be reached without it.
    page->proceedAfterIdentity();
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));

    using P = OnboardingResearchPage::PieceState;
    EXPECT_EQ(page->pieceState("business-basics"), P::good);
    EXPECT_EQ(page->pieceState("online-presence"), P::troubleLoading);
    EXPECT_EQ(page->pieceState("team"), P::thin);
    EXPECT_EQ(page->pieceState("suppliers"), P::couldNotFind);
    EXPECT_EQ(page->locked(), (QSet<QString> { "audience" }));
    // Auto-skipped by the service: counted as skipped, prompted once.
    EXPECT_EQ(page->skipped(), (QSet<QString> { "team" }));
    // Counts the notice instead of looking for it, so a second prompt for the same piece would
    // fail the test.
    ASSERT_EQ(notices.titles().count("I couldn't find much on Your team. Want to tell me?"), 1);
    EXPECT_EQ(page->summaryText(), "A neighbourhood restaurant in Porto with a loyal brunch crowd.");
    EXPECT_TRUE(page->showsLooksRight("business-basics"));

    // Three lines go in and two come out: both lose their marks, the inner dash stays, and "***"
    // is dropped. Any edit also takes away the "looks right" offer checked just above.
    page->sectionEditor("business-basics")
        ->setPlainText("- Owner of Harbour Street Kitchen\n  \u2022 * Seasonal - menu \n***");
    EXPECT_FALSE(page->showsLooksRight("business-basics"));
    page->freeTextEdit()->setPlainText("  We cater weddings too.  ");
    page->continueCommit();
    // Read before the event loop runs again, so no commit has been answered yet. The total is 4
    // because the locked piece of the five is left out.
    EXPECT_EQ(page->continueLabel(), "Saving 0 of 4\u2026");
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations.contains("/onboarding/walker"); }));

    const QList<fake::Request> commits = requestsTo("/commit");
    ASSERT_EQ(commits.size(), 4);
    const QStringList paths { commits[0].path, commits[1].path, commits[2].path, commits[3].path };
    // The commits follow the page's order of pieces, with "audience" missing because it is locked.
    EXPECT_EQ(paths,
        (QStringList { "/onboarding/substep/research/business-basics/commit",
            "/onboarding/substep/research/online-presence/commit", "/onboarding/substep/research/team/commit",
            "/onboarding/substep/research/suppliers/commit" }));
    // The free text is trimmed and travels with the first committed piece alone; the exact
    // comparisons below would fail if it were sent again.
    EXPECT_EQ(commits[0].json().toObject(), parsed(R"({"editedOutputs":{"pickedCandidates":
        ["Owner of Harbour Street Kitchen","Seasonal - menu"],"freeText":"We cater weddings too."}})"));
    // A failed piece is still committed, with no picks, while the skipped one also carries the
    // SKIPPED status. The piece with nothing found sends the default candidate it was shown with.
    EXPECT_EQ(commits[1].json().toObject(), parsed(R"({"editedOutputs":{"pickedCandidates":[]}})"));
    EXPECT_EQ(commits[2].json().toObject(), parsed(R"({"editedOutputs":{"pickedCandidates":[]},"status":"SKIPPED"})"));
    EXPECT_EQ(
        commits[3].json().toObject(), parsed(R"({"editedOutputs":{"pickedCandidates":["Runs a small business"]}})"));
}

TEST_F(PagesTest, ResearchContinueWaitsForLoadingPiecesAndAFailureKeepsEverything)
{
    noIdentityHint();
    // The two switches work on different routes: commits fail at once, while generations merely
    // take 400 ms. That leaves a moment in which the list is up and its pieces are still loading.
    walker->set("/onboarding/substep/:module/:substep/commit", fake::OnboardingFailure::ServerError);
    standIn->switches.slowMs = 400;
    standIn->switches.set("/onboarding/substep/research/:substep/generate", fake::OnboardingFailure::Slow);
    auto page = researchPage();
    // Waits for the list and not for settled(), because the next call has to happen while pieces
    // are loading.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingResearchPage::Body::list; }));
    page->continueCommit(); // pieces still loading: nothing happens
    EXPECT_FALSE(page->isCommitting());
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
    page->freeTextEdit()->setPlainText("Open since 2019");
    page->continueCommit();
    // A failed commit must leave the page usable: the button has its normal label back, the typed
    // text is still there, the user has been told, and nothing has navigated.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isCommitting(); }));
    EXPECT_EQ(page->continueLabel(), "Continue");
    EXPECT_FALSE(page->errorText().isEmpty());
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_EQ(page->freeTextEdit()->toPlainText(), "Open since 2019");
    EXPECT_TRUE(notices.titles().contains("Couldn't save your research. Try again."));
}

TEST_F(PagesTest, ResearchRetriesTwiceAfterHalfASecondThenASecond)
{
    // Timers fire only when advance() is called, so waits are checked to the millisecond without
    // real delays. HTTP still runs in real time, which is why each advance that sends a request is
    // followed by waitUntil.
    ManualKitTimers timers;
    noIdentityHint();
    standIn->failingPieces = { "suppliers" };
    auto page = researchPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
    ASSERT_EQ(page->pieceState("suppliers"), OnboardingResearchPage::PieceState::troubleLoading);
    // One request so far: the first generation. The counts below build on it, 2 after the first
    // retry and 3 after the second.
    ASSERT_EQ(generatesOf("suppliers").size(), 1);

    page->retryPiece("suppliers");
    page->retryPiece("suppliers"); // ignored while the first waits
    EXPECT_FALSE(page->retryAllowed("suppliers"));
    // 499 ms sends nothing and the next millisecond does, which pins the first wait at exactly 500
    // ms.
    timers.advance(std::chrono::milliseconds(499));
    EXPECT_EQ(generatesOf("suppliers").size(), 1);
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return generatesOf("suppliers").size() == 2; }));
    // A retry asks with "force".
    EXPECT_EQ(generatesOf("suppliers").last().json().toObject(), parsed(R"({"force":true})"));
    // The first retry has to fail visibly before the second is asked for, since a retry is ignored
    // while another is under way.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return page->pieceState("suppliers") == OnboardingResearchPage::PieceState::troubleLoading; }));

    // From here the service answers, and for this piece a normal answer reads as not found. That
    // state therefore proves the second retry got through.
    standIn->failingPieces.clear();
    page->retryPiece("suppliers");
    // The second wait is twice the first: nothing at 999 ms, the request at 1000 ms.
    timers.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(generatesOf("suppliers").size(), 2);
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return page->pieceState("suppliers") == OnboardingResearchPage::PieceState::couldNotFind; }));
    EXPECT_FALSE(page->retryAllowed("suppliers"));
    // A third retry is refused: no wait starts, the section never reloads.
    page->retryPiece("suppliers");
    // Five seconds is well past both earlier waits, so a third retry that had been armed would
    // have fired by now.
    timers.advance(std::chrono::milliseconds(5000));
    EXPECT_EQ(page->sectionStatus("suppliers"), OnboardingResearchPage::SectionStatus::ready);
    EXPECT_EQ(generatesOf("suppliers").size(), 3);
}

TEST_F(PagesTest, ResearchLockedPiecesShowTheirWordAndReopen)
{
    noIdentityHint();
    // Three ways to be locked: completed with stored content, skipped, and completed without
    // content. The remaining two pieces have no status and are researched as usual.
    stateIs([] {
        return researchState(QJsonObject { { "business-basics",
                                               QJsonObject { { "status", "COMPLETED" }, { "source", "qa_interview" },
                                                   { "content", "Owner of Harbour Street Kitchen\n\u2022 Porto" } } },
            { "audience", QJsonObject { { "status", "SKIPPED" } } },
            { "online-presence", QJsonObject { { "status", "COMPLETED" }, { "source", "web" } } } });
    });
    auto page = researchPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
    EXPECT_EQ(page->locked(), (QSet<QString> { "business-basics", "audience", "online-presence" }));
    // Locked pieces are not researched again.
    EXPECT_TRUE(generatesOf("business-basics").isEmpty());
    EXPECT_TRUE(generatesOf("audience").isEmpty());
    // A locked piece has no editor, so code that asks for one must allow for null.
    EXPECT_EQ(page->sectionEditor("business-basics"), nullptr);

    // Stored content comes back at once, with no request.
    page->reopenLocked("business-basics");
    // Checked without waiting, so the stored content has to be in place by the time reopenLocked()
    // returns. The bare first line and the one with another mark both come back as "- " lines.
    EXPECT_EQ(page->sectionStatus("business-basics"), OnboardingResearchPage::SectionStatus::ready);
    EXPECT_EQ(page->sectionText("business-basics"), "- Owner of Harbour Street Kitchen\n- Porto");
    EXPECT_TRUE(page->showsLooksRight("business-basics"));
    // Nothing stored: generated again.
    page->reopenLocked("audience");
    ASSERT_TRUE(testsupport::waitUntil([&] { return generatesOf("audience").size() == 1; }));
    // Still no request for the first piece, which shows that reopening the second did not set off
    // a generation for it too.
    EXPECT_TRUE(generatesOf("business-basics").isEmpty());

    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
    page->continueCommit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations.contains("/onboarding/walker"); }));
    QStringList committed;
    // Section 4 of "/onboarding/substep/research/team/commit" is "team", as the leading slash
    // makes section 0 empty. It is the fallback for a request without a "substep" parameter.
    for (const fake::Request &request : requestsTo("/commit"))
        committed.append(request.params.value("substep", request.path.section('/', 4, 4)));
    // The two reopened pieces are committed again along with the open ones; "online-presence" was
    // never reopened and stays out.
    EXPECT_EQ(committed, (QStringList { "business-basics", "audience", "team", "suppliers" }));
}

TEST_F(PagesTest, ResearchWithEveryPieceLockedGoesStraightToTheWalker)
{
    noIdentityHint();
    stateIs([] {
        QJsonObject statuses;
        // These are the five pieces the page lists. With one missing here, that piece would stay
        // open and Continue would send a commit.
        for (const char *id : { "business-basics", "online-presence", "audience", "team", "suppliers" })
            statuses.insert(id, QJsonObject { { "status", "COMPLETED" } });
        return researchState(statuses);
    });
    auto page = researchPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
    // The free text rides on the first committed piece, so with no open piece there is nothing to
    // carry it and the page leaves without a commit.
    page->freeTextEdit()->setPlainText("Nothing goes with no piece");
    page->continueCommit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations.contains("/onboarding/walker"); }));
    EXPECT_TRUE(requestsTo("/commit").isEmpty());
}

TEST_F(PagesTest, ResearchOnAnotherStepLeavesOnlyWhileTheWalkIsUnfinished)
{
    noIdentityHint();
    struct Case
    {
        int completed;
        bool leaves;
    };
    // The current step is some other one in both cases, so only the count differs: at 3 of 8 the
    // page hands over to the walker, at 8 of 8 it stays and shows its list.
    for (const Case c : { Case { 3, true }, Case { 8, false } }) {
        navigator.locations.clear();
        stateIs([c] { return researchState({}, "module", c.completed, 8); });
        auto page = researchPage();
        if (c.leaves) {
            // Compares the whole list, so leaving twice would fail as well. The list is cleared at
            // the top of each round for this reason.
            ASSERT_TRUE(
                testsupport::waitUntil([&] { return navigator.locations == QStringList { "/onboarding/walker" }; }));
        } else {
            ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingResearchPage::Body::list; }));
            EXPECT_TRUE(navigator.locations.isEmpty());
        }
    }
}

TEST_F(PagesTest, ResearchWithNoSectionsStaysWithRetryInsteadOfLooping)
{
    noIdentityHint();
    // The state still names research as the current step, but the service has no pieces to show.
    // The page must stop on its error view here and not navigate.
    standIn->emptyResearch = true;
    auto page = researchPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingResearchPage::Body::error; }));
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_FALSE(page->errorText().isEmpty());
    // Turned off before the retry, so the same page, without being rebuilt, gets its pieces on the
    // second attempt.
    standIn->emptyResearch = false;
    page->retryBootstrap();
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
}

TEST_F(PagesTest, ResearchEditsSurviveTheInterviewAndBack)
{
    noIdentityHint();
    // Held by the test as well as by the page, so the edits outlive the first page and are there
    // for the second.
    auto drafts = std::make_shared<ResearchDrafts>();
    auto page = researchPage(drafts);
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
    page->sectionEditor("business-basics")->setPlainText("- My own words");
    page->freeTextEdit()->setPlainText("We cater weddings");
    // Answering a piece leaves for the interview, with a map that names the piece and the route to
    // come back to.
    page->answerPiece("suppliers");
    ASSERT_EQ(navigator.locations, QStringList { "/onboarding/research/interview" });
    EXPECT_EQ(navigator.extras.first().toMap(),
        (QVariantMap {
            { "stepId", "research" }, { "substepId", "suppliers" }, { "returnTo", "/onboarding/research" } }));
    // Destroys the first page before the second is built, so the text found later can only have
    // come through the drafts.
    page.reset();

    // Taken before the second page opens. An unchanged count afterwards shows that the edited
    // piece was restored without generating it again, which could have replaced the user's words.
    const qsizetype before = generatesOf("business-basics").size();
    auto back = researchPage(drafts);
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*back); }));
    EXPECT_EQ(back->sectionText("business-basics"), "- My own words");
    EXPECT_EQ(back->freeTextEdit()->toPlainText(), "We cater weddings");
    EXPECT_EQ(generatesOf("business-basics").size(), before);
    EXPECT_EQ(back->pieceState("business-basics"), OnboardingResearchPage::PieceState::good);
}

TEST_F(PagesTest, ResearchAppliesOnlyTheNewestAnswerOfASection)
{
    ManualKitTimers timers;
    noIdentityHint();
    // The first generation answers before the retry's, but after it began.
    service->route(
        fake::Host::Api, "POST", "/onboarding/substep/research/:substep/generate", [](const fake::Request &request) {
            const bool forced = request.json().toObject().value("force").toBool();
            fake::Response reply = fake::Response::json(QJsonObject { { "source", "research" },
                { "candidates",
                    QJsonArray { QJsonObject { { "id", "c" }, { "label", forced ? "Newest" : "Oldest" } } } } });
            // Both requests are under way together: the first is answered after 300 ms, the
            // retry's after 900 ms. The older answer thus arrives while the newer one is still
            // awaited.
            reply.delayMs = forced ? 900 : 300;
            return reply;
        });
    auto page = researchPage();
    QStringList seen;
    // Collects each new non-empty text the section takes on. Looking at the end result alone would
    // miss "Oldest" flashing up before "Newest" replaces it.
    QObject::connect(page.get(), &OnboardingResearchPage::changed, page.get(), [&] {
        const QString text = page->sectionText("team");
        if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text))
            seen.append(text);
    });
    // Waiting for settled() here would let the first answer in before the retry and there would be
    // no race left to test.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingResearchPage::Body::list; }));
    page->retryPiece("team");
    timers.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->sectionText("team") == "- Newest"; }));
    EXPECT_EQ(seen, QStringList { "- Newest" });
    // Two requests prove that the old answer was asked for and then dropped, not that it was never
    // sent.
    EXPECT_EQ(generatesOf("team").size(), 2);
}

TEST_F(PagesTest, ResearchShowsAtMostSixHooksOneAtATime)
{
    ManualKitTimers timers;
    noIdentityHint();
    service->route(
        fake::Host::Api, "POST", "/onboarding/substep/research/:substep/generate", [](const fake::Request &request) {
            // Gives every piece two findings of its own. Four open pieces make eight, and with the
            // shared one that is more than the limit of six, so the cap is really reached.
            const QString piece = request.path.section('/', 4, 4);
            QJsonArray hooks;
            for (int i = 0; i < 2; ++i)
                hooks.append(
                    QJsonObject { { "text", QString("%1 finding %2").arg(piece).arg(i) }, { "confidence", 0.8 } });
            // These two must not show: one falls just under the confidence needed, the other is
            // confident but has no text.
            hooks.append(QJsonObject { { "text", "Too unsure" }, { "confidence", 0.59 } });
            hooks.append(QJsonObject { { "text", "" }, { "confidence", 0.9 } });
            hooks.append(QJsonObject { { "text", "Shared by all" }, { "confidence", 0.9 } });
            return fake::Response::json(QJsonObject { { "source", "research" }, { "pamperingHooks", hooks },
                { "candidates", QJsonArray { QJsonObject { { "id", "c" }, { "label", "x" } } } } });
        });
    auto page = researchPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
    QStringList shown;
    // Twelve rounds are twice the limit, so a seventh hook would have time to appear and be
    // counted.
    for (int round = 0; round < 12; ++round) {
        if (const std::optional<QString> hook = page->shownHook()) {
            shown.append(*hook);
            EXPECT_EQ(page->progressStrip()->note(), *hook);
        }
        // One round is one full cycle: the hook is taken down when its time is up, nothing shows
        // during the gap, and the next may appear once the gap is over.
        timers.advance(OnboardingResearchPage::kHookShown);
        EXPECT_EQ(page->shownHook(), std::nullopt);
        timers.advance(OnboardingResearchPage::kHookGap);
    }
    EXPECT_EQ(shown.size(), 6);
    EXPECT_EQ(page->hooksShown(), 6);
    EXPECT_FALSE(shown.contains("Too unsure"));
    EXPECT_FALSE(shown.contains(""));

    // A later batch is ignored once six have been shown.
    page->retryPiece("team");
    // 500 ms is the first retry wait, so this sends the piece's second generation, whose answer
    // brings a fresh batch of hooks.
    timers.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(testsupport::waitUntil([&] { return generatesOf("team").size() == 2 && settled(*page); }));
    EXPECT_EQ(page->shownHook(), std::nullopt);
    EXPECT_EQ(page->hooksShown(), 6);
}

// Goals ------------------------------------------------------------------

namespace {

// State answer for the goals step. The default module and substep have to agree with the commit
// path the tests look for, "/onboarding/substep/goal-proposal/pick/commit"; another module tells
// the page that the walk has moved on.
QJsonObject goalsState(QJsonObject config, QString module = "goal-proposal", QString substep = "pick")
{
    return QJsonObject { { "progress", QJsonObject { { "completed", 4 }, { "total", 9 } } }, { "personaSet", true },
        { "currentSubstep",
            QJsonObject { { "moduleId", module }, { "substepId", substep }, { "kind", "module" },
                { "answerType", "goal-proposal" }, { "config", config } } } };
}

} // namespace

// Adds the goals page with a clock and a commit timeout that tests control. They normally serve
// goalsState(config) through `this`, so assigning `config` changes what the page reads next.
class GoalsTest : public PagesTest
{
protected:
    // The 90 s default keeps ordinary commits clear of the timeout; tests of the timeout pass 200
    // ms against an answer that takes 3 s.
    std::unique_ptr<OnboardingGoalsPage> goalsPage(std::chrono::milliseconds receive = std::chrono::milliseconds(90000))
    {
        OnboardingGoalsParams params;
        params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
        // Reads the member at each call, so moving `clock` forward is seen by a page that is
        // already open.
        params.clock = [this] { return clock; };
        params.commitReceiveTimeout = receive;
        auto page = std::make_unique<OnboardingGoalsPage>(client(), std::move(params));
        page->resize(1280, 900);
        page->show();
        return page;
    }

    QJsonObject config;
    // A fixed start in UTC, so ages worked out from "generationStartedAt" don't depend on the
    // machine's time or zone.
    QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
};

TEST(GoalsParsing, DefaultTicksFromSevenTenthsAndDropsEmptyTitles)
{
    // Holds the cases around the threshold, 0.7 and 0.69, a proposal with no score, empty titles,
    // a group without a label and a group left with no proposals.
    const QJsonObject config = parsed(R"({
        "goalGroups": [
            {"subjectId": "s1", "subjectLabel": "Reviews", "proposals": [
                {"title": "Reply fast", "confidence": 0.7}, {"title": "", "confidence": 0.9},
                {"title": "Lift rating", "confidence": 0.69}, {"title": "No score"}]},
            {"subjectId": "s2", "proposals": [{"title": "Post weekly", "confidence": 1}]},
            {"subjectId": "s3", "subjectLabel": "Empty", "proposals": [{"title": ""}]}],
        "ungrouped": [{"title": "Lunch tables", "confidence": 0.95, "rationale": "  Weekdays are quiet.  "}]})");
    const QList<GoalProposalGroup> groups = OnboardingGoalsPage::parseGroups(config);
    const QList<GoalProposalItem> ungrouped = OnboardingGoalsPage::parseUngrouped(config);
    // Two of three groups remain, because the third had a single proposal with an empty title. In
    // the first group four proposals become three for the same reason.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].proposals.size(), 3);
    EXPECT_EQ(groups[1].subjectLabel, "Other");
    EXPECT_EQ(ungrouped.first().rationale, "Weekdays are quiet.");
    // Keys are the subject's id and an index, with "__ungrouped" in place of the id for loose
    // proposals. 0.7 is ticked and 0.69 is not; a proposal without a score is not ticked either.
    EXPECT_EQ(OnboardingGoalsPage::defaultSelectionFor(groups, ungrouped),
        (QSet<QString> { "s1:0", "s2:0", "__ungrouped:0" }));
    // An empty title is dropped quietly, but a title of the wrong type refuses the whole list.
    EXPECT_THROW(OnboardingGoalsPage::parseUngrouped(parsed(R"({"ungrouped":[{"title":3}]})")), JsonShapeError);
}

// The first wrong key in reading order is the one a refusal names; a
// proposal writes back under the names it was read from, unset keys left out.
TEST(GoalsParsing, ProposalKeysAreTypeCheckedInOrderAndWrittenBackUnderTheirOwnNames)
{
    struct Case
    {
        const char *json;
        const char *written; // none: refused for `refusedKey`
        const char *refusedKey;
    };
    // Null reads like a missing key. Title and nl_intent are written even when empty, other unset
    // keys are left out, and a rationale of spaces is set but trimmed to "". The last two rows
    // hold two wrong keys each, to show that the reading order, not the order in the text, picks
    // the one named. Expected texts are alphabetical because QJsonObject keeps its keys sorted.
    const Case cases[] = {
        { R"({"title":"t","nl_intent":"n","metric":"m","target_kind":"k","horizon_kind":"h","confidence":1,
            "rationale":" r ","anchor_subject_id":"s","catalogType":"c"})",
            R"({"anchor_subject_id":"s","catalogType":"c","confidence":1,"horizon_kind":"h","metric":"m",)"
            R"("nl_intent":"n","rationale":"r","target_kind":"k","title":"t"})",
            nullptr },
        { "{}", R"({"nl_intent":"","title":""})", nullptr },
        { R"({"title":null,"metric":null,"confidence":null,"rationale":"   "})",
            R"({"nl_intent":"","rationale":"","title":""})", nullptr },
        { R"({"confidence":0.25})", R"({"confidence":0.25,"nl_intent":"","title":""})", nullptr },
        { R"({"nl_intent":1})", nullptr, "nl_intent" },
        { R"({"metric":1})", nullptr, "metric" },
        { R"({"target_kind":true})", nullptr, "target_kind" },
        { R"({"horizon_kind":[]})", nullptr, "horizon_kind" },
        { R"({"confidence":"0.9"})", nullptr, "confidence" },
        { R"({"rationale":1})", nullptr, "rationale" },
        { R"({"anchor_subject_id":{}})", nullptr, "anchor_subject_id" },
        { R"({"catalogType":1,"title":2})", nullptr, "title" },
        { R"({"catalogType":1,"confidence":"x"})", nullptr, "confidence" },
    };
    for (const Case &c : cases) {
        // Stays empty when reading throws, since the assignment is never reached. That is why a
        // refused case is compared with "{}".
        QJsonObject written;
        const std::string refused
            = shapeRefusal([&] { written = GoalProposalItem::fromJson(parsed(c.json)).toJson(); });
        EXPECT_EQ(QJsonDocument(written).toJson(QJsonDocument::Compact).toStdString(), c.written ? c.written : "{}")
            << c.json;
        // Checks both directions: a refused case must name its key, and an accepted one must give
        // no refusal text at all.
        EXPECT_TRUE(c.refusedKey ? refusedFor(refused, c.refusedKey) : refused.empty()) << c.json << ": " << refused;
    }
}

TEST(GoalsParsing, GroupsTypeCheckTheirKeysAndKeepTitledProposalsInOrder)
{
    struct Case
    {
        const char *json;
        const char *subjectId;
        const char *subjectLabel; // none: refused
        QStringList titles;
    };
    // A missing or null label becomes "Other", while an empty one is kept as it is. Entries that
    // are not objects and proposals without a title are passed over and the rest keep their order,
    // but a title of the wrong type refuses the group.
    const Case cases[] = {
        { "{}", "", "Other", {} },
        { R"({"subjectId":null,"subjectLabel":null,"proposals":null})", "", "Other", {} },
        { R"({"subjectId":"s","subjectLabel":"","proposals":["x",{"title":"b"},{"title":""},{"title":"a"}]})", "s", "",
            { "b", "a" } },
        { R"({"subjectId":1})", "", nullptr, {} },
        { R"({"subjectLabel":2})", "", nullptr, {} },
        { R"({"proposals":{"title":"a"}})", "", nullptr, {} },
        { R"({"proposals":[{"title":1}]})", "", nullptr, {} },
    };
    for (const Case &c : cases) {
        // Refused rows have no group to compare, so they end here; their subjectId and titles are
        // fillers.
        if (!c.subjectLabel) {
            EXPECT_THROW((void)GoalProposalGroup::fromJson(parsed(c.json)), JsonShapeError) << c.json;
            continue;
        }
        const GoalProposalGroup group = GoalProposalGroup::fromJson(parsed(c.json));
        EXPECT_EQ(group.subjectId, c.subjectId) << c.json;
        EXPECT_EQ(group.subjectLabel, c.subjectLabel) << c.json;
        QStringList titles;
        for (const GoalProposalItem &item : group.proposals)
            titles << item.title;
        EXPECT_EQ(titles, c.titles) << c.json;
    }
}

TEST_F(GoalsTest, CommitSendsTheTickedGoalsInOrderAndTheCustomOnes)
{
    config = parsed(R"({"goalGroups":[{"subjectId":"s1","subjectLabel":"Reviews","proposals":[
        {"title":"Reply fast","nl_intent":"reply","metric":"reply time","confidence":0.9},
        {"title":"Lift rating","confidence":0.5}]}],
        "ungrouped":[{"title":"Lunch tables","confidence":0.8}]})");
    stateIs([this] { return goalsState(config); });
    auto page = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::list; }));
    // The starting choice comes from the confidence alone: 0.9 and 0.8 are ticked, 0.5 is not.
    EXPECT_EQ(page->selected(), (QSet<QString> { "s1:0", "__ungrouped:0" }));
    page->toggleKey("s1:1");
    // Differs from "Reply fast" in case and outer spaces only and is still refused as a duplicate,
    // here of a suggestion and not of another custom goal.
    page->customField()->setText("  reply FAST ");
    page->addCustomItem();
    EXPECT_TRUE(notices.titles().contains("You already have that one."));
    EXPECT_TRUE(page->customGoals().isEmpty());
    // Accepted text is stored trimmed and the field is emptied for the next one.
    page->customField()->setText("  Open a second site ");
    page->addCustomItem();
    EXPECT_EQ(page->customGoals(), QStringList { "Open a second site" });
    EXPECT_TRUE(page->customField()->text().isEmpty());

    page->continueCommit();
    // Both texts are read straight after the call, before the commit can be answered.
    EXPECT_EQ(page->footerHint(), "Setting up your goals.");
    EXPECT_EQ(page->continueText(), "Saving...");
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations.contains("/onboarding/walker"); }));
    const QList<fake::Request> commits = requestsTo("/onboarding/substep/goal-proposal/pick/commit");
    ASSERT_EQ(commits.size(), 1);
    // Picks follow the page, groups first and loose ones after, not the order of ticking: "Lift
    // rating" was ticked last and comes second. Values the config left out are not invented, apart
    // from the empty nl_intent that is always written.
    EXPECT_EQ(commits.first().json().toObject(), parsed(R"({"editedOutputs":{"picks":[
        {"title":"Reply fast","nl_intent":"reply","metric":"reply time","confidence":0.9},
        {"title":"Lift rating","nl_intent":"","confidence":0.5},
        {"title":"Lunch tables","nl_intent":"","confidence":0.8}],
        "custom":["Open a second site"]}})"));
}

TEST_F(GoalsTest, OnlyCustomGoalsSendEmptyPicksAndNoneSendsNoCustomKey)
{
    config = parsed(R"({"ungrouped":[{"title":"Lunch tables","confidence":0.8}]})");
    stateIs([this] { return goalsState(config); });
    // The commit succeeds but reports one warning. The page must tell the user and still move on.
    service->route(fake::Host::Api, "POST", "/onboarding/substep/goal-proposal/pick/commit", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "warnings", QJsonArray { "Could not add one" } } });
    });
    auto page = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::list; }));
    page->continueCommit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations.size() == 1; }));
    // With no custom goals the "custom" key is absent, not an empty list.
    EXPECT_EQ(requestsTo("/commit").last().json().toObject(),
        parsed(R"({"editedOutputs":{"picks":[{"title":"Lunch tables","nl_intent":"","confidence":0.8}]}})"));
    EXPECT_TRUE(notices.titles().contains("One suggestion could not be set up. The rest are in."));

    // A second page on the same service; the first has already navigated, so the wait further down
    // is for a second location.
    auto second = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return second->body() == OnboardingGoalsPage::Body::list; }));
    // Unticking the one suggestion leaves nothing to send, so Continue is blocked until a custom
    // goal is added.
    second->toggleKey("__ungrouped:0");
    EXPECT_FALSE(second->canContinue());
    EXPECT_EQ(second->footerHint(), "Pick at least one goal to continue.");
    second->customField()->setText("Open a second site");
    second->addCustomItem();
    second->continueCommit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations.size() == 2; }));
    // The reverse of the case above: "picks" is sent even when it is empty.
    EXPECT_EQ(requestsTo("/commit").last().json().toObject(),
        parsed(R"({"editedOutputs":{"picks":[],"custom":["Open a second site"]}})"));
}

TEST_F(GoalsTest, PersonalisationRereadsEveryFiveSecondsThenThirtyAtMostTwentyTimes)
{
    ManualKitTimers timers;
    config = parsed(R"({"answerType":"goal-proposal","personalizing":true,
        "ungrouped":[{"title":"Generic start","confidence":0.8}]})");
    // Generation starts at the present clock time, so its age is 0 and the whole 45 s budget lies
    // ahead.
    config.insert("generationStartedAt", clock.toString(Qt::ISODate));
    stateIs([this] { return goalsState(config); });
    auto page = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::crafting; }));
    EXPECT_EQ(page->nextRefetchIn(), OnboardingGoalsPage::kFastRefetch);

    const auto reads = [&] { return requestsTo("/onboarding/state", "GET").size(); };
    // Moves the page's clock and the timers by the same amount, the clock first, because the page
    // works out its next wait from the clock. It returns when one more read has gone out and the
    // next is scheduled, so calls can follow each other without overlapping.
    const auto fire = [&](std::chrono::milliseconds wait) {
        const qsizetype before = reads();
        clock = clock.addMSecs(wait.count());
        timers.advance(wait);
        EXPECT_TRUE(testsupport::waitUntil([&] { return reads() == before + 1 && page->refetchScheduled(); }));
    };
    // 5 s apart while less than 45 s have passed since generation started.
    for (int i = 0; i < 8; ++i)
        fire(OnboardingGoalsPage::kFastRefetch);
    // Eight reads 5 s apart make 40 s, so the page is still within its budget and keeps the
    // crafting view.
    EXPECT_EQ(page->body(), OnboardingGoalsPage::Body::crafting);
    EXPECT_EQ(page->nextRefetchIn(), OnboardingGoalsPage::kFastRefetch);
    // The ninth read brings the age to exactly 45 s, which already counts as spent: the wait grows
    // to the slow one and the generic suggestions are shown under a banner.
    fire(OnboardingGoalsPage::kFastRefetch); // 45 s: the budget is spent
    EXPECT_EQ(page->nextRefetchIn(), OnboardingGoalsPage::kSlowRefetch);
    EXPECT_EQ(page->body(), OnboardingGoalsPage::Body::list);
    EXPECT_TRUE(page->showsStartingPointsBanner());
    // Nine attempts are done, so ten slow ones follow here, up to the nineteenth.
    while (page->refetchAttempts() < 19)
        fire(OnboardingGoalsPage::kSlowRefetch);
    // The twentieth is done by hand because fire() waits for a following read to be scheduled, and
    // after this one there is none.
    const qsizetype before = reads();
    clock = clock.addSecs(30);
    timers.advance(OnboardingGoalsPage::kSlowRefetch);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reads() == before + 1 && !page->isRefetching(); }));
    EXPECT_EQ(page->refetchAttempts(), 20);
    // The 21st is never scheduled.
    EXPECT_FALSE(page->refetchScheduled());
    // No timer of any kind is left, so the page is not still waking up in the background.
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(GoalsTest, AStartOlderThanTheBudgetShowsTheStartingPointsAtOnce)
{
    ManualKitTimers timers;
    config = parsed(R"({"answerType":"goal-proposal","personalizing":true,
        "ungrouped":[{"title":"Generic start","confidence":0.8}]})");
    // 46 s old when the page opens, one more than the budget, so the crafting view is skipped and
    // the first wait is already the slow one.
    config.insert("generationStartedAt", clock.addSecs(-46).toString(Qt::ISODate));
    stateIs([this] { return goalsState(config); });
    auto page = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::list; }));
    EXPECT_TRUE(page->showsStartingPointsBanner());
    EXPECT_EQ(page->nextRefetchIn(), OnboardingGoalsPage::kSlowRefetch);
}

TEST_F(GoalsTest, FreshSuggestionsWaitBehindRefreshOnceTheUserHasChosen)
{
    ManualKitTimers timers;
    // One suggestion above the tick threshold and one below, so ticking the second is a choice the
    // defaults would not have made.
    config = parsed(R"({"answerType":"goal-proposal","personalizing":true,
        "ungrouped":[{"title":"Generic start","confidence":0.8},{"title":"Another","confidence":0.2}]})");
    config.insert("generationStartedAt", clock.toString(Qt::ISODate));
    stateIs([this] { return goalsState(config); });
    auto page = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::crafting; }));
    // Ticking a goal and adding one of their own both count as the user having chosen, and the
    // page must not take that away when a new answer arrives.
    page->toggleKey("__ungrouped:1");
    page->customField()->setText("Open a second site");
    page->addCustomItem();
    EXPECT_EQ(page->body(), OnboardingGoalsPage::Body::list); // the crafting view never returns once chosen

    // The next read finds personalisation finished, with a list that shares nothing with the old
    // one, so it is plain which of the two is shown.
    config = parsed(R"({"answerType":"goal-proposal","personalizing":false,
        "goalGroups":[{"subjectId":"s1","subjectLabel":"Reviews","proposals":[{"title":"Reply fast","confidence":0.9}]}]})");
    clock = clock.addSecs(5);
    timers.advance(OnboardingGoalsPage::kFastRefetch);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->freshSuggestionsReady(); }));
    // The new list has arrived, yet the old suggestions and ticks are untouched: it is held until
    // the user asks for it.
    EXPECT_EQ(page->ungrouped().size(), 2);
    EXPECT_EQ(page->selected(), (QSet<QString> { "__ungrouped:0", "__ungrouped:1" }));
    EXPECT_TRUE(page->shownTexts().contains("Fresher suggestions are ready"))
        << page->shownTexts().join("|").toStdString();

    // Taking the new list replaces the ticks with its own defaults, since the old keys point at
    // suggestions that are gone. Custom goals don't depend on the list and stay.
    page->applyFreshSuggestions();
    EXPECT_FALSE(page->freshSuggestionsReady());
    ASSERT_EQ(page->groups().size(), 1);
    EXPECT_TRUE(page->ungrouped().isEmpty());
    EXPECT_EQ(page->selected(), (QSet<QString> { "s1:0" }));
    EXPECT_EQ(page->customGoals(), QStringList { "Open a second site" });
}

TEST_F(GoalsTest, ATimedOutCommitPollsTwentyTimesThenLetsTheUserContinueAgain)
{
    ManualKitTimers timers;
    config = parsed(R"({"ungrouped":[{"title":"Lunch tables","confidence":0.8}]})");
    stateIs([this] { return goalsState(config); });
    // The answer takes 3 s and the page gives up after 200 ms, so the commit times out without the
    // page learning whether it was saved.
    walker->slowMs = 3000;
    walker->set("/onboarding/substep/:module/:substep/commit", fake::OnboardingFailure::Slow);
    auto page = goalsPage(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::list; }));
    page->continueCommit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isStillCommitting(); }));
    EXPECT_EQ(page->footerHint(), "Still working on it. Give me a moment.");
    // Continue is blocked while the outcome is unknown, which keeps a second commit from being
    // sent on top of the first.
    EXPECT_FALSE(page->canContinue());
    const auto reads = [&] { return requestsTo("/onboarding/state", "GET").size(); };
    const qsizetype before = reads();
    // Each poll has to be sent and counted before the timers move again; advancing 20 times in a
    // row would not show that each tick makes exactly one read. The state stays on the goals step,
    // so no poll ends the wait early.
    for (int tick = 1; tick <= 20; ++tick) {
        timers.advance(OnboardingGoalsPage::kCommitPoll);
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->commitPolls() == tick && reads() == before + tick; }));
    }
    // After the last poll the page gives up waiting, says so and hands Continue back to the user.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isSubmitting(); }));
    EXPECT_TRUE(notices.titles().contains("Still working on it. Tap Continue again when you're ready."));
    EXPECT_TRUE(page->canContinue());
    // No 21st poll is armed.
    EXPECT_EQ(timers.running(), 0);
    EXPECT_EQ(reads(), before + 20);
    EXPECT_TRUE(navigator.locations.isEmpty());
}

TEST_F(GoalsTest, PollsLeaveForTheWalkerOnceTheServerMovesOn)
{
    ManualKitTimers timers;
    config = parsed(R"({"ungrouped":[{"title":"Lunch tables","confidence":0.8}]})");
    QString module = "goal-proposal";
    // Captures `module` by reference, so the assignment further down moves the server on without a
    // new route.
    stateIs([this, &module] { return goalsState(config, module); });
    walker->slowMs = 3000;
    walker->set("/onboarding/substep/:module/:substep/commit", fake::OnboardingFailure::Slow);
    auto page = goalsPage(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::list; }));
    page->continueCommit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isStillCommitting(); }));
    timers.advance(OnboardingGoalsPage::kCommitPoll);
    // Also waits for the first poll to finish. Otherwise the module could change before that poll
    // is answered, and it would no longer show that an unchanged step keeps the page here.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->commitPolls() == 1 && !page->isPolling(); }));
    module = "subjects";
    timers.advance(OnboardingGoalsPage::kCommitPoll);
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations == QStringList { "/onboarding/walker" }; }));
    // Leaving also stops the polling: no timer remains armed after the navigation.
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(GoalsTest, AnotherFailureKeepsTheChoiceAndSaysSo)
{
    config = parsed(R"({"ungrouped":[{"title":"Lunch tables","confidence":0.8}]})");
    stateIs([this] { return goalsState(config); });
    // A server error is a definite answer, unlike a timeout, so the page stops submitting without
    // polls and the user can try again with the same ticks.
    walker->set("/onboarding/substep/:module/:substep/commit", fake::OnboardingFailure::ServerError);
    auto page = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == OnboardingGoalsPage::Body::list; }));
    page->continueCommit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isSubmitting(); }));
    EXPECT_TRUE(notices.titles().contains("Couldn't save your goals. Please try again."));
    EXPECT_EQ(page->selected(), (QSet<QString> { "__ungrouped:0" }));
    EXPECT_TRUE(page->canContinue());
}

TEST_F(GoalsTest, AnotherModuleSendsThePageBackToTheWalker)
{
    // The state names another module from the first read on, so the page leaves without the user
    // doing anything.
    stateIs([] { return goalsState({}, "subjects"); });
    auto page = goalsPage();
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.locations == QStringList { "/onboarding/walker" }; }));
}

// The goals and research steps show a failed first read alike, each in its
// own words, and a click on Retry reads again.
TEST_F(GoalsTest, AFailedFirstReadSaysSoInTheStepsWordsAndRetryReadsAgain)
{
    struct Case
    {
        const char *name;
        // A function and not a ready page, because building the page starts its first read and the
        // fault has to be in place before that.
        std::function<std::unique_ptr<QWidget>()> open;
        QString errorView;
        QString heading;
    };
    const Case cases[] = {
        { "goals", [this] { return std::unique_ptr<QWidget>(goalsPage()); }, "goals-error",
            "We couldn't load your goal suggestions." },
        { "research",
            [this] {
                noIdentityHint();
                return std::unique_ptr<QWidget>(researchPage());
            },
            "research-init-error", "We couldn't load your research yet." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->fault(fake::Host::Api, "GET", "/onboarding/state", fake::Fault { 404, {}, 0, false, -1 });
        const std::unique_ptr<QWidget> page = c.open();
        QWidget *error = nullptr;
        // The view appears only after the failed answer is handled, so the lookup is repeated
        // until it finds one, and the pointer is kept for the checks below.
        ASSERT_TRUE(testsupport::waitUntil([&] { return (error = page->findChild<QWidget *>(c.errorView)); }));
        QStringList texts;
        for (ElegantLabel *label : error->findChildren<ElegantLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(c.heading)) << texts.join(" | ").toStdString();
        auto *retry = error->findChild<PrimaryButton *>();
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->text(), "Retry");

        // Cleared before the click, or the new read would fail like the first.
        service->clearFaults();
        // Counted before the click, so the wait below needs a read made after it.
        const int reads = int(requestsTo("/onboarding/state", "GET").size());
        QTest::mouseClick(retry, Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return int(requestsTo("/onboarding/state", "GET").size()) > reads; }));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            // Looks the view up again by name, because the retry may have deleted the one found
            // earlier. Either outcome is accepted, removed or just hidden.
            QWidget *shown = page->findChild<QWidget *>(c.errorView);
            return !shown || !shown->isVisible();
        }));
    }
}
