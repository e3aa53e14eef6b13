#include "app/routes/contacts_routes.h"

#include "app/routes/route_parts.h"
#include "pages/associates/associates_page.h"
#include "pages/contacts/contact_detail_page.h"
#include "pages/contacts/contact_form_page.h"
#include "pages/contacts/contact_list_pages.h"
#include "pages/contacts/contacts_page.h"
#include "pages/supporter/supporter_pages.h"
#include "utils/path_segment.h"

namespace {

void add(RouteTree &tree, const QString &pattern, const QString &family, PageTransition transition,
    std::function<QWidget *(const RouteState &)> page, NavigatorId navigator = NavigatorId::Shell)
{
    RouteDef route;
    route.navigator = navigator;
    route.pattern = pattern;
    route.transition = transition;
    route.permissionFamily = family;
    route.page = std::move(page);
    tree.add(std::move(route));
}

} // namespace

void addContactsRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    const QString contacts = QStringLiteral("/contacts");
    add(tree, QStringLiteral("/contacts"), contacts, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new ContactsPage(*pages); });
    // Before "/contacts/:id", which would take "new" for an id.
    add(tree, QStringLiteral("/contacts/new"), contacts, PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * { return new ContactFormPage(*pages, std::nullopt); });
    add(tree, QStringLiteral("/contacts/:id"), contacts, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("id"));
            return id ? new ContactDetailPage(*pages, *id) : nullptr;
        });
    add(tree, QStringLiteral("/contacts/:id/edit"), contacts, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("id"));
            return id ? new ContactFormPage(*pages, *id) : nullptr;
        });
    add(tree, QStringLiteral("/contact-lists/new"), contacts, PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * { return new NewContactListPage(*pages); });
    add(tree, QStringLiteral("/contact-lists/:id"), contacts, PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            const std::optional<QString> id = recordIdParam(state, QStringLiteral("id"));
            return id ? new ContactListDetailPage(*pages, *id) : nullptr;
        });

    add(tree, QStringLiteral("/associates"), QStringLiteral("/associates"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new AssociatesPage(*pages); });

    // The supporter network: the leader's card, the leaders a supporter
    // backs, and the full-window way in for a supporter with a link.
    add(tree, QStringLiteral("/dunmir-card"), QStringLiteral("/dunmir-card"), PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * { return new DunmirCardPage(*pages); });
    add(tree, QStringLiteral("/my-supporters"), QStringLiteral("/my-supporters"), PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * { return new MySupportersPage(*pages); });
    add(tree, QStringLiteral("/my-leaders"), QStringLiteral("/my-leaders"), PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * { return new MyLeadersPage(*pages); });
    add(
        tree, QStringLiteral("/support/enter"), QStringLiteral("/support"), PageTransition::Platform,
        [pages](const RouteState &) -> QWidget * { return new SupportUrlEntryPage(*pages); }, NavigatorId::Root);
    for (const QString &pattern :
        { QStringLiteral("/support-join/:cardId"), QStringLiteral("/support/join/:cardId") }) {
        add(
            tree, pattern, QStringLiteral("/support"), PageTransition::Platform,
            [pages](const RouteState &state) -> QWidget * {
                const QString id = pathsegment::decode(state.param(QStringLiteral("cardId")));
                return pathsegment::usable(id) ? new SupportJoinPage(*pages, id) : nullptr;
            },
            NavigatorId::Root);
    }
}
