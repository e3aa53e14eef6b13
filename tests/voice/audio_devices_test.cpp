/*
 * Exercises the audio classes at the edge of the machine: the plugin-backed microphone and player,
 * and the capture source that delivers a file as if it were a microphone. The plugin tests point
 * AudioPluginLoader at a folder, an empty one or that of the build tree, before they use the
 * device classes, whose results follow from what is found there. The file source tests check which
 * formats load and how a recording is cut into chunks. MicrophoneActivity, a shared instance,
 * shows whether a source still counts as open.
 */
#include "async_wait.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "platform/core/audio/device_capture_source.h"
#include "platform/core/audio/device_playback_sink.h"
#include "platform/core/audio/microphone_activity.h"
#include "platform/core/audio/pcm_file_capture_source.h"
#include "routes/voice_routes.h"
#include "services/voice/speech_service.h"
#include "services/voice/transcription_service.h"
#include "testing/build_tree_plugins.h"
#include "voice_test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace voicetest;

namespace {

QCoro::Task<std::optional<QString>> someToken()
{
    co_return QStringLiteral("t");
}

class AudioPluginTest : public ::testing::Test
{
protected:
    // The folder list is static, so it outlives a test; without this reset a later test could
    // search a temporary folder that is already deleted.
    void TearDown() override
    {
        AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    }
};

TEST_F(AudioPluginTest, MissingPluginIsNoMicrophoneAndNoPlayerNeverACrash)
{
    QTemporaryDir empty;
    AudioPluginLoader::setFoldersForTesting({ empty.path() });
    auto microphone = std::make_shared<DeviceCaptureSource>();
    EXPECT_EQ(microphone->availability(), AudioCaptureSource::Availability::Unavailable);
    EXPECT_FALSE(microphone->start());
    EXPECT_TRUE(microphone->errorString().startsWith("Audio support is not installed"));
    EXPECT_EQ(MicrophoneActivity::instance().count(), 0);

    DevicePlaybackSink player;
    // A playable WAV file is written first, so the exception from open() comes from the absent
    // plugin and not from a bad path.
    const QString reply = empty.filePath("reply.wav");
    QFile file(reply);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fake::beepWav());
    file.close();
    EXPECT_THROW(await(player.open(reply)), AudioPlaybackError);

    // What the two services make of it.
    SpeechService speech(SpeechService::Dependencies { microphone, nullptr, [] { return someToken(); }, {}, {}, {} });
    // SpeechService reports the absent microphone by throwing, while TranscriptionService below
    // returns normally and keeps the failure in its state and lastError().
    try {
        await(speech.initialize());
        ADD_FAILURE() << "initialize passed without a microphone";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Microphone permission required");
    }
    TranscriptionService dictation(TranscriptionService::Dependencies { microphone, [] { return someToken(); }, {} });
    await(dictation.start());
    EXPECT_EQ(dictation.state(), TranscriptionState::Error);
    EXPECT_EQ(dictation.lastError(), QStringLiteral("Microphone permission denied"));
}

TEST_F(AudioPluginTest, TheBuiltPluginLoadsAndAnswersForTheMicrophone)
{
    AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    QString error;
    ASSERT_NE(AudioPluginLoader::plugin(&error), nullptr) << error.toStdString();
    DeviceCaptureSource microphone;
    // The checks below hold for a machine without an input device, so a machine that has one skips
    // them instead of failing.
    if (microphone.availability() == AudioCaptureSource::Availability::Available)
        GTEST_SKIP() << "this machine has a microphone; the no-device outcome is not reachable";
    EXPECT_FALSE(microphone.start());
    EXPECT_EQ(microphone.errorString(), "No audio input device");
    EXPECT_FALSE(microphone.isOpen());
}

TEST_F(AudioPluginTest, TheBuiltPlayerMeasuresAReplyAndEndsIt)
{
    AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    QTemporaryDir dir;
    const QString reply = dir.filePath("reply.wav");
    QFile file(reply);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fake::beepWav(300));
    file.close();
    // A few rounds: the device reports from its own thread, so a race would show.
    DevicePlaybackSink player;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto duration = await(player.open(reply));
        ASSERT_TRUE(duration.has_value());
        // Accepts 270 to 330 ms for the 300 ms beep.
        EXPECT_NEAR(static_cast<double>(duration->count()), 300.0, 30.0);
        QSignalSpy completed(&player, &AudioPlaybackSink::stateChanged);
        player.play();
        // A machine without a sound device plays it silently to its end.
        ASSERT_TRUE(waitUntil([&] { return player.state() == AudioPlaybackSink::State::Completed; }));
    }
}

TEST(PcmFileCaptureSource, ReadsRawAndWavOfTheCaptureFormatOnly)
{
    QTemporaryDir dir;
    // The QFile is flushed and closed when the lambda returns, so the path it gives back names a
    // complete file.
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray wav = fake::beepWav(250);
    QByteArray eightKHz = wav;
    // Byte 24 of a plain WAV header holds the sample rate; the file differs from the accepted one
    // in nothing but that field.
    qToLittleEndian<quint32>(8000, eightKHz.data() + 24);
    struct Case
    {
        QString path;
        bool loads;
        qsizetype samplesBytes;
    };
    // A plain WAV header takes 44 bytes, which must not end up in the samples; the raw file has no
    // header, so its 1000 bytes all count.
    const Case cases[] = {
        { write("beep.wav", wav), true, wav.size() - 44 },
        { write("raw.pcm", tone(0.5, 1000)), true, 1000 },
        { write("8k.wav", eightKHz), false, 0 },
        { dir.filePath("missing.wav"), false, 0 },
    };
    for (const Case &c : cases) {
        PcmFileCaptureSource source;
        EXPECT_EQ(source.load(c.path), c.loads) << c.path.toStdString();
        if (c.loads)
            EXPECT_EQ(source.pcm().size(), c.samplesBytes) << c.path.toStdString();
        else
            EXPECT_FALSE(source.start()) << c.path.toStdString();
    }
}

TEST(PcmFileCaptureSource, DeliversWholeChunksThenSilenceUntilStopped)
{
    PcmFileCaptureSource source(PcmFileCaptureSource::Pacing::AsFastAsPossible);
    // Two full chunks and 100 bytes: chunks 0 and 1 are full, chunk 2 is padded, and from chunk 3
    // on there is silence.
    source.setPcm(tone(0.5, pcm::kChunkBytes * 2 + 100));
    QList<QByteArray> chunks;
    QObject::connect(&source, &AudioCaptureSource::chunk, [&chunks](const QByteArray &c) { chunks.append(c); });
    QSignalSpy finished(&source, &PcmFileCaptureSource::recordingFinished);
    ASSERT_TRUE(source.start());
    EXPECT_EQ(MicrophoneActivity::instance().count(), 1);
    ASSERT_TRUE(waitUntil([&] { return chunks.size() >= 5; }));
    // The end of the recording is signalled once, although chunks keep coming after it.
    EXPECT_EQ(finished.size(), 1);
    for (const QByteArray &chunk : chunks)
        EXPECT_EQ(chunk.size(), pcm::kChunkBytes);
    // The third chunk holds the last 100 bytes of the recording, then silence.
    EXPECT_EQ(chunks.at(2).left(100), tone(0.5, pcm::kChunkBytes * 2 + 100).mid(pcm::kChunkBytes * 2));
    EXPECT_EQ(chunks.at(3), silence());
    source.stop();
    EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
    const qsizetype delivered = chunks.size();
    passDeadline(std::chrono::milliseconds(pcm::kChunkMs)); // the next chunk would have come by now
    EXPECT_EQ(chunks.size(), delivered);
}

} // namespace
