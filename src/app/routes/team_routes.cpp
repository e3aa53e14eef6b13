#include "app/routes/team_routes.h"

#include "pages/team/team_selector_page.h"
#include "pages/team/team_switching_page.h"
#include "services/auth/auth_service.h"
#include "view_models/dashboard_config_view_model.h"
#include "view_models/team_context_view_model.h"

void addTeamRoutes(RouteTree &tree, AuthService &auth, ModalHost &modals)
{
    AuthService *service = &auth;
    RouteDef selector;
    selector.pattern = QStringLiteral("/team-selector");
    selector.page = [service](const RouteState &) -> QWidget * {
        return new TeamSelectorGatePage(
            TeamContextViewModel::installed(), [service] { return service->fetchSessionContext(); });
    };
    tree.add(std::move(selector));

    RouteDef switching;
    switching.pattern = QStringLiteral("/switching");
    switching.page = [host = &modals](const RouteState &state) -> QWidget * {
        // Only a membership counts as the target team; anything else (or
        // nothing) is the own workspace. No leader id is read from the
        // location.
        std::optional<SessionTeamMembership> team;
        if (state.extra.metaType() == QMetaType::fromType<SessionTeamMembership>())
            team = state.extra.value<SessionTeamMembership>();
        return new TeamSwitchingPage(*host, state.query(QStringLiteral("target"), QStringLiteral("account")),
            std::move(team), TeamContextViewModel::installed(), DashboardConfigViewModel::installed());
    };
    tree.add(std::move(switching));
}
