#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// One connected social account with its posts and their comments
// ("/your-activity/:platform/:platformUserId", reached from the account
// cards of "/your-activity"), and the trackers of one type with their add
// form ("/profile/track/:type", "/profile/track/:type/add").
void addSocialRoutes(RouteTree &tree, const PageContext &context);
