#include "state/auth_state.h"

#include "utils/process_wide.h"

namespace {

QPointer<AuthState> &installedState()
{
    static QPointer<AuthState> installed;
    return installed;
}

} // namespace

AuthState &AuthState::instance()
{
    static AuthState state;
    static const ProcessWide::Registrar reset("AuthState", [] { state.resetForTesting(); });
    AuthState *installed = installedState().data();
    return installed ? *installed : state;
}

void AuthState::install(AuthState *state)
{
    installedState() = state;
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
