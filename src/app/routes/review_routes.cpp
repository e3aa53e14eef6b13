#include "app/routes/review_routes.h"

#include "app/routes/route_parts.h"
#include "pages/pending_actions/pending_action_detail_page.h"
#include "services/auth/auth_service.h"
#include "state/active_screen_context.h"
#include "view_models/home_context_bridge.h"

#include <QUrl>

namespace {

QPointer<ActiveScreenContext> &reviewScreenContext()
{
    static QPointer<ActiveScreenContext> holder;
    return holder;
}

} // namespace

void setReviewRouteScreenContext(QPointer<ActiveScreenContext> holder)
{
    reviewScreenContext() = std::move(holder);
}
void addReviewRoutes(RouteTree &tree, AuthService &auth, DioClient &http)
{
    AuthService *service = &auth;
    DioClient *client = &http;
    // The id arrives as one percent-encoded path segment; the review API
    // encodes it again for its requests and refuses ids that would step out
    // of their segment.
    tree.add(pageRoute(QStringLiteral("/pending-action/:id"), PageTransition::Platform,
        [service, client](const RouteState &state) -> QWidget * {
            const QString id = QUrl::fromPercentEncoding(state.param(QStringLiteral("id")).toUtf8());
            auto *page = new PendingActionDetailPage(*service, *client, id, reviewScreenContext(), state.location.path);
            // The route sits under no home page, so the calendar's leader rule
            // reads the held session here.
            page->setCalendarLeader(HomeContextBridge::build(service->sessionContext(), nullptr).hasOwnWorkspace);
            return page;
        }));
}
