#pragma once

#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "recording_ui_seams.h"
#include "routes/ads_routes.h"
#include "services/http/dio_client.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "view_models/ads_view_model.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace adstest {

// A campaign row of the given numbers on Meta, in dollars.
inline AdCampaignMetrics campaignRow(
    std::optional<CampaignStatus> status, qint64 impressions = 0, qint64 clicks = 0, double spend = 0)
{
    AdCampaignMetrics row;
    row.id = QStringLiteral("c1");
    row.name = QStringLiteral("Spring");
    row.platform = QStringLiteral("meta");
    row.status = status;
    row.metrics.impressions = impressions;
    row.metrics.clicks = clicks;
    row.metrics.spend = spend;
    row.metrics.ctr = impressions ? 100.0 * double(clicks) / double(impressions) : 0.0;
    row.adAccountId = QStringLiteral("act_1");
    return row;
}

// The stand-in's ad accounts, a view model over them and a window for a
// page of type P; the page goes first, then whatever it still reads.
template<typename P> class AdsPageFixture : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        store = fake::installAdsRoutes(*service);
        model = std::make_unique<AdsViewModel>(DioClient::instance());
        context.emplace(testPageContext(&navigator, &notices));
        window.resize(1280, 900);
        ModalHost::instance().setWindow(&window);
    }

    void TearDown() override
    {
        for (ModalOverlay *open : ModalHost::instance().openModals())
            open->finish();
        delete page;
        // The view model outlives its pages in the app; here it goes with
        // the test, so nothing it reads may still be out.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !model->isFetchingAnything(); }));
        model.reset();
        ModalHost::instance().setWindow(nullptr);
        FakeServiceTest::TearDown();
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    std::optional<PageContext> context;
    std::shared_ptr<fake::AdsStandIn> store;
    std::unique_ptr<AdsViewModel> model;
    QWidget window;
    QPointer<P> page;
};

} // namespace adstest
