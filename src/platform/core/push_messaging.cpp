/*
 * Hands out the installed push facility, or a desktop fallback that reports push as unavailable.
 */
#include "platform/core/push_messaging.h"

#include "utils/process_wide.h"

#include <QDebug>

namespace {
// Not owned: an installed facility must outlive its use here; install(nullptr) brings the fallback
// back.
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

bool LinuxPushMessaging::showLocalNotification(int, const QString &title, const QString &, const QString &)
{
    // Logs the title only; the body and payload stay out.
    qDebug().noquote() << QStringLiteral("No local notification service on this desktop; not shown: ") + title;
    return false;
}

std::optional<QString> LinuxPushMessaging::requestPermission()
{
    return QStringLiteral("push notifications are not available on this desktop");
}
