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

    // Set by the sign-in pages just before setAuthenticated(true), without
    // notifying: while it is set the router leaves "/login" alone so the page
    // finishing a sign-in routes the user itself.
    bool loginInProgress = false;

    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    AuthState() = default;
    bool m_authenticated = false;
};
