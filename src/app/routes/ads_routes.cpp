#include "app/routes/ads_routes.h"

#include "app/routes/route_parts.h"
#include "pages/ads/ad_detail_page.h"
#include "pages/ads/ads_page.h"
#include "pages/ads/social_analytics_page.h"
#include "pages/updates/update_detail_page.h"
#include "pages/updates/updates_page.h"
#include "services/auth/auth_service.h"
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
            model = std::make_unique<AdsViewModel>(context.http, context.clock);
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
    tree.add(gatedRoute(QStringLiteral("/ads"), QStringLiteral("/analytics"), PageTransition::Fade,
        [pages, holder](const RouteState &) -> QWidget * { return new AdsPage(*pages, holder->forSession(*pages)); }));
    tree.add(gatedRoute(QStringLiteral("/ads/:platform/:campaignId"), QStringLiteral("/analytics"),
        PageTransition::Platform, [pages, holder](const RouteState &state) -> QWidget * {
            const std::optional<QString> platform = recordIdParam(state, QStringLiteral("platform"));
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("campaignId"));
            if (!platform || !id)
                return nullptr;
            // The table hands its row over; a link opened from elsewhere finds
            // the campaign once the list has loaded.
            std::optional<AdCampaignMetrics> handed;
            if (state.extra.canConvert<AdCampaignMetrics>())
                handed = state.extra.value<AdCampaignMetrics>();
            return new AdDetailPage(*pages, holder->forSession(*pages), *platform, *id, handed);
        }));

    // The social analytics page makes its own view model and lets it go with it.
    tree.add(gatedRoute(QStringLiteral("/analytics"), QStringLiteral("/analytics"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * {
            return new SocialAnalyticsPage(
                *pages, std::make_unique<SocialAnalyticsViewModel>(pages->http, pages->clock));
        }));
    tree.add(gatedRoute(QStringLiteral("/analytics/campaigns"), QStringLiteral("/analytics"), PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * { return new CampaignsAnalyticsPage(*pages); }));

    tree.add(gatedRoute(QStringLiteral("/updates"), QStringLiteral("/updates"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new UpdatesPage(*pages); }));
    tree.add(gatedRoute(QStringLiteral("/updates/:postId"), QStringLiteral("/updates"), PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            // The feed hands its item over, drawn as loaded: its id may be one
            // the client made up, which no lookup by platform id would find.
            if (state.extra.canConvert<SocialUpdate>())
                return new UpdateDetailPage(*pages, state.extra.value<SocialUpdate>());
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("postId"));
            if (!id)
                return nullptr;
            return new UpdateDetailPage(*pages, *id, state.query(QStringLiteral("platform")));
        }));
}
