#include "app/routes/review_routes.h"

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
    RouteDef detail;
    detail.pattern = QStringLiteral("/pending-action/:id");
    detail.transition = PageTransition::Platform;
    // The id arrives as one percent-encoded path segment; the review API
    // encodes it again for its requests and refuses ids that would step out
    // of their segment.
    detail.page = [service, client](const RouteState &state) -> QWidget * {
        const QString id = QUrl::fromPercentEncoding(state.param(QStringLiteral("id")).toUtf8());
        auto *page = new PendingActionDetailPage(*service, *client, id, reviewScreenContext(), state.location.path);
        // The route sits under no home page, so the calendar's leader rule
        // reads the held session here.
        page->setCalendarLeader(HomeContextBridge::build(service->sessionContext(), nullptr).hasOwnWorkspace);
        return page;
    };
    tree.add(std::move(detail));
}
