// The watch plan, rules plan and plan sheets pages against the stand-in:
// polling while the service prepares a plan, reads that answer late, the
// commits and approvals, and the user's edits surviving every reload.
#include "app/client_services.h"
#include "app/route_table.h"
#include "pages/onboarding_v2/onboarding_plan_sheet_page.h"
#include "pages/onboarding_v2/onboarding_rules_plan_page.h"
#include "pages/onboarding_v2/onboarding_watch_plan_page.h"
#include "plan_rows_fixture.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/elegant_label.h"
#include "utils/resource.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/row_edit_affordance.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using WatchView = OnboardingWatchPlanPage::View;
// These three strings serve twice: as the route a page is opened with and as the API path its plan
// is read from, which is what the read counts below are taken on.
const QString kWatch = QStringLiteral("/onboarding/watch-plan");
const QString kRules = QStringLiteral("/onboarding/rules-plan");
const QString kSheets = QStringLiteral("/onboarding/plan-sheets");

// Matches each address against the real route table and builds the page from the last route in the
// matched chain. EXPECT_TRUE does not stop the lambda, so a failed match falls through to a null
// pointer and the dynamic_cast check then reports it as well.
TEST_F(PlanRowsPageTest, EachPageIsRoutedInsideAndOutsideTheWalk)
{
    const RouteTree tree = buildRouteTable(ClientServices::production());
    for (const char *base : { "/onboarding/", "/_dev/" }) {
        const auto build = [&tree, base](const char *step) {
            RouteState state;
            state.location = Location::parse(QString::fromLatin1(base) + QLatin1String(step));
            const std::optional<RouteMatch> match = tree.match(state.location.path);
            EXPECT_TRUE(match.has_value()) << base << step;
            return std::unique_ptr<QWidget>(match ? match->chain.back()->page(state) : nullptr);
        };
        EXPECT_NE(dynamic_cast<OnboardingWatchPlanPage *>(build("watch-plan").get()), nullptr) << base;
        EXPECT_NE(dynamic_cast<OnboardingRulesPlanPage *>(build("rules-plan").get()), nullptr) << base;
        EXPECT_NE(dynamic_cast<OnboardingPlanSheetPage *>(build("plan-sheets").get()), nullptr) << base;
    }
}

// Opens a watch plan page and waits for its views. The page is driven through its public methods
// rather than by clicks, so most tests here read as a user's steps followed by a look at what was
// sent.
class WatchPlanPageTest : public PlanRowsPageTest
{
protected:
    // The page is sized but not shown, so isVisible() is false for everything in it and checks
    // have to use isHidden() or the page's own state. The caller owns the page and it goes when
    // the test's pointer does.
    std::unique_ptr<OnboardingWatchPlanPage> open(const QString &path = kWatch)
    {
        auto page = std::make_unique<OnboardingWatchPlanPage>(path, DioClient::instance());
        page->resize(1000, 800);
        return page;
    }
    // Answers come back over a real socket, so a view is waited for, not read at once. The result
    // is false when the wait runs out, which is why callers wrap it in ASSERT_TRUE before they
    // touch rows or buttons that exist only in that view.
    bool shows(OnboardingWatchPlanPage &page, WatchView view)
    {
        return testsupport::waitUntil([&] { return page.view() == view; });
    }
};

// Two warming answers and then the ready plan make three reads in all. The first comes from
// opening the page, the second at 4000 ms and the third 4000 ms later. Splitting the first
// interval into 3999 ms and 1 ms pins the period exactly: one read before the last millisecond,
// two after it.
TEST_F(WatchPlanPageTest, PollsEveryFourSecondsWhileWarming)
{
    stand->watchWarmingReads = 2;
    auto page = open();
    ASSERT_TRUE(shows(*page, WatchView::Warming));
    // The failures are already named while the plan warms.
    EXPECT_EQ(page->failureNote(),
        "I could not gather Reddit community suggestions this time. You can add them manually below.");
    EXPECT_EQ(page->commitButton(), nullptr);
    timers.advance(3999ms);
    EXPECT_EQ(service->count(fake::Host::Api, kWatch), 1);
    timers.advance(1ms);
    ASSERT_TRUE(answered(kWatch, 2));
    EXPECT_EQ(page->view(), WatchView::Warming);
    timers.advance(4000ms);
    ASSERT_TRUE(shows(*page, WatchView::Ready));
    EXPECT_EQ(page->sections().size(), 4); // the section without rows is left out
    EXPECT_EQ(page->timezoneLine(), "Times shown in India time");
    // Ready stops the polling.
    timers.advance(8000ms);
    // 8000 ms covers two more intervals, so a timer left running would have brought the count to 4
    // or 5.
    EXPECT_EQ(service->count(fake::Host::Api, kWatch), 3);
}

TEST_F(WatchPlanPageTest, ALatePollAnswerIsDropped)
{
    // The second read is slow and answers "warming" after the third has
    // brought the ready plan and the user has started editing it.
    stand->watchWarmingReads = 2;
    auto page = open();
    ASSERT_TRUE(shows(*page, WatchView::Warming));
    stand->set(kWatch, fake::PlanRowsFailure::Slow);
    stand->slowMs = 600;
    timers.advance(4000ms);
    // Waits for the slow read to arrive, not for its answer. Lifting the slowness any earlier
    // could let this read through at normal speed, and then there would be no late answer to drop.
    ASSERT_TRUE(testsupport::waitUntil([&] { return service->count(fake::Host::Api, kWatch) == 2; }));
    stand->set(kWatch, fake::PlanRowsFailure::None);
    timers.advance(4000ms);
    ASSERT_TRUE(shows(*page, WatchView::Ready));
    // The edit marks the state that must last: one of the six ticked rows goes off, leaving five.
    // If the late answer were taken, the view would fall back to Warming or the tick would return.
    page->toggleRow(0, 0);
    // Counts replies, so three means the slow second one has gone out too.
    ASSERT_TRUE(answered(kWatch, 3));
    EXPECT_EQ(page->view(), WatchView::Ready);
    EXPECT_FALSE(page->sections().at(0).rows.at(0).selected);
    EXPECT_EQ(page->tickedCount(), 5);
}

// Makes one edit of each sort, a tick, a cadence and an added row, and then changes the zone. That
// stores the zone on the profile and reads the plan again, so the fresh rows from the service have
// to be merged with what the user did.
TEST_F(WatchPlanPageTest, ATimeZoneChangeKeepsTheEdits)
{
    auto page = open();
    ASSERT_TRUE(shows(*page, WatchView::Ready));
    page->toggleRow(0, 1);
    page->setCadence(1, 0, 1440);
    page->addCustomRow(0, QStringLiteral("  https://porto.example/feed  "));
    page->applyTimezone(QStringLiteral("Asia/Kolkata")); // the zone in force: nothing is sent
    page->applyTimezone(QStringLiteral("Europe/London"));
    ASSERT_TRUE(answered(kWatch, 2));
    // The reply having been sent does not mean the page has taken it in, so the new zone is waited
    // for before the rows are read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->timezone() == QStringLiteral("Europe/London"); }));
    // One profile request for two applyTimezone calls shows that choosing the zone already in
    // force sends nothing.
    EXPECT_EQ(service->count(fake::Host::Api, "/user/profile"), 1);
    EXPECT_EQ(lastBody("/user/profile"), (QJsonObject { { "timezone", "Europe/London" } }));
    EXPECT_EQ(page->timezoneLine(), "Times shown in UK time");
    const auto &news = page->sections().at(0).rows;
    // Two rows from the service and the added one, which sits last with the spaces around its text
    // trimmed.
    ASSERT_EQ(news.size(), 3);
    EXPECT_FALSE(news.at(1).selected);
    EXPECT_EQ(news.at(2).label, "https://porto.example/feed");
    EXPECT_EQ(page->sections().at(1).rows.at(0).cadenceMinutes, 1440);
}

// The zone on the page changes only after the profile request succeeds. On a failure the user gets
// a notice, the old zone stays and the plan is not read again, so the read count remains 1.
TEST_F(WatchPlanPageTest, ATimeZoneFailureSaysSoAndChangesNothing)
{
    auto page = open();
    ASSERT_TRUE(shows(*page, WatchView::Ready));
    stand->set("/user/profile", fake::PlanRowsFailure::ServerError);
    page->applyTimezone(QStringLiteral("UTC"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return notices.titles().contains(QStringLiteral("Could not update your time zone. Please try again."));
    }));
    EXPECT_EQ(page->timezone(), QStringLiteral("Asia/Kolkata"));
    EXPECT_EQ(service->count(fake::Host::Api, kWatch), 1);
}

// The body holds the ticked rows in page order, section after section. With the first news row
// off, index 0 is the second news row, 1 and 2 are the next section's own rows, 3 is the row added
// to that section, and the YouTube row follows at 4.
TEST_F(WatchPlanPageTest, CommitSendsTheTickedRowsOnce)
{
    auto page = open();
    ASSERT_TRUE(shows(*page, WatchView::Ready));
    EXPECT_EQ(page->commitButton()->label(), "Watch these for me (6)");
    // Six ticked, less this one, plus the added row below makes six again, so the size of the body
    // proves little by itself. The checks on single rows show that the right ones were sent.
    page->toggleRow(0, 0);
    // The row takes 60 minutes from the first row of its section, although the default for its
    // kind is 360. The default is for a section that has no row to copy from, as when the plan is
    // empty.
    page->addCustomRow(1, QStringLiteral("@harbourfans"));
    page->commit();
    page->commit(); // a second press while the first runs sends nothing
    ASSERT_TRUE(shows(*page, WatchView::Confirmed));
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/watch-plan/commit"), 1);
    const QJsonArray rows = lastBody("/onboarding/watch-plan/commit").value("rows").toArray();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(0).toObject().value("candidateId").toString(), "cand-publico");
    // A row without a label sends none; the added row has no candidate id
    // and copies the first row's cadence; a YouTube row has no cadence.
    EXPECT_FALSE(rows.at(2).toObject().contains("label"));
    EXPECT_EQ(rows.at(3).toObject(),
        (QJsonObject { { "kind", "twitter" }, { "identifier", "@harbourfans" }, { "label", "@harbourfans" },
            { "cadenceMinutes", 60 } }));
    EXPECT_FALSE(rows.at(4).toObject().contains("cadenceMinutes"));
    EXPECT_FALSE(page->alreadyLocked());
    // Confirmed is shown before the page moves on. The step back to the walker hangs on a timer,
    // so nothing is recorded until the clock is advanced by hand.
    EXPECT_TRUE(navigator.locations.isEmpty());
    timers.advance(600ms);
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}

// Four outcomes of one commit. A conflict means the plan was committed before, so the page
// confirms it and goes on as after a success, with alreadyLocked() telling the two apart. The
// other failures leave the page on Ready. Under /_dev/ a success is confirmed but leads nowhere.
TEST_F(WatchPlanPageTest, ConflictCountsAsLockedInAndDevRouteStays)
{
    const struct
    {
        QString path;
        fake::PlanRowsFailure failure;
        WatchView view;
        bool locked;
        QStringList navigated;
    } cases[] = {
        { kWatch, fake::PlanRowsFailure::Conflict, WatchView::Confirmed, true, { "/onboarding/walker" } },
        { "/_dev/watch-plan", fake::PlanRowsFailure::None, WatchView::Confirmed, false, {} },
        { kWatch, fake::PlanRowsFailure::Invalid, WatchView::Ready, false, {} },
        { kWatch, fake::PlanRowsFailure::ServerError, WatchView::Ready, false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The navigator and the fake service are shared by all the cases of a test, so the
        // locations of the last case are cleared and its failure setting replaced before a new
        // page opens.
        navigator.locations.clear();
        stand->set("/onboarding/watch-plan/commit", c.failure);
        auto page = open(c.path);
        ASSERT_TRUE(shows(*page, WatchView::Ready));
        page->commit();
        // Waits for either ending, so a case that ends the wrong way fails on the comparison below
        // with both values shown instead of running out the wait.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return page->view() == WatchView::Confirmed || page->commitFailed(); }));
        EXPECT_EQ(page->view(), c.view);
        EXPECT_EQ(page->alreadyLocked(), c.locked);
        if (c.view == WatchView::Ready) {
            // The rows stay and the button takes another try.
            EXPECT_EQ(page->tickedCount(), 6);
            EXPECT_FALSE(page->commitButton()->isBusy());
        }
        timers.advance(600ms);
        EXPECT_EQ(navigator.locations, c.navigated);
    }
}

// Starts from a ready plan with no sections. The first text added creates a section for the chosen
// kind, titled after it, with one row at that kind's default cadence: 720 for a keyword. Text made
// of spaces creates nothing. The override names no time zone, so the line about times is empty.
TEST_F(WatchPlanPageTest, EmptyPlanAndWordEdits)
{
    stand->watchPlanOverride
        = QJsonObject { { "status", "ready" }, { "sections", QJsonArray {} }, { "failures", QJsonArray {} } };
    auto page = open();
    ASSERT_TRUE(shows(*page, WatchView::Ready));
    EXPECT_TRUE(page->sections().isEmpty());
    EXPECT_EQ(page->timezoneLine(), "");
    page->setEmptyKind(QStringLiteral("keyword"));
    page->addFromEmptyPlan(QStringLiteral("   "));
    EXPECT_TRUE(page->sections().isEmpty());
    page->addFromEmptyPlan(QStringLiteral("harbour brunch"));
    ASSERT_EQ(page->sections().size(), 1);
    EXPECT_EQ(page->sections().at(0).title, "Keywords");
    EXPECT_EQ(OnboardingWatchPlanPage::cadenceChipText(page->sections().at(0).rows.at(0)), "720m");
    page->setEmptyKind(QStringLiteral("youtube"));

    // A kept word edit copies only well-typed values.
    RowPatchResult result;
    // Each field is judged by itself: the label is a string and is taken, 1440.5 is not a whole
    // number and "no" is not a bool, so the cadence stays at 720 and the tick stays on. One bad
    // field does not throw away the good ones.
    result.patched
        = QJsonObject { { "label", "harbour brunch Porto" }, { "cadenceMinutes", 1440.5 }, { "selected", "no" } };
    page->applyPatch(0, 0, result);
    const auto &row = page->sections().at(0).rows.at(0);
    EXPECT_EQ(row.label, "harbour brunch Porto");
    EXPECT_EQ(row.cadenceMinutes, 720);
    EXPECT_TRUE(row.selected);
    // The same two fields with the right types are taken. The one row is now off, and with nothing
    // ticked the button drops its count instead of showing a zero.
    result.patched = QJsonObject { { "cadenceMinutes", 1440 }, { "selected", false } };
    page->applyPatch(0, 0, result);
    EXPECT_EQ(page->sections().at(0).rows.at(0).cadenceMinutes, 1440);
    EXPECT_FALSE(page->sections().at(0).rows.at(0).selected);
    EXPECT_EQ(page->commitButton()->label(), "Watch these for me");
}

TEST_F(WatchPlanPageTest, BackOnlyInsideTheWalk)
{
    auto inside = open();
    auto *shell = inside->findChild<OnboardingChromeShell *>();
    ASSERT_NE(shell, nullptr);
    // The page is not shown, so isVisible() would be false with or without a Back button.
    // isHidden() tells whether the button itself was hidden.
    EXPECT_FALSE(shell->topBar()->backButton()->isHidden());
    // The service's answer and any failure are ignored: the walker decides.
    service->fault(fake::Host::Api, "POST", "/onboarding/walker/back", fake::Fault { 500 });
    // The request ends in a 500 and the page goes to the walker all the same, so Back cannot leave
    // the user stuck on this page.
    shell->topBar()->triggerBack();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/walker/back"), 1);

    auto outside = open(QStringLiteral("/_dev/watch-plan"));
    EXPECT_TRUE(outside->findChild<OnboardingChromeShell *>()->topBar()->backButton()->isHidden());
}

// The fallbacks matter most here: an unknown kind is shown by its own name, and a kind with no
// hint of its own gets the plain "+ add". For youtube the empty options and the 0 minutes belong
// together, since such rows have no cadence and a commit leaves the field out.
TEST(WatchPlanTables, KindNamesAndDefaults)
{
    EXPECT_EQ(OnboardingWatchPlanPage::kindDisplayName("calendar"), "event date");
    EXPECT_EQ(OnboardingWatchPlanPage::kindDisplayName("tiktok"), "tiktok");
    EXPECT_EQ(OnboardingWatchPlanPage::addHintForKind("twitter"), "+ add an X handle");
    EXPECT_EQ(OnboardingWatchPlanPage::addHintForKind("calendar"), "+ add");
    EXPECT_TRUE(OnboardingWatchPlanPage::defaultCadenceOptionsForKind("youtube").isEmpty());
    EXPECT_EQ(OnboardingWatchPlanPage::defaultCadenceOptionsForKind("reddit").size(), 3);
    for (const auto &[kind, minutes] : std::initializer_list<std::pair<const char *, int>> {
             { "news", 360 }, { "twitter", 360 }, { "keyword", 720 }, { "youtube", 0 }, { "reddit", 1440 } })
        EXPECT_EQ(OnboardingWatchPlanPage::defaultCadenceMinutesForKind(kind), minutes) << kind;
}

// --- rules plan ---

class RulesPlanPageTest : public PlanRowsPageTest
{
protected:
    std::unique_ptr<OnboardingRulesPlanPage> open(const QString &path = kRules)
    {
        auto page = std::make_unique<OnboardingRulesPlanPage>(path, DioClient::instance());
        page->resize(1000, 800);
        return page;
    }
    // View::Plan means the rules are on the page. While the service is still writing them the view
    // is Loading, so tests about that stage wait on generating() instead.
    bool showsRules(OnboardingRulesPlanPage &page)
    {
        return testsupport::waitUntil([&] { return page.view() == OnboardingRulesPlanPage::View::Plan; });
    }
};

// The three reads are answered "generating", a server error and the plan. Once the page knows that
// the plan is being written, an error on a poll is passed over: the page stays on Loading and asks
// again 4000 ms later.
TEST_F(RulesPlanPageTest, PollsWhileGeneratingAndIgnoresFailedPolls)
{
    stand->rulesGeneratingReads = 1;
    auto page = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->generating(); }));
    stand->set(kRules, fake::PlanRowsFailure::ServerError);
    timers.advance(4000ms);
    ASSERT_TRUE(answered(kRules, 2));
    EXPECT_TRUE(page->generating());
    EXPECT_EQ(page->view(), OnboardingRulesPlanPage::View::Loading);
    stand->set(kRules, fake::PlanRowsFailure::None);
    timers.advance(4000ms);
    ASSERT_TRUE(showsRules(*page));
    EXPECT_EQ(page->flagRows().size(), 3);
    EXPECT_EQ(page->skipRows().size(), 2);
    timers.advance(8000ms);
    EXPECT_EQ(service->count(fake::Host::Api, kRules), 3);
}

// On the read of the plan a conflict means there are no goals to plan from, unlike on the commit,
// where it means already locked in. Waiting would not change that, so the polling ends and the
// count stays at 1.
TEST_F(RulesPlanPageTest, NoGoalsStopsAsking)
{
    stand->set(kRules, fake::PlanRowsFailure::Conflict);
    auto page = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->view() == OnboardingRulesPlanPage::View::NoGoals; }));
    timers.advance(8000ms);
    EXPECT_EQ(service->count(fake::Host::Api, kRules), 1);
}

TEST_F(RulesPlanPageTest, PatchCopiesTakeOnlyWellTypedFields)
{
    auto page = open();
    ASSERT_TRUE(showsRules(*page));
    RowPatchResult result;
    result.patched = QJsonObject { { "condition", "A review of three stars or less" }, { "matters", 3 },
        { "action", "Tell you at once" }, { "streams", QJsonArray { "news", 7, "reddit" } }, { "selected", "yes" },
        { "key", "other" } };
    // The number for matters and the string for selected are refused, so "critical" and the tick
    // stay. In streams the 7 is dropped and the two strings are kept. The key is a proper string
    // but is not copied, so the rule keeps its identity when its words change.
    page->applyFlagPatch(0, result);
    const RulesPlanFlagRow &flag = page->flagRows().at(0);
    EXPECT_EQ(flag.condition, "A review of three stars or less");
    EXPECT_EQ(flag.matters, "critical");
    EXPECT_EQ(flag.action, "Tell you at once");
    EXPECT_EQ(flag.streams, (QStringList { "news", "reddit" }));
    EXPECT_TRUE(flag.selected);
    EXPECT_EQ(flag.key, "bad-review");
    result.patched = QJsonObject { { "condition", "Recruiters" }, { "streams", "all" }, { "selected", false } };
    // Here streams is a string where a list is expected, so the old list stays whole, while the
    // condition and the tick from the same patch are taken.
    page->applySkipPatch(1, result);
    EXPECT_EQ(page->skipRows().at(1).condition, "Recruiters");
    EXPECT_EQ(page->skipRows().at(1).streams, (QStringList { "meta-ads", "instagram" }));
    EXPECT_FALSE(page->skipRows().at(1).selected);
    result.patched = QJsonObject { { "text", 5 } };
    page->applyJudgePatch(result);
    EXPECT_TRUE(page->judgeText().startsWith("Anything about a guest"));
    result.patched = QJsonObject { { "text", "Guests first." } };
    page->applyJudgePatch(result);
    EXPECT_EQ(page->judgeText(), "Guests first.");
}

// A conflict on a word edit makes the page read the rules again, and that answer carries the
// service's ticks. The page has to lay the user's ticks over it in both directions, off and on,
// and leave the untouched rule 1 as it came.
TEST_F(RulesPlanPageTest, TicksSurviveAConflictReload)
{
    auto page = open();
    ASSERT_TRUE(showsRules(*page));
    page->toggleFlag(0);
    page->toggleSkip(1);
    page->toggleFlag(2); // ticked on from the service's off
    stand->set("/onboarding/patch-row", fake::PlanRowsFailure::Conflict);
    // This pointer belongs to the drawing before the reload. After submit() it is compared by
    // address to see that a new control has taken its place, and is not used otherwise.
    RowEditAffordance *edit = page->flagEditor(1);
    ASSERT_NE(edit, nullptr);
    edit->openPanel();
    edit->instructionField()->setText(QStringLiteral("only bookings over twelve"));
    edit->submit();
    ASSERT_TRUE(answered(kRules, 2));
    // The reload draws the rules again, with new edit controls.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->flagEditor(1) && page->flagEditor(1) != edit; }));
    ASSERT_TRUE(showsRules(*page));
    EXPECT_FALSE(page->flagRows().at(0).selected);
    EXPECT_TRUE(page->flagRows().at(1).selected);
    EXPECT_TRUE(page->flagRows().at(2).selected);
    EXPECT_FALSE(page->skipRows().at(1).selected);
}

// Each case makes real mouse clicks, on the tick or on the row around it, before and after a
// commit.
TEST_F(RulesPlanPageTest, ClicksOnATickOrARowToggleThatRuleAloneUntilLockedIn)
{
    const struct
    {
        const char *name;
        bool flag;
        int index;
        bool onTick;
    } cases[] = {
        { "flag tick", true, 1, true },
        { "flag row", true, 0, false },
        { "skip tick", false, 1, true },
        { "skip row", false, 0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended in a commit. Without this the next page would open already locked
        // in and take no clicks.
        stand->rulesCommittedAt.clear();
        stand->set("/onboarding/rules-plan/commit", fake::PlanRowsFailure::None);
        auto page = open();
        page->show();
        ASSERT_TRUE(showsRules(*page));
        // Flags first and then skips, in one list. Comparing the whole list catches a click that
        // toggles a neighbour, and one handled by both the tick and its row, which would toggle
        // twice and end where it began.
        const auto ticks = [&page] {
            QList<bool> out;
            for (const RulesPlanFlagRow &row : page->flagRows())
                out.append(row.selected);
            for (const RulesPlanSkipRow &row : page->skipRows())
                out.append(row.selected);
            return out;
        };
        // Looks the tick up on each call, because a redraw replaces the edit controls and a
        // pointer kept across it would be stale.
        const auto tickOf = [&] {
            RowEditAffordance *editor = c.flag ? page->flagEditor(c.index) : page->skipEditor(c.index);
            return editor ? editor->findChild<QCheckBox *>(QStringLiteral("ruleTick")) : nullptr;
        };
        // ASSERT_NE returns from the lambda alone, so the lambda has to return void. The click on
        // a row lands at (2, 2), near its corner, because a click without a position goes to the
        // middle of the widget.
        const auto click = [&] {
            QCheckBox *tick = tickOf();
            ASSERT_NE(tick, nullptr);
            if (c.onTick)
                QTest::mouseClick(tick, Qt::LeftButton);
            else
                QTest::mouseClick(tick->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
        };
        QList<bool> expected = ticks();
        // Place in the joined list: with three flags, skip 1 is at 3 + 1 = 4.
        const qsizetype at = c.flag ? c.index : page->flagRows().size() + c.index;
        click();
        expected[at] = !expected[at];
        EXPECT_EQ(ticks(), expected);
        EXPECT_EQ(tickOf()->isChecked(), expected[at]);

        // Locked in, the rows show their ticks and take no clicks.
        page->commit();
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->done(); }));
        click();
        EXPECT_EQ(ticks(), expected);
        EXPECT_FALSE(tickOf()->isEnabled());
        EXPECT_EQ(tickOf()->isChecked(), expected[at]);
    }
}

// Unlike the watch plan, which sends the ticked rows alone, this commit sends all the rules and
// lets each carry its tick. With the flags unticked the body still has three of them, each with
// selected false, next to both skips and the judge text.
TEST_F(RulesPlanPageTest, CommitSendsEveryRuleWithItsTick)
{
    const struct
    {
        fake::PlanRowsFailure failure;
        bool done;
        bool locked;
        const char *error;
    } cases[] = {
        { fake::PlanRowsFailure::None, true, false, "" },
        { fake::PlanRowsFailure::Conflict, true, true, "" },
        { fake::PlanRowsFailure::Invalid, false, false, "Pick at least one channel." },
        { fake::PlanRowsFailure::ServerError, false, false, "Something went wrong. Please try again." },
    };
    // The request count runs on through the cases, so the expected number grows by one per case
    // although commit() is called twice in each.
    int commits = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        navigator.locations.clear();
        stand->rulesCommittedAt.clear();
        stand->set("/onboarding/rules-plan/commit", c.failure);
        auto page = open();
        ASSERT_TRUE(showsRules(*page));
        // Toggles the ticked flags alone: the third one starts off, and toggling it would turn it
        // on.
        for (int i = 0; i < page->flagRows().size(); ++i) {
            if (page->flagRows().at(i).selected)
                page->toggleFlag(i);
        }
        page->commit();
        page->commit();
        ASSERT_TRUE(answered("/onboarding/rules-plan/commit", ++commits));
        // An error is an optional string, so either ending stops the wait. With no error the
        // optional is empty and reads as "" in the comparison below.
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->done() || page->commitError(); }));
        EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/rules-plan/commit"), commits);
        const QJsonObject body = lastBody("/onboarding/rules-plan/commit");
        ASSERT_EQ(body.value("flag").toArray().size(), 3);
        for (const QJsonValue &row : body.value("flag").toArray())
            EXPECT_FALSE(row.toObject().value("selected").toBool());
        EXPECT_EQ(body.value("skip").toArray().size(), 2);
        EXPECT_TRUE(body.value("judge").toObject().value("text").toString().startsWith("Anything"));
        EXPECT_EQ(page->done(), c.done);
        EXPECT_EQ(page->alreadyLocked(), c.locked);
        EXPECT_EQ(page->commitError().value_or(QString()), QString::fromUtf8(c.error));
        timers.advance(600ms);
        EXPECT_EQ(navigator.locations.size(), c.done ? 1 : 0);
    }
}

// Labels and tones are matched without regard to case. An unknown weight reads as "Routine" and an
// empty stream as an empty label. A date that is absent, empty or unreadable gives the line
// without a day rather than a wrong one.
TEST(RulesPlanTables, ChipsAndLockedInLine)
{
    EXPECT_EQ(OnboardingRulesPlanPage::mattersLabel("CRITICAL"), "Critical");
    EXPECT_EQ(OnboardingRulesPlanPage::mattersLabel("Important"), "Important");
    EXPECT_EQ(OnboardingRulesPlanPage::mattersLabel("whenever"), "Routine");
    EXPECT_EQ(OnboardingRulesPlanPage::mattersTone("important"), ElegantTone::Warning);
    EXPECT_EQ(OnboardingRulesPlanPage::streamLabel("META-ADS"), "Ads");
    EXPECT_EQ(OnboardingRulesPlanPage::streamLabel("all"), "Everywhere");
    EXPECT_EQ(OnboardingRulesPlanPage::streamLabel("whatsApp"), "WhatsApp");
    EXPECT_EQ(OnboardingRulesPlanPage::streamLabel(""), "");
    EXPECT_EQ(OnboardingRulesPlanPage::lockedInLine(QStringLiteral("2026-03-05")),
        "Locked in on 5 Mar. I'll follow these from here.");
    EXPECT_EQ(OnboardingRulesPlanPage::lockedInLine(QStringLiteral("")), "Locked in. I'll follow these from here.");
    EXPECT_EQ(OnboardingRulesPlanPage::lockedInLine(std::nullopt), "Locked in. I'll follow these from here.");
    EXPECT_EQ(OnboardingRulesPlanPage::lockedInLine(QStringLiteral("soon")), "Locked in. I'll follow these from here.");
    // A time in UTC has to be shown by its local day. Noon local time at UTC+14 is 22:00 on 4
    // March in UTC, so taking the day straight from the text would be a day early there. Building
    // the value from local noon gives 5 March wherever the test runs.
    const QDateTime localNoon(QDate(2026, 3, 5), QTime(12, 0));
    EXPECT_EQ(OnboardingRulesPlanPage::lockedInLine(localNoon.toUTC().toString(Qt::ISODate)),
        "Locked in on 5 Mar. I'll follow these from here.");
}

// --- plan sheets ---

class PlanSheetPageTest : public PlanRowsPageTest
{
protected:
    std::unique_ptr<OnboardingPlanSheetPage> open(const QString &path = kSheets)
    {
        auto page = std::make_unique<OnboardingPlanSheetPage>(path, DioClient::instance());
        page->resize(1000, 900);
        return page;
    }
    bool showsSheets(OnboardingPlanSheetPage &page)
    {
        return testsupport::waitUntil([&] { return page.view() == OnboardingPlanSheetPage::View::Plan; });
    }
    static QString answerOf(const QJsonObject &body, const QString &key)
    {
        for (const QJsonValue &q : body.value("questions").toArray()) {
            if (q.toObject().value("key").toString() == key)
                return q.toObject().value("answer").toString(QStringLiteral("<none>"));
        }
        return QStringLiteral("<missing>");
    }
};

// A budget answer is stored as one string: "no", "yes" or "yes:" and an amount. It is split into a
// choice and a field on opening and joined again on approval. "yes:1,500" shows 1,500 and is sent
// as "yes:1500", and clearing the amount of "yes:5000" sends plain "yes".
TEST_F(PlanSheetPageTest, BudgetRoundTrip)
{
    const struct
    {
        const char *stored; // "" for none
        std::optional<bool> opensWith;
        const char *opensAmount;
        const char *typed; // nullptr leaves the field
        const char *sent;
    } cases[] = {
        { "yes:5000", true, "5000", nullptr, "yes:5000" },
        { "yes:1,500", true, "1,500", nullptr, "yes:1500" },
        { "yes", true, "", nullptr, "yes" },
        { "no", false, "", nullptr, "no" },
        { "yes:5000", true, "5000", "", "yes" },
        { "", std::nullopt, "", nullptr, "" },
    };
    int approvals = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        QJsonArray sheets;
        QJsonObject question { { "key", "budget" }, { "label", "Spend on boosts?" }, { "kind", "budget" } };
        // Tests the first character, so "" leaves the answer key out of the question altogether
        // instead of storing an empty answer.
        if (*c.stored)
            question.insert("answer", c.stored);
        sheets.append(QJsonObject { { "sheetId", "sheet-boost" }, { "title", "Boost posts" }, { "rows", QJsonArray {} },
            { "questions", QJsonArray { question } } });
        stand->sheetsOverride = sheets;
        stand->sheetsOverrideSet = true;
        // All the cases use one sheet id, so an approval from the case before would make this
        // sheet open as approved.
        stand->approvedSheets.clear();
        auto page = open(QStringLiteral("/_dev/plan-sheets"));
        ASSERT_TRUE(showsSheets(*page));
        const auto &state = page->sheets().at(0);
        // Three states are told apart: yes, no and no entry at all for a question not yet
        // answered. Reading value() alone would turn the last into false, which means "no".
        EXPECT_EQ(state.budgetAnswers.contains("budget") ? std::optional<bool>(state.budgetAnswers.value("budget"))
                                                         : std::nullopt,
            c.opensWith);
        EXPECT_EQ(page->amountField(0, "budget")->text(), QString::fromUtf8(c.opensAmount));
        if (!c.opensWith) {
            // Unanswered: no approval until it is answered.
            EXPECT_FALSE(page->allQuestionsAnswered(0));
            // With a question open, approve() does nothing and submitting stays false. The case
            // ends here without raising the count of approvals, since no request was made.
            page->approve(0);
            EXPECT_FALSE(page->sheets().at(0).submitting);
            continue;
        }
        if (c.typed)
            page->amountField(0, "budget")->setText(QString::fromUtf8(c.typed));
        page->approve(0);
        ASSERT_TRUE(answered("/onboarding/plan-sheets/sheet-boost/approve", ++approvals));
        EXPECT_EQ(answerOf(lastBody("/onboarding/plan-sheets/sheet-boost/approve"), "budget"), c.sent);
    }
}

// Changes two rows, approves twice in a row and looks for one request holding the changed values.
// The walk goes on only when both sheets are approved, so the first approval leaves the page where
// it is.
TEST_F(PlanSheetPageTest, ApprovalSendsTheSheetAsShownOnce)
{
    auto page = open();
    ASSERT_TRUE(showsSheets(*page));
    ASSERT_EQ(page->sheets().size(), 2);
    page->chooseRowValue(0, "channel", "WhatsApp");
    page->startEdit(0, "lapse_days");
    page->thresholdField(0)->setText(QStringLiteral("60"));
    // Takes the field's text into the row. It goes out as a number: toInt() below would give 0 for
    // the string "60".
    page->commitEdit(0);
    page->approve(0);
    page->approve(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->sheets().at(0).sheet.approved; }));
    const QString path = "/onboarding/plan-sheets/sheet-winback/approve";
    EXPECT_EQ(service->count(fake::Host::Api, path), 1);
    const QJsonArray rows = lastBody(path).value("rows").toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).toObject().value("value").toInt(), 60);
    EXPECT_EQ(rows.at(2).toObject().value("value").toString(), "WhatsApp");
    // One of two sheets approved: the page stays.
    timers.advance(600ms);
    EXPECT_TRUE(navigator.locations.isEmpty());

    // The content plan's question is unanswered: no approval yet.
    EXPECT_FALSE(page->allQuestionsAnswered(1));
    page->setChoiceAnswer(1, "format", "Both");
    // The path names the route with its placeholder, so the failure applies whichever sheet is
    // approved. A conflict here counts as an approval made earlier, which completes the pair and
    // lets the page move on.
    stand->set("/onboarding/plan-sheets/:sheet/approve", fake::PlanRowsFailure::Conflict);
    page->approve(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->allApproved(); }));
    EXPECT_TRUE(page->sheets().at(1).approvedEarlier);
    timers.advance(600ms);
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}

// Leaves four kinds of unsent change on the sheets, then forces a reload through a conflict on a
// word edit. The changes are laid over the fresh sheets as long as a sheet is still open; for one
// that comes back approved, the service's values stand.
TEST_F(PlanSheetPageTest, UnsentChangesSurviveAConflictReload)
{
    auto page = open();
    ASSERT_TRUE(showsSheets(*page));
    page->chooseRowValue(0, "channel", "LinkedIn");
    page->setBudgetAnswer(0, "offer_budget", true);
    page->amountField(0, "offer_budget")->setText(QStringLiteral("7500"));
    page->setChoiceAnswer(1, "format", "Photos");
    stand->set("/onboarding/patch-row", fake::PlanRowsFailure::Conflict);
    RowEditAffordance *edit = page->rowEditor(1, 0);
    ASSERT_NE(edit, nullptr);
    edit->openPanel();
    edit->instructionField()->setText(QStringLiteral("more playful"));
    edit->submit();
    ASSERT_TRUE(answered(kSheets, 2));
    // The reload draws the sheets again, with new edit controls.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->rowEditor(1, 0) && page->rowEditor(1, 0) != edit; }));
    EXPECT_EQ(OnboardingPlanSheetPage::valueText(page->sheets().at(0).sheet.rows.at(2)), "LinkedIn");
    EXPECT_EQ(page->amountField(0, "offer_budget")->text(), "7500");
    EXPECT_EQ(page->sheets().at(1).sheet.questions.at(0).answer.value_or(QString()), "Photos");

    // A sheet the reload brings back approved keeps nothing of the page's.
    stand->approvedSheets.insert("sheet-winback", "2026-03-05T10:00:00Z");
    // Fetched again because the reload replaced the control that edit pointed to. The conflict is
    // still set, so this second edit causes the third read.
    edit = page->rowEditor(1, 0);
    edit->openPanel();
    edit->instructionField()->setText(QStringLiteral("more playful"));
    edit->submit();
    ASSERT_TRUE(answered(kSheets, 3));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->sheets().at(0).sheet.approved; }));
    // The user's "LinkedIn" is gone and the row shows the service's own value, since that is what
    // was approved.
    EXPECT_EQ(OnboardingPlanSheetPage::valueText(page->sheets().at(0).sheet.rows.at(2)), "email");
}

// Here the edit is accepted. The stored row reaches the page when "Edit again" is pressed, and it
// is put in place without a redraw: the address of the control is the same before and after, and
// its panel stays open for more typing.
TEST_F(PlanSheetPageTest, StoredWordEditReplacesTheRow)
{
    auto page = open();
    ASSERT_TRUE(showsSheets(*page));
    RowEditAffordance *edit = page->rowEditor(0, 0);
    QWidget *before = edit;
    edit->openPanel();
    edit->instructionField()->setText(QStringLiteral("make it 60 days"));
    edit->submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return edit->result().has_value(); }));
    edit->undoOrEditAgain(); // "Edit again" hands the stored row back
    EXPECT_EQ(OnboardingPlanSheetPage::valueText(page->sheets().at(0).sheet.rows.at(0)), "60");
    // The control stays, open for another instruction.
    EXPECT_EQ(page->rowEditor(0, 0), before);
    EXPECT_TRUE(edit->isPanelOpen());
}

// One "generating" answer and one poll make two reads. The second page then meets a conflict on
// its first read and shows that there are no goals.
TEST_F(PlanSheetPageTest, PollsWhileGeneratingAndShowsNoGoals)
{
    stand->sheetsGeneratingReads = 1;
    auto page = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->generating(); }));
    timers.advance(4000ms);
    ASSERT_TRUE(showsSheets(*page));
    EXPECT_EQ(service->count(fake::Host::Api, kSheets), 2);

    stand->set(kSheets, fake::PlanRowsFailure::Conflict);
    auto second = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return second->view() == OnboardingPlanSheetPage::View::NoGoals; }));
}

TEST(PlanSheetRows, HowEachRowReads)
{
    PlanSheetRow ladder;
    ladder.type = "ladder";
    // Each value reads day|channel|tone. An entry without a day is left out, as with key 4, and
    // one without a channel loses its "by ..." part, as on day 10. QJsonObject keeps its keys in
    // string order, so day 10 comes before day 3.
    ladder.params = QJsonObject { { "1", "1|email|polite" }, { "3", "3|WhatsApp|firm" }, { "10", "10||urgent" },
        { "4", "|email" }, { "5", "5|email|gentle" } };
    EXPECT_EQ(OnboardingPlanSheetPage::ladderLines(ladder),
        (QStringList { "Day 1: a friendly reminder by email", "Day 10: an urgent follow-up",
            "Day 3: a firmer nudge by WhatsApp", "Day 5: a gentle reminder by email" }));

    PlanSheetRow choice;
    choice.key = "channel";
    choice.value = QJsonValue("Email");
    // The stored value takes the place of the usual chip it matches regardless of case, in its own
    // spelling. One that matches none, as SMS below, is put in front, so the current choice can be
    // seen among the chips.
    EXPECT_EQ(OnboardingPlanSheetPage::choiceChips(choice), (QStringList { "Email", "WhatsApp", "LinkedIn" }));
    choice.value = QJsonValue("SMS");
    EXPECT_EQ(OnboardingPlanSheetPage::choiceChips(choice), (QStringList { "SMS", "email", "WhatsApp", "LinkedIn" }));

    PlanSheetRow binding;
    binding.value = QJsonValue("Google Calendar or Outlook");
    EXPECT_FALSE(OnboardingPlanSheetPage::isBound(binding));
    binding.value = QJsonValue("Square customer directory");
    EXPECT_TRUE(OnboardingPlanSheetPage::isBound(binding));

    PlanSheetRow routine;
    routine.value = QJsonValue("post weekly recap");
    EXPECT_EQ(OnboardingPlanSheetPage::routineText(routine, false), "Post weekly recap");
    // With the flag true the text is read as parts split by "|": the leading 3 is dropped, the day
    // goes into "On Monday:" and the rest follows. With it false the text is kept and just its
    // first letter is raised.
    routine.value = QJsonValue("3|Monday|carousel on pricing");
    EXPECT_EQ(OnboardingPlanSheetPage::routineText(routine, true), "On Monday: carousel on pricing");

    PlanSheetRow pillar;
    pillar.key = "pillar_1";
    pillar.value = QJsonValue("Behind the scenes | g1, g9");
    // The ids after the bar are split off the text. Those in the given list, here g1, are known
    // and removed, so what is returned are the ones left over: g9.
    const auto [text, ids] = OnboardingPlanSheetPage::textRowContent(pillar, true, { "g1" });
    EXPECT_EQ(text, "Behind the scenes");
    EXPECT_EQ(ids, QStringList { "g9" });

    // Whole numbers read without a fraction; fractions keep theirs.
    PlanSheetRow threshold;
    threshold.value = QJsonValue(45.0);
    EXPECT_EQ(OnboardingPlanSheetPage::valueText(threshold), "45");
    threshold.value = QJsonValue(2.5);
    EXPECT_EQ(OnboardingPlanSheetPage::valueText(threshold), "2.5");

    EXPECT_EQ(OnboardingPlanSheetPage::lockedInLine(QStringLiteral("2026-03-05")), "Locked in on 5 Mar.");
    EXPECT_EQ(OnboardingPlanSheetPage::lockedInLine(QStringLiteral("")), "Locked in.");
}

TEST(PlanSheetGlyphs, RupeeAndEllipsisAreInTheTextFont)
{
    // The fonts have to be loaded before the style is asked for its font, or the metrics could
    // describe a substitute font.
    AppTheme::loadFonts();
    const QFont body = AppTheme::textStyle(TextRole::BodyMedium).font();
    const QFontMetrics metrics(body);
    EXPECT_TRUE(metrics.inFontUcs4(0x2026)) << body.family().toStdString();
    // Holds whichever way the font turns out: the sign when the font has it, "Rs" when it does
    // not. The line after it then demands the sign itself, so losing the glyph is noticed even
    // though the fallback works.
    EXPECT_EQ(OnboardingPlanSheetPage::rupeeSign(body), metrics.inFontUcs4(0x20B9) ? "₹" : "Rs");
    EXPECT_TRUE(metrics.inFontUcs4(0x20B9)) << "the rupee sign falls back to \"Rs\" in " << body.family().toStdString();
}

} // namespace

namespace {

// A click on the page's button sends its commit, once, over the client the
// page was handed.
TEST_F(PlanRowsPageTest, AClickOnCommitSendsItOverThePagesClient)
{
    // The pages give their buttons through their own types, so each case brings a function that
    // builds its page and one that finds the button in it. The static_cast holds because a case's
    // button function gets the page from the same case's open.
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> open;
        std::function<OnboardingBusyButton *(QWidget *)> button;
        QString commitPath;
    };
    const Case cases[] = {
        { "watch plan", [] { return std::make_unique<OnboardingWatchPlanPage>(kWatch, DioClient::instance()); },
            [](QWidget *page) {
                auto *watch = static_cast<OnboardingWatchPlanPage *>(page);
                return watch->view() == WatchView::Ready ? watch->commitButton() : nullptr;
            },
            "/onboarding/watch-plan/commit" },
        { "rules plan", [] { return std::make_unique<OnboardingRulesPlanPage>(kRules, DioClient::instance()); },
            [](QWidget *page) {
                auto *rules = static_cast<OnboardingRulesPlanPage *>(page);
                return rules->view() == OnboardingRulesPlanPage::View::Plan ? rules->commitButton() : nullptr;
            },
            "/onboarding/rules-plan/commit" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> page = c.open();
        page->resize(1000, 800);
        page->show();
        OnboardingBusyButton *button = nullptr;
        // The button is fetched anew on each turn, since the page draws its column again when the
        // plan arrives. It also has to be visible and not inert before the click, or the click
        // would send nothing.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            button = c.button(page.get());
            return button && button->isVisible() && !button->isInert();
        }));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(answered(c.commitPath, 1));
        EXPECT_EQ(service->requests(fake::Host::Api, c.commitPath).size(), 1);
    }
}

} // namespace

namespace {

// The rules plan and the plan sheets read their plan alike: a failed first
// read offers "Try again", a failed poll while the service is still writing
// changes nothing, and Back steps the walk back, each by a real click.
TEST_F(PlanRowsPageTest, AFailedReadOffersTryAgainAndAFailedPollChangesNothing)
{
    struct Case
    {
        const char *name;
        QString path;
        // Points at the counter in the fake service that says how many reads answer "generating",
        // so one test body can set the right one for either page.
        int fake::PlanRowsStandIn::*generatingReads;
        std::function<std::unique_ptr<OnboardingGeneratedPlanPage>()> open;
    };
    const Case cases[] = {
        { "rules plan", kRules, &fake::PlanRowsStandIn::rulesGeneratingReads,
            [] { return std::make_unique<OnboardingRulesPlanPage>(kRules, DioClient::instance()); } },
        { "plan sheets", kSheets, &fake::PlanRowsStandIn::sheetsGeneratingReads,
            [] { return std::make_unique<OnboardingPlanSheetPage>(kSheets, DioClient::instance()); } },
    };
    using View = OnboardingGeneratedPlanPage::View;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        navigator.locations.clear();
        // The later counts build on this: the failed first read is before + 1, the retry + 2, the
        // failed poll + 3 and the poll that brings the plan + 4.
        const int before = service->count(fake::Host::Api, c.path);
        stand->set(c.path, fake::PlanRowsFailure::ServerError);
        const std::unique_ptr<OnboardingGeneratedPlanPage> page = c.open();
        page->resize(1000, 800);
        page->show();
        PrimaryButton *tryAgain = nullptr;
        // The button appears with the error view, so both are waited for together and the buttons
        // are searched again on each turn.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            for (PrimaryButton *button : page->findChildren<PrimaryButton *>()) {
                if (button->isVisible() && button->text() == QLatin1String("Try again"))
                    tryAgain = button;
            }
            return page->view() == View::LoadError && tryAgain;
        }));

        // Set before the click, so the retry gets through and is answered "generating", which
        // starts the polling that the next part needs.
        stand->set(c.path, fake::PlanRowsFailure::None);
        (*stand).*c.generatingReads = 1;
        QTest::mouseClick(tryAgain, Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->generating(); }));
        EXPECT_EQ(page->view(), View::Loading);

        stand->set(c.path, fake::PlanRowsFailure::ServerError);
        timers.advance(4000ms);
        ASSERT_TRUE(answered(c.path, before + 3));
        // The page has taken the failed answer once its read is no longer on
        // its way.
        auto *read = page->findChild<ResourceBase *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(read, nullptr);
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return !read->isRefreshing() && read->state() != ResourceState::Loading; }));
        EXPECT_TRUE(page->generating());
        EXPECT_EQ(page->view(), View::Loading);

        stand->set(c.path, fake::PlanRowsFailure::None);
        timers.advance(4000ms);
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->view() == View::Plan; }));
        timers.advance(8000ms);
        EXPECT_EQ(service->count(fake::Host::Api, c.path), before + 4);

        auto *shell = page->findChild<OnboardingChromeShell *>();
        ASSERT_NE(shell, nullptr);
        // A real click on the visible Back button, where the watch plan's test calls
        // triggerBack(). Both end at the walker.
        QTest::mouseClick(shell->topBar()->backButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
        EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
    }
}

} // namespace
