#pragma once

#include "platform/core/audio/audio_playback_sink.h"

#include <QByteArray>
#include <QStringList>

// A player that plays nothing: it keeps what it was given to play, so tests
// can check the reply that reached the speaker, and finishes on command or by
// itself on the next turn of the event loop.
class RecordingPlaybackSink : public AudioPlaybackSink
{
    Q_OBJECT
public:
    explicit RecordingPlaybackSink(QObject *parent = nullptr);

    QCoro::Task<std::optional<std::chrono::milliseconds>> open(QString path) override;
    void setVolume(double volume) override { m_volume = volume; }
    void play() override;
    void stop() override;
    void pause() override;
    void seek(std::chrono::milliseconds position) override
    {
        m_position = position;
        m_seeks.append(position);
    }
    std::optional<std::chrono::milliseconds> position() const override { return m_position; }

    QList<std::chrono::milliseconds> seeks() const { return m_seeks; }
    int pauseCount() const { return m_pauses; }

    // What the player reports as the duration of every file (none: unknown).
    void setDuration(std::optional<std::chrono::milliseconds> duration) { m_duration = duration; }
    // Every open fails with this text while it is set.
    void setOpenError(const QString &error) { m_openError = error; }
    enum class Completion {
        NextTurn, // on the next turn of the event loop after play() (the default)
        AtOnce, // inside play(), before the caller can watch for it
        OnCommand, // only on complete()
    };
    void setCompletion(Completion completion) { m_completion = completion; }
    void complete();
    void failPlayback(const QString &error);

    QStringList openedPaths() const { return m_paths; }
    // The contents of each file as it was when opened (the service deletes it after).
    QList<QByteArray> openedBytes() const { return m_bytes; }
    QList<QByteArray> playedBytes() const { return m_played; }
    double volume() const { return m_volume; }
    int stopCount() const { return m_stops; }

private:
    std::optional<std::chrono::milliseconds> m_duration = std::chrono::milliseconds(1000);
    QString m_openError;
    Completion m_completion = Completion::NextTurn;
    QStringList m_paths;
    QList<QByteArray> m_bytes;
    QList<QByteArray> m_played;
    double m_volume = 0.0;
    int m_stops = 0;
    int m_generation = 0;
    std::chrono::milliseconds m_position { 0 };
    QList<std::chrono::milliseconds> m_seeks;
    int m_pauses = 0;
};
