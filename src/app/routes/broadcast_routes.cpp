#include "app/routes/broadcast_routes.h"

#include "app/routes/route_parts.h"
#include "pages/broadcasts/broadcast_activity_page.h"
#include "pages/broadcasts/broadcast_requests_page.h"
#include "pages/broadcasts/broadcast_saga_page.h"
#include "pages/templates/channel_template_form.h"
#include "pages/templates/template_list_page.h"
#include "pages/templates/voice_template_form.h"
#include "pages/templates/whatsapp_template_form.h"
#include "utils/path_segment.h"

namespace {

RouteDef broadcastRoute(QString pattern, std::function<QWidget *(const RouteState &)> page)
{
    return gatedRoute(std::move(pattern), QStringLiteral("/broadcast"), PageTransition::Platform, std::move(page));
}

// The template a form edits, handed over as the route's extra; none creates one.
std::optional<MessageTemplate> editedOf(const RouteState &state)
{
    if (state.extra.canConvert<MessageTemplate>())
        return state.extra.value<MessageTemplate>();
    return std::nullopt;
}

} // namespace

void addBroadcastRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    tree.add(broadcastRoute(QStringLiteral("/broadcast/activity"),
        [pages](const RouteState &) -> QWidget * { return new BroadcastActivityPage(*pages); }));
    tree.add(broadcastRoute(QStringLiteral("/broadcast/notifications"),
        [pages](const RouteState &) -> QWidget * { return new BroadcastRequestsPage(*pages); }));
    for (const templatelist::Kind kind : templatelist::kinds()) {
        const templatelist::Channel &channel = templatelist::channel(kind);
        tree.add(gatedRoute(channel.route, channel.route, PageTransition::Fade,
            [pages, kind](const RouteState &) -> QWidget * { return new TemplateListPage(*pages, kind); }));
    }
    tree.add(gatedRoute(QStringLiteral("/configurations/whatsapp-templates/edit"),
        QStringLiteral("/configurations/whatsapp-templates"), PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * { return new WhatsAppTemplateForm(*pages, editedOf(state)); }));
    tree.add(gatedRoute(QStringLiteral("/configurations/voice-templates/edit"),
        QStringLiteral("/configurations/voice-templates"), PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * { return new VoiceTemplateForm(*pages, editedOf(state)); }));
    for (const templatelist::Kind kind : { templatelist::Kind::Email, templatelist::Kind::Sms }) {
        const templatelist::Channel &channel = templatelist::channel(kind);
        tree.add(gatedRoute(channel.formRoute, channel.route, PageTransition::Platform,
            [pages, kind](const RouteState &state) -> QWidget * {
                return new ChannelTemplateForm(*pages, kind, editedOf(state));
            }));
    }
    // The id arrives as one encoded segment; the page refuses one that cannot
    // be a path segment before it asks anything. A "conversationId" that is
    // present but empty still wins over the broadcast's own.
    tree.add(broadcastRoute(QStringLiteral("/broadcast/saga/:sagaId"), [pages](const RouteState &state) -> QWidget * {
        return new BroadcastSagaPage(*pages, pathsegment::decode(state.param(QStringLiteral("sagaId"))),
            state.location.queryValue(QStringLiteral("conversationId")));
    }));
}
