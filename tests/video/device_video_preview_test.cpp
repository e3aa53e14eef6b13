/*
 * Drives DeviceVideoPreview through the plugin loader, once with an empty plugin folder and once
 * with the folder named by CLIENT_BUILD_TREE_PLUGIN_DIR. Both tests set the loader's folders
 * before they open a clip, then judge the result by the preview's signals, frame and position.
 */
#include "async_wait.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "platform/core/audio/device_video_preview.h"
#include "signal_wait.h"
#include "testing/build_tree_plugins.h"
#include "video_media_support.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DeviceVideoPreview, WithoutThePluginThePreviewFails)
{
    QTemporaryDir empty;
    AudioPluginLoader::setFoldersForTesting({ empty.path() });
    DeviceVideoPreview preview;
    QSignalSpy failed(&preview, &VideoPreviewPlayer::failed);
    preview.open(empty.filePath(QStringLiteral("clip.mp4")));
    EXPECT_TRUE(testsupport::nextSignal(failed));
    EXPECT_TRUE(preview.currentFrame().isNull());
}

TEST(DeviceVideoPreview, ThePluginShowsTheFirstFrameAndSeeks)
{
    const QString plugin = QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR);
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg is not installed to make the clip";
    AudioPluginLoader::setFoldersForTesting({ plugin });
    QString error;
    if (!AudioPluginLoader::plugin(&error))
        GTEST_SKIP() << "the media plugin is not built: " << error.toStdString();
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("preview clip.mp4"));
    ASSERT_TRUE(videotest::makeClip(clip, 2.0, 96, 64));
    DeviceVideoPreview preview;
    QSignalSpy ready(&preview, &VideoPreviewPlayer::ready);
    QSignalSpy failed(&preview, &VideoPreviewPlayer::failed);
    preview.open(clip);
    // Waiting for either signal ends the wait as soon as a clip is refused, and the next assert
    // can then print the reason instead of a bare time-out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !ready.isEmpty() || !failed.isEmpty(); }));
    ASSERT_TRUE(failed.isEmpty()) << failed.first().first().toString().toStdString();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !preview.currentFrame().isNull(); }));
    EXPECT_EQ(preview.pictureSize(), QSizeF(96, 64));
    preview.seek(1000);
    // The floor is 100 ms under the 1000 ms asked for, so a seek that lands on a slightly earlier
    // frame still passes.
    EXPECT_TRUE(testsupport::waitUntil([&] { return preview.positionMs() >= 900; }));
}

} // namespace
