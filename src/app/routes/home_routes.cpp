#include "app/routes/home_routes.h"

#include "pages/dashboard/dashboard_page.h"
#include "pages/dashboard/orchestrator_page_source.h"
#include "pages/fallback/placeholder_page.h"
#include "pages/home/desktop_home_page.h"
#include "pages/home/home_pages.h"
#include "pages/home/unified_home_page.h"
#include "services/auth/auth_service.h"
#include "services/dashboard/widget_instance_settings_api.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/navigator.h"
#include "services/service_locator.h"
#include "services/storage/preference_store.h"
#include "state/floating_composer_session.h"
#include "theme/ui/chrome/shell_look.h"
#include "utils/process_wide.h"
#include "view_models/team_context_view_model.h"

#include <QApplication>
#include <QWidget>

namespace {
HomeRouteHolders &holders()
{
    static HomeRouteHolders h;
    return h;
}

int currentWindowWidth()
{
    if (holders().windowWidth)
        return holders().windowWidth();
    const QWidget *window = QApplication::activeWindow();
    return window ? window->width() : 0;
}

CompactHomeFactory &compactHomeContent()
{
    static CompactHomeFactory content;
    static const ProcessWide::Registrar reset("HomeRoutes.compactHomeContent", [] { content = {}; });
    return content;
}

std::optional<QString> queryOrNone(const RouteState &state, const QString &key)
{
    return state.location.queryValue(key);
}

RouteDef dashboardRoute(const QString &pattern, AuthService &auth, DioClient &http)
{
    RouteDef route;
    route.pattern = pattern;
    route.transition = PageTransition::Fade;
    route.page = [&auth, &http](const RouteState &) -> QWidget * {
        OrchestratorPageSource::Deps deps;
        deps.auth = &auth;
        deps.settingsApi = std::make_shared<DioWidgetInstanceSettingsApi>(http);
        deps.locator = &ServiceLocator::instance();
        deps.navigator = Navigator::current();
        deps.panel = ArtifactPanelController::current();
        deps.preferences = &PreferenceStore::instance();
        auto *source = new OrchestratorPageSource(http, std::move(deps));
        auto *page = new DashboardPage(*source, http);
        // The source goes after the page and every tile that reads it.
        QObject::connect(page, &QObject::destroyed, [source] { delete source; });
        source->attach(page);
        return page;
    };
    return route;
}
} // namespace

void setHomeRouteHolders(HomeRouteHolders h)
{
    holders() = std::move(h);
}

void setCompactHomeContent(CompactHomeFactory content)
{
    compactHomeContent() = std::move(content);
}

void addHomeRoutes(RouteTree &tree, AuthService &auth, DioClient &http)
{
    AuthService *service = &auth;
    tree.add(dashboardRoute(QStringLiteral("/dashboard"), auth, http));
    tree.add(dashboardRoute(QStringLiteral("/scope"), auth, http));

    RouteDef home;
    home.pattern = QStringLiteral("/unified-home");
    home.page = [service](const RouteState &state) -> QWidget * {
        const std::optional<QString> conversationId = queryOrNone(state, QStringLiteral("conversationId"));
        const std::optional<QString> from = queryOrNone(state, QStringLiteral("from"));
        switch (homePageFor(currentWindowWidth(), conversationId)) {
        case HomePageKind::Desktop:
            return new DesktopHomePage(holders().composer);
        case HomePageKind::ConversationDetail:
            if (holders().conversationPage)
                return holders().conversationPage(*conversationId, from);
            return new PlaceholderPage(QStringLiteral("Conversation"), ShellLook::Glyph::EmptyList);
        case HomePageKind::Unified:
            break;
        }
        return new UnifiedHomePage(*service, conversationId, from, holders().teamContext, compactHomeContent());
    };
    tree.add(std::move(home));
}
