/*
 * Renders the ads and analytics pages over a fake service and hands them to the screenshot helper.
 * A test gives that helper a base name, a factory for the widget and a check that tells when the
 * widget is ready to shoot. Navigator, notices, context and view model are locals declared before
 * the shoot, because the factories capture them by reference and the pages work with them.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "page_screenshots.h"
#include "pages/ads/ad_detail_page.h"
#include "pages/ads/ads_page.h"
#include "pages/ads/campaign_dialogs.h"
#include "pages/ads/social_analytics_page.h"
#include "recording_ui_seams.h"
#include "routes/ads_routes.h"
#include "routes/analytics_routes.h"
#include "services/http/dio_client.h"
#include "theme/ui/kit_motion.h"
#include "view_models/ads_view_model.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class AdsPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the route installation below dereferences its
        // service.
        FakeServiceTest::SetUp();
        // With animations running, a picture could catch a transition halfway and differ from run
        // to run.
        KitMotion::setAnimationsEnabled(false);
        fake::installAdsRoutes(*service);
    }
};

TEST_F(AdsPageScreenshots, AdsOverview)
{
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    const PageContext context = testPageContext(&navigator, &notices);
    AdsViewModel model(DioClient::instance());
    shootPageLightDarkWideNarrow(
        QStringLiteral("ads_overview"), [&] { return new AdsPage(context, model); },
        [&](QWidget *page) {
            // A finished load is not enough: a reload can be running while hasLoaded() stays true,
            // and the table pointer may still be null, so it is tested before isVisible().
            return model.hasLoaded() && !model.isLoading() && static_cast<AdsPage *>(page)->table()
                && static_cast<AdsPage *>(page)->table()->isVisible();
        });
}

TEST_F(AdsPageScreenshots, CampaignWithAnOpenAudience)
{
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    const PageContext context = testPageContext(&navigator, &notices);
    AdsViewModel model(DioClient::instance());
    const QString id = QStringLiteral("120210551");
    // This check also drives the page. One call finds the campaign's ad sets and opens the first,
    // and a later call returns true once the ads below it have arrived.
    const auto opened = [&](QWidget *page) {
        auto *section = page->findChild<AdSetsSection *>(QStringLiteral("adSetsSection"));
        // While a fetch runs, the check gives up here, so the picture waits for the ads request
        // too.
        if (!section || !model.hasLoaded() || model.isFetchingAnything() || !model.adSetsFor(AdsPlatform::meta, id))
            return false;
        const QString first = id + QStringLiteral("-as1");
        // The check can be called repeatedly, and a second toggle would close the section again.
        if (!section->isOpen(first))
            section->toggle(first);
        return model.adsFor(AdsPlatform::meta, first).has_value();
    };
    shootPageLightDarkWideNarrow(
        QStringLiteral("ads_campaign"),
        [&] { return new AdDetailPage(context, model, QStringLiteral("meta"), id, std::nullopt); }, opened);
    // The model is destroyed at the end of this scope, so no fetch may still be using it.
    EXPECT_TRUE(waitUntil([&] { return !model.isFetchingAnything(); }));
}

TEST_F(AdsPageScreenshots, DaypartingDialogWithTwoWindows)
{
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    const PageContext context = testPageContext(&navigator, &notices);
    AdsViewModel model(DioClient::instance());
    AdCampaignMetrics campaign;
    campaign.id = QStringLiteral("120210551");
    campaign.name = QStringLiteral("Spring menu launch");
    campaign.platform = QStringLiteral("meta");
    campaign.adAccountId = QStringLiteral("act_meta");
    shootPageLightDarkWideNarrow(
        QStringLiteral("ads_dayparting"),
        [&] {
            auto *dialog = new DaypartingDialog(context, model, campaign);
            dialog->addWindow();
            return dialog;
        },
        [](QWidget *) { return true; });
}

TEST_F(AdsPageScreenshots, SocialAnalytics)
{
    fake::installAnalyticsRoutes(*service);
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    const PageContext context = testPageContext(&navigator, &notices);
    shootPageLightDarkWideNarrow(
        QStringLiteral("social_analytics"),
        [&] {
            // Here the page owns its view model, so the check has to reach it through the page it
            // is given.
            return new SocialAnalyticsPage(context, std::make_unique<SocialAnalyticsViewModel>(DioClient::instance()));
        },
        [&](QWidget *page) {
            const SocialAnalyticsViewModel &model = static_cast<SocialAnalyticsPage *>(page)->model();
            return model.hasLoaded() && !model.isLoading();
        });
}

TEST_F(AdsPageScreenshots, CampaignsAnalytics)
{
    const PageContext context = testPageContext();
    shootPageLightDarkWideNarrow(
        QStringLiteral("campaigns_analytics"), [&] { return new CampaignsAnalyticsPage(context); },
        [](QWidget *) { return true; });
}

} // namespace
