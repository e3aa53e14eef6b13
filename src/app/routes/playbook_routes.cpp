#include "app/routes/playbook_routes.h"

#include "pages/playbooks/operates_subjects_page.h"
#include "pages/playbooks/playbook_library_page.h"
#include "pages/playbooks/playbook_read_page.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "utils/path_segment.h"
#include "view_models/scope_context_view_model.h"

namespace {
namespace playbook_routes {

RouteDef familyRoute(QString pattern, QString family, PageFactory page)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.transition = PageTransition::Fade;
    route.permissionFamily = std::move(family);
    route.page = std::move(page);
    return route;
}

} // namespace playbook_routes
} // namespace

using namespace playbook_routes;

void addPlaybookRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    const QString playbooks = QStringLiteral("/profile/playbooks");
    tree.add(familyRoute(
        playbooks, playbooks, [pages](const RouteState &) -> QWidget * { return new PlaybooksSetupPage(*pages); }));
    const QString operates = QStringLiteral("/profile/operates-subjects");
    tree.add(familyRoute(operates, operates, [pages](const RouteState &) -> QWidget * {
        // The list is the application view's shared one; none before it exists.
        ScopeContextViewModel *scope = ScopeContextViewModel::installed();
        return scope ? new OperatesSubjectsPage(*pages, *scope) : nullptr;
    }));
}
