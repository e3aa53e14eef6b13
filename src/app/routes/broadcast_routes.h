#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The broadcasts ("/broadcast/activity", "/broadcast/notifications",
// "/broadcast/saga/:sagaId" with its "conversationId" query) and the message
// templates of each channel. Added before the "/broadcast/:broadcastId"
// redirect, which would otherwise take "/broadcast/activity" itself.
void addBroadcastRoutes(RouteTree &tree, const PageContext &context);
