#include "services/oauth_link_check_service.h"

namespace {
std::optional<bool> g_hijack;
std::optional<bool> g_settingsOpened;
} // namespace

QCoro::Task<bool> OAuthLinkCheckService::willHijackTwitterOAuth()
{
    co_return g_hijack.value_or(false);
}

QCoro::Task<bool> OAuthLinkCheckService::openXLinkSettings()
{
    co_return g_settingsOpened.value_or(false);
}

void OAuthLinkCheckService::setAnswersForTesting(std::optional<bool> hijack, std::optional<bool> settingsOpened)
{
    g_hijack = hijack;
    g_settingsOpened = settingsOpened;
}
