#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace testsupport {

// Where the screenshot tests write their PNGs: build/screenshots, next to the
// build folder the test binaries live in (build/<dir>/tests), whatever the
// working directory of the run.
inline QString screenshotsFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp(); // build/<dir>
    dir.cdUp(); // build
    dir.mkpath(QStringLiteral("screenshots"));
    return dir.filePath(QStringLiteral("screenshots"));
}

// The file for one screenshot; name without the ".png".
inline QString screenshotPath(const QString &name)
{
    return screenshotsFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace testsupport
