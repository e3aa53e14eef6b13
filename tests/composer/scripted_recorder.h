#pragma once

#include "widgets/composer/voice_recorder_button.h"

#include <QCoroSignal>
#include <QFile>
#include <stdexcept>

// Writes a partial file at start and completes it only when finish() is
// called, as a real recorder does when it reaches its stopped state.
class ScriptedRecorder : public VoiceNoteRecorder
{
    Q_OBJECT
public:
    QCoro::Task<bool> hasPermission() override { co_return allowed; }
    QCoro::Task<void> start(QString path) override
    {
        if (failStart)
            throw std::runtime_error("no encoder");
        m_path = path;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        co_return;
    }
    QCoro::Task<QString> stop() override
    {
        ++stops;
        co_await qCoro(this, &ScriptedRecorder::finished);
        QFile file(m_path);
        if (writeOnStop && file.open(QIODevice::Append))
            file.write("m4a data with its index");
        co_return m_path;
    }
    void finish() { emit finished(); }
    QString path() const { return m_path; }

    bool allowed = true;
    bool failStart = false;
    bool writeOnStop = true;
    int stops = 0;

signals:
    void finished();

private:
    QString m_path;
};
