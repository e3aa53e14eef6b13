/*
 * Shows a local video through the plugin's preview device, relaying its callbacks as signals and
 * passing the controls straight on. install() makes this class the player that the
 * VideoPreviewPlayer factory creates. open() must come first: until it has made a device, the
 * controls do nothing and the getters return empty values.
 */
#include "platform/core/audio/device_video_preview.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "platform/core/freed_memory.h"

#include <QPointer>
#include <QTimer>

DeviceVideoPreview::DeviceVideoPreview(QObject *parent)
    : VideoPreviewPlayer(parent)
{ }

DeviceVideoPreview::~DeviceVideoPreview()
{
    // Its decoder's frames go back to the system with it.
    if (m_device) {
        // Destroyed here by hand, since the member's own destruction would come after giveBack()
        // and its memory would miss that call.
        m_device.reset();
        FreedMemory::giveBack();
    }
}

void DeviceVideoPreview::install()
{
    VideoPreviewPlayer::setFactory([] { return std::make_unique<DeviceVideoPreview>(); });
}

void DeviceVideoPreview::open(const QString &path)
{
    QString error;
    AudioDevicePlugin *plugin = AudioPluginLoader::plugin(&error);
    // Opening again replaces the earlier device, which is destroyed once the new one exists.
    if (plugin)
        m_device = plugin->createVideoPreview();
    // Reached without a plugin, where the loader gives the reason, or when the plugin made no
    // player, where the reason is empty and a fixed text is used.
    if (!m_device) {
        // Reported after the caller connected, as a load would be.
        QTimer::singleShot(
            0, this, [this, error] { emit failed(error.isEmpty() ? QStringLiteral("no video player") : error); });
        return;
    }
    // Guards the callbacks against running after this object is gone.
    QPointer<DeviceVideoPreview> self(this);
    m_device->open(path,
        { [self] {
             if (self)
                 emit self->ready();
         },
            [self](const QString &why) {
                if (self)
                    emit self->failed(why);
            },
            [self] {
                if (self)
                    emit self->changed();
            } });
}

void DeviceVideoPreview::play()
{
    if (m_device)
        m_device->play();
}

void DeviceVideoPreview::pause()
{
    if (m_device)
        m_device->pause();
}

void DeviceVideoPreview::seek(qint64 positionMs)
{
    if (m_device)
        m_device->seek(positionMs);
}

qint64 DeviceVideoPreview::positionMs() const
{
    return m_device ? m_device->positionMs() : 0;
}

bool DeviceVideoPreview::isPlaying() const
{
    return m_device && m_device->isPlaying();
}

void DeviceVideoPreview::setPlaybackRate(double rate)
{
    // The rate is not remembered: one set before open() never reaches the device made later. The
    // volume behaves the same way.
    if (m_device)
        m_device->setPlaybackRate(rate);
}

void DeviceVideoPreview::setVolume(double volume)
{
    if (m_device)
        m_device->setVolume(volume);
}

QSizeF DeviceVideoPreview::pictureSize() const
{
    // Taken from the current frame, so it is 0 by 0 while the device has none. Without a device
    // the size is invalid, -1 by -1; isEmpty() is true for both.
    return m_device ? QSizeF(m_device->currentFrame().size()) : QSizeF();
}

QImage DeviceVideoPreview::currentFrame() const
{
    return m_device ? m_device->currentFrame() : QImage();
}
