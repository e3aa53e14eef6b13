/*
 * Runs the life of a voice note as phases, from Idle through Starting, Recording and Stopping back
 * to Idle, while a derived class drives the device. start() and stop() wait for the settled
 * signal, which the device's reports trigger, and give up after a time limit. The shared
 * microphone count is raised once on leaving Idle and lowered once on the way back.
 */
#include "platform/core/audio/voice_note_recorder.h"

#include "platform/core/audio/microphone_activity.h"
#include "utils/signal_within.h"

#include <QDebug>
#include <QPointer>

VoiceNoteRecorder::VoiceNoteRecorder(QObject *parent)
    : QObject(parent)
{ }

// The derived device is gone here; the count must still come down.
VoiceNoteRecorder::~VoiceNoteRecorder()
{
    if (m_phase != Phase::Idle)
        MicrophoneActivity::instance().lower();
}

void VoiceNoteRecorder::release()
{
    if (m_phase == Phase::Idle)
        return;
    // Set before lower(), so a listener that calls back in here finds Idle and cannot lower the
    // count twice.
    m_phase = Phase::Idle;
    MicrophoneActivity::instance().lower();
}

QCoro::Task<void> VoiceNoteRecorder::start(QString path)
{
    if (m_phase != Phase::Idle)
        throw VoiceNoteError("A voice note is already being recorded");
    QPointer<VoiceNoteRecorder> self(this);
    m_path = path;
    m_error.clear();
    // Counted from the request on: the device may open the microphone
    // before it reports that it records.
    m_phase = Phase::Starting;
    MicrophoneActivity::instance().raise();
    const QString refused = beginRecording(path);
    if (!refused.isEmpty()) {
        abortRecording();
        release();
        throw VoiceNoteError(refused.toStdString());
    }
    // Skipped when the device reported from inside beginRecording(), since the signal is then
    // already gone.
    if (m_phase == Phase::Starting) {
        auto started = signalWithin(this, &VoiceNoteRecorder::settled, m_timing.startLimit);
        const bool answered = co_await started;
        if (!self)
            throw VoiceNoteError("The recorder went away");
        // The phase is checked as well because stop() may have taken over during the wait; the
        // abort is then left to it.
        if (!answered && m_phase == Phase::Starting) {
            abortRecording();
            release();
            throw VoiceNoteError("The recorder did not start in time");
        }
    }
    if (m_phase != Phase::Recording)
        throw VoiceNoteError(m_error.isEmpty() ? std::string("The recorder did not start") : m_error.toStdString());
}

QCoro::Task<QString> VoiceNoteRecorder::stop()
{
    if (m_phase == Phase::Idle)
        co_return m_path;
    QPointer<VoiceNoteRecorder> self(this);
    // A second stop() during the first joins the wait and does not end the recording again.
    if (m_phase != Phase::Stopping) {
        m_phase = Phase::Stopping;
        endRecording();
    }
    while (self && m_phase == Phase::Stopping) {
        auto ended = signalWithin(this, &VoiceNoteRecorder::settled, m_timing.stopLimit);
        const bool answered = co_await ended;
        if (!self)
            throw VoiceNoteError("The recorder went away");
        if (!answered && m_phase == Phase::Stopping) {
            qWarning().noquote() << "[VoiceNoteRecorder] The recorder did not finish the file in time";
            abortRecording();
            release();
            throw VoiceNoteError("The recorder did not finish the file in time");
        }
    }
    if (!m_error.isEmpty())
        throw VoiceNoteError(m_error.toStdString());
    co_return m_path;
}

void VoiceNoteRecorder::deviceStarted()
{
    if (m_phase != Phase::Starting)
        return;
    m_phase = Phase::Recording;
    emit settled();
}

void VoiceNoteRecorder::deviceEnded(const QString &error, const QString &writtenPath)
{
    if (m_phase == Phase::Idle)
        return;
    const Phase was = m_phase;
    m_error = error;
    if (!writtenPath.isEmpty())
        m_path = writtenPath;
    // Runs before both signals, so listeners find the recorder Idle and able to start again. Only
    // an end during Recording counts as an interruption; in Starting or Stopping a waiting call
    // picks up the outcome through settled.
    release();
    if (was == Phase::Recording)
        emit interrupted(error.isEmpty() ? QStringLiteral("The recording ended") : error);
    emit settled();
}
