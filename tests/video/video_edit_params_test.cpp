/*
 * Pins the ffmpeg command line that buildFfmpegArgs makes from an encoder, the source's facts and
 * a set of edits, and the text, identity and duration rules of VideoEditParams. The table cases
 * compare the whole list joined into one string, so a changed filter order, label or number format
 * shows up as a text difference. Because joining hides where one argument ends, a separate test
 * looks at single list elements for awkward file names. The remaining tests work on the parameters
 * alone, and no test here runs ffmpeg or needs the media files to exist.
 */
#include "services/video/video_edit_params.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString kIn = QStringLiteral("/media/in.mp4");
const QString kMusic = QStringLiteral("/media/music.mp3");
const QString kOut = QStringLiteral("/media/out.mp4");

// Good for readable comparisons only: one argument "a b" and two arguments "a" and "b" give the
// same text.
QString joined(const QStringList &args)
{
    return args.join(QLatin1Char(' '));
}

// Every track uses the same music file, so cases differ by id and volume only. The id never shows
// up in the expected command lines.
VideoAudioTrack track(const QString &id, double volume)
{
    return VideoAudioTrack { id, kMusic, QStringLiteral("song.mp3"), volume };
}

// One row of the table. The name becomes part of the gtest name, so it must be unique and hold
// only letters, digits or underscores. The info braces read width, height, duration in ms and
// whether the source has sound.
struct ArgsCase
{
    const char *name;
    VideoEncoder encoder;
    VideoSourceInfo info;
    VideoEditParams params;
    QString expected;
};

class FfmpegArgsTable : public ::testing::TestWithParam<ArgsCase>
{
};

// Combines edits whose order matters. The trim keeps 8000 - 2000 = 6000 ms, and speed 1.5 turns
// that into 4 s of output. The quarter turn makes 1920x1080 into 1080x1920 before the crop, so the
// crop is 0.8 * 1080 = 864 wide and starts at 0.1 * 1080 = 108.
VideoEditParams fullEdit()
{
    VideoEditParams p;
    p.trimStartMs = 2000;
    p.trimEndMs = 8000;
    p.quarterTurns = 1;
    p.flipH = true;
    p.cropLeft = 0.1;
    p.cropRight = 0.9;
    p.speed = 1.5;
    p.originalVolume = 0.8;
    p.musicTracks = { track(QStringLiteral("t1"), 0.5) };
    return p;
}

// Starts from the defaults, so a case spells out only the fields it changes.
VideoEditParams with(std::function<void(VideoEditParams &)> change)
{
    VideoEditParams p;
    change(p);
    return p;
}

// The ending shared by all rows; the output file has to stay the last argument.
const QString kTail = QStringLiteral(" -movflags +faststart -progress pipe:1 -nostats file:/media/out.mp4");

// Two -t values appear in each row: the one before -i limits how much source is read, the one near
// the end limits the output. The second matters with music, since -stream_loop -1 repeats the
// track without end and amix runs to its longest input. Odd sizes are scaled down to even ones,
// 1279x721 to 1278x720, because yuv420p video is encoded with even dimensions. Without a picture
// filter the video is mapped straight from 0:v:0.
INSTANTIATE_TEST_SUITE_P(Cases, FfmpegArgsTable,
    ::testing::Values(
        ArgsCase { "TrimTurnFlipCropSpeedMusic", VideoEncoder::MediaFoundation, { 1920, 1080, 10000, true }, fullEdit(),
            QStringLiteral("-y -hide_banner -ss 2.000 -t 6.000 -i file:/media/in.mp4 -stream_loop -1 -i "
                           "file:/media/music.mp3 -filter_complex "
                           "[0:v:0]transpose=1,hflip,crop=864:1920:108:0,setpts=PTS/1.5[vout];[0:a:0]volume=0.8,"
                           "atempo=1.5[a0];[1:a:0]volume=0.5[m0];[a0][m0]amix=inputs=2:duration=longest:normalize=0["
                           "aout] -map [vout] -map [aout] -t 4.000 -c:v h264_mf -b:v 3981k -pix_fmt yuv420p -c:a aac "
                           "-b:a 192k")
                + kTail },
        ArgsCase { "OddSizeSilentX264", VideoEncoder::X264, { 1279, 721, 5000, false }, VideoEditParams {},
            QStringLiteral("-y -hide_banner -t 5.000 -i file:/media/in.mp4 -filter_complex [0:v:0]scale=1278:720[vout] "
                           "-map [vout] -an -t 5.000 -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p")
                + kTail },
        ArgsCase { "SoundAlwaysThroughVolume", VideoEncoder::Mpeg4, { 640, 360, 5000, true }, VideoEditParams {},
            QStringLiteral("-y -hide_banner -t 5.000 -i file:/media/in.mp4 -filter_complex [0:a:0]volume=1[a0] -map "
                           "0:v:0 -map [a0] -t 5.000 -c:v mpeg4 -b:v 1000k -pix_fmt yuv420p -c:a aac -b:a 192k")
                + kTail },
        ArgsCase { "TrimOnly", VideoEncoder::Mpeg4, { 640, 360, 5000, false }, with([](VideoEditParams &p) {
                      // Becomes -ss 1.250 and a length, not an end: 3000 - 1250 = 1750 ms gives -t
                      // 1.750.
                      p.trimStartMs = 1250;
                      p.trimEndMs = 3000;
                  }),
            QStringLiteral(
                "-y -hide_banner -ss 1.250 -t 1.750 -i file:/media/in.mp4 -map 0:v:0 -an -t 1.750 -c:v mpeg4 "
                "-b:v 1000k -pix_fmt yuv420p")
                + kTail },
        ArgsCase { "TrimEndPastSourceIsTheEnd", VideoEncoder::Mpeg4, { 640, 360, 5000, false },
            with([](VideoEditParams &p) {
                p.trimStartMs = 1000;
                // Beyond the 5000 ms source, so the end counts as 5000 and the length is 5000 -
                // 1000 = 4000 ms.
                p.trimEndMs = 99000;
            }),
            QStringLiteral(
                "-y -hide_banner -ss 1.000 -t 4.000 -i file:/media/in.mp4 -map 0:v:0 -an -t 4.000 -c:v mpeg4 "
                "-b:v 1000k -pix_fmt yuv420p")
                + kTail },
        ArgsCase { "CropOnly", VideoEncoder::Mpeg4, { 640, 360, 5000, false }, with([](VideoEditParams &p) {
                      // The right and bottom edges stay at 1.0: the width is 0.75 * 640 = 480 from
                      // x = 160, the height 0.5 * 360 = 180 from y = 180.
                      p.cropLeft = 0.25;
                      p.cropTop = 0.5;
                  }),
            QStringLiteral("-y -hide_banner -t 5.000 -i file:/media/in.mp4 -filter_complex "
                           "[0:v:0]crop=480:180:160:180[vout] -map [vout] -an -t 5.000 -c:v mpeg4 -b:v 1000k -pix_fmt "
                           "yuv420p")
                + kTail },
        ArgsCase { "TrimAndCrop", VideoEncoder::X264, { 640, 360, 5000, false }, with([](VideoEditParams &p) {
                      p.trimStartMs = 500;
                      p.trimEndMs = 1500;
                      // Trim and crop don't affect each other: the trim goes into -ss and -t, the
                      // crop into the filter as 320 of 640 pixels.
                      p.cropRight = 0.5;
                  }),
            QStringLiteral(
                "-y -hide_banner -ss 0.500 -t 1.000 -i file:/media/in.mp4 -filter_complex "
                "[0:v:0]crop=320:360:0:0[vout] -map [vout] -an -t 1.000 -c:v libx264 -preset veryfast -crf 20 "
                "-pix_fmt yuv420p")
                + kTail },
        ArgsCase { "CropNarrowerThanTwoPixelsAndPastTheEdge", VideoEncoder::Mpeg4, { 640, 360, 5000, false },
            with([](VideoEditParams &p) {
                // The strip is 0.0005 * 640 = 0.32 pixels wide, so it grows to the minimum of 2.
                // Its left edge would be near 639, and 639 + 2 passes the picture's edge, so x is
                // pulled back to 640 - 2 = 638.
                p.cropLeft = 0.999;
                p.cropRight = 0.9995;
            }),
            QStringLiteral(
                "-y -hide_banner -t 5.000 -i file:/media/in.mp4 -filter_complex "
                "[0:v:0]crop=2:360:638:0[vout] -map [vout] -an -t 5.000 -c:v mpeg4 -b:v 1000k -pix_fmt yuv420p")
                + kTail },
        ArgsCase { "TwoTracksOverSilenceAreMixed", VideoEncoder::Mpeg4, { 640, 360, 5000, false },
            with([](VideoEditParams &p) {
                // The silent source adds no [a0], so the mix has just the two music inputs,
                // numbered 1 and 2 after the video's 0. normalize=0 keeps amix from lowering the
                // volumes that were set.
                p.musicTracks = { track(QStringLiteral("a"), 1.0), track(QStringLiteral("b"), 0.25) };
            }),
            QStringLiteral(
                "-y -hide_banner -t 5.000 -i file:/media/in.mp4 -stream_loop -1 -i file:/media/music.mp3 "
                "-stream_loop -1 -i file:/media/music.mp3 -filter_complex "
                "[1:a:0]volume=1[m0];[2:a:0]volume=0.25[m1];[m0][m1]amix=inputs=2:duration=longest:normalize="
                "0[aout] -map 0:v:0 -map [aout] -t 5.000 -c:v mpeg4 -b:v 1000k -pix_fmt yuv420p -c:a aac -b:a "
                "192k")
                + kTail },
        ArgsCase { "OneTrackOverSilenceIsMappedDirectly", VideoEncoder::Mpeg4, { 640, 360, 5000, false },
            with([](VideoEditParams &p) { p.musicTracks = { track(QStringLiteral("a"), 0.5) }; }),
            QStringLiteral("-y -hide_banner -t 5.000 -i file:/media/in.mp4 -stream_loop -1 -i file:/media/music.mp3 "
                           "-filter_complex [1:a:0]volume=0.5[m0] -map 0:v:0 -map [m0] -t 5.000 -c:v mpeg4 -b:v 1000k "
                           "-pix_fmt yuv420p -c:a aac -b:a 192k")
                + kTail },
        ArgsCase { "HalfTurnScaleAndVflip", VideoEncoder::Mpeg4, { 640, 360, 5000, false },
            with([](VideoEditParams &p) {
                // A half turn is written as two transpose=1 steps, which bring the size back to
                // 640x360 before the scale halves it to 320x180. Flips come after the turns and
                // the scale comes last.
                p.quarterTurns = 2;
                p.flipV = true;
                p.scale = 0.5;
            }),
            QStringLiteral(
                "-y -hide_banner -t 5.000 -i file:/media/in.mp4 -filter_complex "
                "[0:v:0]transpose=1,transpose=1,vflip,scale=320:180[vout] -map [vout] -an -t 5.000 -c:v mpeg4 "
                "-b:v 1000k -pix_fmt yuv420p")
                + kTail }),
    [](const ::testing::TestParamInfo<ArgsCase> &info) { return std::string(info.param.name); });

TEST_P(FfmpegArgsTable, BuildsTheExactArgumentList)
{
    const ArgsCase &c = GetParam();
    EXPECT_EQ(joined(buildFfmpegArgs(c.encoder, c.info, kIn, kOut, c.params)).toStdString(), c.expected.toStdString());
}

// A hostile file name stays one argument behind "file:", so ffmpeg can read
// it neither as an option nor as another protocol.
TEST(FfmpegArgs, HostileFileNamesStayOneFileArgument)
{
    // Spaces, quotes, a leading option and a protocol prefix with a pipe: each would change the
    // command's meaning if it were split or read without "file:".
    const QStringList names { QStringLiteral("my clip.mp4"), QStringLiteral("say \"cheese\" 'now'.mp4"),
        QStringLiteral("-i evil.mp4"), QStringLiteral("concat:a|b.mp4") };
    for (const QString &name : names) {
        const QString input = QDir::temp().filePath(name);
        const QString output = QDir::temp().filePath(QStringLiteral("-out ") + name);
        const QStringList args = buildFfmpegArgs(VideoEncoder::Mpeg4, { 640, 360, 1000, false }, input, output, {});
        // Matches whole elements only, so "-i" inside a file name isn't found here. The check
        // below must stop the test on -1, or the next lookup would read the wrong element.
        const qsizetype at = args.indexOf(QStringLiteral("-i"));
        ASSERT_GE(at, 0) << name.toStdString();
        EXPECT_EQ(args.at(at + 1), QStringLiteral("file:") + input) << name.toStdString();
        EXPECT_EQ(args.last(), QStringLiteral("file:") + output) << name.toStdString();
    }
    // A relative name is made absolute before it reaches the command line.
    const QStringList relative
        = buildFfmpegArgs(VideoEncoder::Mpeg4, { 640, 360, 1000, false }, QStringLiteral("-x.mp4"), kOut, {});
    EXPECT_EQ(relative.at(relative.indexOf(QStringLiteral("-i")) + 1),
        QStringLiteral("file:") + QDir::current().absoluteFilePath(QStringLiteral("-x.mp4")));
}

TEST(VideoEditParams, CanonicalTextAndDefaults)
{
    // The keys are in alphabetical order and whole doubles keep their ".0", so equal edits give
    // equal text.
    EXPECT_EQ(VideoEditParams::defaults().canonical().toStdString(),
        "{\"cropBottom\":1.0,\"cropLeft\":0.0,\"cropRight\":1.0,\"cropTop\":0.0,\"flipH\":false,\"flipV\":false,"
        "\"musicTracks\":[],\"originalVolume\":1.0,\"quarterTurns\":0,\"scale\":1.0,\"speed\":1.0,\"trimEndMs\":0,"
        "\"trimStartMs\":0}");
    VideoEditParams a;
    // Crop values are written with four decimals: 0.12341 and 0.12344 both become 0.1234, so such
    // a small difference doesn't count as another edit.
    a.cropLeft = 0.12341;
    VideoEditParams b;
    b.cropLeft = 0.12344;
    EXPECT_EQ(a.canonical(), b.canonical());
    EXPECT_TRUE(a.canonical().contains(QStringLiteral("\"cropLeft\":0.1234,")));
    VideoEditParams music;
    // Volumes are cut to three decimals, and a quote in the id is escaped. The track's path and
    // title aren't part of the text.
    music.musicTracks = { track(QStringLiteral("x\"y"), 0.33333) };
    EXPECT_TRUE(music.canonical().contains(QStringLiteral("[{\"id\":\"x\\\"y\",\"volume\":0.333}]")))
        << music.canonical().toStdString();
}

struct IdentityCase
{
    const char *name;
    std::function<void(VideoEditParams &)> change;
    bool identity;
};

TEST(VideoEditParams, IdentityAndDurations)
{
    // All judged against a 10000 ms source. A trim end of 0, the default, stands for the end of
    // the source, so 10000 means the same and changes nothing. Scale 0.9995 is 0.0005 from 1 and
    // still counts as unchanged, while a right crop of 0.9985 is 0.0015 away and counts as an
    // edit.
    const std::vector<IdentityCase> cases {
        { "defaults", [](VideoEditParams &) {}, true },
        { "scale within a thousandth", [](VideoEditParams &p) { p.scale = 0.9995; }, true },
        { "right crop past a thousandth", [](VideoEditParams &p) { p.cropRight = 0.9985; }, false },
        { "trim end at the duration", [](VideoEditParams &p) { p.trimEndMs = 10000; }, true },
        { "trim end before the duration", [](VideoEditParams &p) { p.trimEndMs = 9000; }, false },
        { "a quarter turn", [](VideoEditParams &p) { p.quarterTurns = 1; }, false },
        { "music", [](VideoEditParams &p) { p.musicTracks = { track(QStringLiteral("m"), 1.0) }; }, false },
    };
    for (const IdentityCase &c : cases) {
        VideoEditParams p;
        c.change(p);
        EXPECT_EQ(p.isIdentity(10000), c.identity) << c.name;
    }
    VideoEditParams p;
    p.trimStartMs = 1000;
    // The odd length is deliberate input for the rounding: 4001 - 1000 = 3001 ms, which speed 2.0
    // halves to 1500.5.
    p.trimEndMs = 4001;
    p.speed = 2.0;
    EXPECT_EQ(p.trimmedDurationMs(10000), 3001);
    EXPECT_EQ(p.outputDurationMs(10000), 1501); // 1500.5 rounds away from zero
    // The start now lies after the end at 4001; the length is 0, not -999.
    p.trimStartMs = 5000;
    EXPECT_EQ(p.trimmedDurationMs(10000), 0);
    // Rounds down to an even number, so 7.9 gives 6 and not the nearer 8, but never goes below 2.
    EXPECT_EQ(evenDim(1.0), 2);
    EXPECT_EQ(evenDim(7.9), 6);
}

} // namespace
