#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The Personalize hub and its editors: "/profile", "/profile/instructions/:key",
// "/profile/research-context" and "/profile/relevance"; the memory page
// "/profile/memory"; the follow-up plans "/sequences" and "/sequences/:id"
// (both behind "/sequences") and the pipeline "/pipeline"; each behind its
// own path as permission family.
void addPersonalizeRoutes(RouteTree &tree, const PageContext &context);
