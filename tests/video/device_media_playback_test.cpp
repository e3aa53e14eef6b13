// The sound and video documents' player from the media plugin, streaming
// clips made by ffmpeg from the stand-in service over loopback.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "platform/core/audio/device_video_preview.h"
#include "platform/core/freed_memory.h"
#include "platform/ui/device_media_playback.h"
#include "routes/video_tools_routes.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/video/editable_video_artifact.h"
#include "services/video/ffmpeg_service.h"
#include "testing/build_tree_plugins.h"
#include "video_media_support.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// A short clip with its index up front, as a server streams it.
bool makeStreamableClip(const QString &path, double seconds, bool withPicture, const QString &size = "160x90",
    const QStringList &quality = {})
{
    // The -y lets ffmpeg overwrite an existing file without asking, since nobody is there to
    // answer. The lavfi inputs generate a test picture and a tone, so no sample media is needed.
    QStringList args { QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
        QStringLiteral("error") };
    if (withPicture)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc=duration=%1:size=%2:rate=25").arg(seconds).arg(size);
    args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
         << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
    // Codec options must follow all the inputs, because ffmpeg applies options to the next file
    // named, which is now the output. The quality arguments go in only with a picture; for sound
    // alone they are dropped.
    if (withPicture)
        args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-pix_fmt")
             << QStringLiteral("yuv420p") << quality;
    args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-movflags")
         << QStringLiteral("+faststart") << QStringLiteral("file:") + path;
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), args);
    // False covers an ffmpeg that cannot be started, one that runs longer than a minute and one
    // that ends with an error code.
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by a macro and Clang through __has_feature. The second check is
// nested because a compiler without __has_feature could not parse it in the same condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// This process's anonymous memory in MB, as smaps_rollup counts it: its
// own, whatever other processes map of the same files.
double anonymousMb()
{
    // Gives -1 when the file cannot be opened or has no such line. The kernel reports kB, so 20480
    // kB comes back as 20.0.
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The multiline option lets the caret match at the start of each line; without it only the
    // first line of the file could match.
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^Pss_Anon:\\s+(\\d+) kB"), QRegularExpression::MultilineOption)
              .match(QString::fromLatin1(rollup.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// Serves the files of a temporary folder under /clips/ from the fake service, so a test writes a
// clip into the folder and plays it by its link.
class DeviceMediaPlaybackTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The file is opened anew for each request, so a clip may be made after the route is set.
        // A name that is not in the folder answers 404.
        service->route(fake::Host::Api, "GET", QStringLiteral("/clips/:name"), [this](const fake::Request &request) {
            QFile file(dir.filePath(request.params.value(QStringLiteral("name"))));
            if (!file.open(QIODevice::ReadOnly))
                return fake::Response::json(QJsonObject { { "message", "No such file." } }, 404);
            return fake::Response::text(file.readAll(), 200, "video/mp4");
        });
    }

    // Skips unless the clip can be made and the plugin loads from the build tree.
    bool prepare(const QString &name, double seconds, bool withPicture)
    {
        if (!videotest::ffmpegInstalled())
            return false;
        // Other tests here point the loader at an empty folder, so the build-tree folder has to be
        // set again before the plugin is asked for.
        AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
        if (!AudioPluginLoader::plugin())
            return false;
        return makeStreamableClip(dir.filePath(name), seconds, withPicture);
    }

    // The name goes into the address as it stands, so the caller escapes it: the file clip one.mp4
    // is linked as clip%20one.mp4.
    QString link(const QString &name) const { return service->baseUrl(fake::Host::Api) + "/clips/" + name; }

    // Failure counts as settled, so a wait ends at once instead of running into its time limit;
    // callers check hasFailed afterwards. Completed counts too, as a short clip may be over before
    // the state is looked at.
    static bool settled(const DeviceMediaPlayback &player)
    {
        return player.hasFailed() || player.processing() == MediaPlayback::Processing::Ready
            || player.processing() == MediaPlayback::Processing::Completed;
    }

    // The folder and its clips are deleted with the fixture, after each test.
    QTemporaryDir dir;
};

TEST_F(DeviceMediaPlaybackTest, AVideoPlaysPausesSeeksAndEnds)
{
    if (!prepare("clip one.mp4", 1.5, true))
        GTEST_SKIP() << "ffmpeg or the media plugin is not there";
    DeviceMediaPlayback player(link("clip%20one.mp4"), true);
    EXPECT_FALSE(player.isInitialised());
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    ASSERT_FALSE(player.hasFailed()) << player.errorText().toStdString();
    EXPECT_TRUE(player.isInitialised());
    // It starts by itself, and its picture arrives at the file's size.
    EXPECT_TRUE(waitUntil([&] { return player.isPlaying(); }));
    EXPECT_TRUE(waitUntil([&] { return !player.currentFrame().isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return player.pictureSize() == QSizeF(160, 90); })) << player.pictureSize().width();
    ASSERT_TRUE(player.durationMs().has_value());
    // Anything from 1350 to 1650 ms passes, since encoded sound and picture come in whole frames
    // and need not end exactly at 1.5 s.
    EXPECT_NEAR(double(*player.durationMs()), 1500.0, 150.0);
    const QImage frame = player.currentFrame();
    // The middle pixel must be fully opaque. The frame is kept in a local so that size and pixel
    // come from the same picture.
    EXPECT_EQ(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 255);

    player.pause();
    ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
    player.seek(1000);
    // At 25 pictures a second one lasts 40 ms, so the seek may land up to three pictures away from
    // 1000 ms. Being paused, the position does not run past the target while the test waits.
    EXPECT_TRUE(waitUntil([&] { return std::abs(player.positionMs() - 1000) < 120; })) << player.positionMs();
    EXPECT_FALSE(player.isPlaying());

    player.play();
    ASSERT_TRUE(waitUntil([&] { return player.processing() == MediaPlayback::Processing::Completed; }));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(double(player.positionMs()), double(*player.durationMs()), 150.0);
    // Play at the end starts over.
    player.play();
    // Both conditions are needed: the player must leave Completed for Ready as well as report that
    // it plays.
    EXPECT_TRUE(
        waitUntil([&] { return player.isPlaying() && player.processing() == MediaPlayback::Processing::Ready; }));
}

TEST_F(DeviceMediaPlaybackTest, SoundHasNoPictureAndIsReadyToDrawAtOnce)
{
    if (!prepare("note.m4a", 1.0, false))
        GTEST_SKIP() << "ffmpeg or the media plugin is not there";
    DeviceMediaPlayback player(link("note.m4a"), false);
    // With no picture to wait for, the player is initialised straight after construction, where a
    // video still answers false.
    EXPECT_TRUE(player.isInitialised());
    EXPECT_EQ(player.createSurface(nullptr), nullptr);
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    ASSERT_FALSE(player.hasFailed()) << player.errorText().toStdString();
    EXPECT_TRUE(player.pictureSize().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return player.processing() == MediaPlayback::Processing::Completed; }));
}

TEST_F(DeviceMediaPlaybackTest, WhatCannotBePlayedFails)
{
    if (!prepare("clip.mp4", 0.5, true))
        GTEST_SKIP() << "ffmpeg or the media plugin is not there";
    QFile broken(dir.filePath("broken.mp4"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists, so the service answers 200 and the failure has to come from reading the
    // content, unlike the 404 of the missing file.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    struct Case
    {
        const char *name;
        QString link;
        bool requested;
    };
    // The local file is a clip that was really made, so only its address can be the reason for
    // failing. The rows marked false must fail without a request reaching the service.
    const Case cases[] = {
        { "a missing file", link("gone.mp4"), true },
        { "bytes that are no video", link("broken.mp4"), true },
        { "a local file", "file://" + dir.filePath("clip.mp4"), false },
        { "another protocol", "rtmp://127.0.0.1/clip", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the growth of this count matters, so requests made by earlier rows do not disturb
        // the result.
        const int before = service->requests(fake::Host::Api, "/clips/" + QUrl(c.link).fileName()).size();
        DeviceMediaPlayback player(c.link, true);
        ASSERT_TRUE(waitUntil([&] { return player.hasFailed(); }));
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.isInitialised());
        EXPECT_EQ(service->requests(fake::Host::Api, "/clips/" + QUrl(c.link).fileName()).size() > before, c.requested);
    }
}

TEST_F(DeviceMediaPlaybackTest, WithoutThePluginThePlayerFails)
{
    // An empty folder stands for a plugin that is not installed, so this test needs neither ffmpeg
    // nor the built plugin and has no skip.
    QTemporaryDir empty;
    AudioPluginLoader::setFoldersForTesting({ empty.path() });
    DeviceMediaPlayback player(link("clip.mp4"), true);
    ASSERT_TRUE(waitUntil([&] { return player.hasFailed(); }));
    EXPECT_TRUE(player.errorText().contains(AudioPluginLoader::kPluginName)) << player.errorText().toStdString();
    EXPECT_TRUE(service->requests(fake::Host::Api, "/clips/clip.mp4").isEmpty());
}

TEST_F(DeviceMediaPlaybackTest, TheOpenDocumentOwnsOnePlayer)
{
    QTemporaryDir empty;
    // Playback is not needed here: the test looks only at which player is returned and how long it
    // lives.
    AudioPluginLoader::setFoldersForTesting({ empty.path() });
    OpenArtifact open;
    open.format = DocumentFormat::Video;
    open.artifact = std::make_shared<LinkedArtifact>(DocumentFormat::Video, link("clip.mp4"));
    MediaPlayback *first = DeviceMediaPlayback::of(open);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DeviceMediaPlayback::of(open), first);
    QPointer<MediaPlayback> watched(first);
    // This drops the only reference to the artifact. The pointer is checked without a turn of the
    // event loop, so the player must be destroyed directly and not by a deferred delete.
    open.artifact.reset();
    EXPECT_TRUE(watched.isNull());
    OpenArtifact markdown;
    EXPECT_EQ(DeviceMediaPlayback::of(markdown), nullptr);
}

TEST_F(DeviceMediaPlaybackTest, ClosingAPlayedAndEditedVideoGivesItsMemoryBack)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg is not installed";
    AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    if (!AudioPluginLoader::plugin())
        GTEST_SKIP() << "the media plugin is not built";
    // A picture of the size a user shares: its decoded frames are what the
    // player holds while it plays.
    ASSERT_TRUE(makeStreamableClip(dir.filePath("shared.mp4"), 12.0, true, "1280x720", { "-q:v", "2" }));
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
    FfmpegService::instance().resetCache();
    DeviceVideoPreview::install();
    // What the client's start-up sets.
    FreedMemory::keepThresholdsFixed();

    // One controller serves both sessions, so whatever it keeps for itself is already counted in
    // the measurement taken between them.
    ArtifactPanelController controller { DioClient::instance() };
    struct Session
    {
        // These pointers become null when their objects are destroyed, so they can be returned and
        // checked after the document is closed.
        QPointer<MediaPlayback> player;
        QPointer<VideoPreviewPlayer> preview;
        double peakMb = 0;
    };
    // Opened, played, edited with a trim and closed, as a user would.
    const auto session = [&]() -> Session {
        Session seen;
        OpenArtifact open;
        open.id = QStringLiteral("panel-video");
        open.title = QStringLiteral("shared.mp4");
        open.format = DocumentFormat::Video;
        open.artifact = std::make_shared<LinkedArtifact>(DocumentFormat::Video, link("shared.mp4"));
        controller.open(std::move(open));
        seen.player = DeviceMediaPlayback::of(*controller.openDocument());
        EXPECT_TRUE(waitUntil([&] { return seen.player && seen.player->positionMs() > 1500; }, 60s));
        EXPECT_FALSE(seen.player && seen.player->hasFailed());
        testsupport::await(controller.enterVideoEditMode(), 60s);
        auto *video = controller.openDocument() ? controller.openDocument()->buffer<EditableVideoArtifact>() : nullptr;
        EXPECT_NE(video, nullptr) << controller.error().value_or(QString()).toStdString();
        if (video) {
            seen.preview = video->player();
            EXPECT_TRUE(waitUntil([&] { return video->isPlayerReady() || video->hasPlayerFailed(); }, 60s));
            video->setTrim(1000, 6000);
            if (video->player())
                video->player()->play();
            // A preview that has gone away also ends the wait, which would otherwise last the full
            // minute.
            EXPECT_TRUE(waitUntil([&] { return !video->player() || video->player()->positionMs() > 2500; }, 60s));
        }
        // Measured before the close, while the controller still holds the document.
        seen.peakMb = anonymousMb();
        controller.close();
        return seen;
    };
    // A first session maps the libraries and makes what they keep for life.
    session();
    const double before = anonymousMb();
    const Session seen = session();
    const double after = anonymousMb();
    EXPECT_TRUE(seen.player.isNull()) << "the player outlived the panel";
    EXPECT_TRUE(seen.preview.isNull()) << "the edit preview outlived the panel";
    // The skip leaves the test here, after the two lifetime checks, so those hold under the
    // sanitizer too and only the memory figures are passed over.
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed in its own quarantine";
    // The session held the clip and its frames, or it measured nothing.
    EXPECT_GT(seen.peakMb - before, 30.0) << "before " << before << " MB, peak " << seen.peakMb << " MB";
    // With 200 MB before, a peak of 260 and 210 after, both checks pass; 225 after would fail this
    // one. If memory could not be read, every figure is -1 and the peak check fails instead of
    // passing on nothing.
    EXPECT_LT(after - before, 20.0) << "before " << before << " MB, after " << after << " MB";
}

TEST(MediaPlaybackAddress, OnlyWebLinksAndServicePathsPlay)
{
    // The hosts are fixed so that a service path has a known result: /media/launch-teaser.mp4 is
    // joined to the first of the four.
    EnvConfig::overrideHostsForTesting(
        { "http://127.0.0.1:4001", "http://127.0.0.1:4002", "http://127.0.0.1:4003", "http://127.0.0.1:4004" });
    // Surrounding spaces are trimmed, while escapes and the query stay as they are. An address
    // starting with two slashes names another host, so it must not be taken for a service path.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        { "https://files.example.test/a%20b.mp4?sig=1", QString("https://files.example.test/a%20b.mp4?sig=1") },
        { "/media/launch-teaser.mp4", QString("http://127.0.0.1:4001/media/launch-teaser.mp4") },
        { "  http://cdn.example.test/x.m4a ", QString("http://cdn.example.test/x.m4a") },
        { "file:///etc/passwd", std::nullopt },
        { "//evil.example.test/x.mp4", std::nullopt },
        { "av://lavfi:sine", std::nullopt },
        { "edl://x.mp4", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[link, expected] : cases)
        EXPECT_EQ(DeviceMediaPlayback::playableAddress(QString::fromUtf8(link)), expected) << link;
    // The override is static and would reach later tests. The checks above do not stop at a
    // mismatch, so this line still runs after one.
    EnvConfig::clearHostOverridesForTesting();
}

TEST_F(DeviceMediaPlaybackTest, TheStandInServesItsDemoMedia)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg is not installed";
    const auto state = fake::installVideoToolsRoutes(*service);
    const QByteArray clip = fake::demoMedia("launch-teaser.mp4");
    ASSERT_FALSE(clip.isEmpty());
    // The file is closed before it is probed, so that buffered bytes are on disk when it is read.
    const std::optional<videotest::ProbedFile> probed = [&] {
        QFile out(dir.filePath("teaser.mp4"));
        out.open(QIODevice::WriteOnly);
        out.write(clip);
        out.close();
        return videotest::probeFile(dir.filePath("teaser.mp4"));
    }();
    ASSERT_TRUE(probed.has_value());
    EXPECT_EQ(probed->width, 640);
    EXPECT_NEAR(probed->seconds, 12.0, 0.2);
    // An unknown name gives empty bytes, which is why the clip is checked for being non-empty
    // before it is written out.
    EXPECT_TRUE(fake::demoMedia("nothing.mp4").isEmpty());
}

} // namespace
