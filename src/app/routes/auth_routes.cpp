#include "app/routes/auth_routes.h"

#include "config/routing/route_tree.h"
#include "pages/auth/account_deletion_page.h"
#include "pages/auth/collect_email_page.h"
#include "pages/auth/forgot_password_screen.h"
#include "pages/auth/login_screen.h"
#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "state/auth_state.h"
#include "view_models/team_context_view_model.h"
#include "widgets/page/page_context.h"

namespace {
RouteDef fullWindow(QString pattern, PageFactory page)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.navigator = NavigatorId::Root;
    route.transition = PageTransition::Fade;
    route.page = std::move(page);
    return route;
}
} // namespace

void addAuthRoutes(RouteTree &tree, AuthService &auth, const PageContext *pages)
{
    AuthService *service = &auth;
    tree.add(fullWindow(QStringLiteral("/login"), [service, pages](const RouteState &) -> QWidget * {
        Navigator *navigator = pages && pages->navigator ? pages->navigator : Navigator::current();
        return new LoginScreen(*service, AuthState::instance(), navigator, TeamContextViewModel::installed());
    }));
    tree.add(fullWindow(QStringLiteral("/collect-email"), [service](const RouteState &state) -> QWidget * {
        return new CollectEmailPage(*service, state.query(QStringLiteral("state")), TeamContextViewModel::installed());
    }));
    tree.add(fullWindow(QStringLiteral("/reset-password"), [service](const RouteState &state) -> QWidget * {
        return new ResetPasswordScreen(
            *service, state.query(QStringLiteral("email")), state.query(QStringLiteral("token")), [] {
                if (Navigator *navigator = Navigator::current())
                    navigator->go(QStringLiteral("/login"));
            });
    }));
    RouteDef deletion;
    deletion.pattern = QStringLiteral("/delete-account");
    deletion.page = [service](const RouteState &) -> QWidget * { return new AccountDeletionPage(*service); };
    tree.add(std::move(deletion));
}
