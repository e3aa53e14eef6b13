#pragma once

#include "pages/demo_floors/live_floor_page.h"

class RouteTree;

// The live-floor demonstration pages: "/restaurant/zone/:zoneId",
// "/retail/zone/:zoneId" and the poultry shed's "/farm/shed/:shedId".
void setDemoRouteSetup(LiveFloorSetup setup);
void addDemoRoutes(RouteTree &tree, const PageContext &context);
