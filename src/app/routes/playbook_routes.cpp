#include "app/routes/playbook_routes.h"

#include "pages/playbooks/playbook_library_page.h"
#include "pages/playbooks/playbook_read_page.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "utils/path_segment.h"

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
}
