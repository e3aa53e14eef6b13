#pragma once

#include "widgets/artifact_panel/viewers/media_playback.h"

#include <QImage>
#include <QString>
#include <memory>

class MediaPlayerDevice;
struct OpenArtifact;

// A sound or video document's player from the media plugin, mapped only
// when the first medium opens. It starts loading its link when made and
// plays once ready; without the plugin, or for a link it may not play, it
// reports a failure instead.
class DeviceMediaPlayback : public MediaPlayback
{
    Q_OBJECT

public:
    DeviceMediaPlayback(QString address, bool withPicture, QObject *parent = nullptr);
    ~DeviceMediaPlayback() override;

    // The player the open sound or video document owns: made with its first
    // view and let go with the document, so a rebuilt view finds it again.
    static MediaPlayback *of(const OpenArtifact &open);
    // Where a document's link is played from: web addresses as they are,
    // the service's own paths on its host; none for anything else.
    static std::optional<QString> playableAddress(const QString &link);

    bool hasFailed() const override;
    bool isInitialised() const override;
    bool isPlaying() const override;
    Processing processing() const override;
    std::optional<qint64> durationMs() const override;
    qint64 positionMs() const override;
    QSizeF pictureSize() const override;
    QWidget *createSurface(QWidget *parent) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;

    QString errorText() const;
    QImage currentFrame() const;

private:
    void failLater(const QString &why);

    bool m_withPicture;
    std::unique_ptr<MediaPlayerDevice> m_device;
    std::optional<QString> m_failure;
};
