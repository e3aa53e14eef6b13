#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The user's own setup pages: "/profile/playbooks" with its library and
// the read page of one library playbook, "/profile/operates-subjects" and
// "/profile/competitors" with the detail of one competitor. None has a
// permission of its own yet; each family is set so one added later holds.
void addPlaybookRoutes(RouteTree &tree, const PageContext &context);
