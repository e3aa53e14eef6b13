#include "app/routes/onboarding_walk_routes.h"

#include "app/client_services.h"

// The walk's spine: entry, walker, completion and the confirm-list steps.

// The discovery steps: research, interview, goals, subjects, connect.
#include "pages/onboarding_v2/connector_setup_on_web.h"
#include "pages/onboarding_v2/onboarding_conditional_connect_page.h"
#include "pages/onboarding_v2/onboarding_connect_page.h"
#include "pages/onboarding_v2/onboarding_subjects_page.h"

// The brand kit and the plan review.

namespace {

[[maybe_unused]] void addFadePage(RouteTree &tree, const QString &pattern, PageFactory factory)
{
    RouteDef route;
    route.pattern = pattern;
    route.navigator = NavigatorId::Root;
    route.transition = PageTransition::Fade;
    route.page = std::move(factory);
    tree.add(std::move(route));
}

void addSpineRoutes(RouteTree &tree, const ClientServices &services)
{
    Q_UNUSED(tree);
    Q_UNUSED(services);
}

void addDiscoveryRoutes(RouteTree &tree, const ClientServices &services)
{
    Q_UNUSED(services);

    // Subjects and connections.
    addFadePage(tree, QStringLiteral("/onboarding/subjects"), [](const RouteState &) -> QWidget * {
        // No credential wizard in this client: those connectors are set up
        // on the web.
        return new OnboardingSubjectsPage(showConnectorSetupOnWeb);
    });
    addFadePage(tree, QStringLiteral("/onboarding/connect"),
        [](const RouteState &) -> QWidget * { return new OnboardingConnectPage; });
    addFadePage(tree, QStringLiteral("/onboarding/conditional-connect"),
        [](const RouteState &) -> QWidget * { return new OnboardingConditionalConnectPage; });
}

void addPlanReviewRoutes(RouteTree &tree, const ClientServices &services)
{
    Q_UNUSED(tree);
    Q_UNUSED(services);
}

} // namespace

void addOnboardingWalkRoutes(RouteTree &tree, const ClientServices &services)
{
    addSpineRoutes(tree, services);
    addDiscoveryRoutes(tree, services);
    addPlanReviewRoutes(tree, services);
}
