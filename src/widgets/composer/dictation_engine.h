#pragma once

#include <QList>
#include <QObject>
#include <QString>

// What a composer needs from speech-to-text: one dictation at a time, its
// state, the transcript so far and the recent input levels. The process-wide
// transcription service fills it; tests give a scripted one.
class DictationEngine : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Connecting, Recording, Transcribing, Stopping, Error };

    using QObject::QObject;

    virtual State state() const = 0;
    virtual QString liveTranscript() const = 0;
    // Newest last, 0..1 RMS per captured frame.
    virtual QList<double> levels() const = 0;
    virtual QString errorMessage() const = 0;

    virtual void start() = 0;
    // Asks the server for the final words; the engine ends in Idle or Error.
    virtual void stop() = 0;
    // Closes the microphone and the connection at once, keeping the transcript.
    virtual void abort() = 0;

    bool isActive() const
    {
        const State s = state();
        return s == State::Connecting || s == State::Recording || s == State::Transcribing || s == State::Stopping;
    }

signals:
    void changed();
};
