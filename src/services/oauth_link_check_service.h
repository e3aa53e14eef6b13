#pragma once

#include <QCoroTask>
#include <optional>

// Whether the X app would capture the X sign-in link, and opening X's link
// settings. Only phones have an X app that does this; on the desktop both
// answer false at once.
class OAuthLinkCheckService
{
public:
    static QCoro::Task<bool> willHijackTwitterOAuth();
    static QCoro::Task<bool> openXLinkSettings();

    // Tests answer as a phone would.
    static void setAnswersForTesting(std::optional<bool> hijack, std::optional<bool> settingsOpened);
};
