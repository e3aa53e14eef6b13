#pragma once

#include "platform/core/audio/audio_device_plugin.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_render_context;

// A sound or video document played through libmpv's client API. The
// picture goes through the render API's software renderer into an image,
// so it is painted by the client like any widget: no native window over
// the panel's overlays, and it draws offscreen as well.
class MpvMediaPlayer : public MediaPlayerDevice
{
public:
    MpvMediaPlayer();
    ~MpvMediaPlayer() override;

    void open(const QString &address, bool withPicture, Events events) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    Phase phase() const override;
    bool isPlaying() const override;
    std::optional<qint64> durationMs() const override { return m_durationMs; }
    qint64 positionMs() const override { return m_positionMs; }
    QString error() const override { return m_error; }
    QImage currentFrame() const override { return m_frame; }
    QSize pictureSize() const override { return m_picture; }

    // The largest picture rendered; bigger videos are scaled down to it.
    static QSize renderSizeFor(QSize picture);

private:
    void fail(const QString &why);
    void drainEvents();
    void renderFrame();
    void notify();
    void command(std::initializer_list<const char *> words);

    mpv_handle *m_handle = nullptr;
    mpv_render_context *m_render = nullptr;
    // Lives on the creating thread; mpv's wake-ups are queued to it.
    std::unique_ptr<QObject> m_context;
    // One queued render at a time, however often mpv asks.
    std::atomic_bool m_renderQueued = false;
    Events m_events;
    bool m_loaded = false;
    bool m_failed = false;
    bool m_paused = false;
    bool m_ended = false;
    bool m_waitingForCache = false;
    std::optional<qint64> m_durationMs;
    qint64 m_positionMs = 0;
    QString m_error;
    QImage m_frame;
    QSize m_picture;
};
