/*
 * Chooses at compile time the launcher behind platformDefault(): on Windows one that starts the
 * installer detached, elsewhere one that refuses with a reason.
 */
#include "platform/core/installer_launcher.h"

#include <QProcess>

namespace {
#ifdef Q_OS_WIN
class WindowsInstallerLauncher final : public InstallerLauncher
{
public:
    QString platformName() const override { return QStringLiteral("windows"); }
    bool canInstall() const override { return true; }
    bool launch(const QString &path, const QStringList &arguments, QString *error) override
    {
        // Only carries the settings: a detached process is not tied to this object, which is gone
        // on return while the installer runs on.
        QProcess process;
        process.setProgram(path);
        process.setArguments(arguments);
        qint64 pid = 0;
        if (process.startDetached(&pid))
            return true;
        // `error` may be null, and is left untouched on success.
        if (error)
            *error = process.errorString();
        return false;
    }
};
using PlatformLauncher = WindowsInstallerLauncher;
#else
// The installers are Windows programs: here the update is announced and can
// be downloaded and checked, but not installed.
class UnsupportedInstallerLauncher final : public InstallerLauncher
{
public:
    QString platformName() const override { return QStringLiteral("windows"); }
    bool canInstall() const override { return false; }
    bool launch(const QString &, const QStringList &, QString *error) override
    {
        // Nothing is started here, so the arguments go unread.
        if (error)
            *error = QStringLiteral("installing updates is not supported on this platform");
        return false;
    }
};
using PlatformLauncher = UnsupportedInstallerLauncher;
#endif
} // namespace

InstallerLauncher &InstallerLauncher::platformDefault()
{
    // Built on the first call and kept until the process exits, so the returned reference stays
    // valid.
    static PlatformLauncher launcher;
    return launcher;
}
