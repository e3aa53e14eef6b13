#pragma once

#include <QString>
#include <QStringList>

class AudioDevicePlugin;

// Loads the audio plugin from the executable's folder the first time a
// device is needed. A missing plugin is an outcome, not a crash: the
// microphone then reads as unavailable and replies fail to open.
class AudioPluginLoader
{
public:
    static constexpr const char *kPluginName = "client_audio_multimedia";

    // The plugin, or null with the reason in `error`.
    static AudioDevicePlugin *plugin(QString *error = nullptr);
    // Where the plugin is looked for (tests point it at the build tree).
    static void setFoldersForTesting(const QStringList &folders);
};
