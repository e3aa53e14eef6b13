#include "app/routes/playbook_routes.h"

#include "models/playbook_library_entry.h"
#include "pages/competitors/competitor_detail_page.h"
#include "pages/competitors/competitors_page.h"
#include "pages/playbooks/operates_subjects_page.h"
#include "pages/playbooks/playbook_library_page.h"
#include "pages/playbooks/playbook_read_page.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "services/http/dio_client.h"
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

// The path parameter decoded; none when it cannot name a record.
std::optional<QString> idParam(const RouteState &state, const QString &name)
{
    const QString id = pathsegment::decode(state.param(name));
    if (!pathsegment::usable(id))
        return std::nullopt;
    return id;
}

} // namespace playbook_routes
} // namespace

using namespace playbook_routes;

void addPlaybookRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    const QString playbooks = QStringLiteral("/profile/playbooks");
    RouteDef read = familyRoute(QStringLiteral(":tag"), playbooks, [pages](const RouteState &state) -> QWidget * {
        const std::optional<QString> tag = idParam(state, QStringLiteral("tag"));
        if (!tag)
            return nullptr;
        std::optional<PlaybookLibraryEntry> entry;
        if (state.extra.metaType() == QMetaType::fromType<PlaybookLibraryEntry>())
            entry = state.extra.value<PlaybookLibraryEntry>();
        return new PlaybookReadPage(*pages, *tag, std::move(entry));
    });
    RouteDef library = familyRoute(QStringLiteral("library"), playbooks,
        [pages](const RouteState &) -> QWidget * { return new PlaybookLibraryPage(*pages); });
    library.children.push_back(std::move(read));
    RouteDef setup = familyRoute(
        playbooks, playbooks, [pages](const RouteState &) -> QWidget * { return new PlaybooksSetupPage(*pages); });
    setup.children.push_back(std::move(library));
    tree.add(std::move(setup));

    const QString operates = QStringLiteral("/profile/operates-subjects");
    tree.add(familyRoute(operates, operates, [pages](const RouteState &) -> QWidget * {
        // The list is the application view's shared one; none before it exists.
        ScopeContextViewModel *scope = ScopeContextViewModel::installed();
        return scope ? new OperatesSubjectsPage(*pages, *scope) : nullptr;
    }));

    const QString competitors = QStringLiteral("/profile/competitors");
    RouteDef detail
        = familyRoute(QStringLiteral(":competitorUserId"), competitors, [pages](const RouteState &state) -> QWidget * {
              const std::optional<QString> id = idParam(state, QStringLiteral("competitorUserId"));
              if (!id)
                  return nullptr;
              return new CompetitorDetailPage(*pages, DioClient::instance(), *id, state.location.path);
          });
    RouteDef list = familyRoute(competitors, competitors,
        [pages](const RouteState &) -> QWidget * { return new CompetitorsPage(*pages, DioClient::instance()); });
    list.children.push_back(std::move(detail));
    tree.add(std::move(list));
}
