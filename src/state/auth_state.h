#pragma once

#include <QObject>

// The application's sign-in state: one instance for the process, the router's
// refresh signal. Both flags start false.
class AuthState : public QObject
{
    Q_OBJECT

public:
    static AuthState &instance();

    bool isAuthenticated() const { return m_authenticated; }
    // Notifies only when the value changes.
    void setAuthenticated(bool value);

    // True while a sign-in page finishes a sign-in (set just before
    // setAuthenticated(true), without notifying): the router then leaves
    // "/login" alone so the page routes the user itself. Only
    // LoginInProgressGuard changes it.
    bool loginInProgress() const { return m_loginsInProgress > 0; }

    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    friend class LoginInProgressGuard;
    AuthState() = default;
    bool m_authenticated = false;
    int m_loginsInProgress = 0;
};

// Marks a sign-in in progress for as long as it lives, so the mark ends on
// every way out of the sign-in: its end, its failure, an exception.
class LoginInProgressGuard
{
public:
    LoginInProgressGuard() { ++AuthState::instance().m_loginsInProgress; }
    ~LoginInProgressGuard()
    {
        int &count = AuthState::instance().m_loginsInProgress;
        if (count > 0)
            --count;
    }
    LoginInProgressGuard(const LoginInProgressGuard &) = delete;
    LoginInProgressGuard &operator=(const LoginInProgressGuard &) = delete;
};
