/*
 * Registers a page factory for each step of the setup walk, in three groups that add their routes
 * to one tree through the same fade helper. No page is built at that time: a factory runs when its
 * route is opened, and it captures plain pointers to the services it needs, so those objects must
 * outlive the tree. State that has to survive from one page to the next, such as the walker's hop
 * memory and the research drafts, is held by shared pointers inside the factories. Other input
 * comes with the navigation, in the location's path, its query or the extra.
 */
#include "app/routes/onboarding_walk_routes.h"

#include "app/client_services.h"
#include "app/routes/settings_routes.h"

// The walk's spine: entry, walker, completion and the confirm-list steps.
#include "pages/onboarding_v2/flow_choice_page.h"
#include "pages/onboarding_v2/module_picker_page.h"
#include "pages/onboarding_v2/onboarding_achievement_page.h"
#include "pages/onboarding_v2/onboarding_competitors_page.h"
#include "pages/onboarding_v2/onboarding_complete_page.h"
#include "pages/onboarding_v2/onboarding_footprint_page.h"
#include "pages/onboarding_v2/onboarding_important_dates_page.h"
#include "pages/onboarding_v2/onboarding_persona_pick_page.h"
#include "pages/onboarding_v2/onboarding_start_page.h"
#include "pages/onboarding_v2/onboarding_vertical_qa_page.h"
#include "pages/onboarding_v2/onboarding_walker_page.h"
#include "pages/onboarding_v2/onboarding_welcome_page.h"
#include "pages/onboarding_v2/vertical_onboarding_pages.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/auth/auth_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "services/notice_sink.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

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

// The client the walk's pages read over: the pages' own, the start-up's where
// the window built no context.
DioClient *pagesClient(const ClientServices &services)
{
    // The choice is made once, while the routes are added, and the factories then capture the
    // pointer; a context set later would not be picked up. Neither branch hands over ownership.
    return services.pages ? &services.pages->http : &services.http;
}

// Where the walk's dialogs open: the pages' host, the process's where the
// window built no context.
ModalHost *pagesModals(const ClientServices &services)
{
    // The subjects page takes the host by reference, so there must be one even without a context;
    // the process-wide instance fills that gap.
    return services.pages ? &services.pages->modals : &ModalHost::instance();
}

// Every page of the walk goes through here, so a change to the navigator or the transition reaches
// them all. No permission family is set on these routes.
void addFadePage(RouteTree &tree, const QString &pattern, PageFactory factory)
{
    RouteDef route;
    route.pattern = pattern;
    route.navigator = NavigatorId::Root;
    route.transition = PageTransition::Fade;
    route.page = std::move(factory);
    tree.add(std::move(route));
}

// The factories capture what is picked out of `services` here, not `services` itself, and those
// addresses must stay valid for as long as the routes can be opened.
void addSpineRoutes(RouteTree &tree, const ClientServices &services)
{
    AuthService *auth = &services.auth;
    // May be null. The pages below are handed the pointer as it is, and the walker's role lookup
    // checks it before use.
    VerticalOnboardingProvider *vertical = services.verticalOnboarding;
    // Handed to the start and the completion page. It captures the auth pointer by value, so the
    // copies held by the factories still work after this function has returned.
    const auto dropSession = [auth] { auth->clearSessionContext(); };
    DioClient *http = pagesClient(services);
    // The walker's memory of where it last sent the user, across its visits.
    auto hops = std::make_shared<WalkerHopMemory>();

    addFadePage(tree, QString::fromLatin1(OnboardingStartPage::kPath),
        [http, dropSession](const RouteState &) -> QWidget * { return new OnboardingStartPage(*http, dropSession); });
    // The hop memory is made once per registration and captured by the factory, so a walker page
    // built on a later visit gets the same object as the one before it. Made inside the factory,
    // it would start each visit with no record of the last hop.
    addFadePage(
        tree, QString::fromLatin1(walkerstep::kWalkerRoute), [http, hops, vertical](const RouteState &) -> QWidget * {
            OnboardingWalkerPageParams params;
            params.hops = hops;
            // A callback and not a value, so the role is looked up when the page asks and reflects
            // a pick made after the page was built.
            params.pickedRole = [vertical]() -> std::optional<PersonaRole> {
                if (!vertical)
                    return std::nullopt;
                // With no role picked this gives an empty id, which is reported as no role and
                // never reaches findRoleById.
                const QString roleId = vertical->state().selections.value(QStringLiteral("role"));
                return roleId.isEmpty() ? std::nullopt : findRoleById(roleId);
            };
            return new OnboardingWalkerPage(*http, std::move(params));
        });
    addFadePage(tree, QStringLiteral("/onboarding/welcome"),
        [http](const RouteState &) -> QWidget * { return new OnboardingWelcomePage(*http); });
    addFadePage(tree, QStringLiteral("/onboarding/persona-pick"), [http, vertical](const RouteState &) -> QWidget * {
        OnboardingPersonaPickPage::Params params;
        params.vertical = vertical;
        return new OnboardingPersonaPickPage(*http, std::move(params));
    });
    addFadePage(tree, QStringLiteral("/onboarding/module-picker"),
        [http](const RouteState &) -> QWidget * { return new ModulePickerPage(*http); });
    addFadePage(tree, QStringLiteral("/onboarding/team-invites"),
        [http](const RouteState &) -> QWidget * { return new TeamInvitesPage(*http); });
    addFadePage(tree, QStringLiteral("/onboarding/complete"), [dropSession](const RouteState &state) -> QWidget * {
        std::optional<WalkerCompletion> completion;
        // The extra is a variant that can hold another type or nothing, so its type is compared
        // first. Converting it blindly would give a default-constructed completion that the page
        // could not tell from a real one; this way a visit by bare path leaves the optional empty.
        if (state.extra.metaType() == QMetaType::fromType<WalkerCompletion>())
            completion = state.extra.value<WalkerCompletion>();
        return new OnboardingCompletePage(completion, dropSession);
    });

    // The confirm-list steps, the flow choice and the vertical prototype.
    addFadePage(tree, QStringLiteral("/post-auth-choice"), [vertical](const RouteState &state) -> QWidget * {
        // The query value goes to the page as text: "/post-auth-choice?intended=x" hands it "x".
        return new FlowChoicePage(vertical, state.query(QStringLiteral("intended")));
    });
    addFadePage(tree, QStringLiteral("/onboarding/footprint"),
        [http](const RouteState &) -> QWidget * { return new OnboardingFootprintPage(*http); });
    addFadePage(tree, QStringLiteral("/onboarding/competitors"),
        [http](const RouteState &) -> QWidget * { return new OnboardingCompetitorsPage(*http); });
    addFadePage(tree, QStringLiteral("/onboarding/important-dates"),
        [http](const RouteState &) -> QWidget * { return new OnboardingImportantDatesPage(*http); });
    addFadePage(tree, QStringLiteral("/onboarding/achievement-proposal"),
        [http](const RouteState &) -> QWidget * { return new OnboardingAchievementPage(*http); });
    // The flow, its ready page and the stub landing share the one provider, and the walker above
    // reads the picked role from that same provider's state.
    addFadePage(tree, QStringLiteral("/onboarding/vertical"),
        [vertical](const RouteState &) -> QWidget * { return new VerticalOnboardingFlow(vertical); });
    addFadePage(tree, QStringLiteral("/onboarding/vertical/ready"),
        [vertical](const RouteState &) -> QWidget * { return new OnboardingReadyPage(vertical); });
    addFadePage(tree, QStringLiteral("/landing/stub"),
        [vertical](const RouteState &) -> QWidget * { return new StubLandingPage(vertical); });
    addFadePage(tree, QStringLiteral("/onboarding/vertical/qa"), [](const RouteState &) -> QWidget * {
        return new OnboardingVerticalQAPage(OnboardingVerticalQAPage::verticalTarget());
    });
    // The same page class serves the route above; the target tells the two apart. This one is made
    // from the navigation's extra, so the path alone does not say what the interview is about.
    addFadePage(tree, QStringLiteral("/onboarding/research/interview"), [](const RouteState &state) -> QWidget * {
        return new OnboardingVerticalQAPage(OnboardingVerticalQAPage::interviewTarget(state.extra));
    });
}

void addDiscoveryRoutes(RouteTree &tree, const ClientServices &services)
{
    // Research and goals.
    // The research edits of this session, kept through a trip to the interview.
    auto researchDrafts = std::make_shared<ResearchDrafts>();
    // Captured so that the research factory can ask for the session's user at each opening; the
    // user can change while the routes stay.
    AuthService *auth = &services.auth;
    DioClient *http = pagesClient(services);
    addFadePage(
        tree, QStringLiteral("/onboarding/research"), [http, researchDrafts, auth](const RouteState &) -> QWidget * {
            // The drafts outlive the page, so they are claimed for the current user before the new
            // page is handed them. With no session user the claim is made under an empty string.
            researchDrafts->claimFor(auth->sessionUserId().value_or(QString()));
            OnboardingResearchParams params;
            params.drafts = researchDrafts;
            params.dictation = &TranscriptionDictation::instance();
            // The function itself is passed, not its result, so the role is read when the page
            // calls it.
            params.pickedRole = &OnboardingResearchPage::pickedRoleOnThisDevice;
            // The scope model is looked up at each opening, as it may be installed after the
            // routes are added. Without one, addOperates keeps its default and the page is still
            // built.
            if (ScopeContextViewModel *scope = ScopeContextViewModel::installed())
                params.addOperates = OperatesCandidatesCard::addingTo(*scope);
            return new OnboardingResearchPage(*http, std::move(params));
        });
    addFadePage(tree, QStringLiteral("/onboarding/goals"),
        [http](const RouteState &) -> QWidget * { return new OnboardingGoalsPage(*http); });

    // Subjects and connections.
    addFadePage(tree, QStringLiteral("/onboarding/subjects"),
        [http, modals = pagesModals(services), launch = connectorWizardLauncher(services)](
            const RouteState &) -> QWidget * { return new OnboardingSubjectsPage(*http, *modals, launch); });
    addFadePage(tree, QStringLiteral("/onboarding/connect"),
        [http](const RouteState &) -> QWidget * { return new OnboardingConnectPage(*http); });
    addFadePage(tree, QStringLiteral("/onboarding/conditional-connect"),
        [http](const RouteState &) -> QWidget * { return new OnboardingConditionalConnectPage(*http); });
}

// Except for the strategize page, each page here is registered under both "/onboarding/" and
// "/_dev/". One factory body serves both paths and passes on the location's path, from which the
// page can tell how it was opened.
void addPlanReviewRoutes(RouteTree &tree, const ClientServices &services)
{
    // Brand kit, connection plan and review plan.
    DioClient *http = pagesClient(services);
    for (const QString &path : { QStringLiteral("/onboarding/brand-kit"), QStringLiteral("/_dev/brand-kit") })
        addFadePage(tree, path, [http](const RouteState &state) -> QWidget * {
            // The path comes from the route's state, because the loop's `path` refers to a list
            // element that is gone by the time the factory runs.
            return new OnboardingBrandKitPage(state.location.path, *http);
        });
    for (const QString &path :
        { QStringLiteral("/onboarding/connection-plan"), QStringLiteral("/_dev/connection-plan") })
        addFadePage(
            tree, path, [http, launch = connectorWizardLauncher(services)](const RouteState &state) -> QWidget * {
                auto *page = new OnboardingConnectionPlanPage(state.location.path, *http);
                // The launcher was made while the routes were added; it is set before the page is
                // returned, so the page has it before it can be shown.
                page->setConnectorSetup(launch);
                return page;
            });
    for (const QString &path : { QStringLiteral("/onboarding/review-plan"), QStringLiteral("/_dev/review-plan") })
        addFadePage(tree, path, [http](const RouteState &state) -> QWidget * {
            // The override is consulted at each opening, so the client of this page is settled
            // then, while the neighbouring pages use the captured one as it is.
            return new OnboardingReviewPlanPage(state.location.path, OnboardingClientOverride::choose(*http));
        });
    // Strategize.
    addFadePage(tree, QStringLiteral("/onboarding/strategize"), [http](const RouteState &) -> QWidget * {
        // These are looked up as the page is built and not while the routes are added, so the page
        // gets the navigator, panel and notice sink that are current at that moment.
        OnboardingStrategizePage::Deps deps;
        deps.dictation = &TranscriptionDictation::instance();
        deps.navigator = Navigator::current();
        deps.panel = ArtifactPanelController::current();
        deps.notices = NoticeSink::current();
        return new OnboardingStrategizePage(*http, std::move(deps));
    });
    // Watch plan, rules plan and plan sheets.
    for (const char *base : { "/onboarding/", "/_dev/" }) {
        // Joined with each page's name: "/_dev/" and "watch-plan" give "/_dev/watch-plan". The
        // joined text is handed over as the pattern, so the short-lived `prefix` is not needed by
        // the factories.
        const QString prefix = QString::fromLatin1(base);
        addFadePage(tree, prefix + QStringLiteral("watch-plan"), [http](const RouteState &state) -> QWidget * {
            return new OnboardingWatchPlanPage(state.location.path, *http);
        });
        addFadePage(tree, prefix + QStringLiteral("rules-plan"), [http](const RouteState &state) -> QWidget * {
            return new OnboardingRulesPlanPage(state.location.path, *http);
        });
        addFadePage(tree, prefix + QStringLiteral("plan-sheets"), [http](const RouteState &state) -> QWidget * {
            return new OnboardingPlanSheetPage(state.location.path, *http);
        });
    }
}

} // namespace

// Meant to run once for a tree: a second call would add the same paths again, with a new hop
// memory and new drafts behind them.
void addOnboardingWalkRoutes(RouteTree &tree, const ClientServices &services)
{
    addSpineRoutes(tree, services);
    addDiscoveryRoutes(tree, services);
    addPlanReviewRoutes(tree, services);
}
