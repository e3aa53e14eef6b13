/*
 * Tests the audio and video views and the dialog that downloads the video editing tools, with no
 * real player or download. The player's fields are set by the test and take effect in a view once
 * notify() emits the change signal; calls coming from the view are logged. The fake tools keep the
 * token and callbacks they are given, so a test can report progress and decide when and how the
 * download ends. Several dialog tests also compare the modal count before and after, since each
 * way of closing has to bring it back down.
 */
#include "signal_wait.h"
#include "state/modal_presence.h"
#include "theme/ui/button.h"
#include "viewer_fixture.h"
#include "widgets/artifact_panel/viewers/audio_artifact_view.h"
#include "widgets/artifact_panel/viewers/media_playback.h"
#include "widgets/artifact_panel/viewers/video_artifact_view.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

namespace {

// A player whose values the test sets; it records what the views ask.
class ScriptedPlayer : public MediaPlayback
{
public:
    // The defaults describe a player that is ready and paused, with a duration not yet known.
    bool failed = false;
    bool initialised = true;
    bool playing = false;
    Processing state = Processing::Ready;
    std::optional<qint64> duration;
    qint64 position = 0;
    QList<qint64> seeks;
    QStringList calls;

    bool hasFailed() const override { return failed; }
    bool isInitialised() const override { return initialised; }
    bool isPlaying() const override { return playing; }
    Processing processing() const override { return state; }
    std::optional<qint64> durationMs() const override { return duration; }
    qint64 positionMs() const override { return position; }
    // Only logs the request and leaves `playing` alone, so a test that wants the player to run
    // must set the flag itself.
    void play() override { calls.append("play"); }
    void pause() override { calls.append("pause"); }
    void seek(qint64 at) override { seeks.append(at); }
    // Changing a field tells the view nothing; this signal does, so call it once the fields are
    // set.
    void notify() { emit changed(); }
};

// Tools whose download the test finishes by hand.
class ScriptedTools : public VideoEditTools
{
public:
    bool present = false;
    int resets = 0;
    int entered = 0;
    // Taken from the latest ensureTools() call and replaced by the next one. The two callbacks are
    // empty until a download has been started.
    std::shared_ptr<CancelToken> token;
    std::function<void(double)> progress;
    std::function<void(qint64)> total;
    // Fires once the test has set the outcome, on the next turn of the loop.
    QTimer finisher;
    Outcome outcome;
    bool outcomeSet = false;

    QCoro::Task<bool> locate() override { co_return present; }
    QCoro::Task<Outcome> ensureTools(std::shared_ptr<CancelToken> given, std::function<void(double)> onProgress,
        std::function<void(qint64)> onTotal) override
    {
        token = std::move(given);
        progress = std::move(onProgress);
        total = std::move(onTotal);
        outcomeSet = false;
        // Waits here until finish() starts the timer. A timeout that fires before this wait has
        // begun is missed, so finish() belongs after the download's start.
        co_await qCoro(&finisher, &QTimer::timeout);
        co_return outcome;
    }
    void finish(Outcome result)
    {
        // The outcome is stored before the timer starts, as the waiting coroutine reads it on
        // waking. A zero timeout fires from the event loop and not inside this call, so the
        // caller's own code runs on first.
        outcome = std::move(result);
        finisher.setSingleShot(true);
        finisher.start(0);
    }
    void resetCache() override { ++resets; }
    bool isEnteringEditMode() const override { return false; }
    QCoro::Task<void> enterEditMode() override
    {
        ++entered;
        co_return;
    }
};

} // namespace

TEST(PlaybackClockTest, FormatsMinutesAndHours)
{
    // Part seconds are dropped, not rounded: 125999 ms is 125 s, shown as 02:05. From one hour on
    // the hours come first without padding, so 3723 s is 1:02:03. A negative time shows as zero.
    const QPair<qint64, QString> cases[] = {
        { 0, "00:00" },
        { 187000, "03:07" },
        { 125999, "02:05" },
        { 75 * 60000, "1:15:00" },
        { 3723000, "1:02:03" },
        { -5000, "00:00" },
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(ViewerSupport::formatPlaybackTime(ms), text) << ms;
    // 89128960 divided by 1048576 is exactly 85, so a megabyte here is 1024 × 1024 bytes.
    EXPECT_EQ(ViewerSupport::formatDownloadSize(89128960), "about 85 MB");
}

TEST(PlaybackClockTest, ScrubberClampsToTheKnownDuration)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> duration;
        std::optional<qint64> position;
        PlaybackScrubberValues values;
    };
    // An unknown or zero duration gives a disabled range of 0 to 1, into which the position is
    // still clamped: 5000 becomes 1. The last row exceeds what a slider's int can hold, so the
    // maximum is capped at 1073741824 (2 to the power of 30) and the position, being larger still,
    // is capped with it.
    const Case cases[] = {
        { "unknown duration", std::nullopt, 5000, { 1, 1, false } },
        { "zero duration", 0, 0, { 1, 0, false } },
        { "inside", 90000, 30000, { 90000, 30000, true } },
        { "beyond the end", 90000, 120000, { 90000, 90000, true } },
        { "before the start", 90000, -10, { 90000, 0, true } },
        { "longer than the slider", 5000000000LL, 4000000000LL, { 1073741824, 1073741824, true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlaybackScrubberValues got = PlaybackScrubberValues::of(c.duration, c.position);
        EXPECT_EQ(got.maximum, c.values.maximum);
        EXPECT_EQ(got.value, c.values.value);
        EXPECT_EQ(got.enabled, c.values.enabled);
    }
}

TEST_F(ViewerTest, AudioViewFollowsThePlayerAndForwardsItsControls)
{
    ScriptedPlayer player;
    auto *view = place(new AudioArtifactView(&player));
    EXPECT_FALSE(view->showsError());
    EXPECT_FALSE(view->slider()->isEnabled());
    EXPECT_EQ(view->positionText(), "00:00");
    EXPECT_EQ(view->durationText(), "00:00");

    // 75 minutes in milliseconds, the unit of the slider as well, which is why its value below
    // equals the position.
    player.duration = 75 * 60000;
    player.position = 125000;
    player.notify();
    EXPECT_TRUE(view->slider()->isEnabled());
    EXPECT_EQ(view->durationText(), "1:15:00");
    EXPECT_EQ(view->positionText(), "02:05");
    EXPECT_EQ(view->slider()->value(), 125000);

    // Buffering spins, and a tap follows the playing flag all the same.
    player.state = MediaPlayback::Processing::Buffering;
    player.playing = true;
    player.notify();
    EXPECT_TRUE(view->circle()->showsSpinner());
    view->circle()->toggle();
    // Changed without notify() on purpose: the second tap must ask the player for its state at
    // that moment. The log reads pause, then play.
    player.playing = false;
    view->circle()->toggle();
    EXPECT_EQ(player.calls, (QStringList { "pause", "play" }));

    // Moves the slider as a user's page step would, and not by setValue(), so that the view treats
    // it as a seek.
    view->slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_FALSE(player.seeks.isEmpty());
    // Only the direction is checked, as the length of a page step is the view's own choice.
    EXPECT_GT(player.seeks.last(), 125000);

    player.failed = true;
    player.notify();
    EXPECT_TRUE(view->showsError());
    // The button may be hidden itself or lie in a hidden parent; isVisibleTo() covers the second
    // case even when the window is not on screen.
    EXPECT_TRUE(view->circle()->isHidden() || !view->circle()->isVisibleTo(view));
}

TEST_F(ViewerTest, VideoViewShowsLoadingFailureAndTheClock)
{
    ScriptedPlayer player;
    player.initialised = false;
    auto *view = place(new VideoArtifactView(&player, storageUrl("/files/clip.mp4"), nullptr));
    EXPECT_EQ(view->state(), VideoArtifactView::State::Loading);
    player.initialised = true;
    player.duration = 3723000;
    player.position = 187000;
    player.notify();
    EXPECT_EQ(view->state(), VideoArtifactView::State::Playing);
    EXPECT_EQ(view->positionText(), "03:07");
    EXPECT_EQ(view->durationText(), "1:02:03");
    // The player's flag is still false, so the tap has to ask for play.
    view->togglePlay();
    EXPECT_EQ(player.calls, QStringList { "play" });
    view->openExternally();
    EXPECT_EQ(opener.opened.size(), 1);
    player.failed = true;
    player.notify();
    EXPECT_EQ(view->state(), VideoArtifactView::State::Failed);

    // A file link must not reach the opener, so the count stays at the 1 left by the web link
    // above.
    VideoArtifactView local(&player, "file:///home/someone/clip.mp4", nullptr);
    local.openExternally();
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(ViewerTest, EditWithToolsPresentEntersEditModeWithoutADialog)
{
    ScriptedPlayer player;
    ScriptedTools tools;
    // With the tools found, the view goes straight to edit mode. Nothing in this test calls
    // finish(), so a download started by mistake would be left waiting.
    tools.present = true;
    auto *view = place(new VideoArtifactView(&player, storageUrl("/files/clip.mp4"), &tools));
    EXPECT_EQ(view->editText(), "Edit");
    QSignalSpy done(view, &VideoArtifactView::editFinished);
    testsupport::await(view->handleEditTap());
    EXPECT_EQ(tools.entered, 1);
    EXPECT_EQ(ModalPresence::instance().count(), 0);
    EXPECT_EQ(view->editText(), "Edit");
}

TEST_F(ViewerTest, SetupDialogClosesOnceWhateverTheOutcome)
{
    struct Case
    {
        const char *name;
        // What happens while the download runs.
        std::function<void(VideoToolsSetupDialog &, ScriptedTools &)> act;
        // Expected both from the dialog's finished signal and from the awaited task.
        bool result;
        int resets;
    };
    // Only an install has to reset the tools' cache; after a cancel nothing new is there to find.
    const Case cases[] = {
        { "installed",
            [](VideoToolsSetupDialog &, ScriptedTools &tools) {
                tools.finish({ VideoEditTools::Outcome::Kind::Installed, std::nullopt });
            },
            true, 1 },
        { "cancelled by the user, the late cancellation ignored",
            [](VideoToolsSetupDialog &dialog, ScriptedTools &tools) {
                // The dialog closes at once and marks the token. The Cancelled outcome sent next
                // reaches a dialog already closed and must not alter its result.
                dialog.cancel();
                EXPECT_TRUE(tools.token->cancelled);
                tools.finish({ VideoEditTools::Outcome::Kind::Cancelled, std::nullopt });
            },
            false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTools tools;
        const int before = ModalPresence::instance().count();
        // The task runs up to its first wait as soon as it is called, so the dialog is open and
        // counted by the next line.
        QCoro::Task<bool> showing = showVideoToolsSetupDialog(&window, &tools);
        EXPECT_EQ(ModalPresence::instance().count(), before + 1);
        // Closed ones wait for their deferred deletion.
        VideoToolsSetupDialog *dialog = nullptr;
        for (VideoToolsSetupDialog *shown : window.findChildren<VideoToolsSetupDialog *>())
            if (!shown->isClosed())
                dialog = shown;
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->bodyText(), "I need to download video tools first. It's a one-time download.");
        // Plays the part of the download learning its size, upon which the text names the figure.
        tools.total(89128960);
        EXPECT_EQ(dialog->bodyText(), "I need to download video tools first. It's about 85 MB, one time.");
        QSignalSpy closed(dialog, &VideoToolsSetupDialog::finished);
        c.act(*dialog, tools);
        // A cancel emits the signal inside act(), so it is already recorded and waiting would be
        // for a second one. An install arrives later through the timer.
        ASSERT_TRUE(!closed.isEmpty() || testsupport::nextSignal(closed));
        EXPECT_EQ(closed.first().first().toBool(), c.result);
        EXPECT_EQ(tools.resets, c.resets);
        EXPECT_EQ(testsupport::await(std::move(showing)), c.result);
        EXPECT_EQ(ModalPresence::instance().count(), before);
    }
}

namespace {
// Tools whose download ends before the dialog is even shown.
class InstantTools : public ScriptedTools
{
public:
    // Has nothing to wait for, so the outcome is there before the call returns. The token and the
    // callbacks are not used.
    QCoro::Task<Outcome> ensureTools(
        std::shared_ptr<CancelToken>, std::function<void(double)>, std::function<void(qint64)>) override
    {
        co_return outcome;
    }
};
} // namespace

TEST_F(ViewerTest, SetupDialogLowersTheModalCountHoweverItEnds)
{
    struct Case
    {
        const char *name;
        VideoEditTools::Outcome::Kind outcome;
        // Closes the window under the open dialog instead of answering.
        bool windowCloses;
        bool result;
    };
    // Installed and Cancelled close the dialog by themselves. Failed keeps it open with an error
    // and waiting for an answer, which the last row needs in order to remove the window under it.
    const Case cases[] = {
        { "installed before the dialog is shown", VideoEditTools::Outcome::Kind::Installed, false, true },
        { "cancelled before the dialog is shown", VideoEditTools::Outcome::Kind::Cancelled, false, false },
        { "its window goes while it waits", VideoEditTools::Outcome::Kind::Failed, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InstantTools tools;
        tools.outcome = { c.outcome, std::nullopt };
        // A window of its own for each case, because the last one destroys it while the fixture's
        // window must stay.
        auto host = std::make_unique<QWidget>();
        host->show();
        const int before = ModalPresence::instance().count();
        // The modal opens in the host's window, which may go under it.
        ModalHost::instance().setWindow(host.get());
        QCoro::Task<bool> showing = showVideoToolsSetupDialog(host.get(), &tools);
        if (c.windowCloses) {
            const QList<VideoToolsSetupDialog *> shown = host->findChildren<VideoToolsSetupDialog *>();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first()->hasError());
            // Deletes the dialog along with its parent window. The waiting task must still resume,
            // with false as its result.
            host.reset();
        } else {
            // Answered before it was shown: no modal is left behind.
            EXPECT_TRUE(host->findChildren<VideoToolsSetupDialog *>().isEmpty());
            EXPECT_TRUE(ModalHost::instance().openModals().isEmpty());
        }
        EXPECT_EQ(testsupport::await(std::move(showing)), c.result);
        EXPECT_EQ(ModalPresence::instance().count(), before);
        // `host` ends with this pass of the loop, so the modal host is pointed back at the
        // fixture's window first.
        ModalHost::instance().setWindow(&window);
    }
}

TEST_F(ViewerTest, SetupDialogFailureOffersTryAgainWithAFreshToken)
{
    ScriptedTools tools;
    VideoToolsSetupDialog dialog(&tools, &window);
    dialog.show();
    EXPECT_TRUE(dialog.showsProgress());
    // Progress is shown before any figure is known; the empty value keeps that apart from 0.
    EXPECT_FALSE(dialog.progress().has_value());
    tools.progress(0.25);
    EXPECT_EQ(dialog.progress(), 0.25);
    // Holding the first token keeps its address in use, so the comparison after the retry cannot
    // be fooled by a new token placed at the same address.
    const auto first = tools.token;
    // No message is given, so the dialog falls back on its general text. The second failure below
    // brings its own, which is shown word for word.
    tools.finish({ VideoEditTools::Outcome::Kind::Failed, std::nullopt });
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialog.hasError(); }));
    EXPECT_EQ(dialog.bodyText(), "That didn't finish. Please try again.");
    EXPECT_FALSE(dialog.showsProgress());
    // Retrying calls ensureTools() again within the press, so the error has gone and `tools.token`
    // is a new one by the next lines.
    dialog.retryButton()->press();
    EXPECT_FALSE(dialog.hasError());
    EXPECT_TRUE(dialog.showsProgress());
    EXPECT_NE(tools.token, first);
    tools.finish({ VideoEditTools::Outcome::Kind::Failed,
        QString("Couldn't reach the download. Please check your connection and try again.") });
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialog.hasError(); }));
    EXPECT_EQ(dialog.bodyText(), "Couldn't reach the download. Please check your connection and try again.");
    // A failure leaves the dialog open, even the second time, so that the user can try again or
    // cancel.
    EXPECT_FALSE(dialog.isClosed());
}
