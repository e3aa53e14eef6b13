/*
 * Records voice notes through a device that the audio plugin creates on first need and that is
 * kept for later recordings. A start first asks the loader why a plugin is absent, then needs a
 * device with an input, and hands that device two callbacks. These pass its reports to the base
 * class as long as their generation is still the current one.
 */
#include "platform/core/audio/device_voice_note_recorder.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_plugin_loader.h"

#include <QPointer>

DeviceVoiceNoteRecorder::DeviceVoiceNoteRecorder(QObject *parent)
    : VoiceNoteRecorder(parent)
{ }

// Defined here because the header only forward-declares VoiceNoteDevice, and the unique_ptr needs
// the whole type to delete it.
DeviceVoiceNoteRecorder::~DeviceVoiceNoteRecorder() = default;

VoiceNoteDevice *DeviceVoiceNoteRecorder::device()
{
    if (!m_device) {
        if (AudioDevicePlugin *plugin = AudioPluginLoader::plugin())
            m_device = plugin->createVoiceNoteRecorder();
    }
    return m_device.get();
}

QCoro::Task<bool> DeviceVoiceNoteRecorder::hasPermission()
{
    // No permission prompt here: a present default input is all it can mean.
    VoiceNoteDevice *recorder = device();
    co_return recorder && recorder->hasInput();
}

QString DeviceVoiceNoteRecorder::beginRecording(const QString &path)
{
    QString error;
    if (!AudioPluginLoader::plugin(&error))
        return QStringLiteral("Audio support is not installed (%1)").arg(error);
    VoiceNoteDevice *recorder = device();
    if (!recorder || !recorder->hasInput())
        return QStringLiteral("No audio input device");
    QPointer<DeviceVoiceNoteRecorder> self(this);
    // Raised before start(), so reports made inside that call already carry the current number.
    const int generation = ++m_generation;
    VoiceNoteDevice::Events events;
    events.started = [self, generation] {
        if (self && self->m_generation == generation)
            self->deviceStarted();
    };
    events.ended = [self, generation](const QString &failure, const QString &writtenPath) {
        if (self && self->m_generation == generation)
            self->deviceEnded(failure, writtenPath);
    };
    return recorder->start(path, std::move(events));
}

void DeviceVoiceNoteRecorder::endRecording()
{
    if (m_device)
        m_device->stop();
}

void DeviceVoiceNoteRecorder::abortRecording()
{
    // Destroying the device tears its pipeline down and frees the microphone.
    ++m_generation;
    m_device.reset();
}
