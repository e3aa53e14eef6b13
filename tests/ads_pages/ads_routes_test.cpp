#include "ads_test_fixture.h"
#include "app/routes/ads_routes.h"
#include "config/routing/route_tree.h"
#include "pages/ads/ad_detail_page.h"
#include "pages/ads/ads_page.h"
#include "pages/ads/social_analytics_page.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class AdsRoutesTest : public adstest::AdsPageFixture<QWidget>
{
protected:
    void SetUp() override
    {
        AdsPageFixture::SetUp();
        addAdsRoutes(tree, *context);
    }

    // The route group's own view model goes with the tree: nothing it
    // reads may still be out then.
    void settle(AdDetailPage *detail)
    {
        EXPECT_TRUE(waitUntil([&] { return !detail->model().isFetchingAnything(); }));
    }

    QWidget *build(const QString &location, QVariant extra = {})
    {
        const std::optional<RouteMatch> match = tree.match(location);
        if (!match)
            return nullptr;
        RouteState state;
        state.params = match->params;
        state.extra = std::move(extra);
        QWidget *built = match->chain.back()->page(state);
        if (built) {
            delete page;
            page = built;
            built->setParent(&window);
            built->resize(window.size());
            window.show();
        }
        return built;
    }

    qsizetype statsReads() const
    {
        return service->requests(fake::Host::Api, QStringLiteral("/ads-analytics/stats")).size();
    }

    RouteTree tree;
};

TEST_F(AdsRoutesTest, EachLocationOpensItsPage)
{
    EXPECT_TRUE(dynamic_cast<SocialAnalyticsPage *>(build(QStringLiteral("/analytics"))));
    EXPECT_TRUE(dynamic_cast<CampaignsAnalyticsPage *>(build(QStringLiteral("/analytics/campaigns"))));
    // "." and ".." are no ids: nothing opens for them.
    EXPECT_EQ(build(QStringLiteral("/ads/meta/%2E%2E")), nullptr);
    auto *detail = dynamic_cast<AdDetailPage *>(build(QStringLiteral("/ads/meta/120210551")));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->shown().has_value(); }));
    settle(detail);
}

TEST_F(AdsRoutesTest, TheDetailTakesTheHandedRowAndOtherwiseTheListTheGroupAlreadyLoaded)
{
    // An id holding "/" arrives encoded and is looked up as it is.
    AdCampaignMetrics handed = adstest::campaignRow(CampaignStatus::active, 10, 1, 2);
    handed.id = QStringLiteral("12/34");
    handed.name = QStringLiteral("Handed over");
    auto *detail
        = dynamic_cast<AdDetailPage *>(build(QStringLiteral("/ads/meta/12%2F34"), QVariant::fromValue(handed)));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->shown());
    EXPECT_EQ(detail->shown()->id, QStringLiteral("12/34"));
    EXPECT_EQ(detail->title(), QStringLiteral("Handed over"));
    settle(detail);

    auto *list = dynamic_cast<AdsPage *>(build(QStringLiteral("/ads")));
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return statsReads() == 3 && list->table(); }));
    // The campaign page opened by address over the same group's list asks
    // for nothing more and shows the campaign at once.
    detail = dynamic_cast<AdDetailPage *>(build(QStringLiteral("/ads/google/18840012")));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->shown());
    EXPECT_EQ(detail->shown()->name, QStringLiteral("Search: harbour restaurant"));
    EXPECT_EQ(statsReads(), 3);
    settle(detail);
}

} // namespace
