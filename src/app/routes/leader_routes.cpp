#include "app/routes/leader_routes.h"

#include "app/client_services.h"
#include "app/routes/home_routes.h"
#include "app/routes/route_parts.h"
#include "models/interaction_preset.h"
#include "pages/conversation/chat_widget.h"
#include "pages/leader/command_center_page.h"
#include "pages/leader/leader_profile_page.h"
#include "pages/leader/mobile_home_page.h"
#include "pages/reports/reports_hub_page.h"
#include "pages/settings/contact_form.h"
#include "pages/settings/diagnostics_pages.h"
#include "pages/settings/notifications_settings_page.h"
#include "pages/settings/personal_settings_pages.h"
#include "pages/settings/setup_hub_page.h"
#include "platform/ui/app_lifecycle.h"
#include "services/auth/auth_session.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/menu_counts_bus.h"
#include "services/service_locator.h"
#include "state/floating_composer_metrics.h"
#include "theme/theme_provider.h"
#include "utils/process_wide.h"
#include "view_models/dashboard_config_view_model.h"
#include "view_models/team_context_view_model.h"

namespace {

// The expanded layout starts at this window width.
constexpr int kExpandedWidth = 840;

LeaderRouteHolders &leaderHolders()
{
    static LeaderRouteHolders holders;
    static const ProcessWide::Registrar reset("LeaderRoutes.holders", [] { holders = {}; });
    return holders;
}

bool windowExpanded()
{
    const LeaderRouteHolders &holders = leaderHolders();
    return holders.windowWidth && holders.windowWidth() >= kExpandedWidth;
}

RouteDef settingsRoute(const char *pattern, PageFactory page)
{
    return gatedRoute(
        QString::fromLatin1(pattern), QStringLiteral("/settings"), PageTransition::Platform, std::move(page));
}

// The dashboard's module orchestrator once the start-up has registered it.
QCoro::Task<StreamingWidgetOrchestrator *> homeOrchestrator()
{
    WidgetOrchestrator *found = co_await ServiceLocator::instance().widgetOrchestratorAsync();
    auto *streaming = dynamic_cast<StreamingWidgetOrchestrator *>(found);
    if (!streaming)
        throw std::logic_error(ServiceLocator::kNotInitialized);
    co_return streaming;
}

} // namespace

void setLeaderRouteHolders(LeaderRouteHolders holders)
{
    leaderHolders() = std::move(holders);
}

void addLeaderRoutes(RouteTree &tree, const ClientServices &services)
{
    const PageContext *pages = services.pages;
    if (!pages)
        return;
    RouteDef menu
        = settingsRoute("/settings", [pages](const RouteState &) -> QWidget * { return new SettingsPage(*pages); });
    menu.transition = PageTransition::Fade;
    // The expanded layout has the shell's own settings menu: only the menu
    // itself, never a page under it, leads on to the accounts.
    menu.redirect = [](const RouteState &state) -> std::optional<QString> {
        if (state.location.path == QLatin1String("/settings") && windowExpanded())
            return QStringLiteral("/settings/accounts");
        return std::nullopt;
    };
    tree.add(std::move(menu));
    tree.add(settingsRoute("/settings/privacy", [pages](const RouteState &) -> QWidget * {
        return new PrivacySettingsPage(*pages, leaderHolders().theme, windowExpanded());
    }));
    tree.add(settingsRoute("/settings/theme",
        [pages](const RouteState &) -> QWidget * { return new ThemeSettingsPage(*pages, leaderHolders().theme); }));
    tree.add(settingsRoute("/settings/notifications",
        [pages](const RouteState &) -> QWidget * { return new NotificationsSettingsPage(*pages); }));
    tree.add(settingsRoute(
        "/settings/contact", [pages](const RouteState &) -> QWidget * { return new SettingsContactPage(*pages); }));

    VerticalOnboardingProvider *onboarding = services.verticalOnboarding;
    RouteDef diagnostics = settingsRoute("/settings/diagnostics", [pages, onboarding](const RouteState &) -> QWidget * {
        return new DiagnosticsSettingsPage(*pages, leaderHolders().teamContext, onboarding);
    });
    // Under the diagnostics, so going back from the copies lands there.
    diagnostics.children.push_back(settingsRoute("copy", [pages](const RouteState &) -> QWidget * {
        return new CopyIdsPage(
            *pages, leaderHolders().teamContext, DiagnosticsActions::defaultDependencies(pages->http));
    }));
    tree.add(std::move(diagnostics));

    RouteDef setupHub = settingsRoute("/setup-hub",
        [pages](const RouteState &) -> QWidget * { return new MobileSetupPage(*pages, MenuCountsBus::instance()); });
    setupHub.transition = PageTransition::Fade;
    setupHub.permissionFamily = QStringLiteral("/setup-hub");
    tree.add(std::move(setupHub));

    // The leader's command center, above the home page it is reached from.
    tree.add(gatedRoute(QStringLiteral("/unified-home/ccc"), QStringLiteral("/unified-home/ccc"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * {
            const LeaderRouteHolders &holders = leaderHolders();
            return new CommandCenterPage(*pages,
                { .team = holders.teamContext,
                    .theme = holders.theme,
                    .counts = &MenuCountsBus::instance(),
                    .playback = {},
                    .windowWidth = holders.windowWidth,
                    .composerMetrics = &FloatingComposerMetrics::instance() });
        }));

    tree.add(gatedRoute(QStringLiteral("/unified-home/profile"), QStringLiteral("/unified-home/profile"),
        PageTransition::Platform, [pages](const RouteState &) -> QWidget * {
            const LeaderRouteHolders &holders = leaderHolders();
            return new LeaderProfilePage(*pages, { .team = holders.teamContext, .windowWidth = holders.windowWidth });
        }));

    // The compact layout's "/unified-home": the insight cards, or one
    // conversation's embedded chat.
    // A card's in-app path opens only when the route table has its page.
    std::function<bool(const QString &)> knowsRoute;
    if (services.reportPages)
        knowsRoute = services.reportPages->knowsRoute;
    setCompactHomeContent([pages, knowsRoute](const std::optional<QString> &conversationId,
                              const std::optional<QString> &from, bool hasTeamMemberships) -> QWidget * {
        return new MobileHomePage(*pages,
            { .conversationId = conversationId,
                .from = from,
                .hasTeamMemberships = hasTeamMemberships,
                .team = leaderHolders().teamContext,
                .widgets = orchestratorHomeWidgets(homeOrchestrator, DashboardConfigViewModel::installed()),
                .makeChat = [pages](const QString &id, QWidget *parent) -> QWidget * {
                    ChatWidget::Params params;
                    params.conversationId = id;
                    params.hintText = QStringLiteral("Tell me what to do...");
                    params.presets = InteractionPreset::homePresets();
                    params.autofocus = false;
                    ChatWidget::Deps deps;
                    deps.composer = pages->composer;
                    deps.http = &pages->http;
                    deps.lifecycle = &AppLifecycle::instance();
                    deps.composerMetrics = pages->composerMetrics;
                    deps.session = AuthSession::current();
                    deps.navigator = pages->navigator;
                    deps.notices = pages->notices;
                    return new ChatWidget(std::move(params), std::move(deps), parent);
                },
                .windowWidth = leaderHolders().windowWidth,
                .knowsRoute = knowsRoute });
    });

    // Public: anyone, signed in or not, may write to the team.
    RouteDef contact;
    contact.pattern = QStringLiteral("/contact");
    contact.navigator = NavigatorId::Root;
    contact.transition = PageTransition::Fade;
    contact.page = [pages](const RouteState &) -> QWidget * {
        return new ContactUsPage(
            *pages, [] { return leaderHolders().windowWidth ? leaderHolders().windowWidth() : 0; });
    };
    tree.add(std::move(contact));
}
