// The brand kit step, the connection plan and the review plan against the
// stand-in service over loopback: what each sends, what each shows, and
// where each goes afterwards.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "pages/onboarding_v2/onboarding_brand_kit_page.h"
#include "pages/onboarding_v2/onboarding_connection_plan_page.h"
#include "pages/onboarding_v2/onboarding_review_plan_page.h"
#include "platform/ui/app_lifecycle.h"
#include "recording_ui_seams.h"
#include "routes/brand_kit_routes.h"
#include "routes/goals_routes.h"
#include "routes/onboarding_connection_review_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "routes/upload_routes.h"
#include "services/http/dio_client.h"
#include "services/logging/console_log_service.h"
#include "services/onboarding/onboarding_errors.h"
#include "shown_labels.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "widgets/composer/file_picker.h"

#include <QCoroTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using fake::Host;
using fake::PlanStepFailure;

namespace {

// Opens the three plan pages against the fake service, calls their methods as a user's taps would,
// and compares request counts, exact request bodies, toasts and recorded locations. PlanPagesTest
// installs the routes and keeps the handles; the fixture for each page adds an open() that returns
// once the first load is over. Failures are chosen by path through plans before the action that
// meets them. Answers arrive on later turns of the event loop, so the tests wait on a page's state
// and then check, while delayed navigation moves only when timers.advance() is called.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Shared ground for the three page fixtures. A test may open several pages on the one service, so
// counts add up over all of them until clearRequests().
class PlanPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installUploadRoutes(*service);
        fake::installGoalsRoutes(*service);
        fake::installBrandKitRoutes(*service);
        walker = fake::installOnboardingWalkerRoutes(*service);
        plans = fake::installOnboardingConnectionReviewRoutes(*service);
    }

    int count(const QString &path) const { return service->count(Host::Api, path); }
    QList<fake::Request> sent(const QString &path) const { return service->requests(Host::Api, path); }
    // With no request on the path this gives an empty body, so a comparison fails with a message
    // instead of last() being called on an empty list.
    QByteArray lastBody(const QString &path) const
    {
        return sent(path).isEmpty() ? QByteArray() : sent(path).last().body;
    }

    std::shared_ptr<fake::OnboardingSwitches> walker;
    std::shared_ptr<fake::ConnectionReviewStandIn> plans;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Time stands still for the pages' delays until a test advances it, which lets a test look
    // both before and after the 600 ms that bring the return to the walker.
    ManualKitTimers timers;
};

// ---- Review plan --------------------------------------------------------

class ReviewPlanPageTest : public PlanPagesTest
{
protected:
    // The path matters: under /onboarding/ a finished page returns to the walker, while under
    // /_dev/ it stays where it is.
    std::unique_ptr<OnboardingReviewPlanPage> open(const QString &path = "/onboarding/review-plan")
    {
        auto page = std::make_unique<OnboardingReviewPlanPage>(path);
        page->resize(1000, 900);
        page->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // Needs a loaded plan, since plan() is dereferenced. It returns a copy, so call it again after
    // a change to see the new schedule; an unknown goal gives a default row.
    static ReviewPlanRow rowOf(const OnboardingReviewPlanPage &page, const QString &goalId)
    {
        for (const ReviewPlanRow &row : page.plan()->rows)
            if (row.goalId == goalId)
                return row;
        return {};
    }
};

TEST(ReviewPlanMoments, LinesFollowTheMomentsInOrder)
{
    struct Case
    {
        const char *name;
        ReviewMoments moments;
        QStringList lines;
    };
    // Sets every moment, so it yields all five lines and fixes their order: morning note, drafts,
    // weekly, monthly, alerts.
    ReviewMoments everything;
    everything.morningNote = true;
    everything.contentDraftDays = { "Monday", "Wednesday", "Friday" };
    // The last number is how many goals the weekly look covers, so 1 reads "covering 1 goal"; the
    // 2 in the monthly entry reads "2 goals".
    everything.weeklyReview = { "Friday", true, 1 };
    everything.monthly = { true, 2 };
    ReviewMoments oneDay;
    oneDay.contentDraftDays = { "Monday" };
    // Alerts are on by default, as the last case shows, so they are turned off here to leave the
    // drafts line alone.
    oneDay.instantAlerts = false;
    // Both looks are switched on but cover 0 goals. With the alerts off too, the list comes out
    // empty, so a count of 0 silences a line even when its switch is on.
    ReviewMoments emptyCounts;
    emptyCounts.weeklyReview = { "Friday", true, 0 };
    emptyCounts.monthly = { true, 0 };
    emptyCounts.instantAlerts = false;
    const QList<Case> cases {
        { "every moment", everything,
            { "A short morning note every day", "Post drafts on Monday, Wednesday and Friday, waiting for your OK",
                "One Friday review covering 1 goal", "A monthly look at 2 goals",
                "Instant alerts only for what cannot wait" } },
        { "one draft day", oneDay, { "Post drafts on Monday, waiting for your OK" } },
        { "reviews of no goal say nothing", emptyCounts, {} },
        { "the defaults", ReviewMoments {}, { "Instant alerts only for what cannot wait" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(OnboardingReviewPlanPage::momentLines(c.moments), c.lines) << c.name;
}

TEST_F(ReviewPlanPageTest, ChipsNameTheScheduleAndOnlyANewPresetIsSent)
{
    auto page = open();
    QStringList labels;
    QString customTip;
    for (QWidget *chip : page->findChildren<QWidget *>("scheduleChip")) {
        labels << chip->findChildren<ElegantLabel *>().value(0)->text();
        // Only the custom schedule is expected to need a tooltip: its label does not tell the
        // times, so the raw cron text is shown there.
        if (!chip->toolTip().isEmpty())
            customTip = testsupport::shownToolTip(chip->toolTip());
    }
    EXPECT_EQ(labels, (QStringList { "Monday mornings", "Every morning", "First of the month", "Custom schedule" }));
    EXPECT_EQ(customTip, "30 8 * * 1-5");

    // The menu opens under a chip that has been laid out.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto *chip = page->findChild<QWidget *>("scheduleChip");
        return chip && chip->isVisible() && chip->width() > 0;
    }));
    // Opens the menu for one goal. Its current schedule, 0 8 * * 1, is the one named "Monday
    // mornings", so row 1 alone is marked among the first three.
    page->openPresets("goal-covers");
    auto *menu = page->window()->findChild<ElegantPopupMenu *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isRowSelected(0));
    EXPECT_TRUE(menu->isRowSelected(1)); // "Monday mornings"
    EXPECT_FALSE(menu->isRowSelected(2));
    emit menu->rowTapped(1); // the schedule it already has
    EXPECT_FALSE(page->updatingGoal());

    // The goal is marked as updating before the call returns, which is what makes the next call
    // for another goal find the page busy.
    page->applyCronUpdate(rowOf(*page, "goal-covers"), "0 8 * * *");
    EXPECT_EQ(page->updatingGoal(), "goal-covers");
    // One change at a time: another goal's pick meanwhile is dropped.
    page->applyCronUpdate(rowOf(*page, "goal-waste"), "0 9 1 * *");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->updatingGoal(); }));
    // One request in all: neither the tap on the schedule already set nor the pick for the second
    // goal was sent.
    EXPECT_EQ(count("/onboarding/review-plan/update"), 1);
    EXPECT_EQ(lastBody("/onboarding/review-plan/update"), R"({"cron":"0 8 * * *","goalId":"goal-covers"})");
    // The new schedule appears in the page's own plan although the plan was read just once, so the
    // page changes the row itself after the answer.
    EXPECT_EQ(rowOf(*page, "goal-covers").cron, "0 8 * * *");
    EXPECT_EQ(rowOf(*page, "goal-waste").cron, "30 8 * * 1-5");
    EXPECT_EQ(count("/onboarding/review-plan"), 1); // not read again
}

TEST_F(ReviewPlanPageTest, AFailedScheduleChangeSaysWhyAtTheFootAndKeepsTheOldSchedule)
{
    struct Case
    {
        PlanStepFailure failure;
        QString message;
        int reads; // the plan is read again only after an unexpected failure
    };
    const QList<Case> cases {
        { PlanStepFailure::BadRequest, "That does not look right to me.", 1 },
        { PlanStepFailure::NotFound, "Could not find that goal. Try refreshing.", 1 },
        { PlanStepFailure::ServerError, "Could not update the schedule. Please try again.", 2 },
    };
    for (const Case &c : cases) {
        // The service lives through all the cases, so its requests are cleared to make the read
        // count start at 0 for each page.
        service->clearRequests();
        notices.toasts.clear();
        // The failure sits on the update path alone, so open() still gets its plan.
        plans->set("/onboarding/review-plan/update", c.failure);
        auto page = open();
        page->applyCronUpdate(rowOf(*page, "goal-covers"), "0 9 1 * *");
        // Both flags are awaited, because an unexpected failure starts a second read of the plan,
        // and the count below would be too early while that runs.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !page->updatingGoal() && !page->isLoading(); }));
        EXPECT_EQ(notices.titles(), QStringList { c.message });
        // The schedule from the plan is still there, so a refused change leaves no trace in the
        // row, whether or not the plan was read again.
        EXPECT_EQ(rowOf(*page, "goal-covers").cron, "0 8 * * 1");
        EXPECT_EQ(count("/onboarding/review-plan"), c.reads);
    }
}

TEST_F(ReviewPlanPageTest, ActivationOutcomes)
{
    struct Case
    {
        const char *name;
        PlanStepFailure failure;
        bool done;
        // No value means that no error may be shown, which holds for the 409 as well as for plain
        // success.
        std::optional<QString> error;
    };
    const QList<Case> cases {
        { "switched on", PlanStepFailure::None, true, std::nullopt },
        { "a 409 is on already", PlanStepFailure::Conflict, true, std::nullopt },
        { "a 422 reloads and names the blockers", PlanStepFailure::Unprocessable, false,
            "There are still a few things to finish first." },
        { "anything else", PlanStepFailure::ServerError, false, "Something went wrong. Please try again." },
    };
    for (const Case &c : cases) {
        service->clearRequests();
        navigator.locations.clear();
        // A fresh plan for each case keeps whatever an earlier activation left in the service out
        // of the next one.
        plans->reviewPlan = fake::demoReviewPlanData();
        plans->set("/onboarding/activate", c.failure);
        auto page = open();
        page->activate();
        page->activate(); // single-shot
        // A 422 makes the page load again after the activation ends, so waiting for isActivating()
        // alone could stop before the second read.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isActivating() && !page->isLoading(); })) << c.name;
        EXPECT_EQ(count("/onboarding/activate"), 1) << c.name;
        EXPECT_EQ(page->isDone(), c.done) << c.name;
        EXPECT_EQ(page->actionError(), c.error) << c.name;
        // One read on opening, and a second one only for the 422, whose blockers come with the new
        // plan.
        EXPECT_EQ(count("/onboarding/review-plan"), c.failure == PlanStepFailure::Unprocessable ? 2 : 1) << c.name;
        // Checked before the timers move: even a successful activation does not leave the page at
        // once, so the done view can be seen.
        EXPECT_TRUE(navigator.locations.isEmpty()) << c.name;
        timers.advance(600ms);
        EXPECT_EQ(navigator.locations, c.done ? QStringList { "/onboarding/walker" } : QStringList {}) << c.name;
    }
}

TEST_F(ReviewPlanPageTest, FailedSourcesAreCountedLoggedAndWaitForContinue)
{
    // Three failures are reported, but the third has a kind that is not a source. It is left out
    // of the count, the note and the log, which leaves 2.
    plans->activationFailures
        = QJsonArray { QJsonObject { { "kind", "news" }, { "id", "harbour-press" }, { "reason", "feed down" } },
              QJsonObject { { "kind", "news" }, { "id", "quay-gazette" }, { "reason", "timed out" } },
              QJsonObject { { "kind", "calendar" }, { "id", "bookings" }, { "reason", "not a source" } } };
    auto page = open();
    page->activate();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDone(); }));
    EXPECT_EQ(page->failedSources().size(), 2);
    auto *note = page->findChild<QWidget *>("reviewPlanFailedSources");
    ASSERT_NE(note, nullptr);
    QStringList texts;
    for (ElegantLabel *label : note->findChildren<ElegantLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("2 of your sources couldn't be set up right now. I'll keep trying, and you can add them "
                               "anytime from Settings."))
        << texts.join('|').toStdString();
    QStringList logged;
    // The log service is one for the whole process and may hold other messages, so only those with
    // the setup prefix are compared.
    for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs())
        if (entry.message.startsWith("Setup: "))
            logged << entry.message;
    EXPECT_EQ(logged,
        (QStringList { QString::fromUtf8("Setup: could not set up news \"harbour-press\" \u2014 feed down"),
            QString::fromUtf8("Setup: could not set up news \"quay-gazette\" \u2014 timed out") }));
    // The same 600 ms that end a clean activation do nothing here: with failed sources the page
    // waits for the button, so the note is not swept away unread.
    timers.advance(600ms);
    EXPECT_TRUE(navigator.locations.isEmpty());
    page->findChild<KitButtonBase *>("reviewPlanContinue")->press();
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}

TEST_F(ReviewPlanPageTest, BlockersHoldTheStartAndAnActivatedPlanOpensDone)
{
    // Changed on the service before the page opens, since the page learns of blockers from the
    // plan it reads.
    plans->reviewPlan.insert("blockers", QJsonArray { "Connect Google Business Profile first.", "Pick a review day." });
    auto page = open();
    ASSERT_NE(page->findChild<QWidget *>("reviewPlanBlockers"), nullptr);
    EXPECT_TRUE(page->findChild<KitButtonBase *>("reviewPlanStart")->isInert());
    // Called directly, past the inert button, so the refusal has to be in activate() itself and
    // not only in the button.
    page->activate();
    EXPECT_EQ(count("/onboarding/activate"), 0);

    // The blockers are still in the plan, so this also shows that an activated plan opens as done
    // in spite of them.
    plans->reviewPlan.insert("activated", true);
    auto reopened = open("/_dev/review-plan");
    EXPECT_TRUE(reopened->isDone());
    ASSERT_NE(reopened->findChild<QWidget *>("reviewPlanDone"), nullptr);
    // Outside the walk there is no way back and no return to the walker.
    timers.advance(600ms);
    EXPECT_TRUE(navigator.locations.isEmpty());
}

TEST_F(ReviewPlanPageTest, ActivationOutsideTheWalkStaysOnItsDoneView)
{
    auto page = open("/_dev/review-plan");
    page->activate();
    // Reaching done comes first; only then does advancing the clock show that no return was
    // scheduled under this path.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDone(); }));
    timers.advance(600ms);
    EXPECT_TRUE(navigator.locations.isEmpty());
}

// ---- Connection plan ----------------------------------------------------

ConnectionPlanRow planRow(const QString &provider, QStringList goals = {})
{
    ConnectionPlanRow row;
    row.provider = provider;
    row.displayName = provider;
    // The provider key doubles as the display name, since the rules tested with these rows look at
    // keys and goals.
    row.forGoalIds = std::move(goals);
    return row;
}

TEST(ConnectionPlanRules, BillingRowsGoLastAndCombineOnlyInPairs)
{
    // The billing row is put first on purpose. Alone it moves behind linkedin but stays an
    // ordinary row, with billing false.
    const QList<ConnectionPlanRow> one { planRow("zoho_books"), planRow("linkedin") };
    const auto single = OnboardingConnectionPlanPage::displayRows(one);
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(single.at(0).rows.first().provider, "linkedin");
    EXPECT_FALSE(single.at(1).billing);
    EXPECT_EQ(single.at(1).rows.first().provider, "zoho_books");

    // Of three rows the two billing ones merge into a single last entry holding both, so two
    // entries are shown and youtube comes first.
    const QList<ConnectionPlanRow> two { planRow("razorpay"), planRow("youtube"), planRow("zoho_books") };
    const auto combined = OnboardingConnectionPlanPage::displayRows(two);
    ASSERT_EQ(combined.size(), 2);
    EXPECT_TRUE(combined.at(1).billing);
    EXPECT_EQ(combined.at(1).rows.size(), 2);
}

TEST(ConnectionPlanRules, GoalCountAndTheAcknowledgement)
{
    // The goals overlap between the buckets: g1 and g2 occur twice, g3 and g4 once. Counted
    // without repeats that makes 4, with the goal that needs no connection included.
    ConnectionPlanResponse plan;
    plan.connected = { planRow("instagram", { "g1" }) };
    plan.needed = { planRow("linkedin", { "g1", "g2" }), planRow("instagram", { "g2" }) };
    plan.optional = { planRow("linkedin", { "g3" }) };
    plan.noConnectionNeeded = { NoConnectionNeededEntry { "g4", "Nothing to connect" } };
    EXPECT_EQ(OnboardingConnectionPlanPage::goalCount(plan), 4);
    // A provider in both buckets is skipped twice; a connected one never.
    EXPECT_EQ(compact(OnboardingConnectionPlanPage::ackFor(plan, std::nullopt).toJson()),
        R"({"skippedProviders":["linkedin","linkedin"]})");
    // compact() prints a QJsonObject, whose keys are kept sorted, so choices stands before
    // skippedProviders. The key appears only when a billing choice was made.
    EXPECT_EQ(compact(OnboardingConnectionPlanPage::ackFor(plan, QString("none")).toJson()),
        R"({"choices":{"billing":"none"},"skippedProviders":["linkedin","linkedin"]})");
    // With nothing skipped and nothing chosen, both keys are left out rather than sent empty.
    EXPECT_EQ(compact(OnboardingConnectionPlanPage::ackFor(ConnectionPlanResponse {}, std::nullopt).toJson()), "{}");

    // The category is what follows the prefix, so assisted:pos gives pos; a provider without the
    // prefix has no category at all.
    ConnectionPlanRow prefixed = planRow("assisted:pos");
    EXPECT_EQ(OnboardingConnectionPlanPage::assistedCategory(prefixed), "pos");
    EXPECT_EQ(OnboardingConnectionPlanPage::assistedCategory(planRow("square")), std::nullopt);
}

// Replaces the sign-in with a script whose outcome a test sets in connectError and connectReply
// before it connects. The page's callback points back to the fixture, so a page must not outlive
// it.
class ConnectionPlanPageTest : public PlanPagesTest
{
protected:
    std::unique_ptr<OnboardingConnectionPlanPage> open(const QString &path = "/onboarding/connection-plan")
    {
        auto page = std::make_unique<OnboardingConnectionPlanPage>(path, DioClient::instance(),
            OnboardingClientOverride::choose(),
            [this](QString provider, std::optional<QString> product) { return connectScript(provider, product); });
        page->resize(1000, 1200);
        page->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // A coroutine that outlives its call, so the arguments are taken by value and stay valid after
    // the wait.
    QCoro::Task<QMap<QString, QString>> connectScript(QString provider, std::optional<QString> product)
    {
        connects << provider + "/" + product.value_or("-");
        // The sign-in window answers on a later turn of the event loop.
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
        // Read after the wait, and it wins over connectReply: a set error is thrown to whoever
        // awaits the sign-in, and otherwise the reply is returned.
        if (connectError)
            throw std::runtime_error(connectError->toStdString());
        co_return connectReply;
    }
    // Looks through the needed rows and then the optional ones, not the connected ones, and
    // returns a copy of the first match. An unknown provider gives a default row.
    static ConnectionPlanRow rowOf(const OnboardingConnectionPlanPage &page, const QString &provider)
    {
        for (const auto *bucket : { &page.plan()->needed, &page.plan()->optional })
            for (const ConnectionPlanRow &row : *bucket)
                if (row.provider == provider)
                    return row;
        return {};
    }

    // One entry for each sign-in asked for, written as provider/product, with "-" when there is no
    // product.
    QStringList connects;
    std::optional<QString> connectError;
    QMap<QString, QString> connectReply { { "status", "success" } };
};

TEST_F(ConnectionPlanPageTest, AnEmptyPlanCountsNoGoalsAndAcknowledgesWithAnEmptyBody)
{
    // An object without any keys must load as a plan with empty buckets, not as a failure.
    plans->connectionPlan = QJsonObject {};
    auto page = open();
    EXPECT_EQ(page->findChild<ElegantLabel *>("connectionPlanSummary")->text(),
        "You picked 0 goals. Here's what I need to work on them.");
    EXPECT_NE(page->findChild<QWidget *>("allConnectedCard"), nullptr);
    page->acknowledge();
    page->acknowledge(); // sent once
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isConfirmed(); }));
    EXPECT_EQ(count("/onboarding/connection-plan/ack"), 1);
    // The body is still a JSON object, not an empty string, when there is nothing to report.
    EXPECT_EQ(lastBody("/onboarding/connection-plan/ack"), "{}");
    timers.advance(600ms);
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}

TEST_F(ConnectionPlanPageTest, TheDemoPlanShowsItsSectionsAndSendsWhatWasLeftAndTheBillingChoice)
{
    auto page = open();
    EXPECT_EQ(page->findChild<ElegantLabel *>("connectionPlanSummary")->text(),
        "You picked 5 goals. Here's what I need to work on them.");
    EXPECT_NE(page->findChild<QWidget *>("billingRow"), nullptr);
    EXPECT_NE(page->findChild<QWidget *>("providerRow:google_business_profile")->findChild<QWidget *>("forGoalChips"),
        nullptr);
    // Only recorded on the page at this point; the choice travels with the acknowledgement below.
    page->chooseBilling("none");
    EXPECT_NE(page->findChild<QWidget *>("billingSkipped"), nullptr);
    page->acknowledge();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isConfirmed(); }));
    // Nothing was connected, so every provider still open is reported as skipped. Both billing
    // providers stay in the list beside the choice "none", and assisted:pos keeps its prefix here.
    EXPECT_EQ(lastBody("/onboarding/connection-plan/ack"),
        R"({"choices":{"billing":"none"},"skippedProviders":["google_business_profile","youtube","zoho_books","razorpay","app_store_connect","linkedin","assisted:pos"]})");
}

TEST_F(ConnectionPlanPageTest, AnAcknowledgementAlreadyMadeCountsAsDoneAndOtherFailuresMayBeRetried)
{
    // A 409 on this path means that the acknowledgement is there already, so the page treats it
    // like a success.
    plans->set("/onboarding/connection-plan/ack", PlanStepFailure::Conflict);
    auto page = open("/_dev/connection-plan");
    page->acknowledge();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isConfirmed(); }));
    EXPECT_NE(page->findChild<QWidget *>("connectionPlanConfirmed"), nullptr);
    timers.advance(600ms);
    EXPECT_TRUE(navigator.locations.isEmpty()); // outside the walk it stays

    plans->set("/onboarding/connection-plan/ack", PlanStepFailure::ServerError);
    auto failing = open();
    failing->acknowledge();
    // Waiting for isConfirmed() would run out here, since the refused page ends its saving without
    // being confirmed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !failing->isSaving(); }));
    EXPECT_FALSE(failing->isConfirmed());
    EXPECT_EQ(notices.titles().last(), "Something went wrong. You can try again or come back later.");
    plans->set("/onboarding/connection-plan/ack", PlanStepFailure::None);
    // The same page is used again, so a failure must also release the single-shot guard that
    // swallowed the second call in the test above.
    failing->acknowledge();
    ASSERT_TRUE(testsupport::waitUntil([&] { return failing->isConfirmed(); }));
}

TEST_F(ConnectionPlanPageTest, AnAssistedRequestThatFailsGivesTheButtonBack)
{
    auto page = open();
    // A copy, so it can be used for the second request after the page has redrawn its rows.
    const ConnectionPlanRow till = rowOf(*page, "assisted:pos");
    plans->set("/onboarding/assisted-connect", PlanStepFailure::ServerError);
    page->requestAssisted(till);
    EXPECT_TRUE(page->isRequested(till)); // "On it." at once
    // The mark set at once is taken back when the failure arrives, so the button is there again
    // for another try.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isRequested(till); }));
    EXPECT_EQ(notices.titles().value(notices.titles().size() - 1), "Couldn't send the request. Try again.");
    EXPECT_NE(page->findChild<QWidget *>("askMyTeam"), nullptr);

    plans->set("/onboarding/assisted-connect", PlanStepFailure::None);
    page->requestAssisted(till);
    // The count includes the refused request, so the second try makes it 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return count("/onboarding/assisted-connect") == 2; }));
    EXPECT_EQ(lastBody("/onboarding/assisted-connect"), R"({"category":"pos"})");
    EXPECT_TRUE(page->isRequested(till));
    EXPECT_NE(page->findChild<QWidget *>("assistedOnIt"), nullptr);
}

TEST_F(ConnectionPlanPageTest, ConnectingGoesThroughConnectViaAndReadsThePlanAgain)
{
    struct Case
    {
        const char *name;
        // A value makes the sign-in throw, and then the reply is not used.
        std::optional<QString> error;
        QMap<QString, QString> reply;
        QStringList toasts;
        // Reads of the plan, the opening one included. A sign-in that answers brings a second read
        // even when the answer is an error; one that throws does not.
        int reads;
    };
    // A closed window is told from a broken sign-in by its CANCELED text: the user's own choice
    // gets no toast, while the broken one gets a general message. A refusal shows the service's
    // own words.
    const QList<Case> cases {
        { "connected", std::nullopt, { { "status", "success" } }, {}, 2 },
        { "refused", std::nullopt, { { "status", "error" }, { "message", "That account is already linked." } },
            { "That account is already linked." }, 2 },
        { "closed", QString("CANCELED: the sign-in window was closed"), {}, {}, 1 },
        { "broken", QString("Failed to get connection token"), {}, { "Couldn't connect. Try again." }, 1 },
    };
    for (const Case &c : cases) {
        service->clearRequests();
        notices.toasts.clear();
        connects.clear();
        connectError = c.error;
        connectReply = c.reply;
        auto page = open();
        page->connectRow(rowOf(*page, "youtube"));
        // Set before the call returns, while the script is still waiting for its turn, so the next
        // call finds a sign-in under way and is dropped.
        EXPECT_EQ(page->connectingProvider(), "youtube") << c.name;
        // One sign-in at a time.
        page->connectRow(rowOf(*page, "linkedin"));
        // Both are needed: the flag alone does not tell whether the second read has reached the
        // service.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return !page->connectingProvider() && count("/onboarding/connection-plan") == c.reads;
        })) << c.name;
        // The youtube row is signed in as the product google_youtube of the provider google. A
        // single entry also shows that linkedin was not started.
        EXPECT_EQ(connects, QStringList { "google/google_youtube" }) << c.name;
        EXPECT_EQ(notices.titles(), c.toasts) << c.name;
    }
}

TEST_F(ConnectionPlanPageTest, SetupRoutesOpenOnlyTheStoreConsolesGuidedSetupThenReadThePlanAgain)
{
    // Declared before the page, because the setup callback holds a reference to it.
    QStringList launched;
    auto page = open();
    // Records what would be opened and reports that nothing was set up. The plan is read again all
    // the same, as the count of 3 below shows.
    page->setConnectorSetup([&launched](QWidget *, QString slug) -> QCoro::Task<bool> {
        launched << slug;
        co_return false;
    });
    // The route's text does not choose: a setup route under another
    // provider key opens nothing and signs nobody in.
    ConnectionPlanRow other = rowOf(*page, "zoho_books");
    other.setupRoute = QString("/settings/connectors/app-store-connect");
    page->connectRow(other);
    EXPECT_TRUE(launched.isEmpty());

    const ConnectionPlanRow store = rowOf(*page, "app_store_connect");
    // The row must bring a setup route from the demo plan, since both passes of the loop rely on
    // its copy.
    ASSERT_TRUE(store.setupRoute);
    for (const char *console : { "app_store_connect", "google_play_console" }) {
        ConnectionPlanRow row = store;
        row.provider = console;
        page->connectRow(row);
    }
    // The opening read and one after each of the two setups make 3.
    ASSERT_TRUE(testsupport::waitUntil([&] { return count("/onboarding/connection-plan") == 3; }));
    // The setup is given the provider key as its slug, not the text of the route, which both rows
    // share.
    EXPECT_EQ(launched, (QStringList { "app_store_connect", "google_play_console" }));
    EXPECT_TRUE(connects.isEmpty());
}

TEST_F(ConnectionPlanPageTest, AReturnToTheForegroundReadsThePlanAgainAndNoGoalsShowTheirCard)
{
    auto page = open();
    // Leaving and returning are two changes of state; together they cause one further read, which
    // makes 2.
    AppLifecycle::instance().setState(AppLifecycleState::inactive);
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    ASSERT_TRUE(testsupport::waitUntil([&] { return count("/onboarding/connection-plan") == 2; }));
    EXPECT_EQ(count("/goals"), 1); // the names are read once

    // On reading the plan a 409 means that no goals were picked, unlike on the acknowledgement,
    // where it means already done.
    plans->set("/onboarding/connection-plan", PlanStepFailure::Conflict);
    auto none = open();
    EXPECT_TRUE(none->hasNoGoals());
    EXPECT_NE(none->findChild<QWidget *>("connectionPlanNoGoals"), nullptr);
}

// ---- Brand kit ------------------------------------------------------------

TEST(BrandKitMime, TypesFollowTheExtensionWhateverItsCase)
{
    // The case of the extension does not matter, and anything not known, such as tiff or an empty
    // text, falls back to image/png.
    const QList<QPair<QString, QString>> cases { { "svg", "image/svg+xml" }, { "SVG", "image/svg+xml" },
        { "jpg", "image/jpeg" }, { "JPEG", "image/jpeg" }, { "webp", "image/webp" }, { "png", "image/png" },
        { "PNG", "image/png" }, { "tiff", "image/png" }, { "", "image/png" } };
    for (const auto &[extension, type] : cases)
        EXPECT_EQ(OnboardingBrandKitPage::guessImageMime(extension), type) << extension.toStdString();
}

// A file picker that answers at once with the files a test has set and notes the filter it was
// given. It is installed for as long as it lives, so there should be one at a time.
class OnePicker : public FilePicker
{
public:
    OnePicker() { FilePicker::install(this); }
    // Taken out again, so that no pointer to a destroyed picker stays installed.
    ~OnePicker() override { FilePicker::install(nullptr); }
    QCoro::Task<QStringList> pick(QWidget *, QString filter) override
    {
        // Nothing is awaited here, so the pick is over before pickLogo() returns, and a test can
        // check the upload state straight away.
        filters << filter;
        co_return files;
    }
    QStringList files;
    QStringList filters;
};

// Works with a kit that exists unless withoutDefaultKit() is called first. The picker is a member,
// so it is installed before a page opens, and the logo files go with their temporary directory.
class BrandKitPageTest : public PlanPagesTest
{
protected:
    std::unique_ptr<OnboardingBrandKitPage> open(const QString &path = "/onboarding/brand-kit")
    {
        auto page = std::make_unique<OnboardingBrandKitPage>(path, DioClient::instance());
        page->resize(1000, 900);
        page->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // Answers the default kit with a 404, which the page takes as having no kit yet. Call it
    // before open(), as the page asks while loading.
    void withoutDefaultKit()
    {
        service->route(Host::Api, "GET", "/brand-kits/default", [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "success", false }, { "message", "No default kit" } }, 404);
        });
    }
    // The same bytes are written whatever the name is, so two logos differ in their extension
    // alone. The file is closed when the function returns.
    QString logoFile(const QString &name)
    {
        QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("\x89PNG\r\n\x1a\n-logo-");
        return path;
    }
    QTemporaryDir files;
    OnePicker picker;
};

TEST_F(BrandKitPageTest, AnExistingDefaultKitIsPrefilledAndPatched)
{
    auto page = open();
    EXPECT_EQ(page->kitId(), "kit-harbour");
    EXPECT_EQ(page->nameField()->text(), "Harbour Street");
    EXPECT_EQ(page->primaryField()->text(), "#1F3A5F");
    EXPECT_EQ(page->voiceField()->toPlainText(), "Warm, plain-spoken and proud of local produce; never pushy.");
    EXPECT_EQ(page->logoFileId(), "file-logo-harbour");
    // Spaces alone count as empty, just like the cleared secondary colour.
    page->voiceField()->setPlainText("  ");
    page->secondaryField()->clear();
    page->save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDone(); }));
    // No new kit is made: with a known id the change goes to the kit's own path.
    EXPECT_EQ(count("/brand-kits"), 0);
    // An emptied field sends no key, so the stored value stays.
    EXPECT_EQ(lastBody("/brand-kits/kit-harbour"),
        R"({"name":"Harbour Street","logoFileId":"file-logo-harbour","brandColors":{"accent":"#D9822B","primary":"#1F3A5F"}})");
    // The acknowledgement names the kit that was saved, which the walk needs to tell a saved kit
    // from a skipped step.
    EXPECT_EQ(lastBody("/onboarding/brand-kit/ack"), R"({"brandKitId":"kit-harbour"})");
    EXPECT_FALSE(page->wasSkipped());
    timers.advance(600ms);
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}

TEST_F(BrandKitPageTest, ANewKitSendsOnlyItsNameThenTheNewId)
{
    withoutDefaultKit();
    auto page = open("/_dev/brand-kit");
    EXPECT_FALSE(page->kitId());
    // The name is checked before anything is sent, so the error is there as soon as the call
    // returns.
    page->save();
    EXPECT_EQ(page->errorMessage(), "Give it a name first.");
    EXPECT_EQ(count("/brand-kits"), 0);
    page->nameField()->setText("  Acme Inc.  ");
    page->save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDone(); }));
    // The spaces around the name are cut off, and fields that were left empty send no keys.
    EXPECT_EQ(lastBody("/brand-kits"), R"({"name":"Acme Inc."})");
    // The id comes from the answer to the creation, so the kit has to be saved before the
    // acknowledgement can be sent.
    EXPECT_EQ(lastBody("/onboarding/brand-kit/ack"), R"({"brandKitId":"kit-new-1"})");
    timers.advance(600ms);
    EXPECT_TRUE(navigator.locations.isEmpty());
}

TEST_F(BrandKitPageTest, SaveWaitsForTheLogoInFlightAndSendsIt)
{
    picker.files = { logoFile("LOGO.PNG") };
    // The upload still succeeds under this fault, as the id file-1 below shows; the test needs it
    // unfinished when save() is called.
    service->fault(Host::Api, "POST", "/upload/multiple", fake::Fault { std::nullopt, {}, 400 });
    auto page = open();
    page->pickLogo();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isUploading(); }));
    page->save();
    // The page counts as saving although nothing is sent yet, which is what keeps skip() from
    // getting in between.
    EXPECT_TRUE(page->isSaveWaitingForLogo());
    EXPECT_TRUE(page->isSaving());
    page->skip(); // nothing else while the save waits
    // The two counts are added, so 0 means that neither the kit nor the acknowledgement went out
    // before the logo.
    EXPECT_EQ(count("/brand-kits/kit-harbour") + count("/onboarding/brand-kit/ack"), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDone(); }));
    const fake::Request upload = sent("/upload/multiple").value(0);
    EXPECT_TRUE(upload.body.contains("Content-Type: image/png")) << upload.body.left(400).toStdString();
    // The new file id has taken the place of file-logo-harbour, so the save used the finished
    // upload and not the id it had when it was asked.
    EXPECT_TRUE(lastBody("/brand-kits/kit-harbour").startsWith(R"({"name":"Harbour Street","logoFileId":"file-1")"))
        << lastBody("/brand-kits/kit-harbour").toStdString();
    // File dialogs may match patterns by case, so the filter has to name the upper-case form for
    // LOGO.PNG to be offered.
    EXPECT_TRUE(picker.filters.value(0).contains("*.PNG"));
}

TEST_F(BrandKitPageTest, OnlyTheFiveImageKindsAreUploaded)
{
    // The content is the same as that of the accepted logo, so only the extension can be the
    // reason for turning it away.
    picker.files = { logoFile("logo.gif") };
    auto page = open();
    // The pick answers at once: an accepted file would be uploading now.
    page->pickLogo();
    EXPECT_FALSE(page->isUploading());
    EXPECT_EQ(count("/upload/multiple"), 0);
}

TEST_F(BrandKitPageTest, SkipAndRefusals)
{
    plans->set("/onboarding/brand-kit/ack", PlanStepFailure::BadRequest);
    auto refused = open();
    refused->save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !refused->isSaving(); }));
    // A 400 shows the text the service sent, while the server error below gets a general sentence.
    EXPECT_EQ(refused->errorMessage(), "That does not look right to me.");
    EXPECT_NE(refused->findChild<QWidget *>("brandKitError"), nullptr);
    plans->set("/onboarding/brand-kit/ack", PlanStepFailure::ServerError);
    // Skipping is possible on the same page after a failed save, and its own failure replaces the
    // earlier message.
    refused->skip();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !refused->isSaving(); }));
    EXPECT_EQ(refused->errorMessage(), "Something went wrong. Please try again.");

    plans->set("/onboarding/brand-kit/ack", PlanStepFailure::None);
    auto page = open();
    page->skip();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDone(); }));
    EXPECT_TRUE(page->wasSkipped());
    // Only the skip is sent, with no kit id, even though a default kit was loaded.
    EXPECT_EQ(lastBody("/onboarding/brand-kit/ack"), R"({"skipped":true})");
    timers.advance(600ms);
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}

} // namespace
