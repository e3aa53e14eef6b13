// The voice note button: what it hands over, when, and what it leaves on
// disk, against a recorder that finishes its file only when told to.
#include "async_wait.h"
#include "platform/core/audio/microphone_activity.h"
#include "scripted_recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {
// The callbacks capture this, so a Fixture has to stay where it was built. The button is declared
// after the folder, the recorder, the clock and the results, and is thus destroyed before them.
// The clock moves only when a test moves it, which makes durations exact.
struct Fixture
{
    Fixture()
    {
        options.folder = dir.path();
        options.nowMs = [this] { return clock; };
        options.onRecorded = [this](const QString &file, std::chrono::milliseconds duration) {
            recorded.append({ file, duration });
        };
        options.onCancel = [this] { ++cancels; };
        button = std::make_unique<VoiceRecorderButton>(recorder, options);
    }
    QTemporaryDir dir;
    // The recorder is shared with the test, so it can still finish its file after the button is
    // gone.
    std::shared_ptr<ScriptedRecorder> recorder = std::make_shared<ScriptedRecorder>();
    VoiceRecorderButton::Options options;
    qint64 clock = 1000000;
    QList<std::pair<QString, std::chrono::milliseconds>> recorded;
    int cancels = 0;
    std::unique_ptr<VoiceRecorderButton> button;

    bool folderEmpty() const { return QDir(dir.path()).entryList(QDir::Files).isEmpty(); }
};
} // namespace

TEST(VoiceRecorderButton, FormatsMinutesAndSecondsWithinTheHour)
{
    EXPECT_EQ(VoiceRecorderButton::formatDuration(0ms), "00:00");
    EXPECT_EQ(VoiceRecorderButton::formatDuration(7s), "00:07");
    EXPECT_EQ(VoiceRecorderButton::formatDuration(75s), "01:15");
    // 3665 s is 61 min 5 s. The minutes wrap at 60 and the hour is not shown, which leaves
    // "01:05".
    EXPECT_EQ(VoiceRecorderButton::formatDuration(3665s), "01:05");
}

TEST(VoiceRecorderButton, HandsTheFileOverOnceAndOnlyAfterTheRecorderFinishedWritingIt)
{
    Fixture f;
    await(f.button->start());
    ASSERT_TRUE(f.button->isRecording());
    EXPECT_TRUE(f.recorder->path().endsWith(".m4a"));
    EXPECT_TRUE(QFileInfo(f.recorder->path()).fileName().startsWith("voice_note_"));
    f.clock += 7000;
    // Both tasks are held and not awaited yet, since they wait for an end that the test delivers
    // only with finish(). The clock reads 1007000 at the first press, giving 7000 ms; counting the
    // later 5000 would give 12000.
    auto first = f.button->stop();
    auto second = f.button->stop(); // a second press while stopping
    f.clock += 5000; // the recorder takes its time
    // One turn of the event loop gives a handover that comes too early the chance to show itself.
    passDeadline(0ms); // what the stops posted has run
    EXPECT_TRUE(f.recorded.isEmpty()) << "not before the file is complete";
    f.recorder->finish();
    await(std::move(first));
    await(std::move(second));
    ASSERT_EQ(f.recorded.size(), 1);
    EXPECT_EQ(f.recorded[0].second, 7000ms) << "measured to the press of Stop";
    EXPECT_GT(QFileInfo(f.recorded[0].first).size(), 0);
    // The second press joined the stop already running: the recorder was told to stop once, and
    // the file was handed over once.
    EXPECT_EQ(f.recorder->stops, 1);
    EXPECT_FALSE(f.button->isRecording());
}

TEST(VoiceRecorderButton, CancelLeavesNoFileAndAMissingFileIsNotHandedOver)
{
    Fixture f;
    // Cancelling also has to wait for the recorder. finish() opens the path for appending, which
    // would create the file again if it had been deleted too soon.
    await(f.button->start());
    auto cancel = f.button->cancel();
    f.recorder->finish();
    await(std::move(cancel));
    EXPECT_EQ(f.cancels, 1);
    EXPECT_TRUE(f.recorded.isEmpty());
    EXPECT_TRUE(f.folderEmpty());

    // beginRecording() has already created the file, so it exists with 0 bytes. It is neither
    // handed over nor reported as an error.
    f.recorder->writeOnStop = false; // the recorder left an empty file
    await(f.button->start());
    auto stop = f.button->stop();
    f.recorder->finish();
    await(std::move(stop));
    EXPECT_TRUE(f.recorded.isEmpty());
    EXPECT_TRUE(f.button->errorMessage().isEmpty());
}

TEST(VoiceRecorderButton, ClosingWhileRecordingDeletesTheFileOnceTheRecorderStopped)
{
    Fixture f;
    await(f.button->start());
    const QString path = f.recorder->path();
    // Only the button is destroyed here. The deletion must not depend on it, and has to wait until
    // the recorder has let go of the file.
    f.button.reset();
    EXPECT_TRUE(QFile::exists(path)) << "still being written";
    f.recorder->finish();
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(path); }));
    EXPECT_TRUE(f.recorded.isEmpty());
}

TEST(VoiceRecorderButton, RefusedMicrophoneAndFailedStartShowTheirMessages)
{
    Fixture f;
    // The refusal comes before beginRecording(), so no file is ever created.
    f.recorder->allowed = false;
    await(f.button->start());
    EXPECT_EQ(f.button->errorMessage(), "Microphone is off. Turn it on in Settings to record a voice note.");
    EXPECT_FALSE(f.button->isRecording());
    EXPECT_TRUE(f.folderEmpty());

    f.recorder->allowed = true;
    // The recorder's own reason, "no encoder", is not what the user sees. The button must also not
    // stay busy, or it could not be pressed again.
    f.recorder->failStart = true;
    await(f.button->start());
    EXPECT_EQ(f.button->errorMessage(), "Could not start recording. Please try again.");
    EXPECT_FALSE(f.button->isRecording());
    EXPECT_FALSE(f.button->isBusy());
}

TEST(VoiceRecorderButton, TheMicrophoneIsOpenOnlyWhileTheRecordingStripShows)
{
    Fixture f;
    // The button is shown first because hiding it later is one of the cases, and a widget that was
    // never shown has nothing to hide.
    f.button->show();
    // The count belongs to one shared instance, so a microphone left open elsewhere would spoil
    // each check below; hence the ASSERT.
    MicrophoneActivity &microphone = MicrophoneActivity::instance();
    ASSERT_EQ(microphone.count(), 0);

    // The device goes away: the strip goes with it, and the cut-off note too.
    await(f.button->start());
    EXPECT_EQ(microphone.count(), 1);
    // There is no finish() to wait for after this: the recording, the count and the file must all
    // be gone by the time unplug() returns.
    f.recorder->unplug();
    EXPECT_FALSE(f.button->isRecording());
    EXPECT_EQ(microphone.count(), 0);
    EXPECT_TRUE(f.folderEmpty());

    // The sheet holding the button closes: the recording is dropped.
    await(f.button->start());
    // Hiding takes the path of a normal stop, so the file goes only after finish(). The count of 1
    // is this stop alone, as the unplugged recording ended without one.
    f.button->hide();
    EXPECT_FALSE(f.button->isRecording());
    EXPECT_EQ(f.recorder->stops, 1);
    f.recorder->finish();
    ASSERT_TRUE(waitUntil([&] { return f.folderEmpty(); }));
    EXPECT_EQ(microphone.count(), 0);

    // A recorder that never finishes its file holds nothing for ever.
    f.button->show();
    // With the stop limit cut to 30 ms, the stop below ends although finish() is never called. The
    // button then gives up on the recorder and aborts it, and the microphone is released.
    f.recorder->setTimingForTesting({ .startLimit = 5000ms, .stopLimit = 30ms });
    await(f.button->start());
    await(f.button->stop());
    EXPECT_EQ(f.recorder->aborts, 1);
    EXPECT_EQ(microphone.count(), 0);
    EXPECT_FALSE(f.button->isRecording());
    EXPECT_TRUE(f.recorded.isEmpty()) << "an unfinished file is not a note";
}
