#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// "/notes" and "/notes/:id" ("new" starts a note), both behind the notes
// permission family.
void addNotesRoutes(RouteTree &tree, const PageContext &context);
