#include "app/routes/onboarding_walk_routes.h"

#include "app/client_services.h"

// The walk's spine: entry, walker, completion and the confirm-list steps.

// The discovery steps: research, interview, goals, subjects, connect.

// The brand kit and the plan review.
#include "pages/onboarding_v2/onboarding_plan_sheet_page.h"
#include "pages/onboarding_v2/onboarding_rules_plan_page.h"
#include "pages/onboarding_v2/onboarding_watch_plan_page.h"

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
    Q_UNUSED(tree);
    Q_UNUSED(services);
}

void addPlanReviewRoutes(RouteTree &tree, const ClientServices &services)
{
    Q_UNUSED(tree);
    Q_UNUSED(services);

    // Watch plan, rules plan and plan sheets.
    for (const char *base : { "/onboarding/", "/_dev/" }) {
        const QString prefix = QString::fromLatin1(base);
        addFadePage(tree, prefix + QStringLiteral("watch-plan"),
            [](const RouteState &state) -> QWidget * { return new OnboardingWatchPlanPage(state.location.path); });
        addFadePage(tree, prefix + QStringLiteral("rules-plan"),
            [](const RouteState &state) -> QWidget * { return new OnboardingRulesPlanPage(state.location.path); });
        addFadePage(tree, prefix + QStringLiteral("plan-sheets"),
            [](const RouteState &state) -> QWidget * { return new OnboardingPlanSheetPage(state.location.path); });
    }
}

} // namespace

void addOnboardingWalkRoutes(RouteTree &tree, const ClientServices &services)
{
    addSpineRoutes(tree, services);
    addDiscoveryRoutes(tree, services);
    addPlanReviewRoutes(tree, services);
}
