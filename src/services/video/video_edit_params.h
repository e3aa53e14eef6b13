#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One music file mixed under the edited video; the path is a staged copy the
// edit owns, never the file the user picked.
struct VideoAudioTrack
{
    QString id;
    QString path;
    QString name;
    double volume = 1.0;

    VideoAudioTrack copyWith(double newVolume) const;
};

// The H.264-capable encoders ffmpeg may offer, in the order they are tried.
enum class VideoEncoder { MediaFoundation, OpenH264, Mpeg4, X264 };

QString ffmpegEncoderName(VideoEncoder encoder);
// Every encoder in the order they are tried.
QList<VideoEncoder> videoEncodersInOrder();

// What the probe found, in display orientation: a source stored turned by a
// quarter has its width and height exchanged here.
struct VideoSourceInfo
{
    int width = 0;
    int height = 0;
    qint64 durationMs = 0;
    bool hasAudio = false;
};

// The user's choices for one video edit, as one value: edits never change
// the source; one ffmpeg run builds the result from this value.
struct VideoEditParams
{
    qint64 trimStartMs = 0;
    // 0 (or anything not above 0, or past the source) means the source's end.
    qint64 trimEndMs = 0;
    int quarterTurns = 0; // clockwise, taken modulo 4
    bool flipH = false;
    bool flipV = false;
    // Fractions of the turned and mirrored frame.
    double cropLeft = 0.0;
    double cropTop = 0.0;
    double cropRight = 1.0;
    double cropBottom = 1.0;
    double scale = 1.0;
    double speed = 1.0;
    double originalVolume = 1.0;
    QList<VideoAudioTrack> musicTracks;

    static const VideoEditParams &defaults();

    VideoEditParams withoutCrop() const;
    bool hasCrop() const;
    // Keys sorted, reals rounded to 4 decimals (music volumes to 3): two
    // values are the same edit exactly when these texts are equal.
    QString canonical() const;
    // The end actually used for a source of durationMs.
    qint64 effectiveTrimEndMs(qint64 durationMs) const;
    qint64 trimmedDurationMs(qint64 durationMs) const;
    qint64 outputDurationMs(qint64 durationMs) const;
    // The value would give back the source unchanged.
    bool isIdentity(qint64 durationMs) const;
};

// Rounded down, then down to even, and at least 2: H.264 wants even sizes.
int evenDim(double value);

// The argument given to ffmpeg for a local file: its absolute path behind
// the "file:" protocol, so a name starting with "-" or holding a ":" is
// never read as an option or another protocol.
QString ffmpegFileArgument(const QString &path);

// The full ffmpeg argument list (without the program) that builds the edit
// of `input` into the MP4 at `output`.
QStringList buildFfmpegArgs(VideoEncoder encoder, const VideoSourceInfo &info, const QString &input,
    const QString &output, const VideoEditParams &params);
