/*
 * Runs SpeechService against a scripted WebSocket server, a scripted microphone and a player that
 * records what it is given. Typically a test starts a conversation, pushes audio chunks or server
 * frames, and waits for a state, a recorded frame or a log line, since the socket works through
 * the event loop. Waits run in real time, while speech durations and the user id come from
 * clockMs, which moves when a test changes it. The static helpers for volume, threshold, reply
 * type and address are tested without a conversation. After each fixture test the microphone count
 * and the reply folder must be empty.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "message_capture.h"
#include "platform/core/audio/microphone_activity.h"
#include "platform/core/audio/pcm_file_capture_source.h"
#include "platform/core/audio/recording_playback_sink.h"
#include "routes/voice_routes.h"
#include "services/voice/speech_service.h"
#include "voice_test_support.h"

#include <QCoroSignal>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace voicetest;
using fake::SocketStep;

namespace {

// The end-of-speech wait of the service under test.
constexpr std::chrono::milliseconds endOfSpeechWait { 150 };
// Holds +, / and =, which percent-encoding changes, so a token put raw into the address would
// differ from the expected text.
const QString kToken = QStringLiteral("tok+en/with=chars");

// The token is taken by value so that the coroutine keeps its own copy. An empty token still
// yields an optional with a value in it, which is how the connect-failure test offers no usable
// token.
QCoro::Task<std::optional<QString>> tokenNow(QString token)
{
    co_return token;
}

QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Returns -1 when the frame is not an object or the key is absent or no integer, which keeps a
// missing count apart from a real 0.
int dataInt(const QByteArray &frame, const char *key)
{
    return json(frame).value("data").toObject().value(QLatin1String(key)).toInt(-1);
}

// Keeps the pieces a test needs to steer one service. The service is declared last and so
// destroyed first; microphone and player are shared pointers, so a test can still question them
// after the service is gone.
class VoiceTest : public FakeServiceTest
{
public:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        script = std::make_unique<fake::ScriptedSocket>();
        script->onType(QStringLiteral("start_session"), { SocketStep::text({ { "type", "session_started" } }) });
        script->install(*service, fake::Host::Ai, QStringLiteral("/velmorin/ws/:session"));
        capture = std::make_shared<ScriptedCapture>();
        player = std::make_shared<RecordingPlaybackSink>();
    }

    void TearDown() override
    {
        // The service goes first, so the checks see what it leaves behind once destroyed; the base
        // class goes last because the script is installed on its server.
        speech.reset();
        EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
        EXPECT_EQ(replyFiles(), QStringList()) << "a reply file was left behind";
        FakeServiceTest::TearDown();
    }

    // Builds a service with waits of 2000, 300 and 150 ms; with no source given it uses the
    // scripted microphone. The member speech owns the result, so a second call destroys the
    // service returned by the first, and that reference must not be used again.
    SpeechService &make(
        std::shared_ptr<AudioCaptureSource> source = {}, voice::TokenProvider token = [] { return tokenNow(kToken); })
    {
        SpeechTiming timing;
        timing.connectTimeout = std::chrono::milliseconds(2000);
        timing.greetingWait = std::chrono::milliseconds(300);
        timing.endOfSpeech = endOfSpeechWait;
        // The new service is complete before the assignment destroys an older one. Its clock
        // lambda reads clockMs at each call, so a later change in the test moves time for a
        // running service.
        speech = std::make_unique<SpeechService>(SpeechService::Dependencies {
            source ? source : capture, player, std::move(token), timing, [this] { return clockMs; }, temp.path() });
        return *speech;
    }

    // A started conversation whose greeting wait has run out: listening.
    SpeechService &listening()
    {
        // Reuses an existing service, so a test that needs a new one, for instance with another
        // player, resets speech first. The wait looks at the scripted microphone and does not fit
        // a service made with a different source.
        SpeechService &s = speech ? *speech : make();
        EXPECT_TRUE(await(s.startConversation()));
        EXPECT_TRUE(waitUntil([&] { return s.state() == SpeechState::Listening && capture->isOpen(); }));
        return s;
    }

    void serverSends(const QByteArray &text)
    {
        ASSERT_TRUE(script->current());
        script->current()->sendTextMessage(QString::fromUtf8(text));
    }

    QStringList replyFiles() const
    {
        return QDir(temp.path()).entryList({ QStringLiteral("response_*") }, QDir::Files);
    }

    QTemporaryDir temp;
    qint64 clockMs = 1'000'000'050; // a tenth past a second: the VAD line is throttled away
    std::unique_ptr<fake::ScriptedSocket> script;
    std::shared_ptr<ScriptedCapture> capture;
    std::shared_ptr<RecordingPlaybackSink> player;
    std::unique_ptr<SpeechService> speech;
};

TEST(SpeechAudioMath, VolumeThresholdAndReplyFormat)
{
    EXPECT_DOUBLE_EQ(SpeechService::calculateVolume({}), 0.0);
    // The bytes 00 80 are the little-endian sample -32768, full scale, so the volume is 1.0. In
    // the three-byte case below, the sample 0x4000 is 0.5 of full scale; its square, 0.25, is
    // divided by 3 / 2 = 1.5, and the root is about 0.408.
    EXPECT_DOUBLE_EQ(SpeechService::calculateVolume(QByteArray("\x00\x80", 2)), 1.0);
    // The odd byte is ignored but counts in the divisor.
    EXPECT_NEAR(SpeechService::calculateVolume(QByteArray("\x00\x40\xff", 3)), std::sqrt(0.25 / 1.5), 1e-9);

    struct Threshold
    {
        QList<double> history;
        double expected;
    };
    const QList<double> five02 { 0.2, 0.2, 0.2, 0.2, 0.2 };
    // The expected values fit 0.3 times the background level, held between 0.05 and 0.12: 0.3
    // gives 0.09, 0.5 would give 0.15 and is capped, 0.1 would give 0.03 and is raised. One or two
    // entries give 0.05 even at 0.9. In the last row the five loud entries do not lift the level,
    // since 0.2 x 0.3 is 0.06.
    const Threshold thresholds[] = {
        { { 0.9 }, 0.05 },
        { { 0.9, 0.9 }, 0.05 },
        { { 0.3, 0.3, 0.3 }, 0.09 },
        { QList<double>(10, 0.5), 0.12 },
        { QList<double>(10, 0.1), 0.05 },
        { five02 + QList<double>(5, 0.9), 0.06 },
    };
    for (const Threshold &t : thresholds)
        EXPECT_NEAR(SpeechService::adaptiveThreshold(t.history), t.expected, 1e-9) << t.history.size();

    struct Sniff
    {
        QByteArray bytes;
        QString extension;
    };
    // The first two bytes settle it: ff followed by fb, f3 or f2 means mp3, and everything else
    // here falls back to wav, the ID3 tag and plain text included. The explicit lengths keep the
    // zero byte inside the array.
    const Sniff sniffs[] = {
        { QByteArray("\xff\xfb\x90\x00", 4), "mp3" },
        { QByteArray("\xff\xf3\x90\x00", 4), "mp3" },
        { QByteArray("\xff\xf2\x90\x00", 4), "mp3" },
        { QByteArray("RIFF....", 8), "wav" },
        { QByteArray("ID3\x03", 4), "wav" },
        { QByteArray("\xff\xfb\x90", 3), "mp3" },
        { QByteArray("abc", 3), "wav" },
    };
    for (const Sniff &s : sniffs)
        EXPECT_EQ(SpeechService::replyExtension(s.bytes), s.extension) << s.bytes.toHex().toStdString();
}

TEST(SpeechUrl, PortOnlyWhenNamedPathDroppedTokenEncoded)
{
    struct Case
    {
        QString base;
        QString expected;
    };
    // http becomes ws and https becomes wss. A port shows up in the result only where the base
    // names one, and the base path is replaced, not extended.
    const Case cases[] = {
        { "http://localhost:9996", "ws://localhost:9996/velmorin/ws/s-1?token=tok%2Ben%2Fwith%3Dchars" },
        { "https://ai.example.test", "wss://ai.example.test/velmorin/ws/s-1?token=tok%2Ben%2Fwith%3Dchars" },
        { "https://ai.example.test/base/path", "wss://ai.example.test/velmorin/ws/s-1?token=tok%2Ben%2Fwith%3Dchars" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpeechService::buildWsUrl(c.base, "s-1", kToken), c.expected) << c.base.toStdString();
}

TEST_F(VoiceTest, WholeTurnWithASpokenUtterance)
{
    const Utterance utterance = makeUtterance(temp, QStringLiteral("What is on my calendar today"));
    if (utterance.path.isEmpty())
        GTEST_SKIP() << utterance.missing.toStdString();
    auto microphone = std::make_shared<PcmFileCaptureSource>(PcmFileCaptureSource::Pacing::AsFastAsPossible);
    ASSERT_TRUE(microphone->load(utterance.path));
    // The file's own start is silence; the utterance is what makes a turn.
    QFile::remove(utterance.path);
    QFile::remove(temp.filePath("spoken.wav"));
    const QByteArray reply = fake::beepWav();
    script->onType(QStringLiteral("speech_complete"),
        { SocketStep::text({ { "type", "processing_started" } }),
            SocketStep::text({ { "type", "transcript" },
                { "data", QJsonObject { { "transcript", "What is on my calendar today" } } } }),
            SocketStep::text({ { "type", "llm_response" }, { "data", QJsonObject { { "text", "Two meetings." } } } }),
            SocketStep::binary(reply) });
    SpeechService &s = make(microphone);
    ASSERT_TRUE(await(s.startConversation()));
    ASSERT_TRUE(waitUntil([&] { return player->playedBytes().size() == 1; }));
    EXPECT_EQ(player->playedBytes().first(), reply);
    EXPECT_DOUBLE_EQ(player->volume(), 1.0);

    const QStringList types = script->types();
    ASSERT_GE(types.size(), 4);
    EXPECT_EQ(types.mid(0, 3), (QStringList { "start_session", "ready_for_greeting", "speech_started" }));
    EXPECT_TRUE(types.contains("speech_complete"));
    EXPECT_GT(script->binaryCount(), 3);
    // The end of the utterance counts the audio frames sent before it.
    int sentBefore = 0;
    // Frames are walked in order of arrival. With five binary frames ahead of speech_complete,
    // audioChunks must be 5; text frames add nothing to the count.
    for (const fake::SocketFrame &frame : script->frames()) {
        if (frame.type() == "speech_complete") {
            EXPECT_EQ(dataInt(frame.data, "audioChunks"), sentBefore);
            break;
        }
        sentBefore += frame.binary ? 1 : 0;
    }
    // Listening again once the reply played; the microphone was shut while it did.
    ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Listening && microphone->isOpen(); }));
    EXPECT_EQ(s.transcript(), "What is on my calendar today\n\nAI: Two meetings.");
    EXPECT_EQ(await(s.stopConversation()), "What is on my calendar today\n\nAI: Two meetings.");
    EXPECT_FALSE(microphone->isOpen());
    ASSERT_TRUE(waitUntil([&] { return script->types().contains("end_session"); }));
}

TEST_F(VoiceTest, StartSessionBytesAndTheTokenStayOutOfTheLog)
{
    MessageCapture log;
    // A fixed clock makes the user id predictable: it is user- followed by these milliseconds.
    clockMs = 1'700'000'000'123;
    SpeechService &s = make();
    ASSERT_TRUE(await(s.startConversation()));
    ASSERT_TRUE(waitUntil([&] { return !script->frames().isEmpty(); }));
    EXPECT_EQ(script->frames().first().data,
        R"({"type":"start_session","data":{"userId":"user-1700000000123","config":{"sampleRate":16000,"channels":1,"encoding":"LINEAR16","chunkSizeMs":100,"languageCode":"en-US"}}})");
    ASSERT_EQ(script->upgrades().size(), 1);
    const fake::Request upgrade = script->upgrades().first();
    EXPECT_EQ(upgrade.path, "/velmorin/ws/" + s.sessionId());
    EXPECT_EQ(upgrade.query.queryItemValue("token", QUrl::FullyDecoded), kToken);
    EXPECT_EQ(upgrade.header("sec-websocket-protocol"), "websocket");
    s.sendTextInput(QStringLiteral("private words"));
    await(s.stopConversation());
    EXPECT_TRUE(log.contains(QStringLiteral("SpeechService: Access token: Found (%1 chars)").arg(kToken.size())));
    // The token is looked for raw and percent-encoded, because the address carries the encoded
    // form. Typed words and the user id must stay out of the log too.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(QUrl::toPercentEncoding(kToken)))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("token="))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("private words"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("user-1700000000123"))) << line.toStdString();
    }
}

TEST_F(VoiceTest, GreetingHandshake)
{
    // Two session_started: one ready_for_greeting, and each restarts the wait.
    script->onType(QStringLiteral("start_session"),
        { SocketStep::text({ { "type", "session_started" } }),
            SocketStep::text({ { "type", "session_started" } }).after(200) });
    SpeechService &s = make();
    QElapsedTimer clock;
    // Started before connecting, so the time measured includes the connection; that can only
    // lengthen it, and a lower bound is enough. The waits make 200 + 300 = 500 ms, and 480 leaves
    // 20 ms of slack.
    clock.start();
    ASSERT_TRUE(await(s.startConversation()));
    ASSERT_TRUE(waitUntil([&] { return capture->isOpen(); }));
    // Not 300 ms after the first, but 300 ms after the second (200 ms later).
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_EQ(script->types().count(QStringLiteral("ready_for_greeting")), 1);

    // A greeting that comes after listening began is still played; the
    // microphone is shut meanwhile and opens again when it ends.
    player->setCompletion(RecordingPlaybackSink::Completion::OnCommand);
    script->current()->sendBinaryMessage(fake::beepWav(100));
    ASSERT_TRUE(waitUntil(
        [&] { return s.state() == SpeechState::Speaking && player->state() == AudioPlaybackSink::State::Playing; }));
    EXPECT_FALSE(capture->isOpen());
    player->complete();
    ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Listening && capture->isOpen(); }));
}

TEST_F(VoiceTest, ErrorFramesRecoverOnlyForSpeech)
{
    struct Case
    {
        QByteArray frame;
        SpeechState expected;
        QString logLine;
    };
    // A code of speech_processing_error or a message with lower-case speech leads back to
    // listening. Capital Speech does not match, and a frame without data gets the code unknown and
    // the text Unknown error.
    const Case cases[] = {
        { R"({"type":"error","data":{"code":"speech_processing_error","message":"x"}})", SpeechState::Listening, {} },
        { R"({"type":"error","data":{"code":"other","message":"speech failed"}})", SpeechState::Listening, {} },
        { R"({"type":"error","data":{"code":"other","message":"Speech failed"}})", SpeechState::Error, {} },
        { R"({"type":"error","data":{"code":"other","message":"boom"}})", SpeechState::Error, {} },
        { R"({"type":"error"})", SpeechState::Error, "SpeechService: Server error (code: unknown): Unknown error" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame.toStdString());
        MessageCapture log;
        SpeechService &s = listening();
        serverSends(c.frame);
        // A recovering frame ends in the state it began in, so the log line is what shows that the
        // frame was handled. The message capture is new in each round, so a line of an earlier
        // case cannot satisfy the wait.
        ASSERT_TRUE(waitUntil([&] { return log.anyStartsWith("SpeechService: Server error"); }));
        EXPECT_EQ(s.state(), c.expected);
        // In error nothing listens.
        EXPECT_EQ(capture->isOpen(), c.expected == SpeechState::Listening);
        if (!c.logLine.isEmpty())
            EXPECT_TRUE(log.contains(c.logLine));
        await(s.stopConversation());
    }
}

TEST_F(VoiceTest, MalformedFramesChangeNothing)
{
    SpeechService &s = listening();
    serverSends(R"({"type":"transcript","data":{"transcript":"kept"}})");
    // Gives the transcript a known text first, so that a bad frame that cleared or replaced it
    // would show.
    ASSERT_TRUE(waitUntil([&] { return s.transcript() == "kept"; }));
    struct Case
    {
        QByteArray frame;
        QString logPrefix;
    };
    // Broken JSON, JSON that is no object and transcript fields of the wrong type end as
    // processing errors. A numeric type field is different: it goes through as the text 5 and is
    // reported as an unknown message.
    const Case cases[] = {
        { "{", "SpeechService: Error processing WebSocket message: " },
        { "[]", "SpeechService: Error processing WebSocket message: " },
        { "42", "SpeechService: Error processing WebSocket message: " },
        { R"({"type":"transcript","data":"x"})", "SpeechService: Error processing WebSocket message: " },
        { R"({"type":"transcript","data":{"transcript":7}})", "SpeechService: Error processing WebSocket message: " },
        { R"({"type":5})", "SpeechService: Unknown message type: 5" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame.toStdString());
        MessageCapture log;
        serverSends(c.frame);
        ASSERT_TRUE(waitUntil([&] { return log.anyStartsWith(c.logPrefix); }));
        EXPECT_EQ(s.state(), SpeechState::Listening);
        EXPECT_EQ(s.transcript(), "kept");
    }
}

TEST_F(VoiceTest, SpeechDetectionDecidesWhatIsSent)
{
    SpeechService &s = listening();
    // History of quiet first, so the threshold sits at its floor.
    for (int i = 0; i < 3; ++i)
        capture->push(silence());
    capture->push(tone(0.5)); // crosses: speech_started, but not sent itself
    capture->push(tone(0.5)); // sent
    // Five chunks went in and one came out: the three quiet ones and the chunk that crossed the
    // threshold are not sent.
    ASSERT_TRUE(waitUntil([&] { return script->binaryCount() == 1; }));
    EXPECT_TRUE(script->types().contains("speech_started"));

    // The clock moves once, after the speech began; this is the speechDuration of 700 expected
    // further down, whatever real time passes.
    clockMs += 700;
    for (int i = 0; i < 4; ++i)
        capture->push(silence());
    passDeadline(endOfSpeechWait);
    EXPECT_EQ(s.state(), SpeechState::Listening) << "four silent chunks arm nothing";
    capture->push(silence()); // the fifth arms the end-of-speech wait
    capture->push(tone(0.5)); // speech again inside the wait: cancelled
    passDeadline(endOfSpeechWait);
    EXPECT_EQ(s.state(), SpeechState::Listening);
    for (int i = 0; i < 5; ++i)
        capture->push(silence());
    ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Processing; }));
    ASSERT_TRUE(waitUntil([&] { return script->types().contains("speech_complete"); }));
    const fake::SocketFrame complete = script->frames().last();
    EXPECT_EQ(dataInt(complete.data, "speechDuration"), 700);
    // The two chunks counted are the second loud one and the one that broke into the wait; the
    // silence around them was not sent.
    EXPECT_EQ(dataInt(complete.data, "audioChunks"), 2);
    EXPECT_EQ(script->binaryCount(), 2);

    // Speech while processing returns to listening without speech_started;
    // the next loud chunk sends it.
    capture->push(tone(0.5));
    // Checked without waiting: the state changes inside push().
    EXPECT_EQ(s.state(), SpeechState::Listening);
    EXPECT_EQ(script->types().count(QStringLiteral("speech_started")), 1);
    capture->push(tone(0.5));
    ASSERT_TRUE(waitUntil([&] { return script->types().count(QStringLiteral("speech_started")) == 2; }));
}

TEST_F(VoiceTest, MutedStillAnnouncesSpeechButSendsNoAudio)
{
    SpeechService &s = listening();
    s.toggleMute();
    EXPECT_TRUE(s.isMuted());
    for (int i = 0; i < 3; ++i)
        capture->push(silence());
    for (int i = 0; i < 3; ++i)
        capture->push(tone(0.5));
    for (int i = 0; i < 5; ++i)
        capture->push(silence());
    ASSERT_TRUE(waitUntil([&] { return script->types().contains("speech_complete"); }));
    EXPECT_EQ(script->binaryCount(), 0);
    // A real 0, since dataInt() gives -1 for a missing field. Detection runs on while muted, with
    // no audio frames counted.
    EXPECT_EQ(dataInt(script->frames().last().data, "audioChunks"), 0);
    EXPECT_TRUE(script->types().contains("speech_started"));
}

TEST_F(VoiceTest, StopOnAnIdleServiceSendsNothingAndClearsMute)
{
    SpeechService &s = make();
    s.toggleMute();
    EXPECT_EQ(await(s.stopConversation()), QString());
    EXPECT_FALSE(s.isMuted());
    EXPECT_EQ(player->stopCount(), 1);
    EXPECT_EQ(script->connections(), 0);
    EXPECT_EQ(s.state(), SpeechState::Idle);
}

TEST_F(VoiceTest, SocketDroppedMidUtteranceKeepsTheTranscriptAndClosesTheMicrophone)
{
    // The first loud chunk below announces speech and is not sent, so the four loud chunks make
    // three binary frames and the third one triggers the abort.
    script->onBinary(3, { SocketStep::abort() });
    SpeechService &s = listening();
    serverSends(R"({"type":"transcript","data":{"transcript":"so far"}})");
    ASSERT_TRUE(waitUntil([&] { return s.transcript() == "so far"; }));
    MessageCapture log;
    for (int i = 0; i < 3; ++i)
        capture->push(silence());
    for (int i = 0; i < 4; ++i)
        capture->push(tone(0.5));
    ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Error; }));
    EXPECT_FALSE(capture->isOpen());
    EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
    // Pushing more finds the microphone closed: no flood of failed sends.
    for (int i = 0; i < 20; ++i)
        capture->push(tone(0.5));
    int cannotSend = 0;
    for (const QString &line : log.lines())
        cannotSend += line.contains(QLatin1String("Cannot send")) ? 1 : 0;
    EXPECT_EQ(cannotSend, 0);
    // Typed input after the drop reaches neither the server nor the transcript.
    s.sendTextInput(QStringLiteral("lost words"));
    EXPECT_EQ(await(s.stopConversation()), "so far");
}

TEST_F(VoiceTest, ConnectFailuresReturnFalseAndReleaseTheSocket)
{
    MessageCapture log;
    // The empty source falls back to the scripted microphone. The token provider does answer, but
    // with an empty string, which counts as no token.
    SpeechService &noToken = make({}, [] { return tokenNow(QString()); });
    EXPECT_FALSE(await(noToken.startConversation()));
    EXPECT_TRUE(log.contains("SpeechService: No auth token available - cannot connect to WebSocket"));
    EXPECT_EQ(script->connections(), 0);
    EXPECT_FALSE(noToken.isConnected());

    // A refused handshake fails at once, not after the ten seconds.
    service->clearRoutes();
    service->fault(fake::Host::Ai, "GET", "/velmorin/ws/:session", fake::Fault { 401, {}, 0, false, -1 });
    // This call destroys the first service, so noToken must not be used below.
    SpeechService &refused = make();
    // The limit of 1500 ms lies under the fixture's connect timeout of 2000 ms, so a start that
    // simply timed out would not pass.
    EXPECT_FALSE(await(refused.startConversation(), std::chrono::milliseconds(1500)));
    EXPECT_FALSE(refused.isConnected());
    // A failed start can be stopped and started again.
    EXPECT_EQ(await(refused.stopConversation()), QString());
    EXPECT_EQ(refused.state(), SpeechState::Idle);
}

TEST_F(VoiceTest, MicrophoneFailuresEndInErrorWithTheSocketKept)
{
    struct Case
    {
        const char *name;
        std::function<void(VoiceTest &)> arrange;
        std::function<void(VoiceTest &)> act;
        QString logLine;
    };
    const Case cases[] = {
        { "missing microphone", [](VoiceTest &t) { t.capture->failNextStart(QStringLiteral("No audio input device")); },
            [](VoiceTest &) {}, "🔊 [SpeechService] Failed to start recording: No audio input device" },
        { "stream breaks mid-utterance", [](VoiceTest &) {},
            [](VoiceTest &t) {
                t.capture->push(tone(0.5));
                t.capture->breakStream(QStringLiteral("unplugged"));
            },
            "🔊 [SpeechService] Recording error: unplugged" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture log;
        c.arrange(*this);
        // The second case runs on the service that failed in the first, which also shows that it
        // recovers after a stop.
        SpeechService &s = speech ? *speech : make();
        ASSERT_TRUE(await(s.startConversation()));
        ASSERT_TRUE(waitUntil([&] { return s.state() != SpeechState::Connecting; }));
        c.act(*this);
        ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Error; }));
        EXPECT_TRUE(log.contains(c.logLine));
        EXPECT_TRUE(s.isConnected());
        EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
        await(s.stopConversation());
    }
}

TEST_F(VoiceTest, RepliesThatCannotPlayReturnToListeningAndLeaveNoFile)
{
    struct Case
    {
        const char *name;
        QByteArray reply;
        std::function<void(RecordingPlaybackSink &)> arrange;
        int expectedOpens;
    };
    // The length is given because the text holds a zero byte; without it the array would end after
    // three bytes.
    const QByteArray mp3("\xff\xfb\x90\x00 mpeg frames", 16);
    // An empty reply is not handed to the player, and a failed open leaves no entry in
    // openedPaths(), so both expect 0.
    const Case cases[] = {
        { "empty reply", QByteArray(), [](RecordingPlaybackSink &) {}, 0 },
        { "player cannot open", fake::beepWav(), [](RecordingPlaybackSink &p) { p.setOpenError("bad file"); }, 0 },
        // No duration for MP3: tried once more as WAV, the first file deleted.
        { "mp3 without duration", mp3, [](RecordingPlaybackSink &p) { p.setDuration(std::nullopt); }, 2 },
        { "finished before it was watched", fake::beepWav(),
            [](RecordingPlaybackSink &p) { p.setCompletion(RecordingPlaybackSink::Completion::AtOnce); }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        player = std::make_shared<RecordingPlaybackSink>();
        c.arrange(*player);
        // The service takes the player when it is built, so the old service must go before
        // listening() makes one with the new player.
        speech.reset();
        SpeechService &s = listening();
        // Speaking can be over before a wait gets to look at it, so the states are collected as
        // they are signalled.
        QList<SpeechState> states;
        QObject::connect(&s, &SpeechService::stateChanged, [&states](SpeechState state) { states.append(state); });
        script->current()->sendBinaryMessage(c.reply);
        ASSERT_TRUE(waitUntil([&] { return states.contains(SpeechState::Speaking); }));
        ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Listening && capture->isOpen(); }));
        EXPECT_EQ(player->openedPaths().size(), c.expectedOpens);
        if (c.expectedOpens == 2) {
            EXPECT_TRUE(player->openedPaths().at(0).endsWith(".mp3"));
            EXPECT_TRUE(player->openedPaths().at(1).endsWith(".wav"));
        }
        EXPECT_EQ(replyFiles(), QStringList());
        await(s.stopConversation());
    }
}

TEST_F(VoiceTest, StopDuringPlaybackLeavesNoFileAndNoMicrophone)
{
    player->setCompletion(RecordingPlaybackSink::Completion::OnCommand);
    SpeechService &s = listening();
    script->current()->sendBinaryMessage(fake::beepWav());
    ASSERT_TRUE(waitUntil([&] { return player->state() == AudioPlaybackSink::State::Playing; }));
    // One file exists while the reply plays, so the empty list after the stop shows that it was
    // deleted.
    EXPECT_EQ(replyFiles().size(), 1);
    await(s.stopConversation());
    EXPECT_EQ(replyFiles(), QStringList());
    // A completion that comes after the stop opens nothing (the service
    // reacts to the player's state inside the call).
    player->complete();
    EXPECT_FALSE(capture->isOpen());
    EXPECT_EQ(s.state(), SpeechState::Idle);
}

TEST_F(VoiceTest, OversizedReplyEndsTheSocketAsAnError)
{
    SpeechService &s = listening();
    script->current()->sendBinaryMessage(QByteArray(SpeechService::kMaxIncomingMessageBytes + 1, 'x'));
    ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Error; }));
    EXPECT_FALSE(capture->isOpen());
    EXPECT_TRUE(player->openedPaths().isEmpty());
}

TEST_F(VoiceTest, DestroyingTheServiceClosesTheMicrophone)
{
    listening();
    ASSERT_TRUE(capture->isOpen());
    // No stopConversation() before this: destruction alone has to close the microphone, which the
    // fixture's own pointer keeps alive for the check.
    speech.reset();
    EXPECT_FALSE(capture->isOpen());
}

TEST_F(VoiceTest, FramesOfAnEarlierConversationAreIgnored)
{
    SpeechService &s = listening();
    // The server side may delete its socket at some moment after the second start, so it is held
    // by QPointer and checked before use.
    QPointer<QWebSocket> first = script->current();
    ASSERT_TRUE(await(s.startConversation()));
    ASSERT_TRUE(waitUntil([&] { return script->connections() == 2; }));
    if (first && first->state() == QAbstractSocket::ConnectedState)
        first->sendTextMessage(R"({"type":"transcript","data":{"transcript":"old"}})");
    // Once the earlier socket is closed on both sides no frame of it can come.
    ASSERT_TRUE(waitUntil([&] { return !first || first->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(s.transcript(), QString());
    await(s.stopConversation());
}

TEST_F(VoiceTest, TwoRapidStartsTheLastWinsAndTheEarlierDropsItsSocket)
{
    SpeechService &s = make();
    // Both starts are under way before either is awaited, which makes them overlap; the earlier
    // one has to notice that it was replaced and return false.
    auto first = s.startConversation();
    auto second = s.startConversation();
    EXPECT_FALSE(await(std::move(first)));
    EXPECT_TRUE(await(std::move(second)));
    ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Listening; }));
    // Only the second conversation said start_session; the first socket is gone.
    EXPECT_EQ(script->types().count(QStringLiteral("start_session")), 1);
    // The frame must come from the latest connection: number 2 if both sockets reached the server,
    // number 1 if the first was dropped sooner.
    EXPECT_EQ(script->frames().first().connection, script->connections());
    await(s.stopConversation());
}

TEST_F(VoiceTest, AHandshakeThatNeverCompletesTimesOut)
{
    // Accepts the connection, never answers the upgrade.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Puts the silent server in the third entry, where the fixture's Ai host would stand, and
    // leaves the other hosts on the fake service.
    EnvConfig::overrideHostsForTesting({ service->baseUrl(fake::Host::Api), service->baseUrl(fake::Host::Auth),
        QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), service->baseUrl(fake::Host::Sm) });
    MessageCapture log;
    SpeechService &s = make();
    EXPECT_FALSE(await(s.startConversation()));
    EXPECT_TRUE(log.contains("SpeechService: WebSocket connection timeout after 10 seconds"));
    EXPECT_FALSE(s.isConnected());
    // A socket released with deleteLater() is still a child until its deferred delete is handled,
    // so those events are forced here before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.findChildren<QWebSocket *>().size(), 0) << "the socket is released";
}

TEST_F(VoiceTest, SendBufferTowardAStalledServerIsBounded)
{
    StalledServer stalled(R"({"type":"session_started"})");
    EnvConfig::overrideHostsForTesting({ service->baseUrl(fake::Host::Api), service->baseUrl(fake::Host::Auth),
        stalled.base(), service->baseUrl(fake::Host::Sm) });
    SpeechService &s = make();
    ASSERT_TRUE(await(s.startConversation()));
    ASSERT_TRUE(waitUntil([&] { return s.state() == SpeechState::Listening && capture->isOpen(); }));
    MessageCapture log;
    const QByteArray chunk = tone(0.3);
    // At 16000 samples a second, two bytes each, a 100 ms chunk is 3200 bytes, so 4000 of them
    // make 12.8 MB. Events run at every 50th chunk so that the socket gets to write while the
    // backlog grows.
    for (int i = 0; i < 4000; ++i) {
        capture->push(chunk);
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(log.anyStartsWith(QStringLiteral("🔊 [SpeechService] Send buffer full")));
    QWebSocket *socket = s.findChild<QWebSocket *>();
    ASSERT_NE(socket, nullptr);
    EXPECT_LE(socket->bytesToWrite(), SpeechService::kMaxPendingSendBytes + 64 * 1024);
    // A full buffer is logged but is not an error: the conversation goes on.
    EXPECT_EQ(s.state(), SpeechState::Listening);
    await(s.stopConversation());
}

} // namespace
