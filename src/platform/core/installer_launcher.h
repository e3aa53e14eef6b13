#pragma once

#include <QString>
#include <QStringList>

// Starts the downloaded installer as a process that outlives the client.
// Windows runs it silently ("/S"); other platforms cannot install this way
// and say so before anything is closed.
class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;

    // The platform word of the console lines ("windows").
    virtual QString platformName() const = 0;
    // Whether this platform can run the installer at all.
    virtual bool canInstall() const = 0;
    // Starts `path` detached with `arguments`; false with `error` set when it
    // could not be started.
    virtual bool launch(const QString &path, const QStringList &arguments, QString *error) = 0;

    // The launcher of the platform the client was built for.
    static InstallerLauncher &platformDefault();
};
