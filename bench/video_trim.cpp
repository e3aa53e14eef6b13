// Trimming a clip through the video editor's build (EditableVideoArtifact
// over FfmpegService) beside the same ffmpeg command run bare, in turn.
// Fails when an output is missing or has the wrong duration.
#include "bench_support.h"
#include "services/video/editable_video_artifact.h"
#include "services/video/ffmpeg_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const double kClipSeconds = benchsupport::smoke() ? 4.0 : 60.0;
const int kRounds = benchsupport::rounds(3);

bool runFfmpeg(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), args);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double probedSeconds(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration"), QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1:nokey=1"), QStringLiteral("file:") + path });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble();
}

// Runs the task on this thread's event loop to its end, the loop asleep
// between events as the application's is (a loop that spins on
// processEvents() takes a core from the ffmpeg it waits for, which the bare
// run, blocked in waitForFinished(), does not).
template<typename T> bool drive(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    bool ok = true;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::exception &error) {
            std::printf("  failed: %s\n", error.what());
            ok = false;
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<void> running = run();
    if (!done)
        loop.exec();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::Verdicts verdicts;
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        verdicts.check("ffmpeg is installed", false);
        return verdicts.exitCode();
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source clip.mp4"));
    const bool made = runFfmpeg({ QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=duration=%1:size=320x240:rate=25").arg(kClipSeconds), QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:duration=%1").arg(kClipSeconds), QStringLiteral("-c:v"),
        QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("file:") + source });
    if (!verdicts.check("the source clip was made", made))
        return verdicts.exitCode();

    FfmpegService &service = FfmpegService::instance();
    std::optional<VideoSourceInfo> info;
    std::optional<VideoEncoder> encoder;
    // The editor probed and chose its encoder when it opened the video.
    drive([&]() -> QCoro::Task<void> {
        QCoro::Task<VideoSourceInfo> probing = service.probe(source);
        info = co_await std::move(probing);
        QCoro::Task<std::optional<VideoEncoder>> detecting = service.detectEncoder();
        encoder = co_await std::move(detecting);
    }());
    if (!verdicts.check("the clip probes and an encoder is found", info && encoder))
        return verdicts.exitCode();

    const qint64 startMs = info->durationMs / 4;
    const qint64 endMs = info->durationMs * 3 / 4;
    const double expectedSeconds = double(endMs - startMs) / 1000.0;
    VideoEditParams params;
    params.trimStartMs = startMs;
    params.trimEndMs = endMs;

    qint64 editorNs = std::numeric_limits<qint64>::max();
    qint64 bareNs = std::numeric_limits<qint64>::max();
    bool editorRight = true;
    bool bareRight = true;
    // The editor: a working copy (its own, as it deletes it), the trim, and
    // a build.
    const auto editorRound = [&](int round) {
        const QString copy = dir.filePath(QStringLiteral("working %1.mp4").arg(round));
        QFile::copy(source, copy);
        EditableVideoArtifact video(*info, copy, QStringLiteral("https://files.example/clip.mp4"));
        video.setTrim(startMs, endMs);
        QElapsedTimer timer;
        timer.start();
        const bool built = drive(video.exportVideo(true));
        editorNs = std::min(editorNs, timer.nsecsElapsed());
        const std::optional<QString> output = video.bakedPath();
        const double seconds = output ? probedSeconds(*output) : -1;
        editorRight = editorRight && built && output && std::abs(seconds - expectedSeconds) < 0.15;
    };
    const auto bareRound = [&](int round) {
        const QString bareOutput = dir.filePath(QStringLiteral("bare %1.mp4").arg(round));
        const QStringList args = buildFfmpegArgs(*encoder, *info, source, bareOutput, params);
        QElapsedTimer timer;
        timer.start();
        const bool ran = runFfmpeg(args);
        bareNs = std::min(bareNs, timer.nsecsElapsed());
        bareRight = bareRight && ran && std::abs(probedSeconds(bareOutput) - expectedSeconds) < 0.15;
        QFile::remove(bareOutput);
    };
    // Taking turns in both orders, so a drift of the machine's load hits
    // both sides alike.
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            editorRound(round);
            bareRound(round);
        } else {
            bareRound(round);
            editorRound(round);
        }
    }
    const double ratio = double(editorNs) / double(std::max<qint64>(bareNs, 1));
    std::printf("video_trim: %.0f s clip, keep %.1f s, %s\n", kClipSeconds, expectedSeconds,
        qPrintable(ffmpegEncoderName(*encoder)));
    std::printf("  bare ffmpeg:   %8.1f ms\n", double(bareNs) / 1e6);
    std::printf("  editor build:  %8.1f ms\n", double(editorNs) / 1e6);
    std::printf("  ratio:         %8.2fx\n", ratio);
    verdicts.check("the editor's output exists with the trimmed duration", editorRight);
    verdicts.check("the bare output has the trimmed duration", bareRight);
    verdicts.goal("the editor's trim within 1.1x of bare ffmpeg", ratio <= 1.1);
    return verdicts.exitCode();
}
