/*
 * Finds the audio plugin, loads it and gives callers one shared pointer to it. The first plugin()
 * call searches the folders in order, loads the first match and stores either the pointer or the
 * error text; later calls return that stored outcome, a failure included. setFoldersForTesting()
 * clears the outcome, so the next plugin() call searches again in the new folders.
 */
#include "platform/core/audio/audio_plugin_loader.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/plugin_files.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPluginLoader>
#include <memory>
#include <optional>
#include <vector>

namespace {
struct LoaderState
{
    std::optional<QStringList> folders;
    std::unique_ptr<QPluginLoader> loader;
    // Loaders of earlier folders, kept for the process: a plugin is never
    // unloaded while devices it made may live.
    std::vector<std::unique_ptr<QPluginLoader>> earlier;
    AudioDevicePlugin *plugin = nullptr;
    QString error;
    bool tried = false;
};

LoaderState &state()
{
    static LoaderState s;
    return s;
}
} // namespace

AudioDevicePlugin *AudioPluginLoader::plugin(QString *error)
{
    LoaderState &s = state();
    if (!s.tried) {
        // Set before the attempt, so a missing plugin is looked for and logged once, not at each
        // request for a device.
        s.tried = true;
        const QStringList folders = s.folders.value_or(QStringList { QCoreApplication::applicationDirPath() });
        QString path;
        for (const QString &folder : folders) {
            path = pluginFileIn(folder, AudioPluginLoader::kPluginName);
            if (!path.isEmpty())
                break;
        }
        if (path.isEmpty()) {
            s.error = QStringLiteral("no %1 in %2").arg(QLatin1String(kPluginName), folders.join(QStringLiteral(", ")));
        } else {
            s.loader = std::make_unique<QPluginLoader>(path);
            // instance() loads the library and gives null when that fails; the cast passes null
            // through, so the one check below covers it.
            s.plugin = qobject_cast<AudioDevicePlugin *>(s.loader->instance());
            if (!s.plugin)
                s.error = s.loader->errorString();
        }
        if (!s.plugin)
            qWarning().noquote() << "[Audio] The audio plugin could not load:" << s.error;
    }
    if (error)
        *error = s.error;
    return s.plugin;
}

void AudioPluginLoader::setFoldersForTesting(const QStringList &folders)
{
    LoaderState &s = state();
    s.folders = folders;
    s.tried = false;
    s.plugin = nullptr;
    s.error.clear();
    if (s.loader)
        s.earlier.push_back(std::move(s.loader));
}
