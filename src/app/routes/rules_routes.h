#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// Both groups of the family: the standing rules and strategies, then the
// watch list.
void addRulesRoutes(RouteTree &tree, const PageContext &context);
// "/decisions", "/decisions/:id" and "/decisions/:id/edit" behind the
// "/decisions" family; "/strategies" and "/strategies/:id" behind "/goals".
void addStandingRuleRoutes(RouteTree &tree, const PageContext &context);
// "/input-streams" and "/subjects", each behind its own path.
void addWatchListRoutes(RouteTree &tree, const PageContext &context);
