// Writes PNGs of the shell for a person to look at: the wide frame in light
// and dark with the console open, a compact window and the not-found page.
#include "services/logging/console_log_service.h"
#include "shell_screenshot_support.h"
#include "state/auth_state.h"
#include "state/shell_chrome_state.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_transitions.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using shellshots::shotPath;

TEST(ShellScreenshots, WideCompactAndNotFoundInBothThemes)
{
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
        AuthState::instance().setAuthenticated(true);
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString suffix = dark ? "dark" : "light";

        router.go("/automation");
        ShellChromeState::instance().setConsoleVisible(true);
        s.settle();
        EXPECT_FALSE(router.showingNotFound());
        EXPECT_TRUE(window.grab().save(shotPath("shell_wide_" + suffix)));
        ShellChromeState::instance().setConsoleVisible(false);

        window.resize(700, 800);
        s.settle();
        EXPECT_TRUE(window.grab().save(shotPath("shell_compact_" + suffix)));

        window.resize(1280, 800);
        router.go("/tasks/42?x=<b>1</b>");
        s.settle();
        ASSERT_TRUE(router.showingNotFound());
        auto *page = qobject_cast<NotFoundPage *>(router.currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->locationLabel()->text(), "/tasks/42?x=<b>1</b>");
        EXPECT_EQ(page->locationLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(window.grab().save(shotPath("shell_not_found_" + suffix)));
        AuthState::instance().resetForTesting();
    }
    PageTransitions::setAnimationsEnabled(true);
}
