#pragma once

#include "config/routing/route_tree.h"

// "/documents" (the library; "?filter=recent" for the last seven days) and
// the studio of one document, "/documents/manuscript/:fileId/editor".
void addDocumentRoutes(RouteTree &tree);
