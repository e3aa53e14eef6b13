#pragma once

#include "models/session_context.h"
#include "utils/route_context.h"

#include <QCoroTask>

// Where a user lands right after signing in, from the capacities in the
// session context; restores the last team when it is still one of theirs.
// Navigates through the installed Navigator, only while the caller is still
// on screen.
namespace PostAuthNavigation {

QCoro::Task<void> handlePostAuth(RouteContext context, SessionContext session);

} // namespace PostAuthNavigation
