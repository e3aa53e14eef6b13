#pragma once

#include "config/routing/route_tree.h"

#include <QPointer>

class ActiveScreenContext;
class AuthService;
class DioClient;

// The holder the approval page tells what it shows; set once by the app view.
void setReviewRouteScreenContext(QPointer<ActiveScreenContext> holder);

// "/pending-action/:id": the approval page of one pending action.
void addReviewRoutes(RouteTree &tree, AuthService &auth, DioClient &http);
