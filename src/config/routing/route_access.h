#pragma once

#include <QString>

// What routing needs to know about the signed-in user's place: the home
// location and whether the current team grants a permission. The session's
// team context answers these; until a team is selected (own workspace, or
// nobody signed in) every permission is granted.
class RouteAccess
{
public:
    virtual ~RouteAccess() = default;

    virtual QString homeLocation() const = 0;
    // True only while the user works inside a team.
    virtual bool isTeamMember() const = 0;
    virtual bool hasPermission(const QString &permission) const = 0;
};
