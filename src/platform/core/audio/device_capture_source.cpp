/*
 * Feeds the plugin's default microphone into the base class, which owns the open state and the
 * chunking. start() in the base calls openDevice(), whose callbacks hand raw bytes to deliver()
 * and a broken stream to fail(). The device object is made on first need and then reused across
 * openings.
 */
#include "platform/core/audio/device_capture_source.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_plugin_loader.h"

#include <QPointer>

DeviceCaptureSource::DeviceCaptureSource(QObject *parent)
    : AudioCaptureSource(parent)
{ }

DeviceCaptureSource::~DeviceCaptureSource()
{
    // The base destructor can no longer reach closeDevice(), so an open device is closed here,
    // while m_device still exists.
    if (m_device)
        m_device->close();
}

PcmInputDevice *DeviceCaptureSource::device() const
{
    // A null result is not kept, so the next call tries again.
    if (!m_device) {
        if (AudioDevicePlugin *plugin = AudioPluginLoader::plugin())
            m_device = plugin->createInput();
    }
    return m_device.get();
}

AudioCaptureSource::Availability DeviceCaptureSource::availability() const
{
    PcmInputDevice *input = device();
    return input && input->hasInput() ? Availability::Available : Availability::Unavailable;
}

QString DeviceCaptureSource::openDevice()
{
    QString error;
    if (!AudioPluginLoader::plugin(&error))
        return QStringLiteral("Audio support is not installed (%1)").arg(error);
    PcmInputDevice *input = device();
    if (!input || !input->hasInput())
        return QStringLiteral("No audio input device");
    // The callbacks may outlive this object; the guarded pointer turns them into no-ops then.
    QPointer<DeviceCaptureSource> self(this);
    return input->open(
        [self](const QByteArray &bytes) {
            if (self)
                self->deliver(bytes);
        },
        [self](const QString &failure) {
            if (self)
                self->fail(failure);
        });
}

void DeviceCaptureSource::closeDevice()
{
    if (m_device)
        m_device->close();
}
