#pragma once

#include "config/routing/route_tree.h"

struct PageContext;

// The address book ("/contacts", "/contacts/new", "/contacts/:id",
// "/contacts/:id/edit", "/contact-lists/new", "/contact-lists/:id"), behind
// the contacts permission family; the supporter card ("/dunmir-card"), the
// leaders a supporter backs ("/my-leaders") and, full-window, the way in by
// link ("/support/enter", "/support-join/:cardId", "/support/join/:cardId").
void addContactsRoutes(RouteTree &tree, const PageContext &context);
