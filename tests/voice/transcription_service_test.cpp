#include "async_wait.h"
#include "fake_service_fixture.h"
#include "held_reads.h"
#include "message_capture.h"
#include "platform/core/audio/microphone_activity.h"
#include "routes/voice_routes.h"
#include "services/voice/transcription_service.h"
#include "signal_wait.h"
#include "voice_test_support.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace voicetest;
using fake::SocketStep;

namespace {
const QString kToken = QStringLiteral("eyJ+abc/def==");

TranscriptionTiming fastTiming()
{
    TranscriptionTiming timing;
    timing.tokenWait = std::chrono::milliseconds(300);
    timing.readyWait = std::chrono::milliseconds(400);
    timing.silenceAutoStop = std::chrono::milliseconds(200);
    timing.stopWait = std::chrono::milliseconds(400);
    return timing;
}

QCoro::Task<std::optional<QString>> tokenNow(QString token)
{
    co_return token;
}

class DictationTest : public FakeServiceTest
{
public:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        script = std::make_unique<fake::ScriptedSocket>();
        script->onConnect({ SocketStep::text({ { "type", "ready" } }) });
        script->install(*service, fake::Host::Ai, QStringLiteral("/velmorin/ws/transcribe"));
        capture = std::make_shared<ScriptedCapture>();
    }

    void TearDown() override
    {
        dictation.reset();
        EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
        FakeServiceTest::TearDown();
    }

    TranscriptionService &make(
        voice::TokenProvider token = [] { return tokenNow(kToken); }, TranscriptionTiming timing = fastTiming())
    {
        dictation = std::make_unique<TranscriptionService>(
            TranscriptionService::Dependencies { capture, std::move(token), timing });
        return *dictation;
    }

    // Starts a dictation and waits for the server's "ready" to open the mic.
    TranscriptionService &recording(const QString &key = QStringLiteral("thread-a"), const QString &base = {})
    {
        TranscriptionService &service = dictation ? *dictation : make();
        await(service.start(key, base));
        EXPECT_TRUE(waitUntil([&] { return service.state() == TranscriptionState::Recording; }));
        return service;
    }

    void serverSends(const QByteArray &text)
    {
        ASSERT_TRUE(script->current());
        script->current()->sendTextMessage(QString::fromUtf8(text));
    }

    void waitForFrames(int count)
    {
        ASSERT_TRUE(waitUntil([&] { return script->frames().size() >= count; }));
    }

    std::unique_ptr<fake::ScriptedSocket> script;
    std::shared_ptr<ScriptedCapture> capture;
    std::unique_ptr<TranscriptionService> dictation;
};

TEST(TranscriptionUrl, SchemeAndTokenAreMappedAndTheTokenSurvivesEncoding)
{
    struct Case
    {
        QString base;
        QString expected;
    };
    const Case cases[] = {
        { "https://ai.example.test", "wss://ai.example.test/velmorin/ws/transcribe?token=eyJ%2Babc%2Fdef%3D%3D" },
        { "http://localhost:9996", "ws://localhost:9996/velmorin/ws/transcribe?token=eyJ%2Babc%2Fdef%3D%3D" },
        // A base path is kept.
        { "https://host.test/api", "wss://host.test/api/velmorin/ws/transcribe?token=eyJ%2Babc%2Fdef%3D%3D" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TranscriptionService::buildWsUrl(c.base, kToken), c.expected) << c.base.toStdString();
}

TEST_F(DictationTest, PartialsAndFinalsBuildTheTranscriptOfTheFieldThatStartedIt)
{
    TranscriptionService &service = recording(QStringLiteral("thread-a"), QStringLiteral("Note:"));
    struct Step
    {
        QByteArray frame;
        QString live;
    };
    const Step steps[] = {
        { R"({"type":"partial","text":"hel"})", "hel" },
        { R"({"type":"final","text":"hello"})", "hello" },
        { R"({"type":"partial","text":"wor"})", "hello wor" },
        { R"({"type":"final","text":"  world "})", "hello world" },
        // An empty final only clears the partial.
        { R"({"type":"partial","text":"x"})", "hello world x" },
        { R"({"type":"final","text":"   "})", "hello world" },
        { R"({"type":"partial"})", "hello world" },
    };
    for (const Step &step : steps) {
        QSignalSpy changed(&service, &TranscriptionService::changed);
        serverSends(step.frame);
        ASSERT_TRUE(testsupport::nextSignal(changed)) << step.frame.toStdString();
        EXPECT_EQ(service.liveTranscript(), step.live) << step.frame.toStdString();
    }
    EXPECT_EQ(service.fieldTextFor(QStringLiteral("thread-a")), QStringLiteral("Note: hello world"));
    EXPECT_EQ(service.fieldTextFor(QStringLiteral("thread-b")), std::nullopt);
}

TEST_F(DictationTest, ChunksAreSentAndTheWaveformHoldsTheLatest32Levels)
{
    TranscriptionService &service = recording();
    for (int i = 0; i < 40; ++i)
        capture->push(silence());
    waitForFrames(40);
    EXPECT_EQ(script->binaryCount(), 40);
    EXPECT_EQ(service.waveform().size(), TranscriptionService::kWaveformLength);

    // A one-byte chunk goes out but carries no level.
    const QList<double> waveform = service.waveform();
    emit capture->chunk(QByteArray(1, '\x7f'));
    waitForFrames(41);
    EXPECT_EQ(script->frames().last().data.size(), 1);
    EXPECT_EQ(service.waveform(), waveform);

    // A partial chunk waits for the rest of its 100 ms; the source never
    // splits a sample.
    capture->push(QByteArray(1, '\x7f'));
    capture->push(tone(0.5, pcm::kChunkBytes - 1));
    waitForFrames(42);
    EXPECT_EQ(script->frames().last().data.size(), pcm::kChunkBytes);
}

TEST_F(DictationTest, SpeechThenQuietStopsByItselfAndQuietAloneNever)
{
    TranscriptionService &service = recording();
    // Quiet (level at most 0.01) never arms the auto-stop.
    for (int i = 0; i < 5; ++i)
        capture->push(tone(0.01));
    passDeadline(fastTiming().silenceAutoStop);
    EXPECT_EQ(service.state(), TranscriptionState::Recording);

    capture->push(tone(0.5));
    ASSERT_TRUE(waitUntil([&] { return service.state() == TranscriptionState::Stopping; }));
    ASSERT_TRUE(waitUntil([&] { return script->types().contains("stop"); }));
    EXPECT_FALSE(capture->isOpen());
}

TEST_F(DictationTest, CloseByServerEndsByStateAndKeepsTheText)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> before; // frames the server sends first
        bool stopFirst;
        TranscriptionState expected;
    };
    const Case cases[] = {
        { "recording", { R"({"type":"final","text":"hello"})" }, false, TranscriptionState::Idle },
        { "stopping", { R"({"type":"final","text":"hello"})" }, true, TranscriptionState::Idle },
        { "transcribing", { R"({"type":"final","text":"hello"})", R"({"type":"transcribing"})" }, false,
            TranscriptionState::Idle },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dictation.reset();
        TranscriptionService &service = recording();
        for (const QByteArray &frame : c.before)
            serverSends(frame);
        ASSERT_TRUE(waitUntil([&] { return service.finalText() == "hello"; }));
        if (c.stopFirst)
            await(service.stop());
        script->current()->close(QWebSocketProtocol::CloseCodeNormal);
        ASSERT_TRUE(waitUntil([&] { return service.state() == c.expected; }));
        EXPECT_EQ(service.lastError(), std::nullopt);
        EXPECT_EQ(service.liveTranscript(), "hello");
        EXPECT_FALSE(capture->isOpen());
    }
}

TEST_F(DictationTest, CloseBeforeReadyFailsWithTheHandshakeMessage)
{
    script->onConnect({ SocketStep::close(4401, QStringLiteral("unauthorized")) });
    TranscriptionService &service = make();
    await(service.start());
    ASSERT_TRUE(waitUntil([&] { return service.state() == TranscriptionState::Error; }));
    EXPECT_EQ(service.lastError(),
        QStringLiteral("WS closed during handshake (code=4401 reason=\"unauthorized\"). Likely an auth or backend "
                       "routing problem."));
    EXPECT_EQ(capture->starts(), 0);
}

TEST_F(DictationTest, DroppedSocketKeepsWhatWasTranscribed)
{
    for (const bool stopFirst : { false, true }) {
        SCOPED_TRACE(stopFirst ? "while stopping" : "while recording");
        dictation.reset();
        TranscriptionService &service = recording(QStringLiteral("thread-a"), QStringLiteral("Base"));
        serverSends(R"({"type":"final","text":"hello"})");
        serverSends(R"({"type":"partial","text":"wor"})");
        ASSERT_TRUE(waitUntil([&] { return service.liveTranscript() == "hello wor"; }));
        if (stopFirst)
            await(service.stop());
        script->current()->abort();
        ASSERT_TRUE(waitUntil([&] { return service.state() == TranscriptionState::Idle; }));
        EXPECT_EQ(service.fieldTextFor(QStringLiteral("thread-a")), QStringLiteral("Base hello wor"));
        EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
        // Nothing clears it later either: no wait of the dictation is left.
        passDeadline(std::max({ fastTiming().readyWait, fastTiming().stopWait, fastTiming().silenceAutoStop }));
        EXPECT_EQ(service.liveTranscript(), "hello wor");
    }
}

TEST_F(DictationTest, MalformedFramesAreIgnored)
{
    TranscriptionService &service = recording();
    serverSends(R"({"type":"final","text":"kept"})");
    ASSERT_TRUE(waitUntil([&] { return service.finalText() == "kept"; }));
    MessageCapture log;
    for (const QByteArray &frame : { QByteArray("[1]"), QByteArray("nope"), QByteArray(R"({"type":"final","text":5})"),
             QByteArray(R"({"type":"partial","text":[]})") })
        serverSends(frame);
    script->current()->sendBinaryMessage(QByteArray("\xff\xfe{", 3));
    serverSends(R"({"type":"partial","text":"after"})");
    ASSERT_TRUE(waitUntil([&] { return service.partialText() == "after"; }));
    EXPECT_EQ(service.finalText(), "kept");
    EXPECT_EQ(service.state(), TranscriptionState::Recording);
    int malformed = 0;
    for (const QString &line : log.lines())
        malformed += line.contains(QLatin1String("malformed server message")) ? 1 : 0;
    EXPECT_EQ(malformed, 5);
}

TEST_F(DictationTest, FailuresEndInErrorWithTheirMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(DictationTest &)> arrange;
        std::optional<QString> message;
        bool upgraded;
    };
    const Case cases[] = {
        { "server error frame",
            [](DictationTest &t) {
                t.script->onConnect(
                    { SocketStep::text({ { "type", "ready" } }), SocketStep::text({ { "type", "error" } }).after(50) });
            },
            QStringLiteral("Unknown error"), true },
        { "missing microphone",
            [](DictationTest &t) { t.capture->setAvailability(AudioCaptureSource::Availability::Unavailable); },
            QStringLiteral("Microphone permission denied"), false },
        { "microphone refuses to open", [](DictationTest &t) { t.capture->failNextStart(QStringLiteral("busy")); },
            QStringLiteral("busy"), true },
        { "no ready in time", [](DictationTest &t) { t.script->onConnect({}); },
            QStringLiteral("Did not receive ready from server within 400ms"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dictation.reset();
        capture = std::make_shared<ScriptedCapture>();
        const int before = script->connections();
        script->onConnect({ SocketStep::text({ { "type", "ready" } }) });
        c.arrange(*this);
        TranscriptionService &dict = make();
        await(dict.start());
        ASSERT_TRUE(waitUntil([&] { return dict.state() == TranscriptionState::Error; }));
        EXPECT_EQ(dict.lastError(), c.message);
        EXPECT_EQ(script->connections() - before, c.upgraded ? 1 : 0);
        EXPECT_FALSE(capture->isOpen());
    }
}

TEST_F(DictationTest, TokenThatNeverComesTimesOutAndAnEmptyOneIsNotAuthenticated)
{
    // The token never comes while the test runs (the read fails as it ends):
    // the start ends by its own token wait (300 ms here), not before it, and
    // well inside the test's usual wait.
    HeldReads<std::optional<QString>> tokens;
    TranscriptionService &hung = make([&tokens] { return tokens.next(); });
    QElapsedTimer clock;
    clock.start();
    await(hung.start(), kPositiveWait / 3);
    // Coarse timers may fire up to 5 % early, and a few milliseconds more
    // once rounded: the floor only has to tell a wait from none.
    EXPECT_GE(clock.elapsed(), fastTiming().tokenWait.count() * 90 / 100) << "ended before its wait";
    EXPECT_EQ(hung.state(), TranscriptionState::Error);
    EXPECT_EQ(hung.lastError(), QStringLiteral("getAccessToken hung: timed out after 300ms"));

    TranscriptionService &empty = make([] { return tokenNow(QString()); });
    await(empty.start());
    EXPECT_EQ(empty.lastError(), QStringLiteral("No auth token available"));
    EXPECT_EQ(script->connections(), 0);
}

TEST_F(DictationTest, StartIsGatedAndALateReadyOpensNothing)
{
    TranscriptionService &service = recording();
    MessageCapture log;
    await(service.start());
    EXPECT_TRUE(log.contains(QStringLiteral("🎙️ start() ignored (state=recording)")));
    EXPECT_EQ(script->connections(), 1);
    await(service.stop());

    // A ready that comes after the time-out starts no capture.
    dictation.reset();
    script->onConnect({ SocketStep::text({ { "type", "ready" } }).after(700) });
    TranscriptionService &slow = make();
    const int startsBefore = capture->starts();
    await(slow.start());
    ASSERT_TRUE(waitUntil([&] { return slow.state() == TranscriptionState::Error; }));
    // Once the service sees the socket closed no frame can reach the client:
    // the late ready was read before that, or never.
    ASSERT_TRUE(
        waitUntil([&] { return !script->current() || script->current()->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(capture->starts(), startsBefore);

    // A retry clears the error and the text; the first attempt's ready timer
    // cannot fail it.
    script->onConnect({ SocketStep::text({ { "type", "ready" } }).after(250) });
    await(slow.start());
    EXPECT_EQ(slow.lastError(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return slow.state() == TranscriptionState::Recording; }));
}

TEST_F(DictationTest, StaleReadyTimerOfAFailedAttemptSparesTheRetry)
{
    // The first attempt fails fast (closed before ready) with its ready timer
    // armed; the retry, still waiting for its token when that timer falls
    // due, must not be failed by it. The retry's token is held until that
    // deadline has passed, so the order never depends on the machine's speed.
    TranscriptionTiming timing = fastTiming();
    timing.tokenWait = kPositiveWait; // the held token is not a hung one
    auto gate = std::make_shared<QTimer>();
    gate->setSingleShot(true);
    auto calls = std::make_shared<int>(0);
    script->onConnect({ SocketStep::close(4401, QStringLiteral("unauthorized")) });
    TranscriptionService &service = make(
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [gate, calls]() -> QCoro::Task<std::optional<QString>> {
            if (++*calls > 1)
                co_await qCoro(gate.get(), &QTimer::timeout);
            co_return kToken;
        },
        timing);
    await(service.start());
    ASSERT_TRUE(waitUntil([&] { return service.state() == TranscriptionState::Error; }));
    script->onConnect({ SocketStep::text({ { "type", "ready" } }) });
    QCoro::Task<void> retry = service.start();
    passDeadline(timing.readyWait); // the first attempt's ready timer is due by now
    gate->start(0);
    await(std::move(retry));
    ASSERT_TRUE(waitUntil([&] { return service.state() == TranscriptionState::Recording; }));
    EXPECT_EQ(service.lastError(), std::nullopt);
}

// A server that never closes after the stop: the stop ends by its own wait
// (400 ms here), not before it, by the wait's close, and well inside the
// test's usual wait.
TEST_F(DictationTest, StopEndsEvenWhenTheServerNeverCloses)
{
    TranscriptionService &service = recording();
    serverSends(R"({"type":"final","text":"hello"})");
    ASSERT_TRUE(waitUntil([&] { return service.finalText() == "hello"; }));
    MessageCapture log;
    QElapsedTimer clock;
    clock.start();
    await(service.stop());
    EXPECT_EQ(service.state(), TranscriptionState::Stopping);
    ASSERT_TRUE(waitUntil([&] { return service.state() == TranscriptionState::Idle; }, kPositiveWait / 3));
    // Coarse timers may fire up to 5 % early, and a few milliseconds more
    // once rounded: the floor only has to tell a wait from none.
    EXPECT_GE(clock.elapsed(), fastTiming().stopWait.count() * 90 / 100) << "ended before its wait";
    EXPECT_TRUE(log.contains(QStringLiteral("🎙️ no close from server after stop — closing")));
    EXPECT_EQ(service.liveTranscript(), "hello");

    // Stopped before "ready": the server would never answer, so it ends now.
    script->onConnect({});
    await(service.start());
    await(service.stop());
    EXPECT_EQ(service.state(), TranscriptionState::Idle);
}

TEST_F(DictationTest, ReleasingTheFieldClosesTheMicrophoneAndNoTextReachesAnotherField)
{
    TranscriptionService &service = recording(QStringLiteral("thread-a"), QStringLiteral("draft of A"));
    serverSends(R"({"type":"partial","text":"for A"})");
    ASSERT_TRUE(waitUntil([&] { return service.partialText() == "for A"; }));
    QPointer<QWebSocket> serverSide = script->current();

    // The composer now shows thread B: the dictation of A stops.
    service.releaseTarget(QStringLiteral("thread-b"));
    EXPECT_TRUE(capture->isOpen()) << "another field's release stops nothing";
    service.releaseTarget(QStringLiteral("thread-a"));
    EXPECT_FALSE(capture->isOpen());
    EXPECT_EQ(service.state(), TranscriptionState::Idle);
    ASSERT_TRUE(waitUntil([&] { return !serverSide || serverSide->state() != QAbstractSocket::ConnectedState; }));

    // A late final of A's socket reaches no field: the socket is closed on
    // both sides, so none can arrive.
    if (serverSide && serverSide->state() == QAbstractSocket::ConnectedState)
        serverSide->sendTextMessage(R"({"type":"final","text":"for A"})");
    EXPECT_EQ(service.fieldTextFor(QStringLiteral("thread-b")), std::nullopt);
    EXPECT_EQ(service.fieldTextFor(QStringLiteral("thread-a")), std::nullopt);
}

TEST_F(DictationTest, DestroyingTheServiceClosesTheMicrophone)
{
    recording();
    ASSERT_TRUE(capture->isOpen());
    dictation.reset();
    EXPECT_FALSE(capture->isOpen());
    EXPECT_EQ(MicrophoneActivity::instance().count(), 0);
}

TEST_F(DictationTest, TheTokenNeverReachesALogLine)
{
    MessageCapture log;
    TranscriptionService &service = recording();
    // An error text that quotes the URL back is scrubbed too.
    await(service.stop());
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("🎙️ start: connecting WS to ws://127.0.0.1:")));
    EXPECT_TRUE(log.contains(QStringLiteral("🎙️ start: JWT fetched (len=%1)").arg(kToken.size())));
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(QUrl::toPercentEncoding(kToken)))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("token="))) << line.toStdString();
    }
    // And it arrived intact.
    ASSERT_EQ(script->upgrades().size(), 1);
    EXPECT_EQ(script->upgrades().first().query.queryItemValue("token", QUrl::FullyDecoded), kToken);
}

TEST_F(DictationTest, SendBufferTowardAStalledServerIsBounded)
{
    StalledServer stalled(R"({"type":"ready"})");
    EnvConfig::overrideHostsForTesting({ service->baseUrl(fake::Host::Api), service->baseUrl(fake::Host::Auth),
        stalled.base(), service->baseUrl(fake::Host::Sm) });
    TranscriptionService &dict = make();
    await(dict.start());
    ASSERT_TRUE(waitUntil([&] { return dict.state() == TranscriptionState::Recording; }));
    MessageCapture log;
    // Far more audio than the kernel buffers and the cap together hold.
    const QByteArray chunk = tone(0.3);
    for (int i = 0; i < 4000; ++i) {
        capture->push(chunk);
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(log.anyStartsWith(QStringLiteral("🎙️ send buffer full")));
    QWebSocket *socket = dict.findChild<QWebSocket *>();
    ASSERT_NE(socket, nullptr);
    EXPECT_LE(socket->bytesToWrite(), TranscriptionService::kMaxPendingSendBytes + 64 * 1024);
    EXPECT_EQ(dict.state(), TranscriptionState::Recording);
}

} // namespace
