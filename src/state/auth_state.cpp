/*
 * Provides the sign-in state, shared or installed, and announces changes of the authenticated flag
 * through changed().
 */
#include "state/auth_state.h"

#include "utils/process_wide.h"

namespace {

QPointer<AuthState> g_installed;
const ProcessWide::Registrar kInstalledReset("AuthState.installed", [] { g_installed = nullptr; });

} // namespace

AuthState &AuthState::instance()
{
    static AuthState state;
    static const ProcessWide::Registrar reset("AuthState", [] { state.resetForTesting(); });
    return g_installed ? *g_installed : state;
}

void AuthState::install(AuthState *state)
{
    g_installed = state;
}

void AuthState::setAuthenticated(bool value)
{
    if (m_authenticated == value)
        return;
    m_authenticated = value;
    Q_EMIT changed();
}

// Sets both values back without emitting changed(), so listeners are not told.
void AuthState::resetForTesting()
{
    m_authenticated = false;
    m_loginsInProgress = 0;
}
