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
#include "pages/onboarding_v2/connector_setup_on_web.h"
#include "pages/onboarding_v2/onboarding_conditional_connect_page.h"
#include "pages/onboarding_v2/onboarding_connect_page.h"
#include "pages/onboarding_v2/onboarding_goals_page.h"
#include "pages/onboarding_v2/onboarding_research_page.h"
#include "pages/onboarding_v2/onboarding_subjects_page.h"
#include "pages/onboarding_v2/research_drafts.h"
#include "services/auth/auth_service.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/composer/transcription_dictation.h"

// The brand kit and the plan review.
#include "pages/onboarding_v2/onboarding_brand_kit_page.h"
#include "pages/onboarding_v2/onboarding_connection_plan_page.h"
#include "pages/onboarding_v2/onboarding_plan_sheet_page.h"
#include "pages/onboarding_v2/onboarding_review_plan_page.h"
#include "pages/onboarding_v2/onboarding_rules_plan_page.h"
#include "pages/onboarding_v2/onboarding_strategize_page.h"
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
    // Research and goals.
    // The research edits of this session, kept through a trip to the interview.
    auto researchDrafts = std::make_shared<ResearchDrafts>();
    AuthService *auth = &services.auth;
    addFadePage(tree, QStringLiteral("/onboarding/research"), [researchDrafts, auth](const RouteState &) -> QWidget * {
        researchDrafts->claimFor(auth->sessionUserId().value_or(QString()));
        OnboardingResearchParams params;
        params.drafts = researchDrafts;
        params.dictation = &TranscriptionDictation::instance();
        params.pickedRole = &OnboardingResearchPage::pickedRoleOnThisDevice;
        if (ScopeContextViewModel *scope = ScopeContextViewModel::installed())
            params.addOperates = OperatesCandidatesCard::addingTo(*scope);
        return new OnboardingResearchPage(std::move(params));
    });
    addFadePage(tree, QStringLiteral("/onboarding/goals"),
        [](const RouteState &) -> QWidget * { return new OnboardingGoalsPage(); });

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
    Q_UNUSED(services);

    // Brand kit, connection plan and review plan.
    for (const QString &path : { QStringLiteral("/onboarding/brand-kit"), QStringLiteral("/_dev/brand-kit") })
        addFadePage(tree, path,
            [](const RouteState &state) -> QWidget * { return new OnboardingBrandKitPage(state.location.path); });
    for (const QString &path :
        { QStringLiteral("/onboarding/connection-plan"), QStringLiteral("/_dev/connection-plan") })
        addFadePage(tree, path,
            [](const RouteState &state) -> QWidget * { return new OnboardingConnectionPlanPage(state.location.path); });
    for (const QString &path : { QStringLiteral("/onboarding/review-plan"), QStringLiteral("/_dev/review-plan") })
        addFadePage(tree, path,
            [](const RouteState &state) -> QWidget * { return new OnboardingReviewPlanPage(state.location.path); });
    // Strategize.
    addFadePage(tree, QStringLiteral("/onboarding/strategize"), [](const RouteState &) -> QWidget * {
        OnboardingStrategizePage::Deps deps;
        deps.dictation = &TranscriptionDictation::instance();
        return new OnboardingStrategizePage(std::move(deps));
    });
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
