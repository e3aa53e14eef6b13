/*
 * Makes short video clips with ffmpeg and reads back their size and length with ffprobe. Each
 * helper runs the command-line program as a child process and blocks until it ends or its time
 * limit passes. The check for installed programs belongs before the other two calls, as both fail
 * without them.
 */
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <optional>

// Small clips made by ffmpeg's own test sources, so no media is checked in.
namespace videotest {

inline bool ffmpegInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

// A testsrc picture with a sine tone (unless silent), as MP4 at `path`.
inline bool makeClip(const QString &path, double seconds, int width, int height, bool withAudio = true)
{
    // -y overwrites a file already at `path` instead of asking. A width of 320 and a height of 240
    // give size=320x240.
    QStringList args { QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
        QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=duration=%1:size=%2x%3:rate=25").arg(seconds).arg(width).arg(height) };
    // The tone is a second input, so it must be named before the codec options, which belong to
    // the output file.
    if (withAudio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-pix_fmt")
         << QStringLiteral("yuv420p");
    if (withAudio)
        args << QStringLiteral("-c:a") << QStringLiteral("aac");
    // The file: prefix keeps a colon in the path from being read as a protocol name.
    args << QStringLiteral("file:") + path;
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), args);
    // A program that could not be started makes waitForFinished() return false, so that case ends
    // here too.
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// A zero stands for a value that ffprobe did not print or that is not a number.
struct ProbedFile
{
    double seconds = 0;
    int width = 0;
    int height = 0;
};

// Read with ffprobe directly, apart from the service under test.
inline std::optional<ProbedFile> probeFile(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=width,height:format=duration"),
            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), QStringLiteral("file:") + path });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return std::nullopt;
    ProbedFile probed;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("width=")))
            probed.width = line.mid(6).toInt();
        else if (line.startsWith(QLatin1String("height=")))
            probed.height = line.mid(7).toInt();
        else if (line.startsWith(QLatin1String("duration=")))
            probed.seconds = line.mid(9).toDouble();
    }
    return probed;
}

} // namespace videotest
