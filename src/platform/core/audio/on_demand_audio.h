#pragma once

#include "platform/core/audio/audio_capture_source.h"
#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_playback_sink.h"
#include "platform/core/audio/voice_note_recorder.h"

#include <QStringList>
#include <memory>

class AudioDevicePlugin;
class PcmInputDevice;
class ReplyOutputDevice;
class VoiceNoteDevice;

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

// The microphone of the plugin.
class DeviceCaptureSource : public AudioCaptureSource
{
    Q_OBJECT
public:
    explicit DeviceCaptureSource(QObject *parent = nullptr);
    ~DeviceCaptureSource() override;

    Availability availability() const override;

protected:
    QString openDevice() override;
    void closeDevice() override;

private:
    PcmInputDevice *device() const;

    mutable std::unique_ptr<PcmInputDevice> m_device;
};

// The reply player of the plugin.
class DevicePlaybackSink : public AudioPlaybackSink
{
    Q_OBJECT
public:
    explicit DevicePlaybackSink(QObject *parent = nullptr);
    ~DevicePlaybackSink() override;

    QCoro::Task<std::optional<std::chrono::milliseconds>> open(QString path) override;
    void setVolume(double volume) override;
    void play() override;
    void stop() override;
    void pause() override;
    void seek(std::chrono::milliseconds position) override;
    std::optional<std::chrono::milliseconds> position() const override;

signals:
    void loadFinished(int generation, bool ok, qint64 durationMs, const QString &error);

private:
    ReplyOutputDevice *device();
    // What the device reports for the file of this generation.
    ReplyOutputDevice::Events eventsFor(int generation);

    std::unique_ptr<ReplyOutputDevice> m_device;
    int m_generation = 0;
    bool m_loadSettled = false;
    bool m_loadOk = false;
    qint64 m_loadDurationMs = -1;
    QString m_loadError;
    std::optional<QString> m_errorBeforePlay;
};

// The voice-note recorder of the plugin. Without the plugin or a microphone
// it reads as refused, and a start fails with the reason.
class DeviceVoiceNoteRecorder : public VoiceNoteRecorder
{
    Q_OBJECT
public:
    explicit DeviceVoiceNoteRecorder(QObject *parent = nullptr);
    ~DeviceVoiceNoteRecorder() override;

    QCoro::Task<bool> hasPermission() override;

protected:
    QString beginRecording(const QString &path) override;
    void endRecording() override;
    void abortRecording() override;

private:
    VoiceNoteDevice *device();

    std::unique_ptr<VoiceNoteDevice> m_device;
    // Reports of a dropped device's recording are not ours any more.
    int m_generation = 0;
};
