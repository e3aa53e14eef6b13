#include "app/routes/onboarding_walk_routes.h"

#include "app/client_services.h"

// The walk's spine: entry, walker, completion and the confirm-list steps.
#include "pages/onboarding_v2/flow_choice_page.h"
#include "pages/onboarding_v2/onboarding_achievement_page.h"
#include "pages/onboarding_v2/onboarding_competitors_page.h"
#include "pages/onboarding_v2/onboarding_footprint_page.h"
#include "pages/onboarding_v2/onboarding_important_dates_page.h"
#include "pages/onboarding_v2/onboarding_vertical_qa_page.h"
#include "pages/onboarding_v2/vertical_onboarding_pages.h"

// The discovery steps: research, interview, goals, subjects, connect.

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

    // The confirm-list steps, the flow choice and the vertical prototype.
    VerticalOnboardingProvider *vertical = services.verticalOnboarding;
    addFadePage(tree, QStringLiteral("/post-auth-choice"), [vertical](const RouteState &state) -> QWidget * {
        return new FlowChoicePage(vertical, state.query(QStringLiteral("intended")));
    });
    addFadePage(tree, QStringLiteral("/onboarding/footprint"),
        [](const RouteState &) -> QWidget * { return new OnboardingFootprintPage(); });
    addFadePage(tree, QStringLiteral("/onboarding/competitors"),
        [](const RouteState &) -> QWidget * { return new OnboardingCompetitorsPage(); });
    addFadePage(tree, QStringLiteral("/onboarding/important-dates"),
        [](const RouteState &) -> QWidget * { return new OnboardingImportantDatesPage(); });
    addFadePage(tree, QStringLiteral("/onboarding/achievement-proposal"),
        [](const RouteState &) -> QWidget * { return new OnboardingAchievementPage(); });
    addFadePage(tree, QStringLiteral("/onboarding/vertical"),
        [vertical](const RouteState &) -> QWidget * { return new VerticalOnboardingFlow(vertical); });
    addFadePage(tree, QStringLiteral("/onboarding/vertical/ready"),
        [vertical](const RouteState &) -> QWidget * { return new OnboardingReadyPage(vertical); });
    addFadePage(tree, QStringLiteral("/landing/stub"),
        [vertical](const RouteState &) -> QWidget * { return new StubLandingPage(vertical); });
    addFadePage(tree, QStringLiteral("/onboarding/vertical/qa"), [](const RouteState &) -> QWidget * {
        return new OnboardingVerticalQAPage(OnboardingVerticalQAPage::verticalTarget());
    });
    addFadePage(tree, QStringLiteral("/onboarding/research/interview"), [](const RouteState &state) -> QWidget * {
        return new OnboardingVerticalQAPage(OnboardingVerticalQAPage::interviewTarget(state.extra));
    });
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
}

} // namespace

void addOnboardingWalkRoutes(RouteTree &tree, const ClientServices &services)
{
    addSpineRoutes(tree, services);
    addDiscoveryRoutes(tree, services);
    addPlanReviewRoutes(tree, services);
}
