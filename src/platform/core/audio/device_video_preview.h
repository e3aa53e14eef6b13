#pragma once

#include "services/video/video_preview_player.h"

#include <memory>

class VideoPreviewDevice;

// The video editor's preview from the media plugin, loaded on first use;
// without the plugin the preview reports that it cannot play.
class DeviceVideoPreview : public VideoPreviewPlayer
{
    Q_OBJECT

public:
    explicit DeviceVideoPreview(QObject *parent = nullptr);
    ~DeviceVideoPreview() override;

    // Makes the editor's previews come from the plugin.
    static void install();

    void open(const QString &path) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    qint64 positionMs() const override;
    bool isPlaying() const override;
    void setPlaybackRate(double rate) override;
    void setVolume(double volume) override;
    QSizeF pictureSize() const override;
    QImage currentFrame() const override;

private:
    std::unique_ptr<VideoPreviewDevice> m_device;
};
