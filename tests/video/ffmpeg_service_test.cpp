/*
 * Tests the ffmpeg service from its text parsers up to real encodes. The parsers are called
 * directly on sample output. Shell scripts that pose as ffmpeg and ffprobe cover the search for
 * the tools, time-outs and ignored cancels, and the last fixture uses the installed programs. The
 * tests share one service instance, so they set its candidate folders before they use it. A render
 * that is cancelled or fails must end in an exception and leave no output file.
 */
#include "async_wait.h"
#include "message_capture.h"
#include "services/video/ffmpeg_service.h"
#include "video_media_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct ProbeCase
{
    const char *name;
    const char *json;
    // The size as shown, after rotation: a quarter turn swaps the stream's own width and height.
    int width;
    int height;
    qint64 durationMs;
    bool hasAudio;
};

TEST(FfmpegProbeOutput, ReadsSizeRotationDurationAndSound)
{
    // The rotation may be a string or a number, in the tags or in a side data entry that is not
    // the first. Durations are seconds turned into whole milliseconds, so 1.0004 gives 1000. The
    // last row has no format block, so the stream's own "0.75" is used and gives 750, and its
    // audio stream counts although it comes first.
    const std::vector<ProbeCase> cases {
        { "rotate tag 90",
            R"({"streams":[{"codec_type":"video","width":1920,"height":1080,"tags":{"rotate":"90"}}],"format":{"duration":"2.5"}})",
            1080, 1920, 2500, false },
        { "side data -90",
            R"({"streams":[{"codec_type":"video","width":1920,"height":1080,"side_data_list":[{"x":1},{"rotation":-90}]}],"format":{"duration":1.0004}})",
            1080, 1920, 1000, false },
        { "half turn keeps the size",
            R"({"streams":[{"codec_type":"video","width":1920,"height":1080,"tags":{"rotate":180}}],"format":{"duration":"3"}})",
            1920, 1080, 3000, false },
        { "audio before video",
            R"({"streams":[{"codec_type":"audio"},{"codec_type":"video","width":64,"height":48,"duration":"0.75"}]})",
            64, 48, 750, true },
    };
    for (const ProbeCase &c : cases) {
        const VideoSourceInfo info = FfmpegService::parseProbeOutput(QByteArray(c.json));
        EXPECT_EQ(info.width, c.width) << c.name;
        EXPECT_EQ(info.height, c.height) << c.name;
        EXPECT_EQ(info.durationMs, c.durationMs) << c.name;
        EXPECT_EQ(info.hasAudio, c.hasAudio) << c.name;
    }
}

TEST(FfmpegProbeOutput, BadOutputGivesTheUsersSentence)
{
    // Output that is not a JSON object, a file without a video stream and a missing length each
    // have their own sentence. The row with huge numbers guards the conversion: 1e308 seconds
    // times 1000 is more than a double can hold, so it must count as unreadable and not become a
    // bogus length.
    const std::vector<std::pair<const char *, const char *>> cases {
        { "not json", "Couldn't read that video file." },
        { "[1,2]", "Couldn't read that video file." },
        { R"({"streams":[{"codec_type":"audio"}]})", "That file doesn't contain any video." },
        { R"({"streams":[{"codec_type":"video","width":10,"height":10}]})",
            "Couldn't read how long that video is, so it can't be edited." },
        { R"({"streams":[{"codec_type":"video","width":"wide","height":1e300}],"format":{"duration":"1e308"}})",
            "Couldn't read how long that video is, so it can't be edited." },
        { "\xff\xfe{", "Couldn't read that video file." },
    };
    for (const auto &[json, message] : cases) {
        try {
            FfmpegService::parseProbeOutput(QByteArray(json));
            // Reached when the parser accepts the input. The catch below does not hide it, since
            // it takes nothing but the service's own exception.
            ADD_FAILURE() << "no failure for " << json;
        } catch (const FfmpegException &error) {
            EXPECT_EQ(error.message().toStdString(), message) << json;
        }
    }
}

TEST(FfmpegOutputReaders, EncoderChoiceAndProgressLines)
{
    // libx264 comes first in one listing and last in the other, and the other encoder is chosen
    // both times, so the position in the listing does not decide. The middle case shows that names
    // are matched whole: libx264rgb is not taken for a known encoder.
    EXPECT_EQ(FfmpegService::encoderFromListing(QStringLiteral(" V....D libx264   H.264\n V.S... mpeg4   MPEG-4\n")),
        VideoEncoder::Mpeg4);
    EXPECT_EQ(FfmpegService::encoderFromListing(QStringLiteral(" V....D libx264rgb   H.264 RGB\n")), std::nullopt);
    EXPECT_EQ(FfmpegService::encoderFromListing(QStringLiteral(" V..... h264_mf  MF\n V....D libx264  x\n")),
        VideoEncoder::MediaFoundation);

    // The time is in microseconds and the length in milliseconds: 3000000 us is 3000 ms, half of
    // 6000. 99000000 us would give 16.5 and is capped at 1.0. Unreadable or negative times, other
    // keys and a length of 0, which cannot be divided by, give no progress.
    EXPECT_EQ(FfmpegService::progressFromLine(QStringLiteral("out_time_us=3000000"), 6000), 0.5);
    EXPECT_EQ(FfmpegService::progressFromLine(QStringLiteral("out_time_us=N/A"), 6000), std::nullopt);
    EXPECT_EQ(FfmpegService::progressFromLine(QStringLiteral("out_time_us=-5"), 6000), std::nullopt);
    EXPECT_EQ(FfmpegService::progressFromLine(QStringLiteral("out_time_us=99000000"), 6000), 1.0);
    EXPECT_EQ(FfmpegService::progressFromLine(QStringLiteral("out_time_us=3000000"), 0), std::nullopt);
    EXPECT_EQ(FfmpegService::progressFromLine(QStringLiteral("total_size=3000000"), 6000), std::nullopt);
}

class FfmpegServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A folder holding stand-ins that answer "-version" and then hang.
    QString hangingTools()
    {
        QString folder = dir.filePath(QStringLiteral("hanging"));
        QDir().mkpath(folder);
        // Both programs are needed, because a folder with ffmpeg alone is passed over.
        for (const QString &name : { FfmpegService::ffmpegProgramName(), FfmpegService::ffprobeProgramName() }) {
            QFile script(QDir(folder).filePath(name));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            // exec puts sleep in the place of the shell, so ending the process ends the sleep too
            // and leaves no child running.
            script.write("#!/bin/sh\n[ \"$1\" = \"-version\" ] && exit 0\nexec sleep 60\n");
            // Closing writes out the buffered text before anything runs the script.
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        return folder;
    }

    QTemporaryDir dir;
};

TEST_F(FfmpegServiceTest, MissingFfmpegIsAClearFailure)
{
    FfmpegService &service = FfmpegService::instance();
    service.setCandidateDirsForTesting(QStringList { dir.filePath(QStringLiteral("nothing-here")) });
    // Looking for the tools or an encoder gives an empty result when there are none, while probe
    // and render, which cannot do their work, throw.
    EXPECT_EQ(testsupport::await(service.locate()), std::nullopt);
    try {
        testsupport::await(service.probe(dir.filePath(QStringLiteral("clip.mp4"))));
        ADD_FAILURE() << "probe ran without ffmpeg";
    } catch (const FfmpegUnavailableException &error) {
        EXPECT_STREQ(error.what(), "ffmpeg is not available on this machine.");
    }
    EXPECT_EQ(testsupport::await(service.detectEncoder()), std::nullopt);
    EXPECT_THROW(
        testsupport::await(service.render({ QStringLiteral("-version") }, 0, nullptr, {})), FfmpegUnavailableException);
}

// The stand-in probe sleeps for a minute: the probe ends by its own
// time-out, not before it, and well inside the test's usual wait (a probe
// that waited on would be stopped by the test's shorter limit).
TEST_F(FfmpegServiceTest, AHungProbeTimesOut)
{
    FfmpegService &service = FfmpegService::instance();
    service.setCandidateDirsForTesting(QStringList { hangingTools() });
    service.setProbeTimeoutForTesting(300ms);
    ASSERT_TRUE(testsupport::await(service.locate()).has_value());
    // Starts before the probe, so that the time-out's log line is caught.
    testsupport::MessageCapture log;
    QElapsedTimer clock;
    clock.start();
    try {
        testsupport::await(service.probe(dir.filePath(QStringLiteral("clip.mp4"))), testsupport::kPositiveWait / 3);
        ADD_FAILURE() << "the hung probe returned";
    } catch (const FfmpegException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Couldn't read that video file."));
    } catch (const testsupport::WaitTimeout &) {
        ADD_FAILURE() << "the probe did not end by its time-out";
    }
    // Coarse timers may fire up to 5 % early, and a few milliseconds more
    // once rounded: the floor only has to tell a wait from none.
    EXPECT_GE(clock.elapsed(), 300 * 90 / 100) << "ended before its time-out";
    // The user's sentence is the same as for unreadable output, so the log line is what shows that
    // the time-out ended the probe.
    EXPECT_TRUE(log.contains(QStringLiteral("[ffmpeg] probe timed out after 300 ms")));
}

TEST_F(FfmpegServiceTest, AFolderWithoutARunnableProbeIsPassedOver)
{
    const QString half = dir.filePath(QStringLiteral("half"));
    QDir().mkpath(half);
    QFile ffmpeg(QDir(half).filePath(FfmpegService::ffmpegProgramName()));
    ASSERT_TRUE(ffmpeg.open(QIODevice::WriteOnly));
    ffmpeg.write("#!/bin/sh\nexit 0\n");
    ffmpeg.close();
    ffmpeg.setPermissions(ffmpeg.permissions() | QFileDevice::ExeOwner);
    const QString full = hangingTools();
    FfmpegService &service = FfmpegService::instance();
    // The incomplete folder comes first, so the search has to reject it and go on to the second.
    service.setCandidateDirsForTesting(QStringList { half, full });
    const std::optional<FfmpegBinaries> found = testsupport::await(service.locate());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(QFileInfo(found->ffmpeg).absolutePath(), QFileInfo(full).absoluteFilePath());
}

// A stand-in ffmpeg that writes part of its output and then ignores the ask
// to end: a cancel must still end the render, by a kill after the grace, and
// leave no partial file. Cancelled before the start and while running.
TEST_F(FfmpegServiceTest, ACancelThatFfmpegIgnoresEndsInAKill)
{
    const QString folder = dir.filePath(QStringLiteral("stubborn"));
    QDir().mkpath(folder);
    for (const QString &name : { FfmpegService::ffmpegProgramName(), FfmpegService::ffprobeProgramName() }) {
        QFile script(QDir(folder).filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The empty loop leaves the last argument, the output, in "last", and the expansion strips
        // a leading "file:" to get the plain path. An ignored signal stays ignored across exec, so
        // sleep does not react to TERM either and only a kill ends it.
        script.write("#!/bin/sh\n[ \"$1\" = \"-version\" ] && exit 0\n"
                     "for last; do :; done\necho partial > \"${last#file:}\"\n"
                     "trap '' TERM\nexec sleep 60\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    FfmpegService &service = FfmpegService::instance();
    service.setCandidateDirsForTesting(QStringList { folder });
    // Shortens the wait between the ask to end and the kill, so both rounds finish quickly.
    service.setKillGraceForTesting(200ms);
    for (const bool beforeStart : { true, false }) {
        SCOPED_TRACE(beforeStart ? "cancelled before the start" : "cancelled while running");
        const QString output = dir.filePath(QStringLiteral("stubborn out.mp4"));
        // The timer's lambda holds its own share of the handle, so the handle still exists when
        // the timer fires, even if the render has already ended.
        auto handle = std::make_shared<FfmpegRenderHandle>();
        if (beforeStart)
            handle->cancel();
        else
            QTimer::singleShot(300ms, [handle] { handle->cancel(); });
        EXPECT_THROW(
            testsupport::await(service.render({ QStringLiteral("-y"), ffmpegFileArgument(output) }, 1000, handle, {})),
            FfmpegCancelledException);
        // When cancelled while running, the script may already have written "partial", which the
        // service has to delete because the killed process cannot.
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

class FfmpegRealMedia : public FfmpegServiceTest
{
protected:
    void SetUp() override
    {
        // The skip returns before the base fixture's set-up, and the test body does not run.
        if (!videotest::ffmpegInstalled())
            GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
        FfmpegServiceTest::SetUp();
        FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
    }
};

TEST_F(FfmpegRealMedia, TrimAndCropGiveTheExpectedFile)
{
    // A name with spaces, quotes and a leading "-" goes through unharmed.
    const QString input = dir.filePath(QStringLiteral("-my \"clip\" 'one'.mp4"));
    ASSERT_TRUE(videotest::makeClip(input, 2.0, 160, 120));
    FfmpegService &service = FfmpegService::instance();
    const VideoSourceInfo info = testsupport::await(service.probe(input), 30s);
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 120);
    // Encoded streams end on whole frames and audio packets, so the length is compared with some
    // room.
    EXPECT_NEAR(static_cast<double>(info.durationMs), 2000.0, 100.0);
    EXPECT_TRUE(info.hasAudio);
    const std::optional<VideoEncoder> encoder = testsupport::await(service.detectEncoder(), 30s);
    ASSERT_TRUE(encoder.has_value());

    VideoEditParams params;
    // The trim keeps 1500 - 500 = 1000 ms. The crop keeps (0.75 - 0.25) * 160 = 80 pixels of width
    // and, with the bottom edge left alone, the lower half of the 120 pixels of height, 60.
    params.trimStartMs = 500;
    params.trimEndMs = 1500;
    params.cropLeft = 0.25;
    params.cropRight = 0.75;
    params.cropTop = 0.5;
    const QString output = dir.filePath(QStringLiteral("-out put.mp4"));
    std::vector<double> progress;
    // The second argument is the length of the edited output, here 1000 ms, against which progress
    // is measured. With the source's 2000 ms the fraction would stop near one half.
    testsupport::await(
        service.render(buildFfmpegArgs(*encoder, info, input, output, params), params.outputDurationMs(info.durationMs),
            std::make_shared<FfmpegRenderHandle>(), [&progress](double fraction) { progress.push_back(fraction); }),
        60s);
    const std::optional<videotest::ProbedFile> probed = videotest::probeFile(output);
    ASSERT_TRUE(probed.has_value());
    EXPECT_NEAR(probed->seconds, 1.0, 0.1);
    EXPECT_EQ(probed->width, 80);
    EXPECT_EQ(probed->height, 60);
    ASSERT_FALSE(progress.empty());
    // A completed render must end on exactly 1.0, so a progress bar does not stop just short of
    // full.
    EXPECT_EQ(progress.back(), 1.0);
}

TEST_F(FfmpegRealMedia, CancelMidEncodeLeavesNoFile)
{
    const QString input = dir.filePath(QStringLiteral("long.mp4"));
    // Twenty seconds at half speed make 40 seconds of output, enough work for a progress report to
    // arrive before the encode is over.
    ASSERT_TRUE(videotest::makeClip(input, 20.0, 640, 480, false));
    FfmpegService &service = FfmpegService::instance();
    const VideoSourceInfo info = testsupport::await(service.probe(input), 30s);
    const QString output = dir.filePath(QStringLiteral("cancelled.mp4"));
    VideoEditParams params;
    params.speed = 0.5; // a slower encode, so the cancel lands mid-way
    params.quarterTurns = 1;
    // The encoder is named here instead of detected, so the test runs the same encode on different
    // machines.
    QStringList args = buildFfmpegArgs(VideoEncoder::Mpeg4, info, input, output, params);
    auto handle = std::make_shared<FfmpegRenderHandle>();
    bool sawProgress = false;
    try {
        testsupport::await(service.render(args, params.outputDurationMs(info.durationMs), handle,
                               [&](double fraction) {
                                   // Cancels from inside the progress callback, at the first
                                   // fraction strictly between 0 and 1. The flag keeps later
                                   // reports from cancelling again.
                                   if (fraction > 0.0 && fraction < 1.0 && !sawProgress) {
                                       sawProgress = true;
                                       handle->cancel();
                                   }
                               }),
            60s);
        ADD_FAILURE() << "the cancelled render completed";
    } catch (const FfmpegCancelledException &) { }
    // Confirms that the encode was under way when it was cancelled, and not merely refused at the
    // start.
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(FfmpegRealMedia, CancelBeforeStartStopsItAtOnce)
{
    const QString input = dir.filePath(QStringLiteral("short.mp4"));
    ASSERT_TRUE(videotest::makeClip(input, 1.0, 64, 48, false));
    const QString output = dir.filePath(QStringLiteral("never.mp4"));
    auto handle = std::make_shared<FfmpegRenderHandle>();
    // The handle has to remember a cancel made before any render knows about it, and render has to
    // check it on the way in.
    handle->cancel();
    // The clip's size and length are written out by hand, so no probe is needed first.
    const QStringList args = buildFfmpegArgs(VideoEncoder::Mpeg4, { 64, 48, 1000, false }, input, output, {});
    EXPECT_THROW(
        testsupport::await(FfmpegService::instance().render(args, 1000, handle, {}), 30s), FfmpegCancelledException);
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(FfmpegRealMedia, AFailedRenderRemovesItsOutput)
{
    const QString output = dir.filePath(QStringLiteral("broken.mp4"));
    // The file exists before the render. As the input is missing, ffmpeg may give up before it
    // opens the output, so the clean-up has to be the service's own work.
    QFile stale(output);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("partial");
    stale.close();
    const QStringList args = buildFfmpegArgs(
        VideoEncoder::Mpeg4, { 64, 48, 1000, false }, dir.filePath(QStringLiteral("missing.mp4")), output, {});
    try {
        // A null handle is allowed and means that this render cannot be cancelled.
        testsupport::await(FfmpegService::instance().render(args, 1000, nullptr, {}), 30s);
        ADD_FAILURE() << "a render of a missing file succeeded";
    } catch (const FfmpegException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Couldn't finish building the video. Please try again."));
    }
    EXPECT_FALSE(QFileInfo::exists(output));
}

} // namespace
