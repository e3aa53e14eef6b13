// The goals page: strategies gathered under their goals, the local search
// that keeps the paged list, a delete that asks first and starts the list
// again through the refresh bus, Strategize opening its conversation, and a
// failed read that is an error with Retry, never the empty card.
#include "finished_replies.h"
#include "office_lists_fixture.h"
#include "page_test_helpers.h"
#include "pages/office/goals_page.h"
#include "routes/conversation_services_routes.h"
#include "routes/goals_routes.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/page_search_field.h"
#include "widgets/proposals/restrategize.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

Strategy strategy(const QString &id, StrategyStatus status, QStringList goals)
{
    Strategy made;
    made.id = id;
    made.name = id;
    made.status = status;
    made.goalIds = std::move(goals);
    return made;
}

// Keeps the order of the list, so a comparison checks which strategies are there and also which
// comes first.
QStringList idsOf(const QList<Strategy> &strategies)
{
    QStringList ids;
    for (const Strategy &s : strategies)
        ids.append(s.id);
    return ids;
}

class GoalsPageTest : public OfficeListsTest
{
protected:
    void SetUp() override
    {
        OfficeListsTest::SetUp();
        fake::installGoalsRoutes(*service);
        fake::installConversationServicesRoutes(*service);
    }

    GoalsPage *open()
    {
        GoalsPage *page = show(new GoalsPage(context));
        // Goals and strategies come from separate requests, so waiting for the goals alone could
        // hand a test rows that have no strategies yet. This is an EXPECT because the ASSERT
        // macros can't be used in a function that returns a value; after a timeout the page is
        // still returned.
        EXPECT_TRUE(waitUntil([page] { return page->items().size() == 5 && !page->strategies().isEmpty(); }));
        return page;
    }

    // A missing row or button gives an empty string, so a comparison with a pill's text fails
    // instead of crashing.
    static QString pill(QWidget *row)
    {
        auto *button = row ? row->findChild<TextActionButton *>(QStringLiteral("goalStrategize")) : nullptr;
        return button ? button->text() : QString();
    }

    QWidget *rowOf(QWidget *page, const QString &name)
    {
        // Visibility is asked relative to the page, which skips hidden rows left over from an
        // earlier draw that may still show the same name. Null means no visible row shows it.
        for (QWidget *row : page->findChildren<QWidget *>(QStringLiteral("goalRow")))
            if (row->isVisibleTo(page) && shows(row, name))
                return row;
        return nullptr;
    }
};

} // namespace

TEST(GoalsPageRules, StrategiesGatherUnderEachGoalTheyServeRunningFirst)
{
    // The running list goes in first and the paused one second, and that order carries through: g1
    // is served by both and gets run-a before paused-b, while g2 gets run-a alone.
    const GoalsPage::StrategiesByGoal byGoal
        = GoalsPage::strategiesByGoal({ strategy("run-a", StrategyStatus::active, { "g1", "", "g2" }) },
            { strategy("paused-b", StrategyStatus::paused, { "g1" }) });
    EXPECT_EQ(idsOf(byGoal.value("g1")), (QStringList { "run-a", "paused-b" }));
    EXPECT_EQ(idsOf(byGoal.value("g2")), (QStringList { "run-a" }));
    // A null QString equals an empty one, so this lookup would find a key made from the "" in
    // run-a's goals.
    EXPECT_FALSE(byGoal.contains(QString())) << "an empty goal id is skipped";
}

TEST(GoalsPageRules, SearchReadsTheNameAndTheTargetDescription)
{
    Goal goal;
    goal.name = QStringLiteral("Grow Weekday covers");
    goal.targetDescription = QStringLiteral("Named in the food guide");
    struct Case
    {
        // The query is trimmed and its case ignored, so "  WEEKDAY " finds "Grow Weekday covers".
        // A query that is blank after trimming matches everything, and "food guide" is found only
        // in the target description.
        const char *query;
        bool matches;
    } cases[] = { { "", true }, { "   ", true }, { "  WEEKDAY ", true }, { "food guide", true }, { "brunch", false } };
    for (const Case &c : cases)
        EXPECT_EQ(GoalsPage::matchesSearch(goal, QString::fromUtf8(c.query)), c.matches) << c.query;
    // The description is optional. Once it is reset only the name is left to search, and that does
    // not contain "food".
    goal.targetDescription.reset();
    EXPECT_FALSE(GoalsPage::matchesSearch(goal, "food")) << "an absent description matches nothing";
}

TEST(GoalsPageRules, TheStrategizeRequestNamesTheGoalOrSaysThisGoal)
{
    // The name is trimmed before it is placed after the colon. A name that is blank after trimming
    // is treated like an absent one, so the sentence never ends in an empty name.
    EXPECT_EQ(buildStrategizeInitialPrompt(QStringLiteral("  Cut waste ")),
        QStringLiteral("Help me build a strategy for: Cut waste."));
    EXPECT_EQ(
        buildStrategizeInitialPrompt(QStringLiteral("  ")), QStringLiteral("Help me build a strategy for this goal."));
    EXPECT_EQ(buildStrategizeInitialPrompt(std::nullopt), QStringLiteral("Help me build a strategy for this goal."));
}

TEST_F(GoalsPageTest, GoalsShowTheirRunningAndPausedStrategiesAndTheRightPill)
{
    GoalsPage *page = open();
    const fake::Request goals = service->requests(fake::Host::Api, "/goals").first();
    EXPECT_EQ(goals.query.queryItemValue("page"), "1");
    EXPECT_EQ(goals.query.queryItemValue("limit"), "25");
    QStringList statuses;
    // One read of the strategies is two requests, one for each status. Later tests count on this
    // pair.
    for (const fake::Request &asked : service->requests(fake::Host::Api, "/strategies")) {
        statuses.append(asked.query.queryItemValue("status"));
        EXPECT_EQ(asked.query.queryItemValue("limit"), "500");
    }
    // The two requests may be recorded in either order, so they are sorted before comparing.
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList { "ACTIVE", "PAUSED" }));

    QWidget *covers = rowOf(page, "Grow weekday covers");
    ASSERT_NE(covers, nullptr);
    EXPECT_TRUE(shows(covers, "Strategies running"));
    EXPECT_TRUE(shows(covers, "Lunch rush plan"));
    // The goal's own pace comes first, followed by the state of the strategy listed under it.
    EXPECT_EQ(chips(covers), (QStringList { "On pace", "Running" }));
    EXPECT_FALSE(shows(covers, "Lunch flyers")) << "a replaced strategy is not fetched";
    EXPECT_TRUE(shows(covers, "On Harbour Street"));
    QWidget *reviews = rowOf(page, "Keep review scores high");
    EXPECT_EQ(chips(reviews), (QStringList { "Off pace", "Paused" }));
    // Reviews has a paused strategy and offers Restrategize; waste, which has none to show, offers
    // Strategize.
    EXPECT_EQ(pill(reviews), "Restrategize");
    QWidget *waste = rowOf(page, "Cut food waste");
    EXPECT_EQ(pill(waste), "Strategize") << "a draft strategy is not running";
    EXPECT_TRUE(shows(waste, "No strategies running yet."));

    auto *inline_ = covers->findChild<QWidget *>(QStringLiteral("goalStrategy"));
    tap(inline_);
    // value(0) gives an empty string when nothing was pushed, so a tap without effect fails here
    // instead of reading past the end.
    EXPECT_EQ(navigator.pushed.value(0), "/strategies/strat-lunch");

    const std::optional<ScreenSnapshot> snapshot = page->buildScreenSnapshot();
    ASSERT_TRUE(snapshot);
    const ScreenSnapshotModule &module = snapshot->modules.first();
    EXPECT_EQ(module.moduleId, "goals.list");
    EXPECT_EQ(module.itemCount, 5);
    // The counts by status add up to the five items above. The summary uses the labels a person
    // sees, while the envelope below keeps the raw value, "off_pace" for "Off pace".
    EXPECT_EQ(module.summary, "1 On pace, 1 Off pace, 1 Active, 1 Pending, 1 Achieved");
    EXPECT_EQ(module.envelope.value("goals").toArray().at(1).toObject().value("status").toString(), "off_pace");
}

TEST_F(GoalsPageTest, OfTwoReadsOfTheStrategiesTheNewestStandsThoughTheOlderAnswersLast)
{
    GoalsPage *page = open();
    // Each read asks for the running and the paused plays: the second read
    // (two requests) is held, the third answers at once, with another play.
    int asked = 0;
    // Installed after open(), so the page's first read is not counted. Requests 1 and 2 get the
    // older plan, 3 and 4 the newer one. Only the ACTIVE request of each pair returns a strategy;
    // the PAUSED one gets an empty list.
    service->route(fake::Host::Api, "GET", QStringLiteral("/strategies"), [&asked](const fake::Request &r) {
        ++asked;
        const bool older = asked <= 2;
        QJsonArray items;
        if (r.query.queryItemValue(QStringLiteral("status")) == QLatin1String("ACTIVE"))
            items.append(QJsonObject { { "id", older ? "strat-older" : "strat-newer" },
                { "name", older ? "Older plan" : "Newer plan" }, { "status", "ACTIVE" },
                { "goalIds", QJsonArray { "goal-covers" } } });
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", items } });
    });
    // Two holds cover exactly one read. One more would also hold back part of the newer read,
    // which has to answer first.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/strategies"), fake::Fault { .times = 2, .hold = true });
    context.refreshBus.notifyGoalsChanged();
    // Both older requests must be held before the second notice goes out, or a hold could fall on
    // a request of the newer read.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 2; }));
    context.refreshBus.notifyGoalsChanged();
    ASSERT_TRUE(
        waitUntil([page] { return idsOf(page->strategies().value("goal-covers")) == QStringList { "strat-newer" }; }));

    // Created before the release, so neither of the two older replies can finish unseen.
    const testsupport::FinishedReplies finished(DioClient::instance().networkAccessManager());
    ASSERT_EQ(service->releaseHeld(), 2);
    ASSERT_TRUE(waitUntil([&finished] { return finished.count(QStringLiteral("/strategies")) == 2; }));
    // A reply that has finished may not have been handled by the page yet. Checking straight away
    // could pass simply because the older answer had not had its chance to overwrite the newer
    // one.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_EQ(idsOf(page->strategies().value("goal-covers")), QStringList { "strat-newer" })
        << "the older answer, landing last, is dropped";
    QWidget *covers = rowOf(page, "Grow weekday covers");
    ASSERT_NE(covers, nullptr);
    EXPECT_TRUE(shows(covers, "Newer plan"));
    EXPECT_FALSE(shows(covers, "Older plan"));
}

TEST_F(GoalsPageTest, ASearchFiltersTheLoadedGoalsWithoutAskingAndKeepsTheList)
{
    GoalsPage *page = open();
    // Counted after the first read, so an equal count further down shows that neither search asked
    // the service again.
    const int asked = service->count(fake::Host::Api, "/goals");
    page->setSearch(QStringLiteral("zzz"));
    EXPECT_TRUE(waitUntil([&] { return shows(page, "Nothing matches your search."); }));
    EXPECT_TRUE(page->searchField()->isVisible()) << "the search stays while goals are loaded";
    // Trimmed to "review", which leaves only "Keep review scores high" of the five goals.
    page->setSearch(QStringLiteral("  review "));
    EXPECT_TRUE(waitUntil([&] { return visibleRows(page, "goalRow") == 1; }));
    EXPECT_EQ(service->count(fake::Host::Api, "/goals"), asked);
    EXPECT_EQ(page->items().size(), 5) << "the loaded pages stay behind the filter";
}

TEST_F(GoalsPageTest, DeleteAsksThenStartsTheListAgainThroughTheRefreshBus)
{
    GoalsPage *page = open();
    const int before = context.refreshBus.goals();
    const int strategiesAsked = service->count(fake::Host::Api, "/strategies");

    tap(rowOf(page, "Cut food waste")->findChild<QWidget *>(QStringLiteral("goalActions")));
    // The returned list holds every label in the menu, so this also checks that Delete is its only
    // entry.
    EXPECT_EQ(pickFromMenu("Delete"), QStringList { "Delete" });
    answer("dialogCancel");
    // Waits for the question to close before counting requests and before the menu is opened a
    // second time.
    EXPECT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
    EXPECT_EQ(service->count(fake::Host::Api, "/goals/goal-waste"), 0) << "a cancelled delete sends nothing";

    tap(rowOf(page, "Cut food waste")->findChild<QWidget *>(QStringLiteral("goalActions")));
    pickFromMenu("Delete");
    answer("dialogConfirm");
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains("Deleted"); }));
    EXPECT_EQ(service->requests(fake::Host::Api, "/goals/goal-waste").value(0).method, "DELETE");
    // The counter moves by one for the confirmed delete; the cancelled round before it adds
    // nothing.
    EXPECT_EQ(context.refreshBus.goals(), before + 1);
    // Two more requests make one new read of the strategies, one for each status.
    EXPECT_TRUE(waitUntil([&] { return service->count(fake::Host::Api, "/strategies") == strategiesAsked + 2; }));
    // The first request came from open(), the second is the list starting again.
    EXPECT_TRUE(waitUntil([&] { return service->count(fake::Host::Api, "/goals") == 2; }));
}

TEST_F(GoalsPageTest, AFailedDeleteSaysSoAndLeavesTheCounter)
{
    GoalsPage *page = open();
    service->fault(fake::Host::Api, "DELETE", "/goals/:id", fake::Fault { 500, R"({"status":"error"})" });
    const int before = context.refreshBus.goals();
    tap(rowOf(page, "Cut food waste")->findChild<QWidget *>(QStringLiteral("goalActions")));
    pickFromMenu("Delete");
    answer("dialogConfirm");
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains("Could not delete this goal"); }));
    // An unchanged counter means nothing listening to the bus is told to reload for a goal that is
    // still there.
    EXPECT_EQ(context.refreshBus.goals(), before);
}

TEST_F(GoalsPageTest, StrategizeOpensANewStrategySessionAndItsConversation)
{
    GoalsPage *page = open();
    tap(rowOf(page, "Cut food waste")->findChild<QWidget *>(QStringLiteral("goalStrategize")));
    ASSERT_TRUE(waitUntil([this] { return !navigator.pushed.isEmpty(); }));
    // The session is tied to the goal by its id; the goal's name travels only in the opening
    // message below.
    const QJsonObject body = service->requests(fake::Host::Api, "/setup/sessions").first().json().toObject();
    EXPECT_EQ(body.value("kind").toString(), "strategy");
    EXPECT_EQ(body.value("originHint").toString(), "new");
    EXPECT_EQ(body.value("context").toObject().value("goalId").toString(), "goal-waste");
    EXPECT_TRUE(navigator.pushed.first().startsWith("/conversation/conv-setup-"));
    // This is the prompt for "Cut food waste" encoded for a query: spaces become plus signs, the
    // colon becomes %3A and the closing full stop stays as it is.
    EXPECT_TRUE(navigator.pushed.first().endsWith("?query=Help+me+build+a+strategy+for%3A+Cut+food+waste."))
        << navigator.pushed.first().toStdString();
}

TEST_F(GoalsPageTest, AStrategizeSessionThatFailsSaysSoAndStays)
{
    GoalsPage *page = open();
    service->fault(fake::Host::Api, "POST", "/setup/sessions", fake::Fault { 500, R"({"status":"error"})" });
    tap(rowOf(page, "Cut food waste")->findChild<QWidget *>(QStringLiteral("goalStrategize")));
    EXPECT_TRUE(waitUntil(
        [this] { return notices.titles().contains("Couldn't start a Strategize session — try again in a moment."); }));
    EXPECT_TRUE(navigator.pushed.isEmpty());
}

TEST_F(GoalsPageTest, AFailedReadIsAnErrorWithRetryNeverTheEmptyCard)
{
    // Set before the page exists, so that the first read meets it. open() is no use here, because
    // it waits for five goals.
    service->fault(fake::Host::Api, "GET", "/goals", fake::Fault { 500, R"({"status":"error"})" });
    auto *page = show(new GoalsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(shows(page, "I had trouble loading your goals"));
    EXPECT_FALSE(shows(page, "You haven't declared a goal yet"));
    // Asks whether the field is hidden within the page, whatever the state of the window around
    // it.
    EXPECT_FALSE(page->searchField()->isVisibleTo(page));
    // The fault was used up by the first read, so this one gets the ordinary five goals and the
    // search field returns.
    page->reload();
    EXPECT_TRUE(waitUntil([page] { return page->items().size() == 5; }));
    EXPECT_TRUE(page->searchField()->isVisibleTo(page));
}

TEST_F(GoalsPageTest, NoGoalsShowsTheEmptyCardWithoutSearchAndAnEmptySnapshot)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/goals"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "items", QJsonArray {} },
                    { "pagination", QJsonObject { { "page", 1 }, { "limit", 25 }, { "total", 0 } } } } } });
    });
    // Built directly because open() would wait for goals that never come.
    auto *page = show(new GoalsPage(context));
    ASSERT_TRUE(waitUntil([&] { return shows(page, "You haven't declared a goal yet"); }));
    EXPECT_FALSE(page->searchField()->isVisibleTo(page));
    // The intent passed in must come back on the snapshot, also when the list is empty.
    const std::optional<ScreenSnapshot> snapshot = page->buildScreenSnapshot(ScreenIntent::addGoal);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->modules.first().moduleId, "goals.empty");
    EXPECT_EQ(snapshot->modules.first().summary, "No goals declared yet.");
    EXPECT_EQ(snapshot->intent, ScreenIntent::addGoal);
    tap(page->findChild<QWidget *>(QStringLiteral("addGoal")));
    // Adding a goal leads to a new conversation, not to a form.
    EXPECT_EQ(navigator.pushed.value(0), "/conversation/new");
}
