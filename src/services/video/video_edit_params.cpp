#include "services/video/video_edit_params.h"

#include "utils/wire_words.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Rounds to `decimals` through text, as the canonical form is compared as text.
double roundedTo(double value, int decimals)
{
    const double rounded = QString::number(value, 'f', decimals).toDouble();
    return rounded == 0.0 ? 0.0 : rounded; // no "-0.0"
}

// The shortest text that reads back to the value, always with a point.
QString canonicalReal(double value, int decimals)
{
    QString text = QString::number(roundedTo(value, decimals), 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString seconds(double value)
{
    return QString::number(value, 'f', 3);
}

QString trimmedNumber(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

int targetBitrateKbps(int width, int height)
{
    const auto kbps = std::lround(static_cast<double>(width) * height * 30 * 0.08 / 1000.0);
    return static_cast<int>(std::clamp<long>(kbps, 1000, 20000));
}

// floor() that forgives the last bit of a product such as 0.8 * 1080.
int floorOf(double value)
{
    return static_cast<int>(std::floor(value + 1e-9));
}

int evenFloor(double value)
{
    int whole = floorOf(value);
    whole -= whole % 2;
    return std::max(2, whole);
}

} // namespace

VideoAudioTrack VideoAudioTrack::copyWith(double newVolume) const
{
    VideoAudioTrack copy = *this;
    copy.volume = newVolume;
    return copy;
}

namespace {
constexpr std::array kEncoderNames { WireWord { VideoEncoder::MediaFoundation, "h264_mf" },
    WireWord { VideoEncoder::OpenH264, "libopenh264" }, WireWord { VideoEncoder::Mpeg4, "mpeg4" },
    WireWord { VideoEncoder::X264, "libx264" } };
} // namespace

QString ffmpegEncoderName(VideoEncoder encoder)
{
    return wire::wordOf(kEncoderNames, encoder);
}

QList<VideoEncoder> videoEncodersInOrder()
{
    return { VideoEncoder::MediaFoundation, VideoEncoder::OpenH264, VideoEncoder::Mpeg4, VideoEncoder::X264 };
}

const VideoEditParams &VideoEditParams::defaults()
{
    static const VideoEditParams value;
    return value;
}

VideoEditParams VideoEditParams::withoutCrop() const
{
    VideoEditParams copy = *this;
    copy.cropLeft = 0.0;
    copy.cropTop = 0.0;
    copy.cropRight = 1.0;
    copy.cropBottom = 1.0;
    return copy;
}

bool VideoEditParams::hasCrop() const
{
    return cropLeft > 0.001 || cropTop > 0.001 || cropRight < 0.999 || cropBottom < 0.999;
}

QString VideoEditParams::canonical() const
{
    // Written by hand: the keys must come sorted and every real with a point,
    // which a JSON writer does not promise.
    QStringList tracks;
    for (const VideoAudioTrack &track : musicTracks) {
        const QString id = QString::fromUtf8(QJsonDocument(QJsonArray { track.id }).toJson(QJsonDocument::Compact));
        tracks << QStringLiteral("{\"id\":%1,\"volume\":%2}")
                      .arg(id.mid(1, id.size() - 2), canonicalReal(track.volume, 3));
    }
    const auto boolean = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("{\"cropBottom\":") + canonicalReal(cropBottom, 4) + QStringLiteral(",\"cropLeft\":")
        + canonicalReal(cropLeft, 4) + QStringLiteral(",\"cropRight\":") + canonicalReal(cropRight, 4)
        + QStringLiteral(",\"cropTop\":") + canonicalReal(cropTop, 4) + QStringLiteral(",\"flipH\":") + boolean(flipH)
        + QStringLiteral(",\"flipV\":") + boolean(flipV) + QStringLiteral(",\"musicTracks\":[")
        + tracks.join(QLatin1Char(',')) + QStringLiteral("],\"originalVolume\":") + canonicalReal(originalVolume, 4)
        + QStringLiteral(",\"quarterTurns\":") + QString::number(quarterTurns) + QStringLiteral(",\"scale\":")
        + canonicalReal(scale, 4) + QStringLiteral(",\"speed\":") + canonicalReal(speed, 4)
        + QStringLiteral(",\"trimEndMs\":") + QString::number(trimEndMs) + QStringLiteral(",\"trimStartMs\":")
        + QString::number(trimStartMs) + QLatin1Char('}');
}

qint64 VideoEditParams::effectiveTrimEndMs(qint64 durationMs) const
{
    return trimEndMs > 0 && trimEndMs <= durationMs ? trimEndMs : durationMs;
}

qint64 VideoEditParams::trimmedDurationMs(qint64 durationMs) const
{
    const qint64 length = effectiveTrimEndMs(durationMs) - trimStartMs;
    return length < 1 ? 0 : length;
}

qint64 VideoEditParams::outputDurationMs(qint64 durationMs) const
{
    // llround rounds halves away from zero.
    return std::llround(static_cast<double>(trimmedDurationMs(durationMs)) / speed);
}

bool VideoEditParams::isIdentity(qint64 durationMs) const
{
    const auto near1 = [](double value) { return std::abs(value - 1.0) < 0.001; };
    return trimStartMs == 0 && effectiveTrimEndMs(durationMs) == durationMs && quarterTurns == 0 && !flipH && !flipV
        && !hasCrop() && near1(scale) && near1(speed) && near1(originalVolume) && musicTracks.isEmpty();
}

int evenDim(double value)
{
    return evenFloor(value);
}

QString ffmpegFileArgument(const QString &path)
{
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QStringList buildFfmpegArgs(VideoEncoder encoder, const VideoSourceInfo &info, const QString &input,
    const QString &output, const VideoEditParams &params)
{
    QStringList args { QStringLiteral("-y"), QStringLiteral("-hide_banner") };
    if (params.trimStartMs > 0)
        args << QStringLiteral("-ss") << seconds(static_cast<double>(params.trimStartMs) / 1000.0);
    const qint64 trimmed = params.trimmedDurationMs(info.durationMs);
    if (trimmed > 0)
        args << QStringLiteral("-t") << seconds(static_cast<double>(trimmed) / 1000.0);
    args << QStringLiteral("-i") << ffmpegFileArgument(input);
    for (const VideoAudioTrack &track : params.musicTracks)
        args << QStringLiteral("-stream_loop") << QStringLiteral("-1") << QStringLiteral("-i")
             << ffmpegFileArgument(track.path);

    int width = info.width;
    int height = info.height;
    QStringList video;
    switch (((params.quarterTurns % 4) + 4) % 4) {
    case 1:
        video << QStringLiteral("transpose=1");
        std::swap(width, height);
        break;
    case 2:
        video << QStringLiteral("transpose=1,transpose=1");
        break;
    case 3:
        video << QStringLiteral("transpose=2");
        std::swap(width, height);
        break;
    default:
        break;
    }
    if (params.flipH)
        video << QStringLiteral("hflip");
    if (params.flipV)
        video << QStringLiteral("vflip");
    if (params.hasCrop()) {
        const int cropW = std::min(evenFloor((params.cropRight - params.cropLeft) * width), evenDim(width));
        const int cropH = std::min(evenFloor((params.cropBottom - params.cropTop) * height), evenDim(height));
        const int x = std::clamp(static_cast<int>(std::lround(params.cropLeft * width)), 0, std::max(0, width - cropW));
        const int y
            = std::clamp(static_cast<int>(std::lround(params.cropTop * height)), 0, std::max(0, height - cropH));
        video << QStringLiteral("crop=%1:%2:%3:%4").arg(cropW).arg(cropH).arg(x).arg(y);
        width = cropW;
        height = cropH;
    }
    if (std::abs(params.scale - 1.0) > 0.001) {
        width = evenFloor(width * params.scale);
        height = evenFloor(height * params.scale);
        video << QStringLiteral("scale=%1:%2").arg(width).arg(height);
    } else if (evenDim(width) != width || evenDim(height) != height) {
        width = evenDim(width);
        height = evenDim(height);
        video << QStringLiteral("scale=%1:%2").arg(width).arg(height);
    }
    const double speed = std::clamp(params.speed, 0.5, 2.0);
    const bool sped = std::abs(speed - 1.0) > 0.001;
    if (sped)
        video << QStringLiteral("setpts=PTS/") + trimmedNumber(speed);

    QStringList audioChains;
    QStringList audioLabels;
    if (info.hasAudio) {
        QString chain = QStringLiteral("[0:a:0]volume=") + trimmedNumber(params.originalVolume);
        if (sped)
            chain += QStringLiteral(",atempo=") + trimmedNumber(speed);
        audioChains << chain + QStringLiteral("[a0]");
        audioLabels << QStringLiteral("[a0]");
    }
    for (int i = 0; i < params.musicTracks.size(); ++i) {
        const QString label = QStringLiteral("[m%1]").arg(i);
        audioChains << QStringLiteral("[%1:a:0]volume=").arg(i + 1) + trimmedNumber(params.musicTracks[i].volume)
                + label;
        audioLabels << label;
    }

    QStringList graph;
    if (!video.isEmpty())
        graph << QStringLiteral("[0:v:0]") + video.join(QLatin1Char(',')) + QStringLiteral("[vout]");
    std::optional<QString> audioOut;
    if (audioLabels.size() == 1) {
        graph << audioChains.first();
        audioOut = audioLabels.first();
    } else if (audioLabels.size() > 1) {
        graph << audioChains;
        graph << audioLabels.join(QString())
                + QStringLiteral("amix=inputs=%1:duration=longest:normalize=0[aout]").arg(audioLabels.size());
        audioOut = QStringLiteral("[aout]");
    }
    if (!graph.isEmpty())
        args << QStringLiteral("-filter_complex") << graph.join(QLatin1Char(';'));
    args << QStringLiteral("-map") << (video.isEmpty() ? QStringLiteral("0:v:0") : QStringLiteral("[vout]"));
    if (audioOut)
        args << QStringLiteral("-map") << *audioOut;
    else
        args << QStringLiteral("-an");
    const qint64 outputMs = params.outputDurationMs(info.durationMs);
    if (outputMs > 0)
        args << QStringLiteral("-t") << seconds(static_cast<double>(outputMs) / 1000.0);
    args << QStringLiteral("-c:v") << ffmpegEncoderName(encoder);
    if (encoder == VideoEncoder::X264)
        args << QStringLiteral("-preset") << QStringLiteral("veryfast") << QStringLiteral("-crf")
             << QStringLiteral("20");
    else
        args << QStringLiteral("-b:v") << QString::number(targetBitrateKbps(width, height)) + QLatin1Char('k');
    args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (audioOut)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192k");
    args << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-progress")
         << QStringLiteral("pipe:1") << QStringLiteral("-nostats") << ffmpegFileArgument(output);
    return args;
}
