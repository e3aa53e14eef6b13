// Dictation into the composer from a spoken utterance: the words join what
// was typed, only the field that started a dictation is written, and the
// dictation ends when its surface or its bar goes away.
#include "composer_fixture.h"
#include "loopback_dictation.h"
#include "message_capture.h"
#include "services/voice/transcription_service.h"
#include "voice/voice_test_support.h"
#include "widgets/composer/composer_action_button.h"
#include "widgets/composer/transcription_dictation.h"
#include "widgets/composer/voice_dictation_controller.h"
#include "widgets/composer/voice_dictation_waveform.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWebSocket>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {
// Speech synthesised and converted to raw 16 kHz mono 16-bit PCM.
QString speakToPcm(const QString &folder, const QString &words)
{
    if (QStandardPaths::findExecutable("espeak-ng").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
        return {};
    const QString wav = folder + "/utterance.wav";
    QString raw = folder + "/utterance.raw";
    if (QProcess::execute("espeak-ng", { "-w", wav, words }) != 0)
        return {};
    if (QProcess::execute("sox", { wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", raw }) != 0)
        return {};
    return raw;
}
} // namespace

class DictationTest : public ComposerTest
{
protected:
    void prepare() override
    {
        pcm = speakToPcm(dir.path(), QStringLiteral("tomorrow at nine"));
        if (pcm.isEmpty())
            GTEST_SKIP() << "espeak-ng and sox are needed for the utterance";
        // The stand-in transcribes after a few frames and answers a stop
        // with the final words, then closes, as the real service does.
        service->webSocket(
            fake::Host::Ai, "/velmorin/ws/transcribe", [this](QWebSocket *socket, const fake::Request &) {
                serverSide = socket;
                socket->sendTextMessage(R"({"type":"ready"})");
                QObject::connect(
                    socket, &QWebSocket::binaryMessageReceived, socket, [socket, this](const QByteArray &) {
                        if (++framesHeard == 5)
                            socket->sendTextMessage(R"({"type":"partial","text":"tomorrow at"})");
                        if (framesHeard == 10)
                            socket->sendTextMessage(R"({"type":"partial","text":"tomorrow at nine"})");
                    });
                QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [socket, this](const QString &) {
                    if (!answerStop)
                        return;
                    socket->sendTextMessage(R"({"type":"final","text":"tomorrow at nine"})");
                    socket->close();
                });
            });
        QString url = service->baseUrl(fake::Host::Ai);
        url.replace("http://", "ws://");
        engine = std::make_unique<LoopbackDictation>(pcm, QUrl(url + "/velmorin/ws/transcribe?token=t"));
        dictation = engine.get();
    }

    void tapAction() { QTest::mouseClick(bar()->actionButton(), Qt::LeftButton); }
    bool recording() const { return engine->state() == DictationEngine::State::Recording; }

    QString pcm;
    int framesHeard = 0;
    bool answerStop = true;
    std::unique_ptr<LoopbackDictation> engine;
    QPointer<QWebSocket> serverSide; // the service's end of the newest socket
};

TEST_F(DictationTest, SpokenWordsJoinTheTypedTextAndTheWaveformShowsTheirLevel)
{
    type(QStringLiteral("Call the supplier"));
    // With text in the field the action button sends; the dictation is
    // started through the bar's controller.
    bar()->dictation()->toggle();
    ASSERT_TRUE(waitUntil([&] { return recording(); }));
    auto *waveform = bar()->findChild<VoiceDictationWaveform *>();
    ASSERT_NE(waveform, nullptr);
    EXPECT_TRUE(waveform->isVisible());
    EXPECT_FALSE(field()->isVisible());
    EXPECT_EQ(bar()->actionButton()->look(), InputBar::Look::StopDictation);
    ASSERT_TRUE(waitUntil([&] { return field()->toPlainText() == "Call the supplier tomorrow at nine"; }));
    const QList<double> levels = engine->levels();
    EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [](double v) { return v > 0.01; })) << "speech is heard";

    tapAction(); // stop
    ASSERT_TRUE(waitUntil([&] { return engine->state() == DictationEngine::State::Idle; }));
    EXPECT_EQ(field()->toPlainText(), "Call the supplier tomorrow at nine");
    EXPECT_EQ(session.draft(), "Call the supplier tomorrow at nine");
    EXPECT_TRUE(field()->isVisible());
}

TEST_F(DictationTest, ARouteChangeClosesTheMicrophoneAndNothingMoreIsWritten)
{
    tapAction(); // empty field: the microphone
    ASSERT_TRUE(waitUntil([&] { return recording(); }));
    EXPECT_TRUE(engine->captureOpen());
    host->setPath(QStringLiteral("/tasks"));
    EXPECT_FALSE(engine->captureOpen()) << "the capture reports closed";
    EXPECT_EQ(engine->state(), DictationEngine::State::Idle);
    const QString before = field()->toPlainText();
    // Once the service sees the socket closed no more text can come.
    ASSERT_TRUE(waitUntil([&] { return !serverSide || serverSide->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(field()->toPlainText(), before);
    EXPECT_TRUE(field()->isVisible());
}

TEST_F(DictationTest, ASwitchOfThreadStopsTheDictation)
{
    tapAction();
    ASSERT_TRUE(waitUntil([&] { return recording(); }));
    session.declareCapabilities(
        ComposerCapabilities::make(LiteralSendBinding::whatsappDm(QStringLiteral("+2"), QStringLiteral("Bo"))));
    EXPECT_FALSE(engine->captureOpen());
    EXPECT_FALSE(engine->isActive());
}

TEST_F(DictationTest, ABarSwapCarriesOnButADisposedBarStopsTheMicrophone)
{
    type(QStringLiteral("Base"));
    bar()->dictation()->toggle();
    ASSERT_TRUE(waitUntil([&] { return recording(); }));
    window->resize(800, 800);
    QCoreApplication::processEvents();
    ASSERT_EQ(bar()->style(), InputBar::Style::HomeStyle);
    // The old bar is gone once its deferred deletion ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(engine->captureOpen()) << "the swap is no owner change";
    ASSERT_TRUE(waitUntil([&] { return field()->toPlainText() == "Base tomorrow at nine"; }));

    // AI mode replaces the input with the status row: the bar is gone.
    session.declareCapabilities(
        ComposerCapabilities::make(LiteralSendBinding::whatsappDm(QStringLiteral("+1"), QStringLiteral("Ana")), false,
            std::nullopt, std::nullopt, ComposerMode::AiRegen));
    ASSERT_TRUE(waitUntil([&] { return !engine->captureOpen(); }));
}

TEST_F(DictationTest, OnlyTheFieldThatStartedTheDictationIsWritten)
{
    Composer other(nullptr, nullptr, engine.get());
    other.resize(900, 200);
    other.show();
    other.setProps({});
    other.field()->setPlainText(QStringLiteral("Other field"));
    tapAction();
    ASSERT_TRUE(waitUntil([&] { return field()->toPlainText() == "tomorrow at nine"; }));
    EXPECT_EQ(other.field()->toPlainText(), "Other field");
    EXPECT_EQ(other.bar()->actionButton()->look(), InputBar::Look::Send) << "the other bar does not show the dictation";
}

// The stop ends by the controller's own limit: not before it, by the limit's
// close, and well inside the test's usual wait.
TEST_F(DictationTest, StoppingEndsWithinItsTimeLimitWhenTheServerNeverAnswers)
{
    VoiceDictationController::setStopLimitForTesting(100ms);
    answerStop = false;
    tapAction();
    ASSERT_TRUE(waitUntil([&] { return recording(); }));
    ASSERT_TRUE(waitUntil([&] { return !field()->toPlainText().isEmpty(); }));
    MessageCapture log;
    QElapsedTimer clock;
    clock.start();
    tapAction();
    EXPECT_EQ(engine->state(), DictationEngine::State::Stopping);
    ASSERT_TRUE(waitUntil([&] { return engine->state() == DictationEngine::State::Idle; }, kPositiveWait / 3));
    // Coarse timers may fire up to 5 % early, and a few milliseconds more
    // once rounded: the floor only has to tell a wait from none.
    EXPECT_GE(clock.elapsed(), 100 * 90 / 100) << "ended before its limit";
    EXPECT_TRUE(log.contains(QStringLiteral("[VoiceDictation] no final words in time; closing")));
    EXPECT_FALSE(field()->toPlainText().isEmpty()) << "the words so far are kept";
}

namespace {
QCoro::Task<std::optional<QString>> signedInToken()
{
    co_return QStringLiteral("tok");
}
} // namespace

// The same path on the client's own transcription service: the capture is
// fed the spoken utterance, the stand-in transcribes it, and leaving the
// route closes the capture.
class ServiceDictationTest : public ComposerTest
{
protected:
    void prepare() override
    {
        const voicetest::Utterance utterance = voicetest::makeUtterance(dir, QStringLiteral("tomorrow at nine"));
        if (utterance.path.isEmpty())
            GTEST_SKIP() << utterance.missing.toStdString();
        QFile wav(utterance.path);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
        pcm = wav.readAll().mid(44); // past the RIFF header
        service->webSocket(
            fake::Host::Ai, "/velmorin/ws/transcribe", [this](QWebSocket *socket, const fake::Request &) {
                serverSide = socket;
                socket->sendTextMessage(R"({"type":"ready"})");
                QObject::connect(
                    socket, &QWebSocket::binaryMessageReceived, socket, [socket, this](const QByteArray &) {
                        if (++framesHeard == 4)
                            socket->sendTextMessage(R"({"type":"partial","text":"tomorrow at nine"})");
                    });
            });
        capture = std::make_shared<voicetest::ScriptedCapture>();
        TranscriptionTiming timing;
        timing.silenceAutoStop = std::chrono::milliseconds(60000);
        transcription = std::make_unique<TranscriptionService>(
            TranscriptionService::Dependencies { capture, &signedInToken, timing });
        adapter = std::make_unique<TranscriptionDictation>(transcription.get());
        dictation = adapter.get();
    }

    void TearDown() override
    {
        ComposerTest::TearDown();
        adapter.reset();
        transcription.reset();
    }

    QByteArray pcm;
    int framesHeard = 0;
    std::shared_ptr<voicetest::ScriptedCapture> capture;
    std::unique_ptr<TranscriptionService> transcription;
    std::unique_ptr<TranscriptionDictation> adapter;
    QPointer<QWebSocket> serverSide; // the service's end of the newest socket
};

TEST_F(ServiceDictationTest, TheUtteranceLandsInTheFieldAndARouteChangeClosesTheCapture)
{
    type(QStringLiteral("Call the supplier"));
    bar()->dictation()->toggle();
    ASSERT_TRUE(waitUntil([&] { return capture->isOpen(); }));
    // One chunk at a time, each heard by the stand-in before the next, as a
    // live microphone would pace them.
    for (qsizetype at = 0; at < pcm.size() && field()->toPlainText() == "Call the supplier"; at += 3200) {
        const int heard = framesHeard;
        capture->push(pcm.mid(at, 3200));
        ASSERT_TRUE(waitUntil([&] { return framesHeard > heard; }));
    }
    ASSERT_TRUE(waitUntil([&] { return field()->toPlainText() == "Call the supplier tomorrow at nine"; }));
    EXPECT_FALSE(transcription->waveform().isEmpty());

    host->setPath(QStringLiteral("/tasks"));
    EXPECT_FALSE(capture->isOpen()) << "the capture reports closed";
    ASSERT_TRUE(waitUntil([&] { return !transcription->isActive(); }));
    EXPECT_EQ(field()->toPlainText(), "Call the supplier tomorrow at nine");
}
