#include "platform/core/push_messaging.h"

#include "utils/process_wide.h"

#include <stdexcept>

namespace {
PushMessaging *g_installed = nullptr;
const ProcessWide::Registrar kInstalledReset("PushMessaging.current", [] { g_installed = nullptr; });
} // namespace

PushMessaging &PushMessaging::current()
{
    static LinuxPushMessaging onThisDesktop;
    return g_installed ? *g_installed : onThisDesktop;
}

void PushMessaging::install(PushMessaging *facility)
{
    g_installed = facility;
}

void LinuxPushMessaging::showLocalNotification(int, const QString &, const QString &, const QString &)
{
    throw std::runtime_error("local notifications are not available on this desktop");
}
