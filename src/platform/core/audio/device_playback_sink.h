/*
 * Declares the sink that plays files through the plugin's player, with the generation number and
 * load result its callbacks share with open().
 */
#pragma once

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_playback_sink.h"

#include <memory>
#include <optional>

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
    // Emitted when a load settles, to wake the open() waiting for it.
    void loadFinished(int generation, bool ok, qint64 durationMs, const QString &error);

private:
    ReplyOutputDevice *device();
    // What the device reports for the file of this generation.
    ReplyOutputDevice::Events eventsFor(int generation);

    std::unique_ptr<ReplyOutputDevice> m_device;
    // Raised by open() and stop(). If the first open() makes it 1 and stop() makes it 2, callbacks
    // carrying 1 are ignored.
    int m_generation = 0;
    bool m_loadSettled = false;
    bool m_loadOk = false;
    // Stays -1 when the load failed or the length is unknown.
    qint64 m_loadDurationMs = -1;
    QString m_loadError;
    // A failure that came while Ready, held until play() reports it or open() clears it.
    std::optional<QString> m_errorBeforePlay;
};
