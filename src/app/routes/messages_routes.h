#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The notification inbox ("/notifications", its "tab" and "filter" query)
// the direct-message inbox and threads ("/messaging", "/messaging/:conversationId")
// and a review with its reply draft ("/reviews/:provider/:reviewId").
void addMessagesRoutes(RouteTree &tree, const PageContext &context);
