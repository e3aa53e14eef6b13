#pragma once

#include "models/session_context.h"
#include "utils/route_context.h"

#include <QCoroTask>
#include <QString>

// Where "home" is for the signed-in user, and which routes the compact
// navigation drawer offers.
namespace RoleBasedNavigation {

inline constexpr char kDashboard[] = "/dashboard";
inline constexpr char kUnifiedHome[] = "/unified-home";
inline constexpr char kSupporterHome[] = "/supporter-home";
inline constexpr char kLogin[] = "/login";
// Where a user who still has to be onboarded starts: a page that asks the
// setup walk where the user stands and goes on from there.
inline constexpr char kOnboardingStart[] = "/onboarding/start";
// The expanded layout begins at this window width.
inline constexpr int kExpandedWidth = 840;

QString getHomeRouteSync(const RouteContext &context);
QCoro::Task<QString> getHomeRoute(RouteContext context);
QString homeForBreakpoint(const RouteContext &context);
bool canAccessRoute(const RouteContext &context, const QString &route);
QString homeForSession(const RouteContext &context, const SessionContext &session);

} // namespace RoleBasedNavigation
