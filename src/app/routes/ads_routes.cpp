#include "app/routes/ads_routes.h"

#include "pages/ads/ad_detail_page.h"
#include "pages/ads/ads_page.h"
#include "pages/ads/social_analytics_page.h"
#include "pages/updates/update_detail_page.h"
#include "pages/updates/updates_page.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "utils/path_segment.h"
#include "view_models/ads_view_model.h"
#include "view_models/social_analytics_view_model.h"
#include "widgets/page/page_context.h"

#include <memory>

namespace {

// The one view model of the route table's life; the table is made again
// with the app's state holders, and so is this.
struct AdsHolder
{
    std::unique_ptr<AdsViewModel> model;
    std::optional<QString> owner;

    AdsViewModel &forSession(const PageContext &context)
    {
        if (!model)
            model = std::make_unique<AdsViewModel>(DioClient::instance(), context.clock);
        // Another account's campaigns are never shown to the next one.
        const std::optional<QString> user = context.session.sessionUserId();
        if (user != owner) {
            model->reset();
            owner = user;
        }
        return *model;
    }
};

} // namespace

void addAdsRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    auto holder = std::make_shared<AdsHolder>();
    RouteDef ads;
    ads.pattern = QStringLiteral("/ads");
    ads.transition = PageTransition::Fade;
    ads.permissionFamily = QStringLiteral("/analytics");
    ads.page
        = [pages, holder](const RouteState &) -> QWidget * { return new AdsPage(*pages, holder->forSession(*pages)); };
    tree.add(std::move(ads));

    RouteDef campaign;
    campaign.pattern = QStringLiteral("/ads/:platform/:campaignId");
    campaign.transition = PageTransition::Platform;
    campaign.permissionFamily = QStringLiteral("/analytics");
    campaign.page = [pages, holder](const RouteState &state) -> QWidget * {
        const QString platform = pathsegment::decode(state.param(QStringLiteral("platform")));
        const QString id = pathsegment::decode(state.param(QStringLiteral("campaignId")));
        if (!pathsegment::usable(platform) || !pathsegment::usable(id))
            return nullptr;
        // The table hands its row over; a link opened from elsewhere finds
        // the campaign once the list has loaded.
        std::optional<AdCampaignMetrics> handed;
        if (state.extra.canConvert<AdCampaignMetrics>())
            handed = state.extra.value<AdCampaignMetrics>();
        return new AdDetailPage(*pages, holder->forSession(*pages), platform, id, handed);
    };
    tree.add(std::move(campaign));

    // The social analytics page makes its own view model and lets it go with it.
    RouteDef social;
    social.pattern = QStringLiteral("/analytics");
    social.transition = PageTransition::Fade;
    social.permissionFamily = QStringLiteral("/analytics");
    social.page = [pages](const RouteState &) -> QWidget * {
        return new SocialAnalyticsPage(
            *pages, std::make_unique<SocialAnalyticsViewModel>(DioClient::instance(), pages->clock));
    };
    tree.add(std::move(social));

    RouteDef campaigns;
    campaigns.pattern = QStringLiteral("/analytics/campaigns");
    campaigns.transition = PageTransition::Platform;
    campaigns.permissionFamily = QStringLiteral("/analytics");
    campaigns.page = [](const RouteState &) -> QWidget * { return new CampaignsAnalyticsPage; };
    tree.add(std::move(campaigns));

    RouteDef updates;
    updates.pattern = QStringLiteral("/updates");
    updates.transition = PageTransition::Fade;
    updates.permissionFamily = QStringLiteral("/updates");
    updates.page = [pages](const RouteState &) -> QWidget * { return new UpdatesPage(*pages); };
    tree.add(std::move(updates));

    RouteDef update;
    update.pattern = QStringLiteral("/updates/:postId");
    update.transition = PageTransition::Platform;
    update.permissionFamily = QStringLiteral("/updates");
    update.page = [pages](const RouteState &state) -> QWidget * {
        // The feed hands its item over, drawn as loaded: its id may be one
        // the client made up, which no lookup by platform id would find.
        if (state.extra.canConvert<SocialUpdate>())
            return new UpdateDetailPage(*pages, state.extra.value<SocialUpdate>());
        const QString id = pathsegment::decode(state.param(QStringLiteral("postId")));
        if (!pathsegment::usable(id))
            return nullptr;
        return new UpdateDetailPage(*pages, id, state.query(QStringLiteral("platform")));
    };
    tree.add(std::move(update));
}
