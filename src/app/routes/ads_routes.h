#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The ads pages: the spend overview and its campaigns ("/ads") and one
// campaign ("/ads/:platform/:campaignId"), guarded like the analytics pages.
// They share one AdsViewModel, made on first use and emptied when another
// account signs in.
void addAdsRoutes(RouteTree &tree, const PageContext &context);
