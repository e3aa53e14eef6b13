/*
 * Finds a plugin's file by name pattern, then lets QLibrary judge the suffix.
 */
#include "platform/core/plugin_files.h"

#include <QDir>
#include <QLibrary>

QString pluginFileIn(const QString &folder, const char *base)
{
    const QDir dir(folder);
    const QString name = QString::fromLatin1(base);
    // For "audio" this lists libaudio.so but also audio.json, which isLibrary() refuses.
    const QStringList names = dir.entryList(
        { QStringLiteral("lib") + name + QStringLiteral(".*"), name + QStringLiteral(".*") }, QDir::Files);
    for (const QString &file : names) {
        if (QLibrary::isLibrary(file))
            return dir.filePath(file);
    }
    return {};
}
