#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// What the shared HTTP client needs of the authentication service, as a seam
// so the two can be built and tested apart: the signed-in user's id from the
// session context, the sign-out, and a quiet background session refresh.
class AuthSession
{
public:
    virtual ~AuthSession() = default;

    // SessionContext.userId of the held session context, if any.
    virtual std::optional<QString> sessionUserId() const = 0;
    // User.id of the signed-in user, if any.
    virtual std::optional<QString> signedInUserId() const { return std::nullopt; }
    virtual QCoro::Task<void> signOut(QString reason) = 0;
    // One attempt of the session-context fetch, not awaited; failures ignored.
    virtual void refreshSessionContextInBackground() = 0;

    static AuthSession *current();
    static void install(AuthSession *session);
};
