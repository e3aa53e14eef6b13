#pragma once

#include <QObject>

// The process-wide sign-in state the router listens to. `loginInProgress` is
// a plain flag the sign-in screens set while they finish a sign-in and route
// the user themselves; only the authenticated flag notifies.
class AuthState : public QObject
{
    Q_OBJECT

public:
    static AuthState &instance();

    bool isAuthenticated() const { return m_authenticated; }
    void setAuthenticated(bool value);

    bool loginInProgress() const { return m_loginInProgress; }
    void setLoginInProgress(bool value) { m_loginInProgress = value; }

    void resetForTesting();

signals:
    void changed();

private:
    AuthState() = default;
    bool m_authenticated = false;
    bool m_loginInProgress = false;
};
