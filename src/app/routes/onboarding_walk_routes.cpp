#include "app/routes/onboarding_walk_routes.h"

#include "app/client_services.h"

// The walk's spine: entry, walker, completion and the confirm-list steps.
#include "pages/onboarding_v2/module_picker_page.h"
#include "pages/onboarding_v2/onboarding_complete_page.h"
#include "pages/onboarding_v2/onboarding_persona_pick_page.h"
#include "pages/onboarding_v2/onboarding_start_page.h"
#include "pages/onboarding_v2/onboarding_walker_page.h"
#include "pages/onboarding_v2/onboarding_welcome_page.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/auth/auth_service.h"

// The discovery steps: research, interview, goals, subjects, connect.

// The brand kit and the plan review.

namespace {

void addFadePage(RouteTree &tree, const QString &pattern, PageFactory factory)
{
    RouteDef route;
    route.pattern = pattern;
    route.navigator = NavigatorId::Root;
    route.transition = PageTransition::Fade;
    route.page = std::move(factory);
    tree.add(std::move(route));
}

// The device's record of the persona pick, made when a page first needs it
// and kept (never destroyed, so never after the application) to the end.
VerticalOnboardingProvider *spineVerticalOnboarding()
{
    static auto *provider = new VerticalOnboardingProvider;
    return provider;
}

void addSpineRoutes(RouteTree &tree, const ClientServices &services)
{
    AuthService *auth = &services.auth;
    const auto dropSession = [auth] { auth->clearSessionContext(); };
    // The walker's memory of where it last sent the user, across its visits.
    auto hops = std::make_shared<WalkerHopMemory>();

    addFadePage(tree, QString::fromLatin1(OnboardingStartPage::kPath),
        [dropSession](const RouteState &) -> QWidget * { return new OnboardingStartPage(dropSession); });
    addFadePage(tree, QString::fromLatin1(walkerstep::kWalkerRoute), [hops](const RouteState &) -> QWidget * {
        OnboardingWalkerPageParams params;
        params.hops = hops;
        params.pickedRole = []() -> std::optional<PersonaRole> {
            const VerticalOnboardingProvider *provider = spineVerticalOnboarding();
            const QString roleId = provider->state().selections.value(QStringLiteral("role"));
            return roleId.isEmpty() ? std::nullopt : findRoleById(roleId);
        };
        return new OnboardingWalkerPage(std::move(params));
    });
    addFadePage(tree, QStringLiteral("/onboarding/welcome"),
        [](const RouteState &) -> QWidget * { return new OnboardingWelcomePage; });
    addFadePage(tree, QStringLiteral("/onboarding/persona-pick"), [](const RouteState &) -> QWidget * {
        OnboardingPersonaPickPage::Params params;
        params.vertical = spineVerticalOnboarding();
        return new OnboardingPersonaPickPage(std::move(params));
    });
    addFadePage(tree, QStringLiteral("/onboarding/module-picker"),
        [](const RouteState &) -> QWidget * { return new ModulePickerPage; });
    addFadePage(tree, QStringLiteral("/onboarding/team-invites"),
        [](const RouteState &) -> QWidget * { return new TeamInvitesPage; });
    addFadePage(tree, QStringLiteral("/onboarding/complete"), [dropSession](const RouteState &state) -> QWidget * {
        std::optional<WalkerCompletion> completion;
        if (state.extra.metaType() == QMetaType::fromType<WalkerCompletion>())
            completion = state.extra.value<WalkerCompletion>();
        return new OnboardingCompletePage(completion, dropSession);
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
