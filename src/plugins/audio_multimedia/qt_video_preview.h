#pragma once

#include "platform/core/audio/audio_device_plugin.h"

#include <QImage>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QObject;
class QVideoSink;

// The video editor's preview through QMediaPlayer into a video sink; the
// latest frame is kept for the client to paint.
class QtVideoPreview : public VideoPreviewDevice
{
public:
    QtVideoPreview();
    ~QtVideoPreview() override;

    void open(const QString &path, Events events) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    qint64 positionMs() const override;
    bool isPlaying() const override;
    void setPlaybackRate(double rate) override;
    void setVolume(double volume) override;
    QImage currentFrame() const override { return m_frame; }

private:
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaPlayer> m_player;
    Events m_events;
    QImage m_frame;
    bool m_settled = false;
};
