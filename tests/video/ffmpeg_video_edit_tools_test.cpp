// The video view's edit tools over the real ffmpeg search and the tools
// download, against the stand-in's download host.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/video_tools_routes.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/video/ffmpeg_service.h"
#include "services/video/video_tools_manager.h"
#include "video_media_support.h"
#include "widgets/artifact_panel/viewers/ffmpeg_video_edit_tools.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class FfmpegVideoEditToolsTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(root.isValid());
        VideoToolsManager::instance().setToolsRootForTesting(root.filePath(QStringLiteral("video-tools")));
        VideoToolsManager::instance().setDownloadOriginForTesting(service->baseUrl(fake::Host::Api));
        state = fake::installVideoToolsRoutes(*service);
    }

    QTemporaryDir root;
    std::shared_ptr<fake::VideoToolsRouteState> state;
    ArtifactPanelController controller { DioClient::instance() };
};

TEST_F(FfmpegVideoEditToolsTest, LocatesTheToolsAndTellsTheSearchToLookAgain)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    FfmpegVideoEditTools tools(&controller);
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { root.filePath(QStringLiteral("none")) });
    // The service is a shared instance, so a result cached by an earlier test has to go before the
    // first locate() can mean anything.
    FfmpegService::instance().resetCache();
    EXPECT_FALSE(testsupport::await(tools.locate()));
    // The search is cached until the tools say it must look again.
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
    // The candidate list has changed, yet the answer is still false because it comes from the
    // cache; only resetCache() below makes locate() search again.
    EXPECT_FALSE(testsupport::await(tools.locate()));
    tools.resetCache();
    EXPECT_TRUE(testsupport::await(tools.locate(), 30s));
    EXPECT_FALSE(tools.isEnteringEditMode());
}

TEST_F(FfmpegVideoEditToolsTest, DownloadOutcomesReachTheDialog)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "the stand-in serves this machine's ffmpeg";
    struct Case
    {
        const char *name;
        std::function<void(VideoEditTools::CancelToken &)> before;
        VideoEditTools::Outcome::Kind kind;
        // Compared as an optional: std::nullopt demands that the outcome carries no message at
        // all, not just an empty one.
        std::optional<QString> message;
    };
    // The cases share one tools root, so the installing case stands last. A case placed after it
    // would start with tools already installed.
    const Case cases[] = {
        { "a malformed manifest fails with the manager's sentence",
            [this](VideoEditTools::CancelToken &) { state->malformedManifest = true; },
            VideoEditTools::Outcome::Kind::Failed,
            QString("Couldn't reach the download. Please check your connection and try again.") },
        { "a cancel before the download", [](VideoEditTools::CancelToken &token) { token.cancel(); },
            VideoEditTools::Outcome::Kind::Cancelled, std::nullopt },
        { "a download that checks out installs", [](VideoEditTools::CancelToken &) {},
            VideoEditTools::Outcome::Kind::Installed, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the first case's before() set, since the route state lives for the whole
        // test.
        state->malformedManifest = false;
        FfmpegVideoEditTools tools(&controller);
        auto token = std::make_shared<VideoEditTools::CancelToken>();
        c.before(*token);
        // Starts outside the range 0 to 1, so a progress callback that never runs can't satisfy
        // the 1.0 check below.
        double lastProgress = -1;
        qint64 total = 0;
        const VideoEditTools::Outcome outcome = testsupport::await(
            tools.ensureTools(
                token, [&](double fraction) { lastProgress = fraction; }, [&](qint64 bytes) { total = bytes; }),
            60s);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message, c.message);
        if (c.kind == VideoEditTools::Outcome::Kind::Installed) {
            EXPECT_GT(total, 0);
            EXPECT_DOUBLE_EQ(lastProgress, 1.0);
            ASSERT_TRUE(VideoToolsManager::instance().installedToolsDir().has_value());
            EXPECT_TRUE(QDir(*VideoToolsManager::instance().installedToolsDir()).exists(QStringLiteral("ffprobe")));
        }
    }
}

TEST_F(FfmpegVideoEditToolsTest, ACancelDuringTheDownloadStopsIt)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "the stand-in serves this machine's ffmpeg";
    fake::Fault slow;
    // Each file reply waits 3000 ms while the cancel comes at 300 ms, which leaves a wide margin
    // for it to land before the file has arrived.
    slow.delayMs = 3000;
    slow.times = -1;
    service->fault(fake::Host::Api, "GET", QStringLiteral("/video-tools/files/:name"), slow);
    FfmpegVideoEditTools tools(&controller);
    auto token = std::make_shared<VideoEditTools::CancelToken>();
    // The lambda holds its own reference to the token, so the token is still alive when the timer
    // fires.
    QTimer::singleShot(300, [token] { token->cancel(); });
    const VideoEditTools::Outcome outcome = testsupport::await(tools.ensureTools(token, {}, {}));
    EXPECT_EQ(outcome.kind, VideoEditTools::Outcome::Kind::Cancelled);
    // The kind alone would not show it: a cancelled download must also leave nothing that counts
    // as an install.
    EXPECT_FALSE(VideoToolsManager::instance().installedToolsDir().has_value());
}

} // namespace
