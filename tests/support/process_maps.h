#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace testsupport {

// Whether a library whose file name starts with name (e.g. "libQt6Widgets")
// is mapped into this process, as /proc/self/maps lists it.
inline bool libraryMapped(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The file reports no size, so read it whole rather than up to atEnd().
    const QStringList lines = QString::fromLocal8Bit(maps.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const qsizetype slash = line.indexOf(u'/');
        if (slash >= 0 && QFileInfo(line.mid(slash)).fileName().startsWith(name))
            return true;
    }
    return false;
}

// The files mapped into this process from a folder whose path holds
// folder (e.g. "/imageformats/"), each named once.
inline QStringList filesMappedFrom(const QString &folder)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList files;
    for (const QString &line : QString::fromLocal8Bit(maps.readAll()).split(u'\n')) {
        const qsizetype slash = line.indexOf(u'/');
        if (slash >= 0 && line.indexOf(folder, slash) >= 0 && !files.contains(line.mid(slash)))
            files << line.mid(slash);
    }
    return files;
}

} // namespace testsupport
