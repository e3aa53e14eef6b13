#pragma once

#include "platform/core/audio/voice_note_recorder.h"

#include <memory>

class VoiceNoteDevice;

// The voice-note recorder of the plugin. Without the plugin or a microphone
// it reads as refused, and a start fails with the reason.
class DeviceVoiceNoteRecorder : public VoiceNoteRecorder
{
    Q_OBJECT
public:
    explicit DeviceVoiceNoteRecorder(QObject *parent = nullptr);
    ~DeviceVoiceNoteRecorder() override;

    QCoro::Task<bool> hasPermission() override;

protected:
    QString beginRecording(const QString &path) override;
    void endRecording() override;
    void abortRecording() override;

private:
    VoiceNoteDevice *device();

    std::unique_ptr<VoiceNoteDevice> m_device;
    // Reports of a dropped device's recording are not ours any more.
    int m_generation = 0;
};
