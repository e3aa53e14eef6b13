// Page chrome, the top bars, the caption buttons and the rail, as widgets.
#include "async_wait.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/markdown_buffer.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "shell/shell_top_bar_mounted.h"
#include "shell/window_caption_overlay.h"
#include "state/modal_presence.h"
#include "state/shell_chrome_state.h"
#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/chrome/caption_room.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/right_tooltip.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/popup_layer.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Stands in for a history that tests switch on and off. pop() only counts and leaves the flag
// alone, so canPop() stays true after a pop until a test changes it.
class PoppableNavigator : public RecordingNavigator
{
public:
    bool pops = false;
    int popped = 0;
    bool canPop() const override { return pops; }
    void pop() override { ++popped; }
};

class FakeTheme : public ThemeControl
{
public:
    Mode m = Mode::System;
    Mode mode() const override { return m; }
    void cycle() override
    {
        // The order is System, Light, Dark, then System again. A new fake starts at System, so one
        // click gives Light and a second, unwanted one would give Dark.
        m = m == Mode::System ? Mode::Light : m == Mode::Light ? Mode::Dark : Mode::System;
        // Emitted after the change, so that a listener calling mode() reads the new value.
        emit modeChanged();
    }
};
} // namespace

TEST(PageChromeRegistry, LastPushedWinsAndPopsReveal)
{
    auto &r = PageChromeRegistry::instance();
    // The registry is one shared instance; entries left by another test would change what is
    // current and how deep it is.
    r.resetForTesting();
    auto a = r.push({ QStringLiteral("A") });
    auto b = r.push({ QStringLiteral("B") });
    EXPECT_EQ(r.current().title, "B");
    // Replacing a covered entry changes it where it lies and doesn't raise it, so B stays current.
    r.replace(a, { QStringLiteral("A2") });
    EXPECT_EQ(r.current().title, "B");
    // Entries may leave in any order. Taking out the lower one doesn't disturb the top.
    r.pop(a);
    EXPECT_EQ(r.current().title, "B");
    r.pop(b);
    // With nothing pushed, current() still returns a value, one whose title is empty.
    EXPECT_FALSE(r.current().title);
    r.pop(b); // unknown: unchanged
    EXPECT_FALSE(r.current().title);

    // The spy starts after the pushes above, so it counts only what the scaffold causes.
    QSignalSpy spy(&r, &PageChromeRegistry::currentChanged);
    QAction one(QStringLiteral("One"));
    {
        PageScaffold page({ QStringLiteral("T"), { &one } });
        // Building the page gives one signal and this update with equal content gives none, so the
        // count stays at 1. Only the new title below brings it to 2.
        page.update({ QStringLiteral("T"), { &one } });
        EXPECT_EQ(spy.count(), 1);
        page.update({ QStringLiteral("T2"), { &one } });
        EXPECT_EQ(spy.count(), 2);
    }
    // The scaffold takes its entry out when it is destroyed at the end of the block.
    EXPECT_EQ(r.depth(), 0);
}

TEST(PageTopBar, TitleWidthAndBrandSuffix)
{
    // The three results fit the width less 198, kept between 0 and 320: 400 gives 202, 198 gives
    // 0, and 2000 would give 1802 but stops at 320.
    EXPECT_EQ(PageTopBar::titleMaxWidth(400), 202);
    EXPECT_EQ(PageTopBar::titleMaxWidth(198), 0);
    EXPECT_EQ(PageTopBar::titleMaxWidth(2000), 320);
    EXPECT_EQ(PageTopBar::displayTitle(QStringLiteral("Tasks")), "Tasks | Velmorin");
    // Without a title the suffix is left out as well, so the bar doesn't show a lone separator.
    EXPECT_EQ(PageTopBar::displayTitle(std::nullopt), "");
}

TEST(PageTopBar, BackPrefersOnBackThenPopThenFallback)
{
    // The bar is never handed this navigator, so it must reach it through shared access; that is
    // why the navigator is built first.
    PoppableNavigator nav;
    PageTopBar bar;
    bar.triggerBack();
    // With no handler set and nothing to pop, back goes to the dashboard instead of doing nothing.
    EXPECT_EQ(nav.locations, QStringList { "/dashboard" });
    nav.pops = true;
    bar.triggerBack();
    EXPECT_EQ(nav.popped, 1);
    int custom = 0;
    // The navigator can still pop here, so a pop count that stays at 1 shows that the handler
    // replaces the pop and doesn't run in addition to it.
    bar.setOnBack([&] { ++custom; });
    bar.triggerBack();
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(nav.popped, 1);
}

TEST(MainPaneTopBar, ActionsInOrderAndBackFromChrome)
{
    PoppableNavigator nav;
    nav.current = "/strategies/x";
    DesktopMainPaneTopBar topBar(AuthService::instance());
    QAction save(QStringLiteral("Save"));
    {
        PageScaffold page({ QStringLiteral("Tasks"), { &save } });
        // Rebuilding directly lets the next line read the new widgets without waiting for the
        // event loop.
        topBar.rebuildNow();
        const auto actions = topBar.actionWidgets();
        // The indexes below depend on this size, so a mismatch has to end the test. The order is
        // the page's own actions, then the shell's toggle, then help.
        ASSERT_EQ(actions.size(), 3);
        // The button holds the page's own QAction, not a copy, so changes to the action's text or
        // enabled state reach the button.
        EXPECT_EQ(qobject_cast<QToolButton *>(actions[0])->defaultAction(), &save);
        EXPECT_EQ(actions[1]->objectName(), "middleColumnToggle");
        EXPECT_EQ(actions[2]->objectName(), "helpAction");
        EXPECT_TRUE(topBar.bar()->backButton()->isHidden()); // nothing to pop
        // Help opens on the topic of the page the user is on.
        const std::pair<const char *, const char *> helps[] = {
            { "/strategies/x", "/profile/help?topic=goalsStrategy" },
            { "/tasks/7?tab=notes", "/profile/help?topic=office" },
            { "/ads", "/profile/help?topic=ads" },
            { "/adsx", "/profile/help" },
            { "/help", "/profile/help" },
        };
        // A deeper path and a query don't hinder the match, as "/tasks/7?tab=notes" shows, but the
        // segment has to match whole: "/ads" has a topic and "/adsx" has none. A path without a
        // topic opens plain help.
        for (const auto &[from, to] : helps) {
            // The location changes after the button was built and without a rebuild, so the click
            // handler has to read it at the moment of the click.
            nav.current = from;
            QTest::mouseClick(actions[2], Qt::LeftButton, {}, actions[2]->rect().center());
            EXPECT_EQ(nav.locations.last(), to) << from;
        }
    }
    {
        // The last field hides the shell's toggles. The third, left empty, lets the navigator
        // decide about the back button.
        PageScaffold page({ QStringLiteral("Home"), {}, std::nullopt, {}, true });
        nav.pops = true;
        topBar.rebuildNow();
        EXPECT_EQ(topBar.actionWidgets().size(), 1); // toggles hidden, help stays
        EXPECT_FALSE(topBar.bar()->backButton()->isHidden());
    }
    {
        PageScaffold page({ QStringLiteral("Top"), {}, false });
        topBar.rebuildNow();
        EXPECT_TRUE(topBar.bar()->backButton()->isHidden()); // showBack false beats canPop
    }
    // No known location is treated like a path without a topic.
    EXPECT_EQ(DesktopMainPaneTopBar::helpLocationFor(std::nullopt), "/profile/help");
}

TEST(MainPaneTopBar, TheDocumentPanelToggleShowsWhileADocumentIsOpen)
{
    PoppableNavigator nav;
    nav.current = "/dashboard";
    DesktopMainPaneTopBar topBar(AuthService::instance());
    ArtifactPanelController panel(DioClient::instance());
    topBar.setArtifactPanel(&panel);
    PageScaffold page({ QStringLiteral("Home"), {} });
    // Looks the toggle up in a freshly rebuilt bar and returns null when it isn't there. A rebuild
    // may replace the buttons, so the test fetches the pointer again after each click and doesn't
    // keep the old one.
    const auto toggle = [&topBar]() -> ChromeIconButton * {
        topBar.rebuildNow();
        for (QWidget *action : topBar.actionWidgets())
            if (action->objectName() == QLatin1String("documentPanelToggle"))
                return qobject_cast<ChromeIconButton *>(action);
        return nullptr;
    };
    EXPECT_FALSE(toggle()); // nothing open
    OpenArtifact open;
    open.id = QStringLiteral("p-1");
    open.title = QStringLiteral("plan.md");
    open.format = DocumentFormat::Markdown;
    // The buffer is turned into a shared pointer to its base type, which is what the open document
    // holds.
    open.artifact = std::shared_ptr<Artifact>(MarkdownBuffer::fromBytes("# Plan\n"));
    panel.open(open);
    ChromeIconButton *button = toggle();
    ASSERT_TRUE(button);
    EXPECT_EQ(topBar.actionWidgets().indexOf(button), 1); // after the list toggle, before help
    EXPECT_EQ(button->toolTip(), "Hide document panel");
    // Hiding the panel doesn't close the document: the toggle stays in the bar and only its
    // tooltip changes, so there is a way to bring the panel back.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(panel.isVisible());
    button = toggle();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), "Show document panel");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(panel.isVisible());
    {
        // A page that hides the shell's toggles hides this one too.
        PageScaffold bare({ QStringLiteral("Onboarding"), {}, std::nullopt, {}, true });
        // The document is still open and its panel visible, so only the page's flag can be what
        // removes the toggle.
        EXPECT_FALSE(toggle());
    }
    // The bare page is gone by now and Home is current again, so the toggle's absence comes from
    // closing the document.
    panel.close();
    EXPECT_FALSE(toggle());
}

TEST(CaptionButtons, ColourTable)
{
    // The flags are in the order colorsFor takes them. The colours are ARGB with alpha first:
    // 0x0A000000 is black at 10 of 255, about 4 percent.
    struct Case
    {
        bool close, hovered, pressed, dark;
        QRgb bg, glyph;
    };
    // The close button turns the same red with a white glyph when hovered in light and when
    // pressed in dark. The other buttons only get a faint tint, black in light and white in dark,
    // weaker when pressed than when hovered. At rest the background is fully transparent.
    const Case cases[] = {
        { true, true, false, false, 0xFFC42B1C, 0xFFFFFFFF },
        { true, false, true, true, 0xFFC42B1C, 0xFFFFFFFF },
        { false, false, true, false, 0x06000000, 0xE4000000 },
        { false, false, true, true, 0x0BFFFFFF, 0xFFFFFFFF },
        { false, true, false, false, 0x0A000000, 0xE4000000 },
        { false, true, false, true, 0x0FFFFFFF, 0xFFFFFFFF },
        { false, false, false, false, 0x00000000, 0xE4000000 },
        { true, false, false, true, 0x00000000, 0xE4FFFFFF },
    };
    for (const Case &c : cases) {
        const auto colors = CaptionButton::colorsFor(c.close, c.hovered, c.pressed, c.dark);
        // Comparing the packed value checks alpha along with the colour, and the tints differ from
        // one another mainly in alpha.
        EXPECT_EQ(colors.background.rgba(), c.bg);
        EXPECT_EQ(colors.glyph.rgba(), c.glyph);
    }
}

TEST(CaptionOverlay, ButtonsStripAndWindowState)
{
    QWidget window;
    window.resize(1000, 700);
    WindowCaptionOverlay caption(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The row sits against the right edge: in a window 1000 wide it starts at 862 and is 138 wide.
    EXPECT_EQ(caption.buttonRow()->geometry(), QRect(1000 - 138, 0, 138, 52));
    // The flag is shared by the process, so the test sets it before relying on it and puts it back
    // to false afterwards.
    ShellTopBarMounted::instance().setValue(false);
    // The strip ends at 862, exactly where the buttons begin, so neither covers the other.
    EXPECT_EQ(caption.dragStrip()->geometry(), QRect(0, 0, 1000 - 138, 52));
    EXPECT_TRUE(caption.dragStrip()->isVisible());
    ShellTopBarMounted::instance().setValue(true);
    EXPECT_FALSE(caption.dragStrip()->isVisible());
    ShellTopBarMounted::instance().setValue(false);

    CaptionButton *close = caption.closeButton();
    QTest::mouseMove(close);
    QTest::mousePress(close, Qt::LeftButton);
    EXPECT_TRUE(close->pressed());
    QEvent leave(QEvent::Leave);
    // The leave arrives while the mouse button is still down. It has to clear the pressed state
    // too, or the button would stay drawn as held after the pointer has gone.
    QApplication::sendEvent(close, &leave);
    EXPECT_FALSE(close->pressed());
    EXPECT_FALSE(close->hovered());

    // Maximised by other means: the middle button follows the window event.
    window.setWindowState(Qt::WindowMaximized);
    QEvent change(QEvent::WindowStateChange);
    // sendEvent delivers at once, so the overlay's state can be read on the next line without
    // waiting for the platform's own event.
    QApplication::sendEvent(&window, &change);
    EXPECT_TRUE(caption.isMaximised());
    // Comes last because it closes the window the other checks need.
    caption.closeButton()->click();
    EXPECT_FALSE(window.isVisible());
}

// Pages outside the shell draw their own top bar under the caption's drag
// strip. Clicks go through the window, as a user's do: each control of the
// bar gets its click, and only a press nothing took moves the window.
TEST(CaptionOverlay, ThePagesBarControlsTakeTheirClicksAndEmptyStripMovesTheWindow)
{
    ShellTopBarMounted::instance().setValue(false);
    FakeTheme theme;
    int backs = 0;
    QWidget window;
    window.resize(1000, 700);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    OnboardingChromeParams params;
    params.showBack = true;
    params.onBack = [&backs] { ++backs; };
    params.showSkip = true;
    params.theme = &theme;
    auto *page = new OnboardingChromeShell(params);
    layout->addWidget(page);
    WindowCaptionOverlay caption(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(caption.dragStrip()->isVisible());
    // Counts the drags the strip itself starts. A drag started by the page's own bar doesn't show
    // up here, which is what the two empty-space checks below tell apart.
    QSignalSpy drags(&caption, &WindowCaptionOverlay::dragStarted);
    // The native window exists only once the widget is shown. Events sent to it are routed by
    // position, so anything lying over a control would take the click; sending them straight to
    // the button would skip that.
    QWindow *handle = window.windowHandle();
    const auto centreOf = [&window](QWidget *w) { return w->mapTo(&window, w->rect().center()); };

    PageTopBar *bar = page->topBar();
    // findChild gives null for a missing name, so each entry is checked in the loop before it is
    // used.
    QList<QAbstractButton *> controls { bar->backButton() };
    for (const char *name : { "onboardingSkipAction", "themeToggleAction", "terminalToggleAction" })
        controls << bar->findChild<QAbstractButton *>(name);
    for (QAbstractButton *control : controls) {
        ASSERT_NE(control, nullptr);
        SCOPED_TRACE(control->objectName().toStdString());
        // Makes sure the control really lies under the strip. Otherwise its click would succeed
        // without showing anything about the overlap.
        ASSERT_TRUE(caption.dragStrip()->geometry().contains(centreOf(control)));
        QSignalSpy clicks(control, &QAbstractButton::clicked);
        QTest::mouseClick(handle, Qt::LeftButton, {}, centreOf(control));
        EXPECT_EQ(clicks.count(), 1);
        // The options menu opens in the popup layer; it must not take the next click.
        for (PopupLayer *layer : window.findChildren<PopupLayer *>())
            layer->dismiss();
    }
    EXPECT_EQ(backs, 1);
    // A single step on from System, so the toggle got its click once and not twice.
    EXPECT_EQ(theme.mode(), ThemeControl::Mode::Light);
    // The chrome state is shared, and one of the clicks may have opened the console. The rail test
    // further down expects it to start hidden.
    if (ShellChromeState::instance().consoleVisible())
        ShellChromeState::instance().toggleConsole();
    // The bar's own empty space moves the window by itself, once.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(400, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(400, 20));
    // The bar took the press, so the strip must not start a second drag for it.
    EXPECT_EQ(drags.count(), 0);

    // A page without a bar of its own: the strip moves the window, and a
    // double-click maximises it.
    page->hide();
    auto *plain = new QLabel(QStringLiteral("A page"));
    layout->addWidget(plain);
    // A widget added to the layout of a visible window is shown later, from the event loop, and a
    // press sent before that would find no page there.
    ASSERT_TRUE(testsupport::waitUntil([plain] { return plain->isVisible(); }));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(400, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(400, 20));
    // The same point as before, but with no bar underneath, so now the strip starts the drag.
    EXPECT_EQ(drags.count(), 1);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, QPoint(400, 20));
    // The platform may apply the new window state later, so this waits instead of reading it once.
    EXPECT_TRUE(testsupport::waitUntil([&window] { return window.isMaximized(); }));
    // Below the strip the page keeps its presses.
    const int before = drags.count();
    // Compared with a count taken just before, because the double-click may have started a drag of
    // its own. At y 300 the press is well below the strip's 52 pixels.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(drags.count(), before);
}

TEST(LeftRail, IconsSelectionThemeAndConsoleToggle)
{
    RecordingNavigator nav;
    FakeTheme theme;
    LeftRail rail(&theme, AuthService::instance());
    // Five icons show while there is nothing to put in scope; the sixth appears once at least one
    // subject is set.
    EXPECT_EQ(rail.visibleModeIcons().size(), 5);
    rail.setScopeSubjects(1, std::nullopt);
    EXPECT_EQ(rail.visibleModeIcons().size(), 6);
    // Without a name the icon uses a general label. Once a name is given, the name replaces it.
    EXPECT_EQ(rail.iconFor(ShellMode::Scope)->label(), "What you run");
    rail.setScopeSubjects(2, QStringLiteral("North farm"));
    EXPECT_EQ(rail.iconFor(ShellMode::Scope)->label(), "North farm");

    // An empty mode means that no icon may be selected, as on the help page, which belongs to none
    // of them.
    const std::pair<const char *, std::optional<ShellMode>> selections[] = { { "/tasks", ShellMode::CommandCenter },
        { "/settings/accounts", ShellMode::Setup }, { "/help", std::nullopt } };
    for (const auto &[path, mode] : selections) {
        rail.setCurrentPath(path);
        // Going through every visible icon also catches an old selection that wasn't cleared. The
        // mode is tested before it is dereferenced, since it may be empty.
        for (RailIcon *icon : rail.visibleModeIcons())
            EXPECT_EQ(icon->isSelected(), mode && icon->mode() == *mode) << path;
    }
    rail.setCurrentPath("/dashboard");
    RailIcon *dash = rail.iconFor(ShellMode::Dashboard);
    EXPECT_EQ(dash->iconColor(), AppTheme::txtPrimary());
    // QColor stores alpha as a rounded integer, so 0.14 doesn't come back exactly.
    EXPECT_NEAR(dash->backgroundColor().alphaF(), 0.14, 0.001);
    // The dashboard is already selected, and a click on it still navigates.
    dash->click();
    EXPECT_EQ(nav.locations.last(), "/dashboard");

    rail.themeToggle()->click();
    EXPECT_EQ(theme.mode(), ThemeControl::Mode::Light);
    rail.consoleToggle()->click();
    // A toggle leads to visible only from hidden, so this relies on no earlier test having left
    // the console open.
    EXPECT_TRUE(ShellChromeState::instance().consoleVisible());
    EXPECT_TRUE(rail.consoleToggle()->isActive());
    EXPECT_NE(rail.envBadge(), nullptr); // a local build shows its badge
}

TEST(RightTooltip, ShowsAfterTheRestAndHidesOnLeave)
{
    QWidget window;
    window.resize(300, 200);
    auto *control = new QWidget(&window);
    control->setGeometry(10, 10, 32, 32);
    RightTooltip tip(control, QStringLiteral("Setup"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(tip.timer().interval(), 400);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
    EXPECT_TRUE(tip.timer().isActive());
    // Entering only starts the wait, so a pointer passing over the control doesn't flash a
    // tooltip.
    EXPECT_FALSE(tip.isShown());
    // Raising the timer's signal by hand spares the test the 400 milliseconds.
    QMetaObject::invokeMethod(&tip.timer(), "timeout"); // the rest is over
    ASSERT_TRUE(tip.isShown());
    // The bubble starts 8 pixels right of the control: 10 for its position plus 32 for its width
    // plus 8 gives 50.
    EXPECT_EQ(tip.bubble()->x(), 10 + 32 + 8);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
    EXPECT_FALSE(tip.isShown());
    // Leaving must also end the wait; a timer still running would show the tooltip with the
    // pointer already elsewhere.
    EXPECT_FALSE(tip.timer().isActive());
}

TEST(DesktopShell, FrameSelectionAndComposerReserve)
{
    using F = DesktopShell::Frame;
    // 840 is the first width that gets the full frame; one pixel less shows the page alone.
    EXPECT_EQ(DesktopShell::frameFor("/tasks", 839), F::PageOnly);
    EXPECT_EQ(DesktopShell::frameFor("/tasks", 840), F::Full);
    // These paths are decided before the width: 1200 would otherwise be enough for the full frame.
    EXPECT_EQ(DesktopShell::frameFor("/switching", 1200), F::Bare);
    EXPECT_EQ(DesktopShell::frameFor("/onboarding/x", 1200), F::Bare);

    FakeTheme theme;
    DesktopShell shell(AuthService::instance(), DioClient::instance(), &theme, nullptr);
    shell.resize(1600, 900);
    shell.setLocation("/tasks");
    EXPECT_EQ(shell.mainPane()->reserve(), 144);
    // A tasks page is capped at 1280 although 1528 is available. The dashboard below takes the
    // whole 1528.
    EXPECT_EQ(shell.mainPane()->pageRect(QSize(1528, 800)).width(), 1280);
    shell.setLocation("/settings/privacy");
    EXPECT_EQ(shell.mainPane()->reserve(), 0);
    shell.setLocation("/dashboard");
    EXPECT_EQ(shell.mainPane()->pageRect(QSize(1528, 800)).width(), 1528);
    // An open modal removes the reserve and its exit brings back the 144 of the current page. The
    // presence is shared, so each enter needs its exit.
    ModalPresence::instance().enter();
    EXPECT_EQ(shell.mainPane()->reserve(), 0);
    ModalPresence::instance().exit();
    EXPECT_EQ(shell.mainPane()->reserve(), 144);
}

// A compact page's bar spans the window under the caption buttons: its
// actions keep clear of them, so a click on "Save" saves and does not close
// the window. A window without caption buttons keeps no room.
TEST(CaptionOverlay, ACompactPageBarKeepsItsActionsClearOfTheButtons)
{
    // Both rounds run the same body; the second shows that the gap comes from the caption buttons
    // and isn't a fixed margin of the bar.
    for (const bool withCaption : { true, false }) {
        SCOPED_TRACE(withCaption ? "with caption buttons" : "without");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Declared after the window, so the overlay is destroyed before the window it was attached
        // to.
        std::unique_ptr<WindowCaptionOverlay> caption;
        if (withCaption)
            caption = std::make_unique<WindowCaptionOverlay>(&window);
        QAction save(QStringLiteral("Save"));
        int saves = 0;
        QObject::connect(&save, &QAction::triggered, [&saves] { ++saves; });
        AppScaffoldOptions options;
        options.title = QStringLiteral("About You");
        options.child = new QLabel(QStringLiteral("text"));
        options.actions = { &save };
        auto *scaffold = new AppScaffold(std::move(options));
        layout->addWidget(scaffold);
        window.resize(700, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The checks below are about the compact bar, so a width of 700 that gave the expanded
        // layout would make them pointless.
        ASSERT_FALSE(scaffold->isExpandedLayout());
        auto *button = scaffold->appBar()->findChild<QToolButton *>();
        ASSERT_NE(button, nullptr);
        const QPoint centre = button->mapTo(&window, button->rect().center());
        if (caption)
            EXPECT_FALSE(caption->buttonRow()->geometry().contains(centre));
        // childAt returns the topmost widget at the point, so this fails if any part of the
        // caption lies over the action.
        EXPECT_EQ(window.childAt(centre), button) << "nothing lies over the action";
        const int right = button->mapTo(&window, QPoint(button->width(), 0)).x();
        // The gap to the window's right edge is bounded on both sides: at least the buttons'
        // width, so that nothing overlaps, and at most 16 more, so that no room is wasted.
        EXPECT_GE(window.width() - right, withCaption ? WindowCaptionOverlay::kButtonsWidth : 0);
        EXPECT_LE(window.width() - right, withCaption ? WindowCaptionOverlay::kButtonsWidth + 16 : 16);
        // The click goes to whatever is on top at that point. If that were the close button, the
        // save count would stay at 0 and the window would be gone.
        QTest::mouseClick(window.childAt(centre), Qt::LeftButton);
        EXPECT_EQ(saves, 1);
        EXPECT_TRUE(window.isVisible());
    }
}

// Only a bar under the caption buttons keeps room for them: one at the
// window's top spanning it, not one further down or to the left of them,
// and none in a window without the buttons; a bar that moves up under them
// (the shell's top bar went away) takes the room then.
TEST(CaptionOverlay, TheRoomIsKeptOnlyUnderTheButtons)
{
    QWidget window;
    window.resize(700, 600);
    WindowCaptionOverlay caption(&window);
    const struct
    {
        const char *name;
        QRect bar;
        int room;
    } cases[] = {
        { "across the top", QRect(0, 0, 700, 48), WindowCaptionOverlay::kButtonsWidth },
        { "below the strip", QRect(0, 60, 700, 48), 0 },
        { "left of the buttons", QRect(0, 0, 500, 48), 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget bar(&window);
        auto *row = new QHBoxLayout(&bar);
        row->setContentsMargins(4, 0, 4, 0);
        bar.setGeometry(c.bar);
        // The 4 repeats the layout's own right margin. The room is added to it, so a bar without
        // room keeps 4.
        CaptionRoom::keepClear(&bar, 4);
        window.show();
        // A child created after its window was shown stays hidden until it is shown itself, which
        // matters from the second case on.
        bar.show();
        EXPECT_EQ(CaptionRoom::of(&bar), c.room);
        EXPECT_EQ(row->contentsMargins().right(), 4 + c.room);
        if (c.room == 0) {
            // The bar below the strip already has the full width, so only the move changes it; the
            // one left of the buttons is already at the top, so only the resize does. Between
            // them, both kinds of change have to update the margin.
            bar.move(0, 0);
            bar.resize(700, 48);
            EXPECT_EQ(row->contentsMargins().right(), 4 + WindowCaptionOverlay::kButtonsWidth) << "moved under them";
        }
    }
    QWidget plain;
    plain.resize(700, 600);
    QWidget bar(&plain);
    bar.setGeometry(0, 0, 700, 48);
    // The bar has the same geometry as the first case above, which did get room, so only the
    // absence of the buttons makes the difference.
    EXPECT_EQ(CaptionRoom::of(&bar), 0) << "a window without caption buttons";
}
