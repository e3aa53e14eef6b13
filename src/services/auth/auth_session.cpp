#include "services/auth/auth_session.h"

#include "utils/process_wide.h"

namespace {
AuthSession *g_session = nullptr;
// Registered before the auth service's own reset, which installs it again.
const ProcessWide::Registrar kSessionReset("AuthSession.current", [] { g_session = nullptr; });
} // namespace

AuthSession *AuthSession::current()
{
    return g_session;
}

void AuthSession::install(AuthSession *session)
{
    g_session = session;
}
