#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// What the user tells me about their brand and how they ask for help:
// "/profile/what-i-make" (behind its own family, "skill_usage"),
// "/profile/brand-kit" (behind "brand_kit_view") and the help hub,
// "/profile/help" with its "topic" query, "/profile/help/prompts" and
// "/profile/help/howtos".
void addBrandRoutes(RouteTree &tree, const PageContext &context);
