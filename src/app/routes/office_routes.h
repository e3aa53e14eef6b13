#pragma once

#include "config/routing/route_tree.h"

#include <QPointer>

class ActiveScreenContext;
struct PageContext;

// Where the office pages tell the assistant what they show; set by the
// application view before the routes are built.
void setOfficeRouteScreenContext(QPointer<ActiveScreenContext> holder);

// The office pages, each behind its permission family: "/tasks" and
// "/tasks/:id" behind "/tasks".
void addOfficeRoutes(RouteTree &tree, const PageContext &context);
