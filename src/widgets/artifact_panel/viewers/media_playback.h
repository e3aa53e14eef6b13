#pragma once

#include <QObject>
#include <QSizeF>
#include <optional>

class QWidget;

// What the sound and video views read of an open medium's player and ask
// of it. The player belongs to the open document (it starts loading its link
// when made and plays once ready); a view only draws it and forwards play,
// pause and seek. changed() follows every change of any value here.
class MediaPlayback : public QObject
{
    Q_OBJECT

public:
    enum class Processing { Idle, Loading, Buffering, Ready, Completed };

    using QObject::QObject;

    virtual bool hasFailed() const = 0;
    // The video player is ready to draw (sound players are from the start).
    virtual bool isInitialised() const { return true; }
    virtual bool isPlaying() const = 0;
    virtual Processing processing() const = 0;
    // None while unknown.
    virtual std::optional<qint64> durationMs() const = 0;
    virtual qint64 positionMs() const = 0;
    // The picture's size in pixels; empty for sound or while unknown.
    virtual QSizeF pictureSize() const { return {}; }
    // The widget the picture is drawn in, owned by parent; null for sound.
    virtual QWidget *createSurface(QWidget *parent)
    {
        Q_UNUSED(parent);
        return nullptr;
    }

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;

signals:
    void changed();
};
