#pragma once

#include "platform/core/audio/voice_note_recorder.h"
#include "widgets/composer/voice_recorder_button.h"

#include <QFile>

// Writes a partial file at start and completes it only when finish() is
// called, as a real recorder does when it reaches its stopped state.
class ScriptedRecorder : public VoiceNoteRecorder
{
    Q_OBJECT
public:
    QCoro::Task<bool> hasPermission() override { co_return allowed; }

    // The device reaches its stopped state: the file is complete.
    void finish()
    {
        QFile file(m_path);
        if (writeOnStop && file.open(QIODevice::Append))
            file.write("m4a data with its index");
        deviceEnded(QString(), m_path);
    }
    // The device goes away mid-recording.
    void unplug() { deviceEnded(QStringLiteral("the microphone was unplugged")); }
    QString path() const { return m_path; }

    bool allowed = true;
    bool failStart = false;
    bool writeOnStop = true;
    int stops = 0;
    int aborts = 0;

protected:
    QString beginRecording(const QString &path) override
    {
        if (failStart)
            return QStringLiteral("no encoder");
        m_path = path;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        deviceStarted();
        return {};
    }
    void endRecording() override { ++stops; }
    void abortRecording() override { ++aborts; }

private:
    QString m_path;
};
