/*
 * Sends a leader page home and builds its preview cards out of shared parts. previewCard comes
 * first; addPreview and addLink then append to the card it returned, so the order of calls is the
 * order on screen.
 */
#include "pages/leader/leader_pieces.h"

#include "services/navigator.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "utils/role_based_navigation.h"
#include "utils/route_context.h"
#include "widgets/page/page_context.h"

#include <QVBoxLayout>

namespace leaderpages {

void goHome(Navigator *navigator, TeamContextViewModel *team, int windowWidth)
{
    if (!navigator)
        return;
    RouteContext route;
    route.teamContext = team;
    route.windowWidth = windowWidth;
    navigator->go(RoleBasedNavigation::getHomeRouteSync(route));
}

// The holder has no parent yet, so the caller must place it in a layout or delete it; the card
// belongs to the holder.
PreviewCard previewCard(const QString &name)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new ElegantCard;
    card->setObjectName(name);
    card->contentLayout()->setSpacing(8);
    layout->addWidget(card);
    return { holder, card };
}

ElegantCard *addPreview(
    const PreviewCard &section, const QString &name, const PageContext &context, const std::optional<QString> &route)
{
    auto *preview = new ElegantCard;
    preview->setObjectName(name);
    preview->setElevation(ElegantElevation::Flat);
    preview->setPadding(QMargins(8, 6, 8, 6));
    if (route) {
        // The closure keeps the context's address, so the context must outlive the card, but it
        // has its own copy of the route. The navigator is read at the tap.
        preview->setOnTap([context = &context, route = *route] {
            if (context->navigator)
                context->navigator->push(route);
        });
    }
    section.card->contentLayout()->addWidget(preview);
    return preview;
}

void addLink(const PreviewCard &section, const QString &label, const QString &name, const PageContext &context,
    const QString &location)
{
    auto *link = new TextActionButton(label, [context = &context, location] {
        if (context->navigator)
            context->navigator->push(location);
    });
    link->setObjectName(name);
    section.card->contentLayout()->addWidget(link, 0, Qt::AlignLeft);
}

} // namespace leaderpages
