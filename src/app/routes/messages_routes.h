#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The notification inbox ("/notifications", its "tab" and "filter" query)
// the direct-message inbox and threads ("/messaging", "/messaging/:conversationId")
// a review with its reply draft ("/reviews/:provider/:reviewId") and the
// connected social accounts ("/your-activity").
void addMessagesRoutes(RouteTree &tree, const PageContext &context);
