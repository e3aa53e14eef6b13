#pragma once

#include "platform/core/audio/audio_device_plugin.h"

#include <QObject>
#include <memory>
#include <optional>

struct mpv_handle;

// Reply playback through libmpv's client API: it decodes both reply formats
// (MP3 and WAV) and is the player the rest of the client uses for media.
class MpvReplyOutput : public ReplyOutputDevice
{
public:
    // Null when libmpv does not start.
    static std::unique_ptr<MpvReplyOutput> create();
    ~MpvReplyOutput() override;

    void load(const QString &path, Events events) override;
    void setVolume(double volume) override;
    void play() override;
    void stop() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    std::optional<qint64> positionMs() const override;

private:
    explicit MpvReplyOutput(mpv_handle *handle);
    void drainEvents();

    mpv_handle *m_handle;
    // Lives on the creating thread; mpv's wake-ups are queued to it.
    std::unique_ptr<QObject> m_context;
    Events m_events;
    bool m_loading = false;
    std::optional<qint64> m_observedDurationMs;
};
