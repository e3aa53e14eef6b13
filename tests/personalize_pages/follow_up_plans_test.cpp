// The follow-up plans against the stand-in: the list read item by item and
// searched by name, a plan paused or archived (asked first) from its menu,
// and a plan's page with its steps by day and each person's place, paused,
// resumed or stopped for that person alone.
#include "pages/plans/follow_up_plan_detail_page.h"
#include "pages/plans/follow_up_plans_page.h"
#include "personalize_pages_fixture.h"
#include "theme/ui/elegant/surfaces.h"
#include "utils/detached_task.h"

#include <QAction>
#include <QJsonArray>

using testsupport::waitUntil;

namespace {

// Drives the two plan pages against a fake service that records every request. The fixture opens a
// page, blocks until its records have arrived, and offers lookups by id and by widget name. Page
// actions run as detached coroutines with a shared flag that turns true at the end, so a test can
// answer a dialog while the action is still waiting. Outcomes are then read from the recorded
// requests, the last toast and the page's own records. The plain tests call static rules directly
// and need neither page nor service.
class FollowUpPlansTest : public PersonalizePagesTest
{
protected:
    FollowUpPlansPage *openPlans(int expected = 4)
    {
        auto *page = open(new FollowUpPlansPage(context));
        EXPECT_TRUE(waitUntil([page, expected] { return page->items().size() == expected; }));
        return page;
    }
    // record() stays null until the first read has landed, and person() dereferences it without a
    // check, so tests go through this wait first.
    FollowUpPlanDetailPage *openPlan(const QString &id)
    {
        auto *page = open(new FollowUpPlanDetailPage(context, id));
        EXPECT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
        return page;
    }
    // Returns a copy of the plan as it stands now, which does not follow later changes: call it
    // again after an action. An unknown id gives a default Sequence with an empty id instead of a
    // crash.
    static Sequence plan(FollowUpPlansPage *page, const QString &id)
    {
        for (const Sequence &item : page->items())
            if (item.id == id)
                return item;
        return {};
    }
    // Needs a loaded record, as openPlan() provides. Like plan(), it returns a copy, or a default
    // value when nobody has that id.
    static SequenceEnrollment person(FollowUpPlanDetailPage *page, const QString &id)
    {
        for (const SequenceEnrollment &item : page->record()->enrollments)
            if (item.id == id)
                return item;
        return {};
    }
    static QString labelIn(QWidget *root, const QString &card, const QString &name)
    {
        QWidget *holder = shown<QWidget>(root, card);
        ElegantLabel *label = holder ? holder->findChild<ElegantLabel *>(name) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    std::shared_ptr<bool> run(QCoro::Task<void> task, QObject *owner)
    {
        // Shared between the caller and the callback, so it outlives a test that returns early
        // from a failed ASSERT.
        auto done = std::make_shared<bool>(false);
        detachTask(std::move(task), owner, "acting in a test", [done] { *done = true; });
        return done;
    }
};

Sequence planOf(int steps, std::optional<qint64> maxSteps, std::optional<qint64> people)
{
    Sequence made;
    // Steps lie 1440 apart, which is one day by dayOf()'s reckoning: three steps get the offsets
    // 0, 1440 and 2880.
    for (int i = 0; i < steps; ++i)
        made.steps.append(SequenceStep { i, i * 1440, std::nullopt });
    made.maxSteps = maxSteps;
    // On a Sequence this is an optional head count, while on the detail page's record the field of
    // the same name is the list of people itself.
    made.enrollments = people;
    return made;
}

} // namespace

TEST(FollowUpPlanTexts, TouchesPeopleStepsAndDays)
{
    // Touches are the smaller of the step count and maxSteps: 3 steps with a limit of 2 read as 2,
    // while a limit of 5 leaves 3. Without a head count the second part is dropped, but a count of
    // 0 is still shown. Only exactly 1 takes the singular.
    const struct
    {
        int steps;
        std::optional<qint64> maxSteps;
        std::optional<qint64> people;
        const char *footer;
    } footers[] = {
        { 3, 2, std::nullopt, "2 touches" },
        { 3, 5, 1, "3 touches · 1 person" },
        { 1, std::nullopt, 0, "1 touch · 0 people" },
        { 0, std::nullopt, 4, "0 touches · 4 people" },
    };
    // The dot between the parts is not ASCII, so the expected text must be read as UTF-8 to
    // compare equal.
    for (const auto &c : footers)
        EXPECT_EQ(FollowUpPlansPage::footerOf(planOf(c.steps, c.maxSteps, c.people)), QString::fromUtf8(c.footer));

    // The total is capped the same way, so 5 steps with a limit of 3 count as 3. The position is
    // held inside that range: 7 reads as step 3, and 0 or -4 as step 1. With no steps there is no
    // text at all, rather than "Step 1 of 0".
    const struct
    {
        int steps;
        std::optional<qint64> maxSteps;
        qint64 current;
        std::optional<QString> text;
    } steps[] = {
        { 5, 3, 7, QStringLiteral("Step 3 of 3") },
        { 5, 3, 0, QStringLiteral("Step 1 of 3") },
        { 5, std::nullopt, -4, QStringLiteral("Step 1 of 5") },
        { 0, std::nullopt, 2, std::nullopt },
    };
    for (const auto &c : steps) {
        SequenceEnrollment someone;
        someone.currentStep = c.current;
        EXPECT_EQ(FollowUpPlanDetailPage::stepText(planOf(c.steps, c.maxSteps, std::nullopt), someone), c.text);
    }
    SequenceEnrollment someone;
    // A plan that is not there gives no text either, just like one without steps.
    EXPECT_EQ(FollowUpPlanDetailPage::stepText(std::nullopt, someone), std::nullopt);

    // Days are counted from 0 and rounded down: 1439 is still day 0, and 4320 / 1440 is day 3.
    // Only the first pair names its type; the bare braces after it rely on that.
    for (const auto &[offset, day] : { std::pair<qint64, qint64> { 0, 0 }, { 1439, 0 }, { 4320, 3 }, { 10080, 7 } })
        EXPECT_EQ(FollowUpPlanDetailPage::dayOf(offset), day) << offset;
}

TEST(FollowUpPlanMenus, EachStatusOffersItsActions)
{
    using Plan = FollowUpPlansPage::PlanAction;
    // The lists are compared in order, so these checks also fix the order of the menu: pause or
    // resume first, the action that ends things last.
    EXPECT_EQ(FollowUpPlansPage::actionsFor(SequenceStatus::active), (QList<Plan> { Plan::Pause, Plan::Archive }));
    EXPECT_EQ(FollowUpPlansPage::actionsFor(SequenceStatus::paused), (QList<Plan> { Plan::Resume, Plan::Archive }));
    // An unknown status gets neither pause nor resume, but the plan can still be archived.
    EXPECT_EQ(FollowUpPlansPage::actionsFor(SequenceStatus::unknown), (QList<Plan> { Plan::Archive }));
    EXPECT_TRUE(FollowUpPlansPage::actionsFor(SequenceStatus::archived).isEmpty());
    using Person = FollowUpPlanDetailPage::EnrollAction;
    EXPECT_EQ(
        FollowUpPlanDetailPage::actionsFor(EnrollmentStatus::active), (QList<Person> { Person::Pause, Person::Stop }));
    EXPECT_EQ(
        FollowUpPlanDetailPage::actionsFor(EnrollmentStatus::paused), (QList<Person> { Person::Resume, Person::Stop }));
    // Someone who replied, or whose status is unknown, can only be stopped. Completed and stopped
    // are end states with an empty menu.
    for (const EnrollmentStatus status : { EnrollmentStatus::replied, EnrollmentStatus::unknown })
        EXPECT_EQ(FollowUpPlanDetailPage::actionsFor(status), (QList<Person> { Person::Stop }));
    for (const EnrollmentStatus status : { EnrollmentStatus::completed, EnrollmentStatus::stopped })
        EXPECT_TRUE(FollowUpPlanDetailPage::actionsFor(status).isEmpty());
}

TEST_F(FollowUpPlansTest, TheListIsSearchedByNameOnlyAndAMalformedPlanIsLeftOut)
{
    FollowUpPlansPage *page = openPlans();
    EXPECT_EQ(labelIn(page, "plan:plan-catering", "planFooter"), "3 touches · 3 people");
    // Upper case on purpose: the match ignores case. The other plan's disappearance is waited for
    // first, because the catering card is on screen before the filter works too and would prove
    // nothing.
    page->setSearch(QStringLiteral("CATERING"));
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "plan:plan-suppliers") == nullptr; }));
    EXPECT_TRUE(shown<QWidget>(page, "plan:plan-catering"));
    // Only in a description: nothing matches, and the search stays.
    page->setSearch(QStringLiteral("fish"));
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "plansNoMatch") != nullptr; }));
    // Still the single read from opening the page: this search filters the plans already held and
    // sends nothing, unlike the memory page's.
    EXPECT_EQ(sent("GET", "/sequences").size(), 1);

    // The first plan has an id and a name, but its description is a number where text is expected.
    // Only that item may be lost, not the whole list.
    service->route(fake::Host::Api, "GET", QStringLiteral("/sequences"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonArray { QJsonObject { { "id", "bad" }, { "name", "Broken" }, { "description", 42 } },
                    QJsonObject { { "id", "good" }, { "name", "Fine" }, { "status", "ACTIVE" } } } } });
    });
    // Two plans are sent and one is expected. A new page is opened because the first one has no
    // reason to read again.
    auto *second = openPlans(1);
    EXPECT_EQ(second->items().first().id, "good");
}

TEST_F(FollowUpPlansTest, APlanIsPausedAndArchivingAsksFirst)
{
    FollowUpPlansPage *page = openPlans();
    std::shared_ptr<bool> done
        = run(page->act(plan(page, "plan-catering"), FollowUpPlansPage::PlanAction::Pause), page);
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    // ASSERT, since first() on an empty list below would bring the whole run down.
    ASSERT_EQ(sent("PATCH", "/sequences/plan-catering").size(), 1);
    EXPECT_EQ(
        sent("PATCH", "/sequences/plan-catering").first().json().toObject(), (QJsonObject { { "status", "PAUSED" } }));
    EXPECT_EQ(notices.toasts.last().title, "Paused");
    EXPECT_EQ(notices.toasts.last().message, "I paused \"Catering enquiries\".");
    // plan() is called afresh on each try, because a copy taken earlier would never change.
    ASSERT_TRUE(waitUntil([page] { return plan(page, "plan-catering").status == SequenceStatus::paused; }));

    // "Keep it" sends nothing.
    done = run(page->act(plan(page, "plan-reviews"), FollowUpPlansPage::PlanAction::Archive), page);
    // The action is now suspended at its question, so the answer has to be clicked before done is
    // awaited; the other way round the wait would time out.
    clickModal("dialogCancel");
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    EXPECT_TRUE(sent("PATCH", "/sequences/plan-reviews").isEmpty());

    // A refusal says so and reads nothing again.
    const qsizetype reads = sent("GET", "/sequences").size();
    // The fault sits on the route pattern, so it hits whichever plan is patched.
    service->fault(fake::Host::Api, "PATCH", "/sequences/:id", fake::Fault { .status = 500 });
    done = run(page->act(plan(page, "plan-reviews"), FollowUpPlansPage::PlanAction::Archive), page);
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    EXPECT_EQ(notices.toasts.last().title, "I couldn't archive that");
    EXPECT_EQ(sent("GET", "/sequences").size(), reads);

    // Confirmed and taken, the archive names the plan.
    service->clearFaults();
    // Taken before archiving, as the plan may be gone from the list afterwards and plan() would
    // then return an empty name.
    const QString name = plan(page, "plan-reviews").name;
    done = run(page->act(plan(page, "plan-reviews"), FollowUpPlansPage::PlanAction::Archive), page);
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    // last(), because the refused attempt was recorded under the same path.
    EXPECT_EQ(
        sent("PATCH", "/sequences/plan-reviews").last().json().toObject(), (QJsonObject { { "status", "ARCHIVED" } }));
    EXPECT_EQ(notices.toasts.last().title, "Archived");
    EXPECT_EQ(notices.toasts.last().message, QStringLiteral("I archived \"") + name + QStringLiteral("\"."));
}

TEST_F(FollowUpPlansTest, APlansPageShowsItsStepsByDayAndEachPersonsPlace)
{
    FollowUpPlanDetailPage *page = openPlan(QStringLiteral("plan-catering"));
    // The record can be there before the widgets built from it, so the header gets a wait of its
    // own; it is dereferenced just below.
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "planHeader") != nullptr; }));
    QStringList days;
    // findChildren gives the chips in child order, so the comparison covers the sequence of the
    // steps as well as their days.
    for (ElegantToneChip *chip : shown<QWidget>(page, "planHeader")->findChildren<ElegantToneChip *>("stepDay"))
        days.append(chip->label());
    EXPECT_EQ(days, (QStringList { "Day 0", "Day 3", "Day 7" }));
    EXPECT_EQ(labelIn(page, "planHeader", "planFootnote"), "Stops automatically for anyone who replies.");
    EXPECT_EQ(labelIn(page, "person:enr-mira", "personStanding"), "Step 2 of 3 · tasting booked");
    // Only the fixed beginning is compared, which keeps the test independent of how the time after
    // it is written.
    EXPECT_TRUE(labelIn(page, "person:enr-mira", "personTimes").startsWith("Next message "));
    EXPECT_EQ(labelIn(page, "person:enr-events", "personName"), "events@harbourhotel.example");

    // No dialog is answered here: stopping one person goes straight to the service, while
    // archiving a plan asks first.
    std::shared_ptr<bool> done
        = run(page->act(person(page, "enr-tom"), FollowUpPlanDetailPage::EnrollAction::Stop), page);
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    const QList<fake::Request> patches = sent("PATCH", "/sequences/plan-catering/enrollments/enr-tom");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.first().json().toObject(), (QJsonObject { { "status", "STOPPED" } }));
    EXPECT_EQ(notices.toasts.last().title, "stopped");
    EXPECT_EQ(notices.toasts.last().message, "Tom Ferris stopped.");
    ASSERT_TRUE(waitUntil([page] { return person(page, "enr-tom").status == EnrollmentStatus::stopped; }));

    service->fault(fake::Host::Api, "PATCH", "/sequences/:id/enrollments/:enrollmentId", fake::Fault { .status = 500 });
    done = run(page->act(person(page, "enr-mira"), FollowUpPlanDetailPage::EnrollAction::Pause), page);
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    EXPECT_EQ(notices.toasts.last().title, "I couldn't update that");
    // After a refusal the record must still say what the service holds.
    EXPECT_EQ(person(page, "enr-mira").status, EnrollmentStatus::active);
}

TEST_F(FollowUpPlansTest, APlanWithNobodyOrThatFailedToLoad)
{
    FollowUpPlanDetailPage *page = openPlan(QStringLiteral("plan-lapsed"));
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "nobodyOnPlan") != nullptr; }));
    EXPECT_EQ(shown<ElegantLabel>(page, "peopleLabel")->text(), "Nobody on this plan yet");
    // The footnote belongs to the plan, so it shows even with nobody enrolled.
    EXPECT_EQ(labelIn(page, "planHeader", "planFootnote"), "Stops automatically for anyone who replies.");

    service->fault(fake::Host::Api, "GET", "/sequences/:id", fake::Fault { .status = 500 });
    // Opened directly, because openPlan() waits for a record that never arrives when the read
    // fails.
    auto *failed = open(new FollowUpPlanDetailPage(context, QStringLiteral("plan-catering")));
    ASSERT_TRUE(waitUntil([failed] { return shows(failed->frame(), "state:error"); }));
}

// Refresh reads the plan and its people again and shows where each now
// stands, keeping the rows shown until the new ones arrive.
TEST_F(FollowUpPlansTest, APlansRefreshShowsWhereEachPersonNowStands)
{
    FollowUpPlanDetailPage *page = openPlan(QStringLiteral("plan-lapsed"));
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "nobodyOnPlan") != nullptr; }));
    // Only the people's route is replaced; the plan itself is a separate read and answers as
    // before.
    service->route(
        fake::Host::Api, "GET", QStringLiteral("/sequences/plan-lapsed/enrollments"), [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data",
                    QJsonArray { QJsonObject { { "id", "enr-new" }, { "status", "REPLIED" }, { "currentStep", 0 },
                        { "contact",
                            QJsonObject { { "name", "Ada Quill" }, { "email", "ada@quill.example" } } } } } } });
        });
    auto *refresh = page->findChild<QAction *>(QStringLiteral("planRefresh"));
    ASSERT_TRUE(refresh);
    refresh->trigger();
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "person:enr-new") != nullptr; }));
    EXPECT_EQ(person(page, "enr-new").status, EnrollmentStatus::replied);
    EXPECT_EQ(shown<ElegantLabel>(page, "peopleLabel")->text(), "Who's on this plan");
    // One read from opening and one from the refresh. The path is matched whole, so reads of the
    // enrollments below it are not counted.
    EXPECT_EQ(sent("GET", "/sequences/plan-lapsed").size(), 2);
}
