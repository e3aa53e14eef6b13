#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// One connected social account with its posts and their comments
// ("/your-activity/:platform/:platformUserId", reached from the account
// cards of "/your-activity").
void addSocialRoutes(RouteTree &tree, const PageContext &context);
