// Writes the brand kit step, the connection plan and the review plan in
// their states, light and dark, 1280 px and 700 px wide, to
// build/screenshots for a person to look at.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "pages/onboarding_v2/onboarding_brand_kit_page.h"
#include "pages/onboarding_v2/onboarding_connection_plan_page.h"
#include "pages/onboarding_v2/onboarding_review_plan_page.h"
#include "recording_ui_seams.h"
#include "routes/brand_kit_routes.h"
#include "routes/goals_routes.h"
#include "routes/onboarding_connection_review_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "routes/upload_routes.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "utils/kit_timer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Takes the brand kit, connection plan and review plan pages through their states against the fake
// service and saves a picture of each state. shootAll() runs one theme and width from loading to
// done, steering the answers through plans, opening pages with opened() and taking pictures with
// shoot(). The answers set on plans outlive a pass, so each change has to be put back or set anew
// before a page that depends on it reads.
class PlanPagesScreenshotTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the routes are installed on its service.
        FakeServiceTest::SetUp();
        fake::installUploadRoutes(*service);
        fake::installGoalsRoutes(*service);
        fake::installBrandKitRoutes(*service);
        fake::installOnboardingWalkerRoutes(*service);
        // The handle is kept because the answers are changed through it between pictures.
        plans = fake::installOnboardingConnectionReviewRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
    }

    void shoot(QWidget *page, const QString &name, int width)
    {
        page->resize(width, 1100);
        page->show();
        // A few turns for the layouts of what the last answer built.
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(page->grab().save(testsupport::screenshotPath(name))) << name.toStdString();
    }

    // Gives back a page that ready() accepts. If that does not happen within the wait, a failure
    // is recorded and the page is returned as it is, so its pictures still follow.
    template<typename Page, typename Ready> std::unique_ptr<Page> opened(const QString &path, Ready ready, int width)
    {
        std::unique_ptr<Page> page;
        // Not every page takes a client: the review plan page is built from its path alone, so the
        // constructor is chosen at compile time.
        if constexpr (std::is_constructible_v<Page, QString, DioClient &>)
            page = std::make_unique<Page>(path, DioClient::instance());
        else
            page = std::make_unique<Page>(path);
        page->resize(width, 1100);
        page->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return ready(*page); }));
        return page;
    }

    void shootAll(const QString &suffix, int width)
    {
        // Generic, so that it serves all three page types.
        const auto loaded = [](const auto &page) { return !page.isLoading(); };
        // Loading: the plan reads held back. A closed page's read stays in
        // flight until the stand-in answers it, on one of the six connections
        // the client opens to a host: held for a minute, three passes' reads
        // took all six and the next page's read queued behind them. So the
        // hold is short, and the pass goes on once it is over.
        plans->slowMs = 5000;
        // Set before the pages are built, as they read the plan on opening.
        plans->set("/onboarding/connection-plan", fake::PlanStepFailure::Slow);
        plans->set("/onboarding/review-plan", fake::PlanStepFailure::Slow);
        {
            OnboardingConnectionPlanPage access("/onboarding/connection-plan", DioClient::instance());
            shoot(&access, "onboarding_connection_plan_loading_" + suffix, width);
            EXPECT_TRUE(access.isLoading()) << "the hold ended before the picture";
            OnboardingReviewPlanPage review("/onboarding/review-plan");
            shoot(&review, "onboarding_review_plan_loading_" + suffix, width);
            EXPECT_TRUE(review.isLoading()) << "the hold ended before the picture";
        }
        // New reads are answered at once from here on, but the two already held still have to run
        // out.
        plans->set("/onboarding/connection-plan", fake::PlanStepFailure::None);
        plans->set("/onboarding/review-plan", fake::PlanStepFailure::None);
        // When replies equal requests on both paths, no held read occupies a connection any
        // longer, even though the pages that sent them are closed.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            const auto answered = [&](const QString &path) {
                return service->repliesSent(fake::Host::Api, path) == service->count(fake::Host::Api, path);
            };
            return answered("/onboarding/connection-plan") && answered("/onboarding/review-plan");
        }));

        // Content and done.
        plans->connectionPlan = fake::demoConnectionPlanData();
        auto access = opened<OnboardingConnectionPlanPage>("/onboarding/connection-plan", loaded, width);
        shoot(access.get(), "onboarding_connection_plan_content_" + suffix, width);
        access->chooseBilling("none");
        shoot(access.get(), "onboarding_connection_plan_billing_skipped_" + suffix, width);
        access->acknowledge();
        EXPECT_TRUE(testsupport::waitUntil([&] { return access->isConfirmed(); }));
        shoot(access.get(), "onboarding_connection_plan_done_" + suffix, width);
        // Only reads from now on get the empty plan; the page in access has already read its own.
        plans->connectionPlan = QJsonObject {};
        auto empty = opened<OnboardingConnectionPlanPage>("/_dev/connection-plan", loaded, width);
        shoot(empty.get(), "onboarding_connection_plan_empty_" + suffix, width);

        plans->reviewPlan = fake::demoReviewPlanData();
        auto review = opened<OnboardingReviewPlanPage>("/onboarding/review-plan", loaded, width);
        shoot(review.get(), "onboarding_review_plan_content_" + suffix, width);
        // Added after the first review page has read its plan, so that one has no blockers and can
        // still be activated further down.
        plans->reviewPlan.insert(
            "blockers", QJsonArray { "Connect Google Business Profile so I can read your reviews." });
        auto blocked = opened<OnboardingReviewPlanPage>("/_dev/review-plan", loaded, width);
        shoot(blocked.get(), "onboarding_review_plan_blocked_" + suffix, width);
        plans->reviewPlan = fake::demoReviewPlanData();
        // The failures go into the activation's answer, so they must be set before activate().
        plans->activationFailures
            = QJsonArray { QJsonObject { { "kind", "news" }, { "id", "harbour-press" }, { "reason", "feed down" } } };
        review->activate();
        EXPECT_TRUE(testsupport::waitUntil([&] { return review->isDone(); }));
        shoot(review.get(), "onboarding_review_plan_done_" + suffix, width);
        // Cleared for the next pass, which shares plans with this one.
        plans->activationFailures = QJsonArray {};
        plans->reviewPlan = fake::demoReviewPlanData();

        // The brand kit form: prefilled, with an error, and done.
        auto kit = opened<OnboardingBrandKitPage>("/onboarding/brand-kit", loaded, width);
        shoot(kit.get(), "onboarding_brand_kit_form_" + suffix, width);
        // Just the acknowledgement fails, so the page shows an error and the same page can save
        // again.
        plans->set("/onboarding/brand-kit/ack", fake::PlanStepFailure::ServerError);
        kit->save();
        // A failed save does not reach isDone(), so the end of saving is awaited instead.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !kit->isSaving(); }));
        shoot(kit.get(), "onboarding_brand_kit_error_" + suffix, width);
        plans->set("/onboarding/brand-kit/ack", fake::PlanStepFailure::None);
        kit->save();
        EXPECT_TRUE(testsupport::waitUntil([&] { return kit->isDone(); }));
        shoot(kit.get(), "onboarding_brand_kit_done_" + suffix, width);
    }

    std::shared_ptr<fake::ConnectionReviewStandIn> plans;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Nothing in these tests advances the timers, so the delayed return to the walker cannot fire
    // while the done views are pictured.
    ManualKitTimers timers;
};

TEST_F(PlanPagesScreenshotTest, ScreenshotsLightAndDarkWideAndCompact)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Two themes at two widths make four passes, with suffixes such as light_1280.
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shootAll(theme + "_1280", 1280);
        shootAll(theme + "_700", 700);
    }
    // The loop ends on dark, so light is put back.
    controller.apply(false);
}

} // namespace
