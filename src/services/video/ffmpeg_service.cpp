/*
 * Finds a working pair of ffmpeg and ffprobe, reads a video's properties, picks an H.264 encoder
 * and runs builds, each as a child process awaited in a coroutine. probe(), detectEncoder() and
 * render() rely on locate(), which runs one search at a time and remembers its answer, even a
 * negative one, until resetCache(). Probing children are held to m_probeTimeout, while a build may
 * run as long as it needs once it has started. A build is stopped through its FfmpegRenderHandle,
 * which terminates ffmpeg and kills it after a grace period; render() then removes the output and
 * throws.
 */
#include "services/video/ffmpeg_service.h"

#include "services/storage/preference_store.h"
#include "services/video/video_tools_manager.h"
#include "utils/process_wide.h"
#include "utils/signal_within.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

namespace {

FfmpegService *g_ffmpegService = nullptr;

// ffprobe writes some numbers as text, such as a duration of "12.5". Anything unreadable becomes
// 0, which parseProbeOutput() refuses as a duration.
double jsonNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        return ok ? parsed : 0.0;
    }
    return 0.0;
}

// Unlike jsonNumber(), this tells an unreadable value from a real 0: a "rotate" tag of "0" settles
// the rotation, while "abc" lets rotationDegrees() go on to the side data.
std::optional<double> readableNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

// Gives clockwise degrees from 0 to 359. A readable "rotate" tag wins, then the first readable
// side data entry; without either the frame counts as upright.
int rotationDegrees(const QJsonObject &stream)
{
    const auto normalised = [](double degrees) {
        const auto whole = static_cast<int>(std::lround(degrees));
        // In C++ the remainder keeps its sign, so 360 is added before the second one: -90 becomes
        // 270, and 450 becomes 90.
        return ((whole % 360) + 360) % 360;
    };
    const QJsonValue tags = stream.value(QStringLiteral("tags"));
    if (tags.isObject()) {
        if (const std::optional<double> rotate = readableNumber(tags.toObject().value(QStringLiteral("rotate"))))
            return normalised(*rotate);
    }
    for (const QJsonValue &entry : stream.value(QStringLiteral("side_data_list")).toArray()) {
        if (!entry.isObject() || !entry.toObject().contains(QStringLiteral("rotation")))
            continue;
        // Side data counts counter-clockwise, the opposite of the tag: a rotation of -90 here
        // means 90.
        if (const std::optional<double> rotation = readableNumber(entry.toObject().value(QStringLiteral("rotation"))))
            return normalised(-*rotation);
    }
    return 0;
}

// Ends a child that outlived its welcome: asked first, then killed.
void stopProcess(QProcess *process, std::chrono::milliseconds grace)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    // The caller isn't held up during the grace period. The process is the timer's context, so the
    // kill is dropped if the QProcess is destroyed first.
    QTimer::singleShot(grace, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

// QProcess may have started (or failed) before anyone awaits its signal.
QCoro::Task<bool> startedWithin(QProcess *child, std::chrono::milliseconds timeout)
{
    QProcess &process = *child;
    if (process.state() == QProcess::Running)
        co_return true;
    // Either it has already ended or it never started: the error tells the two apart, and a
    // finished program counts as started.
    if (process.state() == QProcess::NotRunning)
        co_return process.error() != QProcess::FailedToStart;
    const bool started = co_await qCoro(process).waitForStarted(timeout);
    // A quick program may already have finished by now: it did start.
    co_return started || process.state() == QProcess::Running || process.error() != QProcess::FailedToStart;
}

QCoro::Task<bool> finishedWithin(QProcess *child, std::chrono::milliseconds timeout)
{
    QProcess &process = *child;
    if (process.state() == QProcess::NotRunning)
        co_return true;
    const bool finished = co_await qCoro(process).waitForFinished(timeout);
    co_return finished || process.state() == QProcess::NotRunning;
}

QString joinedPath(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

} // namespace

// May come before a process is attached; the flag then makes attach() stop it on arrival. A
// repeated cancel does nothing.
void FfmpegRenderHandle::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    stopProcess(m_process, m_killGrace);
}

void FfmpegRenderHandle::attach(QProcess *process, std::chrono::milliseconds killGrace)
{
    m_process = process;
    m_killGrace = killGrace;
    if (m_cancelled)
        stopProcess(process, killGrace);
}

FfmpegService &FfmpegService::instance()
{
    if (!g_ffmpegService) {
        g_ffmpegService = new FfmpegService();
        // Registered once, together with the instance. The reset clears the state in place, so
        // references from instance() stay valid, and restores the limits of 20 s for probes and 3
        // s before a kill.
        ProcessWide::registerReset("FfmpegService", [] {
            if (g_ffmpegService) {
                g_ffmpegService->resetCache();
                g_ffmpegService->m_testDirs.reset();
                g_ffmpegService->m_probeTimeout = std::chrono::milliseconds(20000);
                g_ffmpegService->m_killGrace = std::chrono::milliseconds(3000);
            }
        });
    }
    return *g_ffmpegService;
}

namespace {
// A program's file name on this system.
QString programFile(const char *name)
{
#ifdef Q_OS_WIN
    return QLatin1String(name) + QStringLiteral(".exe");
#else
    return QLatin1String(name);
#endif
}
} // namespace

QString FfmpegService::ffmpegProgramName()
{
    return programFile("ffmpeg");
}

QString FfmpegService::ffprobeProgramName()
{
    return programFile("ffprobe");
}

void FfmpegService::resetCache()
{
    m_binaries.reset();
    m_searched = false;
    // The encoder was read from the listing of the ffmpeg being forgotten, so it goes too.
    m_encoder.reset();
    // A search under way finishes into the fresh state; it is not awaited.
}

// The order is the priority: searchOnce() takes the first entry with a working pair, so the folder
// from the preferences comes last. An empty entry stands for the search path. Test folders replace
// the whole list.
QStringList FfmpegService::candidateDirs() const
{
    if (m_testDirs)
        return *m_testDirs;
    QStringList dirs;
    if (const std::optional<QString> installed = VideoToolsManager::instance().installedToolsDir())
        dirs << *installed;
    dirs << QCoreApplication::applicationDirPath();
    dirs << QString(); // the search path
#ifdef Q_OS_WIN
    const QString programFiles = qEnvironmentVariable("ProgramFiles");
    if (!programFiles.isEmpty())
        dirs << QDir(programFiles).filePath(QStringLiteral("ffmpeg/bin"));
    dirs << QStringLiteral("C:/ffmpeg/bin");
#endif
    const std::optional<QString> custom = PreferenceStore::instance().getString(QStringLiteral("ffmpeg_custom_dir"));
    if (custom && !custom->trimmed().isEmpty())
        dirs << custom->trimmed();
    return dirs;
}

// Being an executable file is not enough: the program must also run and exit with 0. The time
// limit applies separately to the start and to the finish, so 20 s can add up to 40 s.
QCoro::Task<bool> FfmpegService::isRunnable(QString program)
{
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        co_return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, { QStringLiteral("-version") });
    const bool started = co_await startedWithin(&process, m_probeTimeout);
    if (!started)
        co_return false;
    const bool finished = co_await finishedWithin(&process, m_probeTimeout);
    if (!finished) {
        process.kill();
        // Blocks for up to a second so that the killed child can end before its QProcess is
        // destroyed.
        process.waitForFinished(1000);
        co_return false;
    }
    co_return process.exitStatus() == QProcess::NormalExit &&process.exitCode() == 0;
}

QCoro::Task<std::optional<FfmpegBinaries>> FfmpegService::locate()
{
    // Kept apart from m_binaries so that "not found" is remembered too; newly installed tools are
    // noticed only after resetCache().
    if (m_searched) {
        // A copy: co_return of a member may move out of it (GCC 12).
        std::optional<FfmpegBinaries> remembered = m_binaries;
        co_return remembered;
    }
    // A second caller waits for the running search instead of starting the same programs again.
    if (m_searching) {
        QPointer<FfmpegService> self(this);
        co_await firstSignal(this, &FfmpegService::searchSettled);
        co_return self ? m_binaries : std::nullopt;
    }
    m_searching = true;
    std::optional<FfmpegBinaries> found;
    try {
        QCoro::Task<std::optional<FfmpegBinaries>> searching = searchOnce();
        found = co_await std::move(searching);
    } catch (...) {
        // m_searched stays false, so the next call searches again. The signal must still go out,
        // or waiting calls would hang.
        m_searching = false;
        emit searchSettled();
        throw;
    }
    // The result is stored before the signal, because waiting calls read m_binaries when they
    // resume.
    m_binaries = found;
    m_searched = true;
    m_searching = false;
    emit searchSettled();
    co_return found;
}

QCoro::Task<std::optional<FfmpegBinaries>> FfmpegService::searchOnce()
{
    for (const QString &folder : candidateDirs()) {
        QString ffmpeg;
        QString ffprobe;
        if (folder.isEmpty()) {
            // Resolved here, so the program run later is the one checked now.
            ffmpeg = QStandardPaths::findExecutable(ffmpegProgramName());
            ffprobe = QStandardPaths::findExecutable(ffprobeProgramName());
        } else {
            ffmpeg = joinedPath(folder, ffmpegProgramName());
            ffprobe = joinedPath(folder, ffprobeProgramName());
        }
        // Both programs must work: an entry with only ffmpeg is passed over, and its ffmpeg is not
        // paired with an ffprobe from another entry.
        const bool ffmpegRuns = co_await isRunnable(ffmpeg);
        if (!ffmpegRuns)
            continue;
        const bool ffprobeRuns = co_await isRunnable(ffprobe);
        if (!ffprobeRuns)
            continue;
        qDebug().noquote() << "[ffmpeg] using" << (folder.isEmpty() ? QStringLiteral("PATH") : folder);
        co_return FfmpegBinaries { ffmpeg, ffprobe };
    }
    qDebug().noquote() << "[ffmpeg] not found in any candidate folder";
    co_return std::nullopt;
}

// Throws unless the result is usable: a returned value has a duration of at least 1 ms and sides
// of at least 1, with quarter turns already applied.
VideoSourceInfo FfmpegService::parseProbeOutput(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw FfmpegException(QStringLiteral("Couldn't read that video file."));
    const QJsonObject root = document.object();
    std::optional<QJsonObject> video;
    bool hasAudio = false;
    // The first video stream is the one described and later ones are ignored; one audio stream
    // anywhere sets the flag.
    for (const QJsonValue &entry : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = entry.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("video") && !video)
            video = stream;
        else if (type == QLatin1String("audio"))
            hasAudio = true;
    }
    if (!video)
        throw FfmpegException(QStringLiteral("That file doesn't contain any video."));
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    double seconds = 0.0;
    if (format.contains(QStringLiteral("duration")))
        seconds = jsonNumber(format.value(QStringLiteral("duration")));
    else if (video->contains(QStringLiteral("duration")))
        seconds = jsonNumber(video->value(QStringLiteral("duration")));
    VideoSourceInfo info;
    // Seconds become rounded milliseconds: "12.3456" gives 12346. The range check keeps the
    // product well inside qint64; a value outside it becomes 0 and is refused below.
    info.durationMs = std::isfinite(seconds) && std::abs(seconds) < 1e12 ? std::llround(seconds * 1000.0) : 0;
    // A negative or huge number becomes 0, since converting a double that doesn't fit an int is
    // undefined. Text and missing values give 0 as well.
    const auto dimension = [](const QJsonValue &value) {
        const double number = value.toDouble();
        return std::isfinite(number) && number >= 0 && number < 1e6 ? static_cast<int>(number) : 0;
    };
    info.width = dimension(video->value(QStringLiteral("width")));
    info.height = dimension(video->value(QStringLiteral("height")));
    const int rotation = rotationDegrees(*video);
    // A quarter turn swaps the sides: a stored 1920 x 1080 with rotation 90 becomes 1080 x 1920,
    // while 180 keeps them.
    if (rotation == 90 || rotation == 270)
        std::swap(info.width, info.height);
    info.hasAudio = hasAudio;
    if (info.durationMs < 1 || info.width < 1 || info.height < 1)
        throw FfmpegException(QStringLiteral("Couldn't read how long that video is, so it can't be edited."));
    return info;
}

QCoro::Task<VideoSourceInfo> FfmpegService::probe(QString path)
{
    QCoro::Task<std::optional<FfmpegBinaries>> locating = locate();
    const std::optional<FfmpegBinaries> binaries = co_await std::move(locating);
    if (!binaries)
        throw FfmpegUnavailableException();
    QProcess process;
    process.start(binaries->ffprobe,
        { QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"), QStringLiteral("json"),
            QStringLiteral("-show_streams"), QStringLiteral("-show_format"), ffmpegFileArgument(path) });
    const bool started = co_await startedWithin(&process, m_probeTimeout);
    if (!started)
        throw FfmpegException(QStringLiteral("Couldn't read that video file."));
    const bool finished = co_await finishedWithin(&process, m_probeTimeout);
    if (!finished) {
        // Only the log tells a timeout from the other failures; the exception text is the same.
        qDebug().noquote() << "[ffmpeg] probe timed out after" << m_probeTimeout.count() << "ms";
        process.kill();
        process.waitForFinished(1000);
        throw FfmpegException(QStringLiteral("Couldn't read that video file."));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw FfmpegException(QStringLiteral("Couldn't read that video file."));
    co_return parseProbeOutput(process.readAllStandardOutput());
}

// Walks the preference list, not the listing, so the most preferred encoder this ffmpeg has wins,
// whatever the order of the listing.
std::optional<VideoEncoder> FfmpegService::encoderFromListing(const QString &listing)
{
    for (const VideoEncoder encoder : videoEncodersInOrder()) {
        // The name must fill the whole second column, after the flags: "h264" matches "V..... h264
        // text" but not "V..... h264_x text". It is escaped so that its characters are taken
        // literally.
        const QRegularExpression line(QStringLiteral("^\\s*\\S+\\s+")
                + QRegularExpression::escape(ffmpegEncoderName(encoder)) + QStringLiteral("\\s"),
            QRegularExpression::MultilineOption);
        if (line.match(listing).hasMatch())
            return encoder;
    }
    return std::nullopt;
}

// Only a found encoder is remembered; after a failure the next call asks ffmpeg again.
QCoro::Task<std::optional<VideoEncoder>> FfmpegService::detectEncoder()
{
    if (m_encoder) {
        std::optional<VideoEncoder> remembered = m_encoder;
        co_return remembered;
    }
    QCoro::Task<std::optional<FfmpegBinaries>> locating = locate();
    const std::optional<FfmpegBinaries> binaries = co_await std::move(locating);
    if (!binaries)
        co_return std::nullopt;
    QProcess process;
    process.start(binaries->ffmpeg, { QStringLiteral("-hide_banner"), QStringLiteral("-encoders") });
    const bool started = co_await startedWithin(&process, m_probeTimeout);
    bool finished = false;
    if (started) {
        QCoro::Task<bool> finishing = finishedWithin(&process, m_probeTimeout);
        finished = co_await std::move(finishing);
    }
    if (!finished) {
        qDebug().noquote() << "[ffmpeg] could not list encoders:" << process.errorString();
        process.kill();
        process.waitForFinished(1000);
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        co_return std::nullopt;
    const std::optional<VideoEncoder> encoder = encoderFromListing(QString::fromUtf8(process.readAllStandardOutput()));
    if (!encoder) {
        qDebug().noquote() << "[ffmpeg] no usable H.264 encoder in this build";
        co_return std::nullopt;
    }
    qDebug().noquote() << "[ffmpeg] encoding with" << ffmpegEncoderName(*encoder);
    m_encoder = encoder;
    co_return encoder;
}

// Reads the key=value lines of ffmpeg's progress output. For "out_time_us=2500000" with 10000 ms
// expected, 2500000 / 1000 / 10000 gives 0.25. Other keys, unreadable text such as "N/A" and
// negative times give no report, and a time past the expected end is held at 1.0.
std::optional<double> FfmpegService::progressFromLine(const QString &line, qint64 expectedDurationMs)
{
    static const QString prefix = QStringLiteral("out_time_us=");
    if (expectedDurationMs <= 0 || !line.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const qint64 micros = line.mid(prefix.size()).trimmed().toLongLong(&ok);
    if (!ok || micros < 0)
        return std::nullopt;
    return std::clamp(static_cast<double>(micros) / 1000.0 / static_cast<double>(expectedDurationMs), 0.0, 1.0);
}

// The output path must be the last argument, since that file is deleted when the build fails or is
// cancelled. Only the start has a time limit.
QCoro::Task<void> FfmpegService::render(QStringList arguments, qint64 expectedDurationMs,
    std::shared_ptr<FfmpegRenderHandle> handle, std::function<void(double)> onProgress)
{
    QCoro::Task<std::optional<FfmpegBinaries>> locating = locate();
    const std::optional<FfmpegBinaries> binaries = co_await std::move(locating);
    if (!binaries)
        throw FfmpegUnavailableException();
    QString outputPath = arguments.isEmpty() ? QString() : arguments.last();
    // QFile would take the prefix as part of the name, so "file:/tmp/a.mp4" becomes "/tmp/a.mp4".
    if (outputPath.startsWith(QLatin1String("file:")))
        outputPath = outputPath.mid(5);
    const auto removeOutput = [&outputPath] {
        if (!outputPath.isEmpty())
            QFile::remove(outputPath);
    };

    auto process = std::make_unique<QProcess>();
    QStringList errorTail;
    QByteArray stdoutPending;
    QByteArray stderrPending;
    QProcess *raw = process.get();
    // Output arrives in pieces that can end in mid-line, so the rest waits in stdoutPending:
    // "out_time_us=25" followed by "00" and a line end is read as one line. The handler uses this
    // coroutine's locals, which live on while it is suspended.
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [&, raw] {
        stdoutPending += raw->readAllStandardOutput();
        qsizetype end = 0;
        while ((end = stdoutPending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(stdoutPending.left(end)).trimmed();
            stdoutPending.remove(0, end + 1);
            if (const std::optional<double> fraction = progressFromLine(line, expectedDurationMs);
                fraction && onProgress)
                onProgress(*fraction);
        }
    });
    QObject::connect(raw, &QProcess::readyReadStandardError, raw, [&, raw] {
        stderrPending += raw->readAllStandardError();
        qsizetype end = 0;
        while ((end = stderrPending.indexOf('\n')) >= 0) {
            errorTail << QString::fromUtf8(stderrPending.left(end)).trimmed();
            stderrPending.remove(0, end + 1);
            // Only the last 20 lines are kept for the log, so a long build with many messages
            // doesn't pile them up.
            while (errorTail.size() > 20)
                errorTail.removeFirst();
        }
    });
    const auto grace = m_killGrace;
    raw->start(binaries->ffmpeg, arguments);
    const bool started = co_await startedWithin(raw, std::chrono::milliseconds(30000));
    if (!started) {
        qDebug().noquote() << "[ffmpeg] could not start:" << raw->errorString();
        removeOutput();
        throw FfmpegException(QStringLiteral("Couldn't finish building the video. Please try again."));
    }
    // A cancel from now on stops the process itself (terminate, then kill),
    // so nothing here polls the handle while ffmpeg runs.
    if (handle)
        handle->attach(raw, grace);
    // ffmpeg may have ended already; its finished signal would then not come again and the wait
    // would never end.
    if (raw->state() != QProcess::NotRunning)
        co_await qCoro(raw, &QProcess::finished);
    if (handle)
        handle->detach();
    raw->setReadChannel(QProcess::StandardOutput);
    // The cancel is judged first, because a terminated ffmpeg also looks crashed or failed. Even a
    // run that ended with 0 counts as cancelled once the flag is set.
    const bool cancelled = handle && handle->isCancelled();
    const int exitCode = raw->exitCode();
    const bool crashed = raw->exitStatus() != QProcess::NormalExit;
    if (cancelled || crashed || exitCode != 0) {
        removeOutput();
        if (cancelled)
            throw FfmpegCancelledException();
        qDebug().noquote() << QStringLiteral("[ffmpeg] render failed (%1):\n").arg(exitCode)
                + errorTail.join(QLatin1Char('\n'));
        throw FfmpegException(QStringLiteral("Couldn't finish building the video. Please try again."));
    }
    // The last progress line may fall short of the expected length, so completion is reported
    // here.
    if (onProgress)
        onProgress(1.0);
}
