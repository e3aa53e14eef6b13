#pragma once

#include "services/video/video_edit_params.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// A failure with a sentence for the user.
class FfmpegException : public std::runtime_error
{
public:
    explicit FfmpegException(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
    QString message() const { return QString::fromUtf8(what()); }
};

// No runnable ffmpeg and ffprobe pair was found.
class FfmpegUnavailableException : public std::runtime_error
{
public:
    FfmpegUnavailableException()
        : std::runtime_error("ffmpeg is not available on this machine.")
    { }
};

// The render was cancelled through its handle.
class FfmpegCancelledException : public std::runtime_error
{
public:
    FfmpegCancelledException()
        : std::runtime_error("Cancelled.")
    { }
};

struct FfmpegBinaries
{
    QString ffmpeg;
    QString ffprobe;
};

// Lets the owner of a render stop it: cancelling before ffmpeg started stops
// it as soon as it starts. A stop asks ffmpeg to end and kills it when it
// has not ended after the grace.
class FfmpegRenderHandle
{
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    void attach(QProcess *process, std::chrono::milliseconds killGrace);
    void detach() { m_process = nullptr; }

private:
    QPointer<QProcess> m_process;
    std::chrono::milliseconds m_killGrace { 3000 };
    bool m_cancelled = false;
};

// The one finder and runner of ffmpeg and ffprobe, run as child processes
// (program and argument list, never a shell). The pair found and the encoder
// chosen are remembered until resetCache().
class FfmpegService : public QObject
{
    Q_OBJECT

public:
    static FfmpegService &instance();

    QCoro::Task<std::optional<FfmpegBinaries>> locate();
    // Throws FfmpegUnavailableException or FfmpegException.
    QCoro::Task<VideoSourceInfo> probe(QString path);
    QCoro::Task<std::optional<VideoEncoder>> detectEncoder();
    // Writes the output named by the last argument; on any failure that file
    // is removed, so nothing half-written stays behind. Throws
    // FfmpegUnavailableException, FfmpegCancelledException or FfmpegException.
    QCoro::Task<void> render(QStringList arguments, qint64 expectedDurationMs,
        std::shared_ptr<FfmpegRenderHandle> handle, std::function<void(double)> onProgress);
    void resetCache();

    // The folders searched, in order; an empty entry stands for the search
    // path. Tests give their own list.
    QStringList candidateDirs() const;
    void setCandidateDirsForTesting(std::optional<QStringList> dirs) { m_testDirs = std::move(dirs); }
    // How long a probe or a "-version" check may run before it is killed.
    void setProbeTimeoutForTesting(std::chrono::milliseconds timeout) { m_probeTimeout = timeout; }
    // How long a cancelled render has to end before it is killed.
    void setKillGraceForTesting(std::chrono::milliseconds grace) { m_killGrace = grace; }

    // The readers of the programs' output, exposed for their tables.
    static VideoSourceInfo parseProbeOutput(const QByteArray &json);
    static std::optional<VideoEncoder> encoderFromListing(const QString &listing);
    // The fraction an "out_time_us=" progress line reports, or none.
    static std::optional<double> progressFromLine(const QString &line, qint64 expectedDurationMs);

    static QString ffmpegProgramName();
    static QString ffprobeProgramName();

private:
    FfmpegService() = default;
    QCoro::Task<std::optional<FfmpegBinaries>> searchOnce();
    QCoro::Task<bool> isRunnable(QString program);

    std::optional<FfmpegBinaries> m_binaries;
    bool m_searched = false;
    bool m_searching = false;
    std::optional<VideoEncoder> m_encoder;
    std::optional<QStringList> m_testDirs;
    std::chrono::milliseconds m_probeTimeout { 20000 };
    std::chrono::milliseconds m_killGrace { 3000 };

signals:
    void searchSettled();
};
