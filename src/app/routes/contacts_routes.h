#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The address book ("/contacts", "/contacts/new", "/contacts/:id",
// "/contacts/:id/edit"), behind the contacts permission family.
void addContactsRoutes(RouteTree &tree, const PageContext &context);
