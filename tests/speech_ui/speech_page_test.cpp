#include "async_wait.h"
#include "config/brand_config.h"
#include "fake_service_fixture.h"
#include "overlay_window.h"
#include "pages/speech/speech_page.h"
#include "platform/core/audio/microphone_activity.h"
#include "platform/core/audio/pcm_file_capture_source.h"
#include "platform/core/audio/recording_playback_sink.h"
#include "routes/voice_routes.h"
#include "screenshots.h"
#include "services/navigator.h"
#include "services/voice/speech_service.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_waveform.h"
#include "theme/ui/toast.h"
#include "voice/voice_test_support.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/interaction_input_area.h"

#include <QJsonDocument>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace testsupport;
using fake::SocketStep;

namespace {

// The token is taken by value so the coroutine keeps its own copy. Nothing is awaited, so the
// answer is ready at once; std::nullopt plays the case of no token.
QCoro::Task<std::optional<QString>> tokenNow(std::optional<QString> token)
{
    co_return token;
}

// A router stand-in that counts pops: leaving must happen exactly once.
class PopCountingNavigator : public Navigator
{
public:
    // Installs itself as the process's navigator for its own lifetime. It removes no page on pop,
    // so tests can go on using a page that has already left, and must delete it themselves.
    PopCountingNavigator() { Navigator::install(this); }
    ~PopCountingNavigator() override { Navigator::install(nullptr); }
    void go(const QString &location, const QVariant & = {}) override { gone.append(location); }
    void push(const QString &, const QVariant & = {}) override { }
    QString currentLocation() const override { return QStringLiteral("/speech"); }
    bool canPop() const override { return true; }
    void pop() override { ++pops; }

    int pops = 0;
    QStringList gone;
};

class SpeechPageTest : public FakeServiceTest
{
protected:
    // Scripts the answer to start_session here, so a conversation can reach listening without
    // further set-up in a test. The zero margins let the page fill the window.
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        script = std::make_unique<fake::ScriptedSocket>();
        script->onType(QStringLiteral("start_session"), { SocketStep::text({ { "type", "session_started" } }) });
        script->install(*service, fake::Host::Ai, QStringLiteral("/velmorin/ws/:session"));
        capture = std::make_shared<voicetest::ScriptedCapture>();
        player = std::make_shared<RecordingPlaybackSink>();
        window.resize(900, 700);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        // The page goes first because it was built on a reference to the service. The microphone
        // count is read after both are gone, so anything either of them left open shows up here,
        // before it could reach the next test through the process-wide counter. Deleting a null
        // QPointer is harmless, so tests may have removed the page already.
        delete page.data();
        speech.reset();
        EXPECT_EQ(MicrophoneActivity::instance().count(), 0) << "a microphone stayed open";
        FakeServiceTest::TearDown();
    }

    // An empty source means the fixture's scripted capture. The short timings keep a turn quick:
    // 150 ms of end-of-speech wait and 200 ms for a greeting. Calling this again replaces the
    // service, so delete the page that uses the old one first.
    SpeechService &makeService(
        std::shared_ptr<AudioCaptureSource> source = {}, std::optional<QString> token = QStringLiteral("tok"))
    {
        SpeechTiming timing;
        timing.connectTimeout = std::chrono::milliseconds(2000);
        timing.greetingWait = std::chrono::milliseconds(200);
        timing.endOfSpeech = std::chrono::milliseconds(150);
        speech = std::make_unique<SpeechService>(SpeechService::Dependencies {
            source ? source : capture, player, [token] { return tokenNow(token); }, timing, {}, temp.path() });
        return *speech;
    }

    SpeechPage &open()
    {
        // Makes a default service only when the test has not made one. A second open() in the same
        // test therefore reuses the service, along with whatever state the earlier page left in
        // it.
        if (!speech)
            makeService();
        page = new SpeechPage(*speech, &window);
        window.layout()->addWidget(page);
        window.show();
        page->show(); // a child added to a shown window stays hidden otherwise
        // Lays the page out now, so that clicks aimed at positions inside it land properly before
        // the event loop has run.
        window.layout()->activate();
        return *page;
    }

    // Gives null when no child has that name and type. The helpers below use the result directly,
    // so they need an open page.
    template<typename T> T *find(const char *name) const { return page->findChild<T *>(QLatin1String(name)); }
    QString status() const { return find<ElegantLabel>("speechStatus")->text(); }
    QString instruction() const { return find<ElegantLabel>("speechInstruction")->text(); }
    bool muteShown() const { return find<QWidget>("speechMute")->isVisible(); }
    bool waveformActive() const { return find<ElegantWaveform>("speechWaveform")->isActive(); }
    // Clicks at a fixed point in the widget's own coordinates, while tap() gives no point and so
    // clicks the centre of its widget.
    void tapPage() const { QTest::mouseClick(find<QWidget>("speechActive"), Qt::LeftButton, {}, QPoint(40, 300)); }
    void tap(const char *name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    QStringList toasts() const
    {
        QStringList titles;
        for (AnimatedToast *toast : window.toasts().toasts())
            titles << toast->toast().title;
        return titles;
    }
    // Asks both the service and the label, so waiting on this also waits until the page has caught
    // up with the service.
    bool listening() const
    {
        return speech->state() == SpeechState::Listening && status() == QLatin1String("Listening...");
    }
    // A failed ASSERT here ends just this helper, not the test that called it.
    void serverSends(const QJsonObject &frame) const
    {
        ASSERT_TRUE(script->current());
        script->current()->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    // Needs the end_session frame as well as a socket that is gone or no longer connected. Without
    // the first check, a conversation that never connected would pass as closed.
    bool socketClosedByClient() const
    {
        return script->types().contains(QStringLiteral("end_session"))
            && (!script->current() || script->current()->state() != QAbstractSocket::ConnectedState);
    }

    QTemporaryDir temp;
    testsupport::OverlayWindow window;
    PopCountingNavigator navigator;
    std::unique_ptr<fake::ScriptedSocket> script;
    std::shared_ptr<voicetest::ScriptedCapture> capture;
    std::shared_ptr<RecordingPlaybackSink> player;
    std::unique_ptr<SpeechService> speech;
    QPointer<SpeechPage> page;
};

} // namespace

TEST_F(SpeechPageTest, ASpokenTurnShowsEachStateAndTheCloseButtonEndsIt)
{
    const voicetest::Utterance utterance = voicetest::makeUtterance(temp, QStringLiteral("What is on my calendar"));
    // The utterance may not be available on this machine; the test is then skipped with the reason
    // instead of failing.
    if (utterance.path.isEmpty())
        GTEST_SKIP() << utterance.missing.toStdString();
    auto microphone = std::make_shared<PcmFileCaptureSource>(PcmFileCaptureSource::Pacing::AsFastAsPossible);
    ASSERT_TRUE(microphone->load(utterance.path));
    // Playback ends when the test calls complete(), so the speaking state lasts long enough to be
    // checked.
    player->setCompletion(RecordingPlaybackSink::Completion::OnCommand);
    script->onType(QStringLiteral("speech_complete"),
        { SocketStep::text({ { "type", "processing_started" } }),
            SocketStep::text(
                { { "type", "transcript" }, { "data", QJsonObject { { "transcript", "What is on my calendar" } } } }),
            SocketStep::text({ { "type", "llm_response" }, { "data", QJsonObject { { "text", "Two meetings." } } } }),
            SocketStep::binary(fake::beepWav()).after(100) });
    makeService(microphone);
    SpeechPage &p = open();

    // What the page showed at each state it went through, in order.
    struct Seen
    {
        QString status;
        QString instruction;
        bool waveform;
        bool mute;
        bool busy;
    };
    QList<Seen> seen;
    // Notes a snapshot when the status text differs from the last one noted, so repeated notices
    // within a state add nothing. The second "Listening..." is still kept, because "Speaking..."
    // comes between the two.
    QObject::connect(speech.get(), &SpeechService::changed, page, [&] {
        const Seen now { status(), instruction(), waveformActive(), muteShown(),
            find<InteractionInputArea>("interactionInputArea")->isProcessing() };
        if (seen.isEmpty() || seen.last().status != now.status)
            seen.append(now);
    });

    ASSERT_TRUE(waitUntil([&] { return p.isInitialized(); }));
    EXPECT_EQ(status(), "Ready");
    EXPECT_EQ(instruction(), "Tap anywhere to start speaking with " + BrandConfig::appName());
    EXPECT_FALSE(muteShown());
    EXPECT_FALSE(waveformActive());

    tapPage();
    ASSERT_TRUE(waitUntil([&] { return speech->state() == SpeechState::Speaking; }));
    EXPECT_EQ(speech->transcript(), "What is on my calendar\n\nAI: Two meetings.");
    player->complete();
    ASSERT_TRUE(waitUntil([&] { return listening(); }));

    // The conversation's first notice comes while still idle.
    while (!seen.isEmpty() && seen.first().status == QLatin1String("Ready"))
        seen.removeFirst();
    QStringList statuses;
    for (const Seen &s : seen)
        statuses << s.status;
    EXPECT_EQ(
        statuses, (QStringList { "Connecting...", "Listening...", "Thinking...", "Speaking...", "Listening..." }));
    // A status missing from this table gives an empty string, so an unexpected state fails the
    // comparison too.
    const QHash<QString, QString> instructions { { "Connecting...", "Establishing connection..." },
        { "Listening...", "Ask me anything" }, { "Thinking...", "Processing your request" },
        { "Speaking...", "I'm responding" } };
    for (const Seen &s : seen) {
        EXPECT_EQ(s.instruction, instructions.value(s.status)) << s.status.toStdString();
        EXPECT_TRUE(s.waveform) << s.status.toStdString();
        EXPECT_TRUE(s.mute) << s.status.toStdString();
        EXPECT_EQ(s.busy, s.status == "Thinking...") << "the bar is busy only while thinking";
    }

    ASSERT_TRUE(microphone->isOpen());
    tap("speechClose");
    // Pop, microphone and state are checked with no wait after the click: the close sequence must
    // finish them within it. The socket's closing needs the event loop and is waited for.
    EXPECT_EQ(navigator.pops, 1);
    EXPECT_FALSE(microphone->isOpen());
    EXPECT_EQ(speech->state(), SpeechState::Idle);
    ASSERT_TRUE(waitUntil([&] { return socketClosedByClient(); }));
    // A back request after the page began leaving pops nothing more.
    p.requestBack();
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_EQ(navigator.pops, 1);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(SpeechPageTest, TapsInterruptOnlyWhileTheAssistantThinksOrSpeaks)
{
    player->setCompletion(RecordingPlaybackSink::Completion::OnCommand);
    open();
    tapPage();
    ASSERT_TRUE(waitUntil([&] { return listening(); }));
    // Two taps while listening must change nothing. Had either sent an interrupt, the exact counts
    // awaited in the loop below would be wrong.
    tapPage();
    tapPage();
    EXPECT_EQ(speech->state(), SpeechState::Listening);

    struct Case
    {
        const char *name;
        QJsonObject serverFrame; // empty: a spoken reply
        SpeechState state;
    };
    const Case cases[] = {
        { "thinking", QJsonObject { { "type", "processing_started" } }, SpeechState::Processing },
        { "speaking", {}, SpeechState::Speaking },
    };
    int interrupts = 0;
    // First pass: processing_started leads to Processing, the tap brings the interrupt count to 1,
    // and the acknowledgement returns to listening. Second pass: the empty frame selects audio,
    // which leads to Speaking, and the count becomes 2.
    for (const Case &c : cases) {
        if (c.serverFrame.isEmpty())
            script->current()->sendBinaryMessage(fake::beepWav(100));
        else
            serverSends(c.serverFrame);
        // The frame arrives through the event loop. Tapping before the state changes would be a
        // tap while listening, which sends nothing.
        ASSERT_TRUE(waitUntil([&] { return speech->state() == c.state; })) << c.name;
        tapPage();
        ++interrupts;
        ASSERT_TRUE(waitUntil([&] { return script->types().count("interrupt") == interrupts; })) << c.name;
        serverSends({ { "type", "interrupt_acknowledged" } });
        ASSERT_TRUE(waitUntil([&] { return listening(); })) << c.name;
        player->complete();
    }
    EXPECT_EQ(script->types().count("interrupt"), 2) << "listening taps send nothing";
}

TEST_F(SpeechPageTest, MuteTogglesAndANewConversationStartsUnmuted)
{
    SpeechPage &first = open();
    tapPage();
    ASSERT_TRUE(waitUntil([&] { return listening(); }));
    tap("speechMute");
    EXPECT_TRUE(speech->isMuted());
    QTest::keyClick(&first, Qt::Key_Escape);
    EXPECT_EQ(navigator.pops, 1) << "a back request runs the close sequence and pops once";
    delete page.data();

    // The same service is used again, so the mute set above must be cleared by starting the new
    // conversation, not by a fresh object.
    open();
    tapPage();
    ASSERT_TRUE(waitUntil([&] { return listening(); }));
    EXPECT_FALSE(speech->isMuted());
}

TEST_F(SpeechPageTest, AServerErrorShowsOneToastLeavesOnceAndStopsMicrophoneAndSocket)
{
    open();
    tapPage();
    // Waits for the open microphone as well, otherwise finding it closed later would prove
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return listening() && capture->isOpen(); }));
    serverSends({ { "type", "error" }, { "data", QJsonObject { { "code", "llm_failure" }, { "message", "boom" } } } });
    // Sent straight after the first error, so it meets a page that is already leaving and must add
    // neither a toast nor a pop.
    serverSends({ { "type", "error" }, { "data", QJsonObject { { "code", "llm_failure" }, { "message", "again" } } } });
    ASSERT_TRUE(waitUntil([&] { return navigator.pops == 1; }));
    ASSERT_TRUE(waitUntil([&] { return socketClosedByClient(); })) << "the socket outlived the page's error exit";
    EXPECT_FALSE(capture->isOpen());
    EXPECT_EQ(speech->state(), SpeechState::Idle);
    // With a zero interval the barrier timer runs for 0 + 0 / 20 + 5 = 5 ms.
    passDeadline(std::chrono::milliseconds(0)); // a second toast would have been posted by now
    EXPECT_EQ(toasts(), QStringList { "Voice service encountered an error" });
    EXPECT_EQ(window.toasts().toasts().first()->toast().variant, ToastVariant::Error);
    EXPECT_EQ(navigator.pops, 1);
}

TEST_F(SpeechPageTest, StartFailuresToastAndLeave)
{
    struct Case
    {
        const char *name;
        voicetest::ScriptedCapture::Availability microphone;
        std::optional<QString> token;
        QString toast;
        bool typed; // text typed while idle instead of a tap
    };
    const Case cases[] = {
        { "no microphone", voicetest::ScriptedCapture::Availability::Denied, QStringLiteral("tok"),
            "Unable to start voice service", false },
        { "no token", voicetest::ScriptedCapture::Availability::Available, std::nullopt, "Connection failed", false },
        { "typed text, no token", voicetest::ScriptedCapture::Availability::Available, std::nullopt,
            "Connection failed", true },
    };
    for (const Case &c : cases) {
        // Resets what the previous case left: the pop count, the toasts, and the page, which must
        // go before makeService() replaces its service.
        navigator.pops = 0;
        window.renewOverlays();
        delete page.data();
        capture->setAvailability(c.microphone);
        makeService({}, c.token);
        open();
        // With the microphone denied there is nothing to tap: the page must give up by itself once
        // opened.
        if (c.microphone == voicetest::ScriptedCapture::Availability::Available) {
            ASSERT_TRUE(waitUntil([&] { return page->isInitialized(); })) << c.name;
            if (c.typed) {
                auto *area = find<InteractionInputArea>("interactionInputArea");
                area->field()->setPlainText(QStringLiteral("hello"));
                area->tap();
            } else {
                tapPage();
            }
        }
        ASSERT_TRUE(waitUntil([&] { return navigator.pops == 1; })) << c.name;
        EXPECT_EQ(toasts(), QStringList { c.toast }) << c.name;
        EXPECT_EQ(window.toasts().toasts().first()->toast().duration, std::chrono::seconds(2)) << c.name;
    }
    // Neither a denied microphone nor a missing token may get as far as opening a socket.
    EXPECT_EQ(script->connections(), 0);
}

TEST_F(SpeechPageTest, TypedTextStartsAConversationAndIsSentOnceConnected)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return page->isInitialized(); }));
    auto *area = find<InteractionInputArea>("interactionInputArea");
    EXPECT_FALSE(area->isProcessing());
    area->field()->setPlainText(QStringLiteral("  book a table  "));
    area->tap();
    ASSERT_TRUE(waitUntil([&] { return script->types().contains("text_input"); }));
    const QStringList types = script->types();
    // The text was submitted while idle, so it has to be held until the session has been
    // requested.
    EXPECT_EQ(types.first(), "start_session");
    for (const fake::SocketFrame &frame : script->frames())
        if (frame.type() == "text_input")
            EXPECT_EQ(QJsonDocument::fromJson(frame.data)["data"]["text"].toString(), "book a table");
    // The entry is added with its separator even to an empty transcript, hence the leading blank
    // lines. The text is trimmed here as it is in the frame.
    EXPECT_EQ(speech->transcript(), "\n\nUser: book a table");

    // Connected now: the next text goes at once, on the same socket.
    area->field()->setPlainText(QStringLiteral("for two"));
    area->tap();
    ASSERT_TRUE(waitUntil([&] { return script->types().count("text_input") == 2; }));
    EXPECT_EQ(script->connections(), 1);
}

TEST_F(SpeechPageTest, APageRemovedWithoutItsCloseSequenceStillStopsWhatItStarted)
{
    open();
    tapPage();
    ASSERT_TRUE(waitUntil([&] { return listening() && capture->isOpen(); }));
    // As a sign-out or a replaced stack removes it: no close button, no back.
    delete page.data();
    // Checked right after the delete, so the page's removal itself must stop these. The service
    // lives on in the fixture and can finish closing the socket while the loop runs.
    EXPECT_FALSE(capture->isOpen());
    EXPECT_EQ(speech->state(), SpeechState::Idle);
    ASSERT_TRUE(waitUntil([&] { return socketClosedByClient(); }));
    EXPECT_EQ(navigator.pops, 0);
}

TEST_F(SpeechPageTest, TheRoutersLeaveStopsFirstAndTheCloseSequenceThenPopsNothingMore)
{
    SpeechPage &p = open();
    tapPage();
    ASSERT_TRUE(waitUntil([&] { return listening(); }));
    EXPECT_FALSE(p.canLeave()) << "the router must ask before a running conversation is left";
    // The answer arrives without any click from the test, and the conversation is already stopped
    // when it does.
    EXPECT_TRUE(await(p.confirmLeave()));
    EXPECT_FALSE(capture->isOpen());
    EXPECT_TRUE(p.canLeave());
    EXPECT_EQ(navigator.pops, 0) << "the router pops after the answer, not the page";
    tap("speechClose");
    EXPECT_EQ(navigator.pops, 0);
}

TEST_F(SpeechPageTest, ScreenshotsOfIdleListeningAndMutedInBothThemes)
{
    // The provider is declared first so that it outlives the controller that points to it.
    ThemeProvider provider;
    ThemeController theme { &provider };
    for (const bool dark : { false, true }) {
        theme.apply(dark);
        // Null on the first pass. On the second it removes the light page, so the dark one is
        // built after its theme is applied.
        delete page.data();
        SpeechPage &p = open();
        window.resize(1280, 800);
        // Pins the waveform to a fixed phase so the pictures don't depend on timing. It is set
        // again once listening, since the animation may have moved on by then.
        find<ElegantWaveform>("speechWaveform")->setPhaseForTesting(0.3, 0.5);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        ASSERT_TRUE(waitUntil([&] { return p.isInitialized(); }));
        EXPECT_TRUE(window.grab().save(screenshotPath("speech_01_idle" + suffix)));
        tapPage();
        ASSERT_TRUE(waitUntil([&] { return listening(); }));
        find<ElegantWaveform>("speechWaveform")->setPhaseForTesting(0.3, 0.5);
        EXPECT_TRUE(window.grab().save(screenshotPath("speech_02_listening" + suffix)));
        tap("speechMute");
        EXPECT_TRUE(window.grab().save(screenshotPath("speech_03_muted" + suffix)));
        // Ends the conversation so the next pass, on the same service, starts from idle.
        tap("speechClose");
    }
}
