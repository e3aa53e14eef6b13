// The check-ins page over the stand-in: the menu by status, the schedule
// and warning lines, an action that tells what it did and reads the list
// again, a second "Run now" while the first is on its way sending nothing,
// and a failed read that is the error card with Try again.
#include "office_lists_fixture.h"
#include "pages/office/routines_page.h"
#include "routes/work_routes.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class RoutinesPageTest : public OfficeListsTest
{
protected:
    void SetUp() override
    {
        OfficeListsTest::SetUp();
        fake::installWorkRoutes(*service);
        // The page takes the time from its context, so a fixed clock keeps ages such as "3h ago"
        // the same on each run. It is set before any page is made.
        context.clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC); };
    }

    // Waits for both check-ins that the installed routes serve. Tests rely on the first being the
    // stock check-in, with the id rout-stock, and look up the other by its name.
    RoutinesPage *open()
    {
        RoutinesPage *page = show(new RoutinesPage(context));
        EXPECT_TRUE(waitUntil([page] { return page->items().size() == 2; }));
        return page;
    }

    // Gives the first row with this name that is visible within the page, or null when there is
    // none.
    QWidget *rowOf(QWidget *page, const QString &name)
    {
        for (QWidget *row : page->findChildren<QWidget *>(QStringLiteral("routineRow")))
            if (row->isVisibleTo(page) && shows(row, name))
                return row;
        return nullptr;
    }
};

} // namespace

TEST(RoutinesPageRules, TheMenuFollowsTheStatus)
{
    using A = RoutinesPage::Action;
    // Pause and resume take each other's place at the head of the menu, while running now and
    // removing are offered for every status, an unknown one included.
    EXPECT_EQ(RoutinesPage::actionsFor(RoutineStatus::scheduled), (QList<A> { A::pause, A::runNow, A::remove }));
    EXPECT_EQ(RoutinesPage::actionsFor(RoutineStatus::paused), (QList<A> { A::resume, A::runNow, A::remove }));
    for (RoutineStatus other : { RoutineStatus::completed, RoutineStatus::cancelled, RoutineStatus::unknown })
        EXPECT_EQ(RoutinesPage::actionsFor(other), (QList<A> { A::runNow, A::remove }));
}

TEST(RoutinesPageRules, TheScheduleLineTellsTheCadenceAndTheLastRun)
{
    const QDateTime now(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
    struct Case
    {
        std::optional<QString> cron;
        std::optional<qint64> interval;
        std::optional<QDateTime> last;
        QString line;
    };
    // An interval of 120 minutes reads "Every 2 hours". The cron text means minute 0 of hour 7,
    // Monday to Friday, hence "Weekdays at 7:00 AM". With neither of them the line falls back to
    // "On a custom schedule". The last run is told against the given time: 3 * 3600 seconds
    // earlier is "3h ago".
    const Case cases[] = {
        { std::nullopt, 120, std::nullopt, "Every 2 hours · Not run yet" },
        { QStringLiteral("0 7 * * 1-5"), std::nullopt, now.addSecs(-3 * 3600),
            "Weekdays at 7:00 AM · Last run 3h ago" },
        { std::nullopt, std::nullopt, now.addDays(-2), "On a custom schedule · Last run 2d ago" },
    };
    for (const Case &c : cases) {
        Routine routine;
        routine.cronExpression = c.cron;
        routine.intervalMinutes = c.interval;
        routine.lastFiredAt = c.last;
        EXPECT_EQ(RoutinesPage::scheduleLine(routine, now), c.line) << c.line.toStdString();
    }
}

TEST_F(RoutinesPageTest, APausedCheckInResumesTellsSoAndTheListIsReadAgain)
{
    RoutinesPage *page = open();
    QWidget *reviews = rowOf(page, "Review round-up");
    // An ASSERT, since the row is used directly below and a null one would crash the whole test
    // program.
    ASSERT_NE(reviews, nullptr);
    EXPECT_TRUE(shows(reviews, "Every day · Not run yet"));
    EXPECT_TRUE(shows(reviews, "Last time it didn't finish. I'll try again on the next run."));
    EXPECT_FALSE(shows(reviews, "The reviews account needs reconnecting.")) << "the error itself is not shown";
    EXPECT_FALSE(
        shows(rowOf(page, "Weekly stock check-in"), "Last time it didn't finish. I'll try again on the next run."));

    tap(reviews->findChild<QWidget *>(QStringLiteral("manageRoutine")));
    // Picks "Resume" and returns everything the menu offered, which must be the set for a paused
    // check-in.
    EXPECT_EQ(pickFromMenu("Resume"), (QStringList { "Resume", "Run now", "Remove" }));
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains("Resumed"); }));
    EXPECT_EQ(notices.toasts.last().message, QStringLiteral("I resumed \"Review round-up\"."));
    const fake::Request patch = service->requests(fake::Host::Api, "/routines/rout-reviews").first();
    // The service spells the status in capitals, and resuming is a plain change of status back to
    // scheduled.
    EXPECT_EQ(patch.json().toObject().value("status").toString(), "SCHEDULED");
    // The first read is the one from open(); the second shows that the page did not just change
    // its own copy.
    EXPECT_TRUE(waitUntil([this] { return service->count(fake::Host::Api, "/routines") == 2; }));
}

TEST_F(RoutinesPageTest, ASecondRunNowWhileTheFirstIsOnItsWaySendsNothing)
{
    RoutinesPage *page = open();
    // The fault only delays the answer, which keeps the first run on its way while the second is
    // asked for.
    service->fault(fake::Host::Api, "POST", "/routines/:id/trigger", fake::Fault { {}, {}, 200 });
    const Routine stock = page->items().first();
    detachTask(page->act(stock, RoutinesPage::Action::runNow), page, "running a check-in");
    // The busy mark is set before act() first waits for anything, so it is already there when the
    // call returns. That is what lets the second call see it and stop.
    EXPECT_TRUE(page->isBusy(stock.id));
    detachTask(page->act(stock, RoutinesPage::Action::runNow), page, "running a check-in again");
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains("Running now"); }));
    EXPECT_EQ(service->count(fake::Host::Api, "/routines/rout-stock/trigger"), 1);
    // The second call is silent as well: it neither sends a request nor adds a notice.
    EXPECT_EQ(notices.titles().count("Running now"), 1);
}

TEST_F(RoutinesPageTest, RemoveAsksAndAFailedActionKeepsTheList)
{
    RoutinesPage *page = open();
    const Routine stock = page->items().first();
    detachTask(page->act(stock, RoutinesPage::Action::remove), page, "removing a check-in");
    answer("dialogCancel");
    // Once the dialog is closed, the checks below see the result of the cancelled remove and not a
    // question still open.
    EXPECT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
    EXPECT_EQ(service->count(fake::Host::Api, "/routines/rout-stock"), 0);
    EXPECT_TRUE(notices.toasts.isEmpty());

    service->fault(fake::Host::Api, "PATCH", "/routines/:id", fake::Fault { 500, R"({"status":"error"})" });
    // Pausing asks nothing first, so there is no dialog to answer here.
    detachTask(page->act(stock, RoutinesPage::Action::pause), page, "pausing a check-in");
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains("I couldn't pause that"); }));
    EXPECT_EQ(notices.toasts.last().message, QStringLiteral("Please try again."));
    // Still only the read from open(): an action that failed does not read the list again.
    EXPECT_EQ(service->count(fake::Host::Api, "/routines"), 1);
    // The busy mark has to be cleared after a failure too, or this check-in could not be acted on
    // again.
    EXPECT_FALSE(page->isBusy(stock.id));
}

TEST_F(RoutinesPageTest, SearchReadsNamesOnlyAndTheControlsStayWhileNothingMatches)
{
    RoutinesPage *page = open();
    page->setSearch(QStringLiteral("kitchen"));
    EXPECT_TRUE(waitUntil([&] { return shows(page, "Nothing matches your search."); })) << "a description alone";
    // The field has to stay while nothing matches, as the user needs it to change or clear the
    // search.
    EXPECT_TRUE(page->searchField()->isVisibleTo(page));
    // Letter case is ignored, so this finds "Weekly stock check-in" and leaves one row of the two.
    page->setSearch(QStringLiteral("WEEKLY"));
    EXPECT_TRUE(waitUntil([&] { return visibleRows(page, "routineRow") == 1; }));
}

TEST_F(RoutinesPageTest, AFailedReadIsTheErrorCardAndNoCheckInsIsTheEmptyCard)
{
    service->fault(fake::Host::Api, "GET", "/routines", fake::Fault { 500, R"({"status":"error"})" });
    // Shown directly, because open() would wait for two check-ins that never come.
    auto *page = show(new RoutinesPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(shows(page, "I couldn't load your check-ins"));
    EXPECT_FALSE(shows(page, "No check-ins running yet"));
    // A successful answer with an empty list replaces the route, so the reload tests the empty
    // card and not a second failure.
    service->route(fake::Host::Api, "GET", QStringLiteral("/routines"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonArray {} } });
    });
    page->reload();
    EXPECT_TRUE(waitUntil([&] { return shows(page, "No check-ins running yet"); }));
    // With no check-ins at all there is nothing to search, unlike the case where a search merely
    // matches none of them.
    EXPECT_FALSE(page->searchField()->isVisibleTo(page));
}
