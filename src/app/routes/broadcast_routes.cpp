#include "app/routes/broadcast_routes.h"

#include "pages/broadcasts/broadcast_activity_page.h"
#include "pages/broadcasts/broadcast_requests_page.h"
#include "pages/broadcasts/broadcast_saga_page.h"
#include "pages/templates/template_list_page.h"
#include "pages/templates/whatsapp_template_form.h"
#include "utils/path_segment.h"

namespace {

RouteDef broadcastRoute(QString pattern, std::function<QWidget *(const RouteState &)> page)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.transition = PageTransition::Platform;
    route.permissionFamily = QStringLiteral("/broadcast");
    route.page = std::move(page);
    return route;
}

} // namespace

void addBroadcastRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    tree.add(broadcastRoute(QStringLiteral("/broadcast/activity"),
        [pages](const RouteState &) -> QWidget * { return new BroadcastActivityPage(*pages); }));
    tree.add(broadcastRoute(QStringLiteral("/broadcast/notifications"),
        [pages](const RouteState &) -> QWidget * { return new BroadcastRequestsPage(*pages); }));
    // The id arrives as one encoded segment; the page refuses one that cannot
    // be a path segment before it asks anything. A "conversationId" that is
    // present but empty still wins over the broadcast's own.
    for (const templatelist::Kind kind : templatelist::kinds()) {
        const templatelist::Channel &channel = templatelist::channel(kind);
        RouteDef list;
        list.pattern = channel.route;
        list.transition = PageTransition::Fade;
        list.permissionFamily = channel.route;
        list.page = [pages, kind](const RouteState &) -> QWidget * { return new TemplateListPage(*pages, kind); };
        tree.add(std::move(list));
    }
    // The template to edit travels as the route's extra; none creates one.
    RouteDef whatsappForm;
    whatsappForm.pattern = QStringLiteral("/configurations/whatsapp-templates/edit");
    whatsappForm.transition = PageTransition::Platform;
    whatsappForm.permissionFamily = QStringLiteral("/configurations/whatsapp-templates");
    whatsappForm.page = [pages](const RouteState &state) -> QWidget * {
        std::optional<MessageTemplate> edited;
        if (state.extra.canConvert<MessageTemplate>())
            edited = state.extra.value<MessageTemplate>();
        return new WhatsAppTemplateForm(*pages, edited);
    };
    tree.add(std::move(whatsappForm));
    tree.add(broadcastRoute(QStringLiteral("/broadcast/saga/:sagaId"), [pages](const RouteState &state) -> QWidget * {
        return new BroadcastSagaPage(*pages, pathsegment::decode(state.param(QStringLiteral("sagaId"))),
            state.location.queryValue(QStringLiteral("conversationId")));
    }));
}
