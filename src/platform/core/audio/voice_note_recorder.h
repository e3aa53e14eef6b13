#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <stdexcept>

// Why a voice note could not be started or finished.
class VoiceNoteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Records a voice note to a file: AAC-LC in .m4a, 128 kbit/s, 44.1 kHz,
// mono, without gain control, echo cancellation or noise suppression. The
// real recorder lives in the audio plugin; tests script one. Start and stop
// go through this base class, so MicrophoneActivity counts a recording for
// exactly as long as a device may hold the microphone, and a device that
// never finishes cannot hold the caller (or the microphone) for ever.
class VoiceNoteRecorder : public QObject
{
    Q_OBJECT
public:
    struct Timing
    {
        std::chrono::milliseconds startLimit { 5000 };
        std::chrono::milliseconds stopLimit { 10000 };
    };

    explicit VoiceNoteRecorder(QObject *parent = nullptr);
    ~VoiceNoteRecorder() override;

    // Whether a microphone may be used; asking never opens it.
    virtual QCoro::Task<bool> hasPermission() = 0;

    // Starts recording into `path` and ends once the device records. Throws
    // VoiceNoteError when it cannot (no encoder, an unwritable folder, a
    // recording already running, no answer in time).
    QCoro::Task<void> start(QString path);
    // Ends once the device has finished writing: before that an m4a lacks
    // its closing index and does not play. Returns the written file's path.
    // Throws when the device failed or did not finish in time; the file is
    // then not a note. Stopping an idle recorder returns at once.
    QCoro::Task<QString> stop();

    bool isRecording() const { return m_phase != Phase::Idle; }
    void setTimingForTesting(Timing timing) { m_timing = timing; }

signals:
    // The recording ended without a stop (the device went away); the
    // microphone is closed by then.
    void interrupted(const QString &error);
    // Internal: a device report, awaited by start() and stop().
    void settled();

protected:
    // Asks the device to start: an empty text when it took the request; it
    // then calls deviceStarted() or deviceEnded().
    virtual QString beginRecording(const QString &path) = 0;
    // Asks the device to finish the file; deviceEnded() follows once written.
    virtual void endRecording() = 0;
    // Drops the device at once (a start or stop that ran out of time); no
    // report follows.
    virtual void abortRecording() = 0;

    void deviceStarted();
    // An empty error once the file is complete; `writtenPath` when the device
    // chose another name than the one asked for.
    void deviceEnded(const QString &error, const QString &writtenPath = {});

private:
    enum class Phase { Idle, Starting, Recording, Stopping };
    void release();

    Phase m_phase = Phase::Idle;
    QString m_path;
    QString m_error;
    Timing m_timing;
};
