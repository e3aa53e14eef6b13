#include "app/routes/review_routes.h"

#include "pages/pending_actions/pending_action_detail_page.h"
#include "services/auth/auth_service.h"
#include "view_models/home_context_bridge.h"

void addReviewRoutes(RouteTree &tree)
{
    RouteDef detail;
    detail.pattern = QStringLiteral("/pending-action/:id");
    detail.transition = PageTransition::Platform;
    // The id goes into request paths as one encoded segment; the review API
    // refuses ids that would step out of it.
    detail.page = [](const RouteState &state) -> QWidget * {
        auto *page = new PendingActionDetailPage(state.param(QStringLiteral("id")));
        // The route sits under no home page, so the calendar's leader rule
        // reads the held session here.
        page->setCalendarLeader(
            HomeContextBridge::build(AuthService::instance().sessionContext(), nullptr).hasOwnWorkspace);
        return page;
    };
    tree.add(std::move(detail));
}
