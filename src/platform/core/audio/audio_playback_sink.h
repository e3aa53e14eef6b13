#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>

// A file the player could not open.
class AudioPlaybackError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Plays one reply file at a time. The real player lives in the audio plugin;
// tests use RecordingPlaybackSink.
class AudioPlaybackSink : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Loading, Ready, Playing, Completed };

    explicit AudioPlaybackSink(QObject *parent = nullptr)
        : QObject(parent)
    { }

    // Loads a file and completes with its duration, or none when the player
    // cannot tell; throws AudioPlaybackError when it cannot open the file.
    virtual QCoro::Task<std::optional<std::chrono::milliseconds>> open(QString path) = 0;
    // 1.0 is full volume.
    virtual void setVolume(double volume) = 0;
    virtual void play() = 0;
    // Stops and forgets the current file; its completion is never reported.
    virtual void stop() = 0;
    // Holds a playing file where it is; play() goes on from there. Players
    // of whole replies only may ignore it, and the two below.
    virtual void pause() { }
    // Moves the loaded file's playhead.
    virtual void seek(std::chrono::milliseconds position) { Q_UNUSED(position); }
    // How far the loaded file has played; none when the player cannot tell.
    virtual std::optional<std::chrono::milliseconds> position() const { return std::nullopt; }

    State state() const { return m_state; }

signals:
    void stateChanged(AudioPlaybackSink::State state);
    void playbackError(const QString &error);

protected:
    void setState(State state)
    {
        if (m_state == state)
            return;
        m_state = state;
        emit stateChanged(state);
    }

private:
    State m_state = State::Idle;
};
