#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The notification inbox ("/notifications", its "tab" and "filter" query)
// and the direct-message threads ("/messaging/:conversationId").
void addMessagesRoutes(RouteTree &tree, const PageContext &context);
