// Writes PNGs of the shell for a person to look at: the wide frame in light
// and dark with the console open, a compact window, the not-found page and
// a page at two zooms.
#include "services/logging/console_log_service.h"
#include "services/storage/preference_store.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/left_rail.h"
#include "shell_screenshot_support.h"
#include "state/auth_state.h"
#include "state/shell_chrome_state.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/zoom_provider.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using shellshots::shotPath;

// Each theme gets its own ShellWindow, built after the theme is applied. It is destroyed at the
// end of the pass, which uninstalls its router as navigator before the next window installs
// another.
TEST(ShellScreenshots, WideCompactAndNotFoundInBothThemes)
{
    // A process-wide switch. With it off, a grab after the 60 ms of settle shows the finished page
    // and not a blend of two, and the last line turns it back on for later tests.
    PageTransitions::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    ConsoleLogService::instance().info(QStringLiteral("Shell ready"), QStringLiteral("MAIN"));
    ConsoleLogService::instance().warn(QStringLiteral("Slow reply from /dashboard"), QStringLiteral("DioClient"));

    for (bool dark : { false, true }) {
        controller.apply(dark);
        shellshots::ShellWindow s;
        QWidget &window = s.window;
        AppRouter &router = *s.router;
        s.auth.setAuthenticated(true);
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString suffix = dark ? "dark" : "light";

        router.go("/automation");
        // The console flag lives in a singleton that outlasts this window, so it is cleared after
        // the grab; otherwise the compact shot and the next theme's window would inherit it.
        ShellChromeState::instance().setConsoleVisible(true);
        s.settle();
        EXPECT_FALSE(router.showingNotFound());
        EXPECT_TRUE(window.grab().save(shotPath("shell_wide_" + suffix)));
        ShellChromeState::instance().setConsoleVisible(false);

        window.resize(700, 800);
        s.settle();
        EXPECT_TRUE(window.grab().save(shotPath("shell_compact_" + suffix)));

        window.resize(1280, 800);
        // The query carries markup on purpose: a label that detects rich text would draw a bold 1,
        // so the page must show the tags literally as plain text.
        router.go("/tasks/42?x=<b>1</b>");
        s.settle();
        ASSERT_TRUE(router.showingNotFound());
        auto *page = qobject_cast<NotFoundPage *>(router.currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->locationLabel()->text(), "/tasks/42?x=<b>1</b>");
        EXPECT_EQ(page->locationLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(window.grab().save(shotPath("shell_not_found_" + suffix)));
    }
    PageTransitions::setAnimationsEnabled(true);
}

TEST(ShellScreenshots, PageAtActualSizeAndZoomedIn)
{
    PageTransitions::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    controller.apply(false);
    QRect rail;
    QRect topBar;
    for (double zoom : { 1.0, 1.25 }) {
        // The remembered zoom, as the provider reads it at start.
        PreferenceStore::instance().setDouble(ZoomProvider::preferenceKey, zoom);
        // Built only after the preference is written, because its ZoomProvider member takes its
        // starting zoom from the store.
        shellshots::ShellWindow s;
        ASSERT_DOUBLE_EQ(s.zoom.zoom(), zoom);
        s.auth.setAuthenticated(true);
        ASSERT_TRUE(s.showAt(1280, "/delete-account"));
        DesktopShell *shell = s.shell();
        ASSERT_NE(shell, nullptr);
        // The pass at 1.0 comes first and records the rail and top bar; the pass at 1.25 must find
        // the same rectangles, so zoom leaves the shell's frame alone.
        if (zoom == 1.0) {
            rail = shell->rail()->geometry();
            topBar = shell->topBar()->geometry();
        } else {
            EXPECT_EQ(shell->rail()->geometry(), rail);
            EXPECT_EQ(shell->topBar()->geometry(), topBar);
        }
        EXPECT_TRUE(s.window.grab().save(shotPath(zoom == 1.0 ? "shell_zoom_100" : "shell_zoom_125")));
    }
    // Drops the stored 1.25, which a ZoomProvider built by a later test would otherwise start
    // with.
    PreferenceStore::instance().clear();
    PageTransitions::setAnimationsEnabled(true);
}
