#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The notification inbox ("/notifications", its "tab" and "filter" query).
void addMessagesRoutes(RouteTree &tree, const PageContext &context);
