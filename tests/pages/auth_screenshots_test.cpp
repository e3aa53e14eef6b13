// Writes the sign-in screens in light and dark for a person to look at:
// build/dev/screenshots/auth_<screen>_<theme>.png.
#include "auth_page_fixture.h"
#include "pages/auth/account_deletion_page.h"
#include "pages/auth/collect_email_page.h"
#include "pages/auth/forgot_password_screen.h"
#include "pages/auth/login_screen.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds sign-in screens in a given theme, brings them to a wanted state, and saves a picture of
// the whole window. The test hands shoot() a factory, so a screen is built after its theme is
// applied, and an optional step that types and clicks through the fixture before the picture is
// taken. Both passes share the fixture's window, service and AuthState, so shoot() deletes its
// page and returns to light before the next one.
class AuthScreenshots : public AuthPageTest
{
protected:
    void shoot(const QString &name, bool dark, const std::function<QWidget *()> &build,
        const std::function<void()> &prepare = {})
    {
        ThemeProvider provider;
        ThemeController controller(&provider);
        controller.apply(dark);
        show(build());
        // The default argument is an empty std::function, and calling one throws
        // std::bad_function_call.
        if (prepare)
            prepare();
        // Layout and repaint events still in the queue run now, so the grab shows the state
        // prepare() left.
        QCoreApplication::processEvents();
        const QString dir = testsupport::screenshotsFolder();
        const QString file = QDir(dir).filePath(
            QStringLiteral("auth_%1_%2.png").arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
        delete page;
        controller.apply(false);
    }
};

TEST_F(AuthScreenshots, SignInScreensInBothThemes)
{
    // Six screens in two themes make twelve files, from auth_login_light.png to
    // auth_delete_account_dark.png.
    for (bool dark : { false, true }) {
        shoot("login", dark, [] { return new LoginScreen(auth(), AuthState::instance(), nullptr); });
        shoot(
            "login_error", dark, [] { return new LoginScreen(auth(), AuthState::instance(), nullptr); },
            [this] {
                type("loginEmailField", "owner@example.com");
                type("loginPasswordField", "wrong-password");
                click("emailSignInButton");
                waitUntil([this] { return find<AuthBanner>("authErrorBanner") != nullptr; });
            });
        shoot("reset", dark, [] { return new ResetPasswordScreen(auth(), "owner@example.com", "123456", [] {}); });
        shoot(
            "forgot_code", dark, [] { return new ForgotPasswordScreen(auth(), [] {}); },
            [this] {
                type("forgotEmailField", "owner@example.com");
                click("sendOtpButton");
                waitUntil([this] { return find<ElegantTextField>("forgotOtpField") != nullptr; });
                type("forgotOtpField", "1234");
            });
        shoot("collect_email", dark, [] { return new CollectEmailPage(auth(), "demo-state"); });
        shoot("delete_account", dark, [] { return new AccountDeletionPage(auth()); });
    }
}

} // namespace
