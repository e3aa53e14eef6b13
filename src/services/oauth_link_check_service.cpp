/*
 * Answers both link questions from two process-wide optionals that are empty by default, and an
 * empty one reads as false. setAnswersForTesting overwrites both together, and the registered
 * reset empties them again.
 */
#include "services/oauth_link_check_service.h"

#include "utils/process_wide.h"

namespace {
std::optional<bool> g_hijack;
std::optional<bool> g_settingsOpened;
const ProcessWide::Registrar kAnswersReset("OAuthLinkCheck.answers", [] {
    g_hijack.reset();
    g_settingsOpened.reset();
});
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
