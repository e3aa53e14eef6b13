#pragma once

#include <QObject>
#include <QPointer>

// The application's sign-in state, the router's refresh signal. Both flags
// start false. The client's start-up owns the one it runs on and installs it;
// instance() answers with the installed one, with a shared one while none is.
class AuthState : public QObject
{
    Q_OBJECT

public:
    AuthState() = default;

    static AuthState &instance();
    // nullptr, or the installed state going, hands back the shared one.
    static void install(AuthState *state);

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
    bool m_authenticated = false;
    int m_loginsInProgress = 0;
};

// Marks a sign-in in progress for as long as it lives, so the mark ends on
// every way out of the sign-in: its end, its failure, an exception. The mark
// goes on the state that was current when the sign-in began.
class LoginInProgressGuard
{
public:
    LoginInProgressGuard()
        : m_state(&AuthState::instance())
    {
        ++m_state->m_loginsInProgress;
    }
    ~LoginInProgressGuard()
    {
        if (m_state && m_state->m_loginsInProgress > 0)
            --m_state->m_loginsInProgress;
    }
    LoginInProgressGuard(const LoginInProgressGuard &) = delete;
    LoginInProgressGuard &operator=(const LoginInProgressGuard &) = delete;

private:
    QPointer<AuthState> m_state;
};
