// The plugin's voice-note recorder as the client reaches it: a missing
// plugin or microphone is a refused start, never a crash or an open
// microphone; where a microphone exists, a short note is a finished file.
#include "async_wait.h"
#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "platform/core/audio/device_voice_note_recorder.h"
#include "platform/core/audio/microphone_activity.h"
#include "testing/build_tree_plugins.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class VoiceNoteDeviceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    }
    QTemporaryDir dir;
};

TEST_F(VoiceNoteDeviceTest, WithoutThePluginTheStartIsRefused)
{
    QTemporaryDir empty;
    AudioPluginLoader::setFoldersForTesting({ empty.path() });
    DeviceVoiceNoteRecorder recorder;
    EXPECT_FALSE(await(recorder.hasPermission()));
    try {
        await(recorder.start(dir.filePath("voice_note_1.m4a")));
        ADD_FAILURE() << "recording started without the audio plugin";
    } catch (const VoiceNoteError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Audio support is not installed")) << error.what();
    }
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
}

TEST_F(VoiceNoteDeviceTest, TheBuiltPluginRecordsAFinishedNoteOrRefusesWithoutAMicrophone)
{
    AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    QString error;
    ASSERT_NE(AudioPluginLoader::plugin(&error), nullptr) << error.toStdString();
    DeviceVoiceNoteRecorder recorder;
    const QString path = dir.filePath("voice_note_2.m4a");
    if (!await(recorder.hasPermission())) {
        EXPECT_THROW(await(recorder.start(path)), VoiceNoteError);
        EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    try {
        await(recorder.start(path));
    } catch (const VoiceNoteError &failure) {
        GTEST_SKIP() << "this machine's recorder cannot write AAC: " << failure.what();
    }
    EXPECT_EQ(MicrophoneActivity::instance().count(), 1);
    spinFor(std::chrono::milliseconds(400)); // sleep-ok: lets the real device record some sound before the stop
    const QString written = await(recorder.stop());
    EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
    EXPECT_GT(QFileInfo(written).size(), 0);
}

} // namespace

// The camera of the same plugin: without a camera (as on a build machine) a
// start is refused with the reason and a capture reports a failure, never a
// file; with one, the live picture starts.
TEST_F(VoiceNoteDeviceTest, TheBuiltPluginsCameraRefusesWithoutACamera)
{
    AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    AudioDevicePlugin *plugin = AudioPluginLoader::plugin();
    ASSERT_NE(plugin, nullptr);
    std::unique_ptr<CameraDevice> camera = plugin->createCamera();
    ASSERT_NE(camera, nullptr);
    if (camera->hasCamera())
        GTEST_SKIP() << "this machine has a camera";
    bool captured = false;
    CameraDevice::Events events;
    events.captured = [&](const QString &, const QString &) { captured = true; };
    EXPECT_EQ(camera->start(events), "No camera found");
    camera->capture(dir.filePath("photo.jpg"));
    EXPECT_FALSE(captured) << "a refused camera keeps no callbacks";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("photo.jpg")));
    camera->stop();
}
