// The strategies list and a strategy's page against the stand-in: pages of
// 25 by status (and goal), the setup session's placeholder draft left out,
// a search over name and narrative that never reaches the service; the
// status flow from draft to running, paused, reached or stopped, one change
// at a time, with the questions first where a change cannot be undone.
#include "pages/rules/strategies_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "pages/rules/strategy_labels.h"
#include "rules_pages_fixture.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/page_search_field.h"
#include "widgets/proposals/strategy_proposal_card.h"

#include <QLineEdit>
#include <cstdlib>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Adds two helpers to the shared page fixture. One opens a strategy's page and holds the test
// until the strategy is there, the other counts the requests for one status change, so a test can
// say both that a move was sent once and that it was not sent at all.
class StrategyPagesTest : public RulesPagesTest
{
protected:
    // Returns the page only after its strategy has loaded, so that callers can look for cards and
    // buttons straight away. The wait uses EXPECT because a function that returns a value cannot
    // use ASSERT. After a timeout the test therefore goes on with a page whose strategy() is null.
    // A test that wants the load to fail has to open the page itself.
    StrategyDetailPage *openStrategy(const QString &id)
    {
        auto *page = open(new StrategyDetailPage(context, id));
        EXPECT_TRUE(waitUntil([page] { return page->strategy() != nullptr; }));
        return page;
    }
    // Counts by full path: "strat-waste" with "pause" counts the POSTs to
    // /strategies/strat-waste/pause, so moves on another strategy, or other moves on this one, do
    // not blur the number.
    int posts(const QString &id, const QString &move) const
    {
        return int(sent("POST", QStringLiteral("/strategies/") + id + u'/' + move).size());
    }
};

} // namespace

TEST_F(StrategyPagesTest, TheListLeavesOutSetupDraftsFiltersOnTheServiceAndSearchesWhatItShows)
{
    auto *page = open(new StrategiesPage(context, std::nullopt));
    // This has to be an ASSERT: the lines below take first() of the request list, which is invalid
    // on an empty list.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 5; }));
    const fake::Request first = sent("GET", "/strategies").first();
    EXPECT_EQ(first.query.queryItemValue("limit"), "25");
    EXPECT_FALSE(first.query.hasQueryItem("goalId"));
    for (const Strategy &strategy : page->items())
        EXPECT_NE(strategy.id, "strat-setup");
    const std::optional<ScreenSnapshot> told = screen.snapshotForRoute(QStringLiteral("/strategies"));
    ASSERT_TRUE(told);
    EXPECT_EQ(told->modules.first().summary, "1 Running, 1 Paused, 1 Draft, 1 Reached the goal, 1 Replaced");

    // The search narrows the loaded plays by name or narrative, asks for
    // nothing, and the assistant is still told all of them.
    const qsizetype asked = sent("GET", "/strategies").size();
    // Capitals are typed on purpose, so that the match also proves the search disregards case. The
    // advance by 0 ms lets work that is due at once on the test's clock run before the rows are
    // read.
    QTest::keyClicks(page->searchField()->lineEdit(), "OFFICES");
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page), QStringList { "strat-lunch" }) << "found through its narrative";
    EXPECT_EQ(screen.snapshotForRoute(QStringLiteral("/strategies"))->modules.first().itemCount, 5);
    // keyClicks adds to what the field already holds, so without this the second search would be
    // for "OFFICESno such play".
    page->searchField()->lineEdit()->clear();
    QTest::keyClicks(page->searchField()->lineEdit(), "no such play");
    timers.advance(0ms);
    EXPECT_TRUE(shownRowIds(page).isEmpty());
    EXPECT_TRUE(hasText(page, "Nothing matches your search."));
    page->searchField()->lineEdit()->clear();
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page).size(), 5);
    EXPECT_EQ(sent("GET", "/strategies").size(), asked) << "the search never reaches the service";

    // The signal is emitted directly, with no click on the control. Index 3 has to lead to the
    // PAUSED filter, as the query below shows, so changing the order of the segments means
    // changing this number too.
    emit page->findChild<ElegantSegmentedControlBase *>()->segmentTapped(3);
    // Waiting for the fall from five items to one shows that the filtered answer has arrived. A
    // wait on the request alone could end while the old rows were still up.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));
    EXPECT_EQ(sent("GET", "/strategies").last().query.queryItemValue("status"), "PAUSED");

    QTest::mouseClick(shown<QWidget>(page, "listRow:strat-reviews"), Qt::LeftButton);
    EXPECT_EQ(navigator.pushed, QStringList { "/strategies/strat-reviews" });
}

TEST_F(StrategyPagesTest, AGoalWithoutStrategiesOffersRestrategizeOnlyToWhoMayAct)
{
    for (const bool mayAct : { true, false }) {
        SCOPED_TRACE(mayAct);
        // The flag is captured by value because the function stays in the fixture after this pass
        // of the loop, when the loop's own variable is gone.
        access.allows = [mayAct](const QString &p) { return mayAct && p == "strategies_management"; };
        auto *page = open(new StrategiesPage(context, QStringLiteral("goal-none")));
        ASSERT_TRUE(waitUntil([page] { return hasText(page, "No strategy on this goal yet"); }));
        EXPECT_EQ(sent("GET", "/strategies").last().query.queryItemValue("goalId"), "goal-none");
        // Comparing presence with the flag tests both directions in one line: the button must be
        // there for true and must be gone for false.
        EXPECT_EQ(shown<KitButtonBase>(page, "restrategize") != nullptr, mayAct);
        delete page;
    }
}

TEST_F(StrategyPagesTest, ADraftIsRatifiedThroughItsCardThenPausedOnceAndStoppedOnlyWhenAsked)
{
    StrategyDetailPage *page = openStrategy("strat-waste");
    ASSERT_TRUE(shown<StrategyProposalCard>(page, "proposalCard")) << "proposed and never started";
    EXPECT_FALSE(shown<QWidget>(page, "controlButton"));
    // Awaiting means the move has run to its end before the requests are counted. The card
    // disappears with a later redraw, which is why that is waited for separately.
    testsupport::await(page->activate());
    EXPECT_EQ(posts("strat-waste", "activate"), 1);
    EXPECT_TRUE(notices.titles().contains("Strategy running"));
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "proposalCard") == nullptr; }));
    EXPECT_EQ(shown<ElegantToneChip>(page, "statusChip")->label(), "Running");

    // Two quick presses: one request.
    auto *pause = shown<PrimaryButton>(page, "controlButton");
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->text(), "Pause");
    // Both runs are started without waiting, so the second begins while the first is still under
    // way. Awaiting the first would let it finish, and the second would then no longer be a double
    // press.
    detachTask(page->run(StrategyDetailPage::Action::pause), page, "pausing");
    detachTask(page->run(StrategyDetailPage::Action::pause), page, "pausing");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Paused"); }));
    EXPECT_EQ(posts("strat-waste", "pause"), 1);
    // The button is looked up again here instead of going through the earlier pointer, because the
    // page may have redrawn its controls after the change.
    ASSERT_TRUE(waitUntil([page] { return shown<PrimaryButton>(page, "controlButton")->text() == "Resume"; }));

    // The menu of a paused strategy; "Stop" dismissed sends nothing.
    EXPECT_EQ(StrategyDetailPage::menuFor(StrategyStatus::paused).size(), 4);
    // An entry is a pair whose second half is the wording. For a paused strategy "Resume" comes
    // first of four, while a superseded one keeps a single entry.
    EXPECT_EQ(StrategyDetailPage::menuFor(StrategyStatus::paused).first().second, "Resume");
    EXPECT_EQ(StrategyDetailPage::menuFor(StrategyStatus::superseded).size(), 1);
    // The task stops at its question until the dialog is answered by the next line. Awaiting it
    // here would hold the test before it could press the button.
    detachTask(page->run(StrategyDetailPage::Action::abandon), page, "stopping");
    clickModal("dialogCancel");
    // A request that must not happen cannot be waited for. Running the pending events gives the
    // dismissed task its chance to go on, so that the zero below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(posts("strat-waste", "abandon"), 0);
    detachTask(page->run(StrategyDetailPage::Action::abandon), page, "stopping");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Stopped"); }));
    // The count spans both attempts: none from the dismissed one and one from the confirmed one.
    EXPECT_EQ(posts("strat-waste", "abandon"), 1);
    EXPECT_FALSE(shown<QWidget>(page, "controlButton")) << "a stopped strategy has no control";

    // A refused move says so and leaves the strategy as it was.
    service->fault(fake::Host::Api, "POST", "/strategies/strat-reviews/resume", fake::Fault { 500 });
    StrategyDetailPage *paused = openStrategy("strat-reviews");
    testsupport::await(paused->run(StrategyDetailPage::Action::resume));
    EXPECT_TRUE(notices.titles().contains("Could not resume this strategy"));
    EXPECT_EQ(paused->strategy()->status, StrategyStatus::paused);

    // Deletion answered with an empty 204 leaves the page.
    detachTask(paused->run(StrategyDetailPage::Action::remove), paused, "deleting");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return navigator.locations.contains("/strategies"); }));
    EXPECT_TRUE(notices.titles().contains("Deleted"));
}

TEST_F(StrategyPagesTest, TheStrategyShowsItsScopeAndCadenceAndAFailedLoadOffersRetry)
{
    StrategyDetailPage *page = openStrategy("strat-lunch");
    // One goal and two subjects cover both the singular and the plural of the count.
    EXPECT_EQ(labelNamed(page, "scopeCount:Goals")->text(), "1 goal");
    EXPECT_EQ(labelNamed(page, "scopeCount:Subjects")->text(), "2 subjects");
    auto *review = shown<QWidget>(page, "reviewSchedule");
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->toolTip().isEmpty());
    EXPECT_TRUE(shown<QWidget>(page, "supersessionCard") == nullptr);
    const std::optional<ScreenSnapshot> told = screen.snapshotForRoute(QStringLiteral("/strategies/strat-lunch"));
    ASSERT_TRUE(told);
    // The assistant is told the status in lower case, "active", whereas the list's filter sends it
    // in capitals, as in "PAUSED".
    EXPECT_EQ(told->modules.first().envelope.value("status"), "active");
    EXPECT_EQ(told->targetEntityId, "strat-lunch");

    // The fault is never taken back, yet the retry below is expected to load, so the test relies
    // on it answering a single request.
    service->fault(fake::Host::Api, "GET", "/strategies/strat-old-lunch", fake::Fault { 500 });
    // Opened without openStrategy, which would wait for a strategy that does not come and record a
    // failure.
    auto *failed = open(new StrategyDetailPage(context, "strat-old-lunch"));
    ASSERT_TRUE(waitUntil([failed] { return failed->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(failed->findChild<FriendlyErrorView *>()->error().title, "I had trouble loading this strategy");
    EXPECT_EQ(failed->findChild<FriendlyErrorView *>()->button()->text(), "Retry");
    QTest::mouseClick(failed->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([failed] { return failed->strategy() != nullptr; }));
    auto *replaced = shown<ElegantCard>(failed, "supersessionCard");
    ASSERT_TRUE(replaced);
    QTest::mouseClick(replaced, Qt::LeftButton);
    EXPECT_TRUE(navigator.pushed.contains("/strategies/strat-lunch"));
}

TEST_F(StrategyPagesTest, TheCardsThatLeadOnShowTheirIconAChevronAndTheReplacedOneItsBorder)
{
    StrategyDetailPage *page = openStrategy("strat-lunch");
    auto *approvals = shown<ElegantCard>(page, "approvalsCard");
    ASSERT_TRUE(approvals);
    QWidget *tile = shown<QWidget>(approvals, "approvalsIcon");
    ASSERT_TRUE(tile);
    // The tile is the indigo at a tenth, under the icon in the indigo.
    const QImage drawn = tile->grab().toImage();
    // Despite its name the point lies in the middle of the top edge, two pixels down: for an image
    // 40 wide it is (20, 2). That is meant to hit the tile above the icon, not the icon itself.
    const QColor corner = drawn.pixelColor(drawn.width() / 2, 2);
    EXPECT_NE(corner, AppTheme::bgCard()) << "the icon sits on a tile of its own";
    EXPECT_GT(corner.blue(), corner.red()) << "tinted in the indigo";
    EXPECT_TRUE(shown<QWidget>(approvals, "chevron"));
    // The click goes to the centre of the card's drawn box, because the widget is larger than the
    // box by the room its shadow takes.
    QTest::mouseClick(approvals, Qt::LeftButton, {}, approvals->boxRect().center().toPoint());
    EXPECT_EQ(navigator.pushed.last(), "/notifications?tab=approval&strategyId=strat-lunch");

    // Subjects named by the service open out into rows that lead on.
    auto *subjects = shown<ElegantAccordion>(page, "scope:Subjects");
    ASSERT_TRUE(subjects);
    // The accordion is opened through its header, and the row is looked for only once it reports
    // itself expanded.
    QTest::mouseClick(subjects->headerArea(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([subjects] { return subjects->isExpanded(); }));
    auto *harbour = shown<KitButtonBase>(page, "scopeRef:subj-harbour");
    ASSERT_TRUE(harbour);
    QTest::mouseClick(harbour, Qt::LeftButton);
    EXPECT_EQ(navigator.pushed.last(), "/subjects?id=subj-harbour");

    StrategyDetailPage *older = openStrategy("strat-old-lunch");
    auto *replaced = shown<ElegantCard>(older, "supersessionCard");
    ASSERT_TRUE(replaced);
    // 1 px of the info blue itself along the card's edge, inside its shadow.
    const QImage card = replaced->grab().toImage();
    // Half the height keeps the sample away from the card's corners. int() cuts the fraction off,
    // so a left edge of 8.5 would read column 8.
    const QPoint edge(int(replaced->boxRect().left()), int(replaced->boxRect().center().y()));
    const QColor line = card.pixelColor(edge);
    const QColor blue = toneColor(ElegantTone::Info);
    // The three channel differences are added up and may reach 90 together, which leaves room for
    // blending at the edge: 30 + 30 + 30 passes, 40 + 30 + 21 = 91 does not.
    EXPECT_LE(
        std::abs(line.red() - blue.red()) + std::abs(line.green() - blue.green()) + std::abs(line.blue() - blue.blue()),
        90)
        << line.name().toStdString();
    EXPECT_TRUE(shown<QWidget>(replaced, "supersessionIcon"));
    EXPECT_TRUE(shown<QWidget>(replaced, "chevron"));
}

TEST_F(StrategyPagesTest, AMemberWhoMayNotActOnlyReads)
{
    // The one grant that unlocks a strategy's actions, alone, and every
    // other grant without it.
    const struct
    {
        const char *who;
        std::function<bool(const QString &)> allows;
        bool acts;
    } cases[] = {
        { "no grant", [](const QString &) { return false; }, false },
        { "only strategies_management", [](const QString &p) { return p == "strategies_management"; }, true },
        { "every grant but strategies_management", [](const QString &p) { return p != "strategies_management"; },
            false },
    };
    // The rights are set before the page opens, so it is built under them, and the page is deleted
    // at the end of a pass so that the next case starts with its own. The last case would catch a
    // check that accepts some other grant.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        access.allows = c.allows;
        StrategyDetailPage *page = openStrategy("strat-lunch");
        EXPECT_EQ(shown<QWidget>(page, "controlButton") != nullptr, c.acts);
        EXPECT_EQ(shown<QWidget>(page, "restrategizeLink") != nullptr, c.acts);
        EXPECT_EQ(page->findChild<QAction *>("strategyActions") != nullptr, c.acts);
        delete page;
    }
}

TEST(StrategyLabels, StatusesScopeAndTimesSince)
{
    // A fixed time in UTC is handed in as "now", so the expected words depend on neither the clock
    // nor the time zone of the machine. Times ahead of now and those under a minute old read "Just
    // now". Ten days before 15 March is 5 March, written day first and without zeros as 5/3/2026.
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    const struct
    {
        QDateTime time;
        const char *words;
    } since[] = {
        { now.addSecs(30), "Just now" },
        { now.addSecs(-59), "Just now" },
        { now.addSecs(-5 * 60), "5m ago" },
        { now.addSecs(-3 * 3600), "3h ago" },
        { now.addDays(-3), "3d ago" },
        { now.addDays(-10), "5/3/2026" },
    };
    for (const auto &c : since)
        EXPECT_EQ(strategylabels::formatSince(c.time, now), c.words);
    // A strategy with one goal and nothing else: zero takes the plural, "0 subjects", and a
    // missing name is replaced by the placeholder in brackets.
    Strategy strategy;
    strategy.goalIds = { "g" };
    EXPECT_EQ(strategylabels::scopeLine(strategy), "1 goal · 0 subjects");
    EXPECT_EQ(strategylabels::displayName(strategy), "(Untitled strategy)");
    // The name carries spaces at both ends and is still recognised, so it is compared after
    // trimming.
    QJsonObject draft { { "status", "pending" }, { "name", "  (draft — Setup Session)  " } };
    EXPECT_TRUE(StrategiesPage::isAbandonedSetupDraft(draft));
    draft.insert("name", "(draft - Setup Session)");
    EXPECT_FALSE(StrategiesPage::isAbandonedSetupDraft(draft)) << "a plain hyphen is a real name";
    // The name matches again, but the status is no longer pending. Both conditions are needed, so
    // a running strategy with this name stays in the list.
    draft = { { "status", "ACTIVE" }, { "name", "(draft — Setup Session)" } };
    EXPECT_FALSE(StrategiesPage::isAbandonedSetupDraft(draft));
}
