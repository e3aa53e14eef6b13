#pragma once

#include "platform/core/audio/audio_device_plugin.h"

#include <QObject>
#include <memory>

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

// A voice note through QMediaRecorder: the default microphone into an
// MPEG-4 file with AAC audio. The file is complete only once the recorder
// reaches its stopped state, so that is when `ended` is reported.
class QtVoiceNoteRecorder : public VoiceNoteDevice
{
public:
    QtVoiceNoteRecorder();
    ~QtVoiceNoteRecorder() override;

    bool hasInput() const override;
    QString start(const QString &path, Events events) override;
    void stop() override;

private:
    void release();

    // Receives the recorder's signals; dropped with the pipeline.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
};
