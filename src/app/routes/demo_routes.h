#pragma once

#include "pages/demo_floors/live_floor_page.h"

class RouteTree;

// The live-floor demonstration pages: "/restaurant/zone/:zoneId" and
// "/retail/zone/:zoneId".
void setDemoRouteSetup(LiveFloorSetup setup);
void addDemoRoutes(RouteTree &tree, const PageContext &context);
