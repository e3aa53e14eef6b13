#include "services/app_version.h"

#include "config/build_config.h"
#include "utils/process_wide.h"

#include <QDebug>

namespace {
QString g_version;
QString g_buildNumber;
bool g_initialized = false;
const ProcessWide::Registrar kVersionReset("AppVersion", [] { AppVersion::resetForTesting(); });
} // namespace

QCoro::Task<void> AppVersion::initialize()
{
    if (g_initialized)
        co_return;
    const QString version = QStringLiteral(CLIENT_VERSION_TEXT);
    const QString build = QStringLiteral(CLIENT_BUILD_NUMBER_TEXT);
    if (version.isEmpty()) {
        qDebug().noquote() << "[AppVersion] init failed: the build carries no version";
        co_return;
    }
    g_version = version;
    g_buildNumber = build;
    g_initialized = true;
}

QString AppVersion::version()
{
    return g_version;
}

QString AppVersion::buildNumber()
{
    return g_buildNumber;
}

QString AppVersion::displayString()
{
    if (g_version.isEmpty())
        return {};
    return QStringLiteral("v%1 (%2)").arg(g_version, g_buildNumber);
}

void AppVersion::resetForTesting()
{
    g_version.clear();
    g_buildNumber.clear();
    g_initialized = false;
}
