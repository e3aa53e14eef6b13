#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The office pages, each behind its permission family: "/tasks" and
// "/tasks/:id" behind "/tasks".
void addOfficeRoutes(RouteTree &tree, const PageContext &context);
