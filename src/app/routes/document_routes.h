#pragma once

#include "config/routing/route_tree.h"

// "/documents" (the library; "?filter=recent" for the last seven days).
void addDocumentRoutes(RouteTree &tree);
