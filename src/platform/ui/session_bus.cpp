/*
 * Chooses by Qt's platform name whether to open the shared session bus connection on a new thread;
 * destroying the returned jthread waits for that thread.
 */
#include "platform/ui/session_bus.h"

#include <QGuiApplication>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#endif

std::jthread SessionBus::connectOnThread()
{
#ifdef Q_OS_LINUX
    // The platforms whose integration brings the bridge up.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return std::jthread([] { QDBusConnection::sessionBus(); });
#endif
    return {};
}
