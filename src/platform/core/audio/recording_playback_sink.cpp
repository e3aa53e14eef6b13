/*
 * Stands in for a player by reading each opened file into memory and noting what is played,
 * without any sound. State changes follow the calls directly, and only the default completion
 * waits for the event loop. Both open() and stop() raise the generation, which cancels a
 * completion still queued.
 */
#include "platform/core/audio/recording_playback_sink.h"

#include <QFile>
#include <QTimer>

RecordingPlaybackSink::RecordingPlaybackSink(QObject *parent)
    : AudioPlaybackSink(parent)
{ }

QCoro::Task<std::optional<std::chrono::milliseconds>> RecordingPlaybackSink::open(QString path)
{
    ++m_generation;
    setState(State::Loading);
    if (!m_openError.isEmpty()) {
        setState(State::Idle);
        throw AudioPlaybackError(m_openError.toStdString());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setState(State::Idle);
        throw AudioPlaybackError(file.errorString().toStdString());
    }
    // Reached only by opens that succeed, so paths and contents stay index for index in step.
    m_paths.append(path);
    m_bytes.append(file.readAll());
    setState(State::Ready);
    co_return m_duration;
}

void RecordingPlaybackSink::play()
{
    if (state() != State::Ready)
        return;
    // Playing again after a pause adds the same bytes a second time: one opened file can give two
    // played entries.
    m_played.append(m_bytes.isEmpty() ? QByteArray() : m_bytes.last());
    setState(State::Playing);
    if (m_completion == Completion::OnCommand)
        return;
    if (m_completion == Completion::AtOnce) {
        complete();
        return;
    }
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            complete();
    });
}

void RecordingPlaybackSink::stop()
{
    ++m_stops;
    ++m_generation;
    setState(State::Idle);
}

void RecordingPlaybackSink::complete()
{
    if (state() == State::Playing)
        setState(State::Completed);
}

void RecordingPlaybackSink::failPlayback(const QString &error)
{
    if (state() != State::Playing)
        return;
    setState(State::Idle);
    emit playbackError(error);
}

void RecordingPlaybackSink::pause()
{
    if (state() != State::Playing)
        return;
    ++m_pauses;
    setState(State::Ready);
}
