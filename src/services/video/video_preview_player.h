#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

// The editor's preview of a local video file. The real player lives in the
// media plugin, loaded only when a video is first edited, so start-up maps
// no multimedia library; without one installed the preview reports failure
// and building still works.
class VideoPreviewPlayer : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<VideoPreviewPlayer>()>;

    using QObject::QObject;

    // Loads the file paused; ready() or failed() follows.
    virtual void open(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual qint64 positionMs() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void setPlaybackRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;
    // The picture's size, empty until the first frame.
    virtual QSizeF pictureSize() const = 0;
    // The frame to paint now; null before the first one.
    virtual QImage currentFrame() const = 0;

    // The application installs the plugin's player; tests install their own.
    static void setFactory(Factory factory);
    // A new player, or null when none is installed.
    static std::unique_ptr<VideoPreviewPlayer> create();

signals:
    void ready();
    void failed(const QString &error);
    // Position, playing state or frame changed.
    void changed();
};
