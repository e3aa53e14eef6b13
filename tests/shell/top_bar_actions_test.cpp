// The small top-bar actions of full-window pages and the console mount.
#include "async_wait.h"
#include "recording_ui_seams.h"
#include "repositories/onboarding_repository.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_http.h"
#include "state/shell_chrome_state.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/chrome/top_bar_actions.h"
#include "widgets/debug_console.h"
#include "widgets/debug_console_mount.h"

#include <QCoroSignal>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
// Steps from System to Light to Dark and back to System, which is the order the toggle test
// expects.
class CyclingTheme : public ThemeControl
{
public:
    Mode m = Mode::System;
    Mode mode() const override { return m; }
    void cycle() override
    {
        m = m == Mode::System ? Mode::Light : m == Mode::Light ? Mode::Dark : Mode::System;
        // Sent after the new mode is stored, so a listener that calls mode() reads the new value.
        emit modeChanged();
    }
};

// Holds a completion call open until the test releases it.
class Gate : public QObject
{
    Q_OBJECT
public:
    void release(bool ok)
    {
        // Stored before the signal, because the waiting coroutine may resume inside the emit and
        // read it at once.
        succeed = ok;
        emit opened();
    }
    bool succeed = true;
signals:
    void opened();
};

} // namespace

TEST(ThemeToggleAction, ShowsTheModeAndCyclesOnTap)
{
    CyclingTheme theme;
    ThemeToggleAction action(&theme);
    // The theme starts at System, so the first click gives Light and the third wraps round to
    // System again.
    const struct
    {
        ThemeControl::Mode mode;
        char16_t glyph;
        const char *tip;
    } steps[] = {
        { ThemeControl::Mode::Light, 0xE178, "Theme: Light" },
        { ThemeControl::Mode::Dark, 0xE11E, "Theme: Dark" },
        { ThemeControl::Mode::System, 0xE2B2, "Theme: System" },
    };
    EXPECT_EQ(action.toolTip(), "Theme: System");
    for (const auto &step : steps) {
        action.click();
        EXPECT_EQ(theme.mode(), step.mode);
        EXPECT_EQ(action.toolTip(), step.tip);
        EXPECT_EQ(ThemeControl::glyph(theme.mode()), step.glyph);
    }
}

// Works on the shared chrome state, so it relies on the console being hidden at the start and
// leaves it hidden at the end.
TEST(TerminalToggleAction, TogglesTheConsoleAndFollowsItFromElsewhere)
{
    TerminalToggleAction action;
    EXPECT_EQ(action.toolTip(), "Show console");
    EXPECT_EQ(action.currentIconColor(), ShellLook::txtSecondary());

    action.click();
    EXPECT_TRUE(ShellChromeState::instance().consoleVisible());
    EXPECT_EQ(action.toolTip(), "Hide console");
    EXPECT_EQ(action.currentIconColor(), QColor::fromRgba(0xFF6A3D94));

    // Closed by the panel's own button: the action follows.
    ShellChromeState::instance().toggleConsole();
    EXPECT_EQ(action.toolTip(), "Show console");
    EXPECT_FALSE(action.isActive());
}

TEST(HelpTopBarAction, OpensTheContactPageForTheSignInState)
{
    const struct
    {
        bool customAction;
        bool signedIn;
        QStringList pushed;
    } cases[] = {
        { false, false, { QStringLiteral("/contact") } },
        { false, true, { QStringLiteral("/settings/contact") } },
        { true, true, {} },
        { true, false, {} },
    };
    for (const auto &c : cases) {
        RecordingNavigator navigator;
        int custom = 0;
        // An empty function stands for no custom action, and then the action picks the contact
        // page itself.
        HelpTopBarAction action(
            c.customAction ? std::function<void()>([&custom] { ++custom; }) : std::function<void()>());
        // The check is replaced, so the test does not depend on the real sign-in state. The
        // captured row lives as long as the action does.
        action.setSignedInCheck([&c] { return c.signedIn; });
        action.click();
        // A custom action takes the place of the navigation entirely, whether the user is signed
        // in or not.
        EXPECT_EQ(navigator.pushed, c.pushed) << c.customAction << c.signedIn;
        EXPECT_EQ(custom, c.customAction ? 1 : 0);
        EXPECT_EQ(action.toolTip(), "Contact us");
    }
}

namespace {
struct SkipCase
{
    const char *choice;
    int windowWidth;
    QStringList reasons;
    QString home;
    // A demonstration run is set: every choice only ends it, since finishing
    // the onboarding would be recorded on the real account.
    bool demoRun = false;
};
} // namespace

TEST(OnboardingSkipAction, EachChoiceSendsItsReasonAndGoesHomeForTheWidth)
{
    // Choice and width work separately. "dont_show" at 1280 sends "user_skipped" and goes to
    // "/dashboard"; "skip_now" at 700 sends nothing and goes to "/unified-home". A demonstration
    // run changes only the reasons, which stay empty, and keeps the destination.
    const SkipCase cases[] = {
        { "skip_now", 1280, {}, QStringLiteral("/dashboard") },
        { "skip_now", 700, {}, QStringLiteral("/unified-home") },
        { "dont_show", 1280, { QStringLiteral("user_skipped") }, QStringLiteral("/dashboard") },
        { "finished", 700, { QStringLiteral("user_already_done") }, QStringLiteral("/unified-home") },
        { "skip_now", 1280, {}, QStringLiteral("/dashboard"), true },
        { "dont_show", 1280, {}, QStringLiteral("/dashboard"), true },
        { "finished", 700, {}, QStringLiteral("/unified-home"), true },
    };
    for (const auto &c : cases) {
        RecordingNavigator navigator;
        QStringList reasons;
        QWidget window;
        window.resize(c.windowWidth, 600);
        auto *action = new OnboardingSkipAction(
            [&reasons](QString reason) -> QCoro::Task<void> {
                reasons.append(reason);
                co_return;
            },
            &window);
        // The override is shared by the process. The action has to clear it, as checked at the end
        // of the round, or the next row would run as a demonstration too.
        if (c.demoRun)
            OnboardingClientOverride::set(OnboardingHttp::shared());
        // The spy is connected before choose(), since this completion never suspends and the
        // signal could come before choose() returns.
        QSignalSpy settled(action, &OnboardingSkipAction::settled);
        action->choose(QString::fromLatin1(c.choice));
        ASSERT_TRUE(testsupport::waitUntil([&] { return settled.count() == 1; }));
        EXPECT_EQ(reasons, c.reasons) << c.choice;
        EXPECT_EQ(navigator.locations, QStringList { c.home }) << c.choice;
        EXPECT_FALSE(OnboardingClientOverride::isSet()) << c.choice;
    }
}

TEST(OnboardingSkipAction, IgnoresASecondChoiceWhileBusyAndRecoversFromAFailure)
{
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    Gate gate;
    QStringList reasons;
    QWidget window;
    window.resize(1280, 800);
    auto *action = new OnboardingSkipAction(
        [&](QString reason) -> QCoro::Task<void> {
            // Recorded before the wait, so the list shows which calls were started even while the
            // gate is closed.
            reasons.append(reason);
            co_await qCoro(&gate, &Gate::opened);
            if (!gate.succeed)
                throw std::runtime_error("offline");
        },
        &window);
    QSignalSpy settled(action, &OnboardingSkipAction::settled);

    action->choose(QStringLiteral("dont_show"));
    EXPECT_TRUE(action->isBusy());
    EXPECT_FALSE(action->isEnabled());
    // The first call is still held at the gate; this choice must be dropped, not queued, so the
    // list keeps its single reason.
    action->choose(QStringLiteral("finished"));
    EXPECT_EQ(reasons, QStringList { QStringLiteral("user_skipped") });

    gate.release(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled.count() == 1; }));
    EXPECT_FALSE(action->isBusy());
    EXPECT_TRUE(action->isEnabled());
    // A failed call must not lead away from the page, so that the user can try again.
    EXPECT_TRUE(navigator.locations.isEmpty());
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts[0].title, "Could not update onboarding. Please try again.");
    EXPECT_EQ(notices.toasts[0].variant, ToastVariant::Error);

    // The button works again; a success leaves it disabled until the page goes.
    action->choose(QStringLiteral("finished"));
    gate.release(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled.count() == 2; }));
    // The dropped "finished" left no trace earlier; this reason comes from the new call after the
    // failure.
    EXPECT_EQ(reasons.last(), "user_already_done");
    EXPECT_EQ(navigator.locations, QStringList { QStringLiteral("/dashboard") });
    EXPECT_FALSE(action->isEnabled());
}

TEST(OnboardingSkipAction, GoneBeforeTheCallEndsDoesNothingAfterwards)
{
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    Gate gate;
    gate.succeed = false;
    // On the heap, so that it can be deleted, and the action with it, while the call is still
    // waiting.
    auto *window = new QWidget;
    auto *action = new OnboardingSkipAction(
        [&](QString) -> QCoro::Task<void> {
            co_await qCoro(&gate, &Gate::opened);
            throw std::runtime_error("offline");
        },
        window);
    action->choose(QStringLiteral("dont_show"));
    delete window;
    // The call now resumes and throws although its action is gone. Neither the error toast nor the
    // navigation may follow.
    gate.release(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST(DebugConsoleMount, BottomPanelWhenWideWholeWindowWhenNarrow)
{
    const struct
    {
        bool visible;
        int width;
        bool hasConsole;
        QRect geometry;
        bool resizable;
    } cases[] = {
        { false, 800, false, QRect(), false },
        { true, 800, true, QRect(0, 600 - 240, 800, 240), true },
        { true, 600, true, QRect(0, 600 - 240, 600, 240), true },
        { true, 599, true, QRect(0, 0, 599, 600), false },
    };
    for (const auto &c : cases) {
        // Each row gets a state of its own, declared before the window so that it outlives the
        // mount that refers to it.
        ShellChromeState chrome;
        QWidget window;
        window.resize(c.width, 600);
        window.show();
        auto *mount = new DebugConsoleMount(&window, chrome);
        chrome.setConsoleVisible(c.visible);
        ASSERT_EQ(mount->console() != nullptr, c.hasConsole) << c.width;
        if (!c.hasConsole) {
            EXPECT_TRUE(mount->isHidden());
            continue;
        }
        EXPECT_EQ(mount->geometry(), c.geometry) << c.width;
        // Dragging the top edge up by 100 makes the panel 240 + 100 = 340 high. When the console
        // fills the window, the drag must leave the stored height at 240.
        mount->console()->dragTopBy(-100);
        EXPECT_EQ(chrome.consoleHeight(), c.resizable ? 340.0 : 240.0) << c.width;
        EXPECT_EQ(ShellChromeState::instance().consoleHeight(), 240.0) << "the shared state is not the mount's";
        if (c.resizable) {
            EXPECT_EQ(mount->geometry().height(), 340);
        }
    }
}

TEST(DebugConsoleMount, HidesWhenTheStateItFollowsGoes)
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    // Held by pointer so that it can go before the mount, the reverse of the usual order.
    auto chrome = std::make_unique<ShellChromeState>();
    auto *mount = new DebugConsoleMount(&window, *chrome);
    chrome->setConsoleVisible(true);
    ASSERT_NE(mount->console(), nullptr);
    chrome.reset();
    EXPECT_TRUE(mount->isHidden());
    // A resize makes the mount work out its place again, and it must do that without the state it
    // used to read.
    window.resize(500, 700);
    EXPECT_TRUE(mount->isHidden()) << "a resize after the state went shows nothing";
}

TEST(DebugConsoleMount, FollowsTheWindowAcrossTheWidthLimitAndCloses)
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    // Without a state argument the mount follows the shared one, which the next line changes.
    auto *mount = new DebugConsoleMount(&window);
    ShellChromeState::instance().setConsoleVisible(true);
    EXPECT_FALSE(mount->coversWindow());

    window.resize(500, 700);
    EXPECT_TRUE(mount->coversWindow());
    EXPECT_EQ(mount->geometry(), QRect(0, 0, 500, 700));
    // The console fills the window here, so the drag is ignored. The stored 240 is what brings the
    // panel back at its old height once the window is wide again, with its top at 460.
    mount->console()->dragTopBy(-50);
    EXPECT_EQ(ShellChromeState::instance().consoleHeight(), 240.0);

    window.resize(1000, 700);
    EXPECT_EQ(mount->geometry(), QRect(0, 700 - 240, 1000, 240));

    // The panel's close button runs the shared toggle.
    auto *close = mount->console()->findChild<QPushButton *>(QStringLiteral("consoleClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(ShellChromeState::instance().consoleVisible());
    EXPECT_TRUE(mount->isHidden());
    // Hiding also lets go of the console, so pointers to it or its children, such as the close
    // button, must not be used after this.
    EXPECT_EQ(mount->console(), nullptr);
}

#include "top_bar_actions_test.moc"
