/*
 * Adds the routes of three setup areas, each gated by the area's own top path, which its nested
 * routes name as their family too. Nested routes are put together from the innermost outwards and
 * only the finished parent goes into the tree. A factory returns null, and so opens no page, when
 * its record id is unusable or the shared list is missing. The page context is captured by address
 * and must outlive the tree.
 */
#include "app/routes/playbook_routes.h"

#include "app/routes/route_parts.h"
#include "models/playbook_library_entry.h"
#include "pages/competitors/competitor_detail_page.h"
#include "pages/competitors/competitors_page.h"
#include "pages/playbooks/operates_subjects_page.h"
#include "pages/playbooks/playbook_library_page.h"
#include "pages/playbooks/playbook_read_page.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "view_models/scope_context_view_model.h"

void addPlaybookRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    const QString playbooks = QStringLiteral("/profile/playbooks");
    // A pattern without a leading slash is relative to its parent: ":tag" sits in "library", which
    // sits in "/profile/playbooks", so the tag "x" opens at "/profile/playbooks/library/x".
    RouteDef read = gatedRoute(
        QStringLiteral(":tag"), playbooks, PageTransition::Fade, [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> tag = recordIdParam(state, QStringLiteral("tag"));
            if (!tag)
                return nullptr;
            // The entry is optional: a navigation may carry it as the extra, while one by path
            // alone leaves the page with just the tag.
            std::optional<PlaybookLibraryEntry> entry;
            if (state.extra.metaType() == QMetaType::fromType<PlaybookLibraryEntry>())
                entry = state.extra.value<PlaybookLibraryEntry>();
            return new PlaybookReadPage(*pages, *tag, std::move(entry));
        });
    RouteDef library = gatedRoute(QStringLiteral("library"), playbooks, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new PlaybookLibraryPage(*pages); });
    library.children.push_back(std::move(read));
    RouteDef setup = gatedRoute(playbooks, playbooks, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new PlaybooksSetupPage(*pages); });
    // The library must already hold its child here, since a child added to the local after the
    // move would not reach the tree.
    setup.children.push_back(std::move(library));
    tree.add(std::move(setup));

    const QString operates = QStringLiteral("/profile/operates-subjects");
    tree.add(gatedRoute(operates, operates, PageTransition::Fade, [pages](const RouteState &) -> QWidget * {
        // The list is the application view's shared one; none before it exists.
        ScopeContextViewModel *scope = ScopeContextViewModel::installed();
        // Asked at each opening, so the route starts to work once the model is installed, even if
        // there was none when the routes were added.
        return scope ? new OperatesSubjectsPage(*pages, *scope) : nullptr;
    }));

    const QString competitors = QStringLiteral("/profile/competitors");
    RouteDef detail = gatedRoute(QStringLiteral(":competitorUserId"), competitors, PageTransition::Fade,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("competitorUserId"));
            if (!id)
                return nullptr;
            return new CompetitorDetailPage(*pages, *id, state.location.path);
        });
    RouteDef list = gatedRoute(competitors, competitors, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new CompetitorsPage(*pages); });
    list.children.push_back(std::move(detail));
    tree.add(std::move(list));
}
