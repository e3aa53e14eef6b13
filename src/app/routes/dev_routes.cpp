#include "app/routes/dev_routes.h"

#include "config/env_config.h"
#include "pages/onboarding_lab/onboarding_lab_page.h"
#include "pages/onboarding_lab/strategy_card_gallery_page.h"
#include "services/auth/auth_service.h"

namespace {

RouteDef devPage(QString pattern, AuthService *auth, PageFactory page)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.transition = PageTransition::Fade;
    route.redirect = [auth](const RouteState &) -> std::optional<QString> {
        if (!EnvConfig::isProduction())
            return std::nullopt;
        const std::optional<SessionContext> &context = auth->sessionContext();
        if (context && context->isDemoAccount)
            return std::nullopt;
        return QStringLiteral("/");
    };
    route.page = std::move(page);
    return route;
}

} // namespace

void addDevRoutes(RouteTree &tree, AuthService &auth)
{
    tree.add(devPage(QStringLiteral("/_dev/onboarding-lab"), &auth,
        [](const RouteState &) -> QWidget * { return new OnboardingLabPage(); }));
    tree.add(devPage(QStringLiteral("/_dev/strategy-card"), &auth,
        [](const RouteState &) -> QWidget * { return new StrategyCardGalleryPage(); }));
}
