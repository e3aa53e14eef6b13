#include "app/routes/review_routes.h"

#include "pages/pending_actions/pending_action_detail_page.h"

void addReviewRoutes(RouteTree &tree)
{
    RouteDef detail;
    detail.pattern = QStringLiteral("/pending-action/:id");
    detail.transition = PageTransition::Platform;
    // The id goes into request paths as one encoded segment; the review API
    // refuses ids that would step out of it.
    detail.page = [](const RouteState &state) -> QWidget * {
        return new PendingActionDetailPage(state.param(QStringLiteral("id")));
    };
    tree.add(std::move(detail));
}
