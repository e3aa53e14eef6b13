#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The address book ("/contacts", "/contacts/new", "/contacts/:id",
// "/contacts/:id/edit", "/contact-lists/new", "/contact-lists/:id"), behind
// the contacts permission family.
void addContactsRoutes(RouteTree &tree, const PageContext &context);
