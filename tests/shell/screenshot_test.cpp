// Writes PNGs of the shell for a person to look at: the wide frame in light
// and dark with the console open, a compact window and the not-found page.
#include "app/app_router.h"
#include "app/route_table.h"
#include "pages/fallback/not_found_page.h"
#include "services/logging/console_log_service.h"
#include "state/auth_state.h"
#include "state/shell_chrome_state.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/shell/desktop_shell.h"
#include "theme/ui/shell/page_host.h"
#include "theme/ui/shell/page_transitions.h"
#include "theme/ui/shell/theme_control.h"

#include "async_wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {
class StaticTheme : public ThemeControl
{
public:
    Mode mode() const override { return Mode::System; }
    void cycle() override {}
};

class SignedInAccess : public RouteAccess
{
public:
    QString homeLocation() const override { return QStringLiteral("/dashboard"); }
    bool isTeamMember() const override { return false; }
    bool hasPermission(const QString &) const override { return true; }
};

QString shotsFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp(); // build/dev
    dir.cdUp(); // build
    dir.mkpath(QStringLiteral("screenshots"));
    return dir.filePath(QStringLiteral("screenshots"));
}
} // namespace

TEST(ShellScreenshots, WideCompactAndNotFoundInBothThemes)
{
    PageTransitions::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    StaticTheme theme;
    SignedInAccess access;
    ConsoleLogService::instance().info(QStringLiteral("Shell ready"), QStringLiteral("MAIN"));
    ConsoleLogService::instance().warn(QStringLiteral("Slow reply from /dashboard"), QStringLiteral("DioClient"));

    for (bool dark : {false, true}) {
        controller.apply(dark);
        QWidget window;
        window.setObjectName("mainWindow");
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *root = new PageHost(&window);
        layout->addWidget(root);
        AppRouter::Setup setup;
        setup.routes = buildRouteTable();
        setup.rootHost = root;
        setup.access = &access;
        setup.shellFactory = [&]() -> ShellFrame * { return new DesktopShell(&theme); };
        setup.notFoundFactory = [](const QString &l) -> QWidget * { return new NotFoundPage(l, {}); };
        AppRouter router(std::move(setup));
        Navigator::install(&router);
        QObject::connect(&router, &AppRouter::locationChanged, &window, [&](const QString &l) {
            if (auto *s = qobject_cast<DesktopShell *>(router.shellFrame()))
                s->setLocation(l);
        });
        AuthState::instance().setAuthenticated(true);
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString suffix = dark ? "dark" : "light";

        router.go("/automation");
        ShellChromeState::instance().setConsoleVisible(true);
        testsupport::spinFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(router.showingNotFound());
        EXPECT_TRUE(window.grab().save(shotsFolder() + "/shell_wide_" + suffix + ".png"));
        ShellChromeState::instance().setConsoleVisible(false);

        window.resize(700, 800);
        testsupport::spinFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(window.grab().save(shotsFolder() + "/shell_compact_" + suffix + ".png"));

        window.resize(1280, 800);
        router.go("/tasks/42?x=<b>1</b>");
        testsupport::spinFor(std::chrono::milliseconds(50));
        ASSERT_TRUE(router.showingNotFound());
        auto *page = qobject_cast<NotFoundPage *>(router.currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->locationLabel()->text(), "/tasks/42?x=<b>1</b>");
        EXPECT_EQ(page->locationLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(window.grab().save(shotsFolder() + "/shell_not_found_" + suffix + ".png"));
        Navigator::install(nullptr);
        AuthState::instance().resetForTesting();
    }
    PageTransitions::setAnimationsEnabled(true);
}
