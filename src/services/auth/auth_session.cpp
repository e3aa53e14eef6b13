#include "services/auth/auth_session.h"

namespace {
AuthSession *g_session = nullptr;
} // namespace

AuthSession *AuthSession::current()
{
    return g_session;
}

void AuthSession::install(AuthSession *session)
{
    g_session = session;
}
