#pragma once

#include "config/routing/route_tree.h"

// "/pending-action/:id": the approval page of one pending action.
void addReviewRoutes(RouteTree &tree);
