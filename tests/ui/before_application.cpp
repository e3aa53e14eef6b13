#include <QByteArray>
#include <QtGlobal>

extern "C" void testsBeforeApplication()
{
    // The browser's own sandbox cannot start as root, which CI runs as.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --disable-component-update");
}
