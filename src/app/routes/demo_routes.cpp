#include "app/routes/demo_routes.h"

#include "app/routes/route_parts.h"
#include "config/routing/route_tree.h"
#include "pages/demo_floors/farm_shed_page.h"
#include "utils/path_segment.h"
#include "utils/process_wide.h"

namespace {

LiveFloorSetup &installedSetup()
{
    static LiveFloorSetup setup;
    static const ProcessWide::Registrar reset("DemoRoutes.setup", [] { setup = {}; });
    return setup;
}

void addFloor(RouteTree &tree, const PageContext *pages, livefloor::Venue venue, const QString &pattern)
{
    // The demonstration floors carry no permission entry.
    tree.add(pageRoute(pattern, PageTransition::Platform, [pages, venue](const RouteState &state) -> QWidget * {
        const QString zone = pathsegment::decode(state.param(QStringLiteral("zoneId")));
        if (!pathsegment::usable(zone))
            return nullptr;
        return new LiveFloorPage(*pages, venue, zone, installedSetup());
    }));
}

void addShed(RouteTree &tree, const PageContext *pages)
{
    // Like the floors, the demonstration shed carries no permission entry.
    tree.add(pageRoute(
        QStringLiteral("/farm/shed/:shedId"), PageTransition::Platform, [pages](const RouteState &state) -> QWidget * {
            // The id only picks one of the page's fixed records and goes into no
            // request or location, so one that is no record (".." too) shows
            // the unknown shed.
            const QString shed = pathsegment::decode(state.param(QStringLiteral("shedId")));
            return new FarmShedDetailPage(*pages, shed, installedSetup().demoHost);
        }));
}

} // namespace

void setDemoRouteSetup(LiveFloorSetup setup)
{
    installedSetup() = std::move(setup);
}

void addDemoRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    addShed(tree, pages);
    addFloor(tree, pages, livefloor::Venue::Restaurant, QStringLiteral("/restaurant/zone/:zoneId"));
    addFloor(tree, pages, livefloor::Venue::Retail, QStringLiteral("/retail/zone/:zoneId"));
}
