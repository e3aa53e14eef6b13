#include "app/routes/ads_routes.h"

#include "pages/ads/ads_page.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "view_models/ads_view_model.h"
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
}
