#pragma once

#include "services/auth/auth_session.h"

// The stand-in's demo owner as the signed-in user, so the account reads
// name a user.
class DemoOwner : public AuthSession
{
public:
    DemoOwner() { AuthSession::install(this); }
    ~DemoOwner() override { AuthSession::install(nullptr); }
    std::optional<QString> sessionUserId() const override { return QStringLiteral("user-demo"); }
    std::optional<QString> signedInUserId() const override { return QStringLiteral("user-demo"); }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }
};
