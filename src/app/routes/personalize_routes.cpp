#include "app/routes/personalize_routes.h"

#include "app/app_router.h"
#include "pages/personalize/instructions_page.h"
#include "pages/personalize/profile_page.h"
#include "pages/personalize/research_context_page.h"
#include "pages/plans/follow_up_plan_detail_page.h"
#include "pages/plans/follow_up_plans_page.h"
#include "pages/plans/memory_page.h"
#include "pages/plans/pipeline_page.h"
#include "services/http/dio_client.h"
#include "utils/path_segment.h"
#include "widgets/page/page_context.h"

namespace {

RouteDef personalizeRoute(QString pattern, PageTransition transition, PageFactory page)
{
    RouteDef route;
    // No permission of its own yet: the family is set so one added later holds.
    route.permissionFamily
        = pattern.section(QLatin1Char('/'), 0, pattern.startsWith(QLatin1String("/profile")) ? 2 : 1);
    route.pattern = std::move(pattern);
    route.transition = transition;
    route.page = std::move(page);
    return route;
}

// Whether the router has a page for the location; the hub draws a link to a
// page this build lacks as not available.
bool routerOpens(const PageContext *pages, const QString &location)
{
    const auto *router = dynamic_cast<const AppRouter *>(pages->navigator);
    if (!router)
        return false;
    const std::optional<RouteMatch> match = router->routes().match(location);
    return match && !match->chain.empty() && (match->chain.back()->page || match->chain.back()->redirect);
}

} // namespace

void addPersonalizeRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    tree.add(
        personalizeRoute(QStringLiteral("/profile"), PageTransition::Fade, [pages](const RouteState &) -> QWidget * {
            return new ProfilePage(
                *pages, [pages](const QString &location) { return routerOpens(pages, location); }, &pages->http);
        }));
    tree.add(personalizeRoute(QStringLiteral("/profile/instructions/:key"), PageTransition::Fade,
        [pages](const RouteState &state) -> QWidget * {
            // The key goes only into the request's body and the title.
            const QString key = pathsegment::decode(state.param(QStringLiteral("key")));
            return key.isEmpty() ? nullptr : InstructionsPage::forKey(*pages, key);
        }));
    tree.add(personalizeRoute(QStringLiteral("/profile/research-context"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new ResearchContextPage(*pages); }));
    tree.add(personalizeRoute(QStringLiteral("/profile/relevance"), PageTransition::SlideFromRight,
        [pages](const RouteState &) -> QWidget * { return new ResearchContextPage(*pages); }));
    tree.add(personalizeRoute(QStringLiteral("/profile/memory"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new MemoryPage(*pages); }));
    tree.add(personalizeRoute(QStringLiteral("/sequences"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new FollowUpPlansPage(*pages); }));
    tree.add(personalizeRoute(
        QStringLiteral("/sequences/:id"), PageTransition::Platform, [pages](const RouteState &state) -> QWidget * {
            // The id back from its one encoded segment; nothing opens for one that cannot be an id.
            const QString id = pathsegment::decode(state.param(QStringLiteral("id")));
            return pathsegment::usable(id) ? new FollowUpPlanDetailPage(*pages, id) : nullptr;
        }));
    tree.add(personalizeRoute(QStringLiteral("/pipeline"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new PipelinePage(*pages); }));
}
