#include "state/auth_state.h"

AuthState &AuthState::instance()
{
    static AuthState state;
    return state;
}

void AuthState::setAuthenticated(bool value)
{
    if (m_authenticated == value)
        return;
    m_authenticated = value;
    Q_EMIT changed();
}

void AuthState::resetForTesting()
{
    m_authenticated = false;
    m_loginsInProgress = 0;
}
