/*
 * Plays a linked sound or video through a device that the audio plugin makes, and reports its
 * state as a MediaPlayback. The constructor checks the address, makes the device and opens it;
 * after that the device's callback records a failure and emits changed, which tells listeners to
 * read the state again. With a failure recorded, or with no device, the commands do nothing and
 * processing gives Idle. The picture surface follows the same signal to repaint.
 */
#include "platform/ui/device_media_playback.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "platform/core/freed_memory.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// Paints the player's latest picture over its whole rectangle; the view
// gives it the picture's aspect ratio.
class MediaPictureSurface : public QWidget
{
public:
    MediaPictureSurface(DeviceMediaPlayback *player, QWidget *parent)
        : QWidget(parent)
        , m_player(player)
    {
        // Each paint covers the whole rectangle, with black or with the frame, so Qt need not
        // clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("mediaMediaPictureSurface"));
        connect(player, &MediaPlayback::changed, this, [this] {
            // The cache key identifies the image's contents, so a signal that brings no new frame
            // causes no repaint. A null image has key 0, which is also what m_shownKey starts
            // with.
            const qint64 key = m_player ? m_player->currentFrame().cacheKey() : 0;
            if (key != m_shownKey)
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QImage frame = m_player ? m_player->currentFrame() : QImage();
        m_shownKey = frame.cacheKey();
        if (frame.isNull()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), frame);
    }

private:
    // Guarded because the surface belongs to its parent widget and may outlive the player; it then
    // paints black.
    QPointer<DeviceMediaPlayback> m_player;
    qint64 m_shownKey = 0;
};

} // namespace

DeviceMediaPlayback::DeviceMediaPlayback(QString address, bool withPicture, QObject *parent)
    : MediaPlayback(parent)
    , m_withPicture(withPicture)
{
    const std::optional<QString> playable = playableAddress(address);
    if (!playable) {
        failLater(QStringLiteral("not a web address"));
        return;
    }
    QString error;
    AudioDevicePlugin *plugin = AudioPluginLoader::plugin(&error);
    if (plugin)
        m_device = plugin->createMediaPlayer();
    if (!m_device) {
        failLater(error.isEmpty() ? QStringLiteral("no media player") : error);
        return;
    }
    // The callback holds a guarded pointer, not this, so a call that comes after the player is
    // deleted returns at once. It reads the phase through m_device, which is why that is set
    // before open.
    QPointer<DeviceMediaPlayback> self(this);
    m_device->open(*playable, withPicture, { [self] {
        if (!self)
            return;
        // Only the first failure is stored and logged, though changed is emitted for every call.
        if (self->m_device->phase() == MediaPlayerDevice::Phase::Failed && !self->m_failure) {
            self->m_failure = self->m_device->error();
            qWarning().noquote() << "[MediaPlayback] could not play:" << *self->m_failure;
        }
        emit self->changed();
    } });
}

DeviceMediaPlayback::~DeviceMediaPlayback()
{
    // The player's frames and stream cache are freed with it; they go back
    // to the system, not to the heaps of threads that are gone.
    if (m_device) {
        // Reset by hand, since the member would otherwise be freed only after this body, too late
        // for giveBack to return its memory.
        m_device.reset();
        FreedMemory::giveBack();
    }
}

MediaPlayback *DeviceMediaPlayback::of(const OpenArtifact &open)
{
    auto *linked = qobject_cast<LinkedArtifact *>(open.artifact.get());
    if (!linked)
        return nullptr;
    // The player is made as the artifact's child, which is how a later call finds it and how it is
    // deleted with the artifact.
    if (auto *owned = linked->findChild<DeviceMediaPlayback *>(QString(), Qt::FindDirectChildrenOnly))
        return owned;
    const bool picture = linked->format() == DocumentFormat::Video;
    return new DeviceMediaPlayback(linked->url(), picture, linked);
}

std::optional<QString> DeviceMediaPlayback::playableAddress(const QString &link)
{
    QString address = link.trimmed();
    if (address.startsWith(QLatin1Char('/')) && !address.startsWith(QLatin1String("//"))) {
        QString base = DioClient::baseUrlFor(MicroserviceHost::Api);
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        address = base + address;
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The player speaks many protocols; documents come only over the web.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

// The failure is readable at once, but the signal waits for the next turn of the event loop: this
// is called from the constructor, before a caller can have connected. The timer is bound to this
// object, so nothing fires if it is deleted first.
void DeviceMediaPlayback::failLater(const QString &why)
{
    m_failure = why;
    qWarning().noquote() << "[MediaPlayback] could not play:" << why;
    QTimer::singleShot(0, this, [this] { emit changed(); });
}

bool DeviceMediaPlayback::hasFailed() const
{
    return m_failure.has_value();
}

// A sound has no picture to wait for, so it counts as initialised from the start, even after a
// failure; a video does once its device has left Loading without one.
bool DeviceMediaPlayback::isInitialised() const
{
    if (!m_withPicture)
        return true;
    return m_device && m_device->phase() != MediaPlayerDevice::Phase::Loading && !m_failure;
}

bool DeviceMediaPlayback::isPlaying() const
{
    return m_device && !m_failure && m_device->isPlaying();
}

MediaPlayback::Processing DeviceMediaPlayback::processing() const
{
    if (!m_device || m_failure)
        return Processing::Idle;
    switch (m_device->phase()) {
    case MediaPlayerDevice::Phase::Loading:
        return Processing::Loading;
    case MediaPlayerDevice::Phase::Buffering:
        return Processing::Buffering;
    case MediaPlayerDevice::Phase::Ready:
        return Processing::Ready;
    case MediaPlayerDevice::Phase::Ended:
        return Processing::Completed;
    // Ends in Idle, the same answer as for a recorded failure.
    case MediaPlayerDevice::Phase::Failed:
        break;
    }
    return Processing::Idle;
}

// Duration, position, picture size and frame do not look at m_failure: after a failure they still
// give what the device reports.
std::optional<qint64> DeviceMediaPlayback::durationMs() const
{
    return m_device ? m_device->durationMs() : std::nullopt;
}

qint64 DeviceMediaPlayback::positionMs() const
{
    return m_device ? m_device->positionMs() : 0;
}

QSizeF DeviceMediaPlayback::pictureSize() const
{
    return m_device && m_withPicture ? QSizeF(m_device->pictureSize()) : QSizeF();
}

QWidget *DeviceMediaPlayback::createSurface(QWidget *parent)
{
    // Null for a sound, so the caller must check before placing it in a layout.
    return m_withPicture ? new MediaPictureSurface(this, parent) : nullptr;
}

void DeviceMediaPlayback::play()
{
    if (m_device && !m_failure)
        m_device->play();
}

void DeviceMediaPlayback::pause()
{
    if (m_device && !m_failure)
        m_device->pause();
}

void DeviceMediaPlayback::seek(qint64 positionMs)
{
    if (m_device && !m_failure)
        m_device->seek(positionMs);
}

QString DeviceMediaPlayback::errorText() const
{
    return m_failure.value_or(QString());
}

QImage DeviceMediaPlayback::currentFrame() const
{
    return m_device ? m_device->currentFrame() : QImage();
}
