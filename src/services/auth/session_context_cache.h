#pragma once

#include "models/session_context.h"

#include <QCoroTask>
#include <QDateTime>
#include <functional>
#include <optional>

class AuthService;

// A recent copy of the session context for pages that must not fetch on
// every visit. An entry lives 300 s and belongs to one user acting for one
// leader: another user or another team misses it, and sign-out and team
// switches empty it.
class SessionContextCache
{
public:
    static QCoro::Task<std::optional<SessionContext>> getSessionContext(AuthService *authService);
    static void clear();

    static constexpr qint64 kLifetimeSeconds = 300;

    static void setClockForTesting(std::function<QDateTime()> now);
    static void resetForTesting();
};
