// The forgot-password face of the login screen and the reset link's page.
#include "app/client_services.h"
#include "app/route_table.h"
#include "auth_page_fixture.h"
#include "config/routing/redirect_engine.h"
#include "pages/auth/auth_form_parts.h"
#include "pages/auth/forgot_password_screen.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Fixture for the forgot-password screen. SetUp builds it anew for each test; the helpers drive it
// by object name through the base fixture, and the kept pointer lets a test read its state
// directly.
class ForgotPasswordTest : public AuthPageTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the screen is built and shown on top of it.
        AuthPageTest::SetUp();
        // The callback only counts, so a test can check that going back was asked for exactly
        // once.
        screen = show(new ForgotPasswordScreen(auth(), [this] { ++backs; }));
    }
    // Waits for loading to end. isLoading() is also false before anything is pressed, so this
    // belongs after a click. ASSERT_TRUE leaves only this helper: on a timeout the failure is
    // recorded and the calling test goes on.
    void waitIdle()
    {
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }
    // Takes the screen from the email step to the code step. The spaces around the address are
    // deliberate: CodeAndNewPasswordReachTheService checks that the request carries it without
    // them.
    void reachCodeStep()
    {
        type("forgotEmailField", " owner@example.com ");
        click("sendOtpButton");
        waitIdle();
        ASSERT_TRUE(screen->otpSent());
    }
    ForgotPasswordScreen *screen = nullptr;
    // Number of times the screen called its back callback.
    int backs = 0;
};

TEST_F(ForgotPasswordTest, SendButtonNeedsAnAtSign)
{
    // The button asks for an at sign and nothing more: "owner@" and even " @ " make it active,
    // while blanks alone do not. Whether the address exists is left to the service.
    const std::pair<QString, bool> cases[] = {
        { "", false },
        { "   ", false },
        { "owner.example.com", false },
        { "owner@", true },
        { " @ ", true },
    };
    for (const auto &[email, active] : cases) {
        type("forgotEmailField", email);
        EXPECT_EQ(!inert("sendOtpButton"), active) << email.toStdString();
    }
}

TEST_F(ForgotPasswordTest, ResetButtonFollowsCodeAndPasswords)
{
    reachCodeStep();
    struct Case
    {
        QString code;
        QString password;
        QString confirmation;
        bool active;
    };
    // The button needs a code of four or more characters after trimming, an untrimmed password of
    // eight or more, and an identical confirmation. " 12 " is four characters as typed but two
    // once trimmed; "new-pass" is exactly eight; the last row differs only by a trailing space.
    const Case cases[] = {
        { "1234", "new-pass", "new-pass", true },
        { "123", "new-pass", "new-pass", false }, // three-character code
        { " 12 ", "new-pass", "new-pass", false }, // the code is trimmed
        { "1234", "seven77", "seven77", false }, // seven characters
        { "1234", "        ", "        ", true }, // eight spaces count
        { "1234", "new-pass", "new-pass ", false },
    };
    for (const Case &c : cases) {
        // Each row fills in all three fields, so its result does not rest on the row before.
        type("forgotOtpField", c.code);
        type("forgotNewPasswordField", c.password);
        type("forgotConfirmPasswordField", c.confirmation);
        EXPECT_EQ(!inert("forgotResetButton"), c.active) << c.code.toStdString() << "/" << c.password.toStdString();
    }
}

TEST_F(ForgotPasswordTest, CodeAndNewPasswordReachTheService)
{
    reachCodeStep();
    EXPECT_EQ(
        service->requests(fake::Host::Auth, "/auth/reset-password/request").first().json().toObject().value("email"),
        "owner@example.com");
    ASSERT_NE(find<AuthBanner>("authSuccessBanner"), nullptr);

    type("forgotOtpField", "999999");
    type("forgotNewPasswordField", " new password ");
    type("forgotConfirmPasswordField", " new password ");
    click("forgotResetButton");
    waitIdle();
    EXPECT_EQ(screen->errorText(), "Invalid or expired OTP. Please try again.");
    EXPECT_FALSE(screen->resetSuccess());

    // Only the code is typed again, this time with spaces that must not reach the service.
    type("forgotOtpField", " 123456 ");
    click("forgotResetButton");
    waitIdle();
    ASSERT_TRUE(screen->resetSuccess());
    // The refused attempt is recorded under the same path, so last() picks the accepted one;
    // first() would give the token 999999.
    const QJsonObject sent
        = service->requests(fake::Host::Auth, "/auth/reset-password/verify").last().json().toObject();
    EXPECT_EQ(sent.value("token"), "123456");
    EXPECT_EQ(sent.value("newPassword"), " new password ") << "passwords go as typed";
    EXPECT_EQ(find<ElegantTextField>("forgotOtpField"), nullptr) << "only the done message remains";
    EXPECT_EQ(find<AuthBanner>("resetDoneBanner")->text(),
        "Your password has been successfully reset! You can now log in with your new password.");
    // The way back must still work from the done message, and nothing before this press may have
    // called it.
    click("backToLoginButton");
    EXPECT_EQ(backs, 1);
}

TEST_F(ForgotPasswordTest, RefusedRequestStaysOnTheEmailStep)
{
    service->fault(fake::Host::Auth, "POST", "/auth/reset-password/request", fake::Fault { 404, {} });
    type("forgotEmailField", "nobody@example.com");
    click("sendOtpButton");
    waitIdle();
    EXPECT_FALSE(screen->otpSent());
    EXPECT_EQ(screen->errorText(), "Failed to send password reset email");
}

// Fixture for the page behind the reset link. It has no SetUp of its own, because email and token
// are constructor arguments that differ by test: open() must run before submit(), which reads the
// screen pointer.
class ResetPasswordTest : public AuthPageTest
{
protected:
    ResetPasswordScreen *open(const QString &email, const QString &token)
    {
        screen = show(new ResetPasswordScreen(auth(), email, token, [this] { ++backs; }));
        return screen;
    }
    // Fills both fields, presses the button and waits until no request is running. A press refused
    // by the page's own checks has nothing to wait for.
    void submit(const QString &password, const QString &confirmation)
    {
        type("resetNewPasswordField", password);
        type("resetConfirmPasswordField", confirmation);
        click("resetPasswordButton");
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }
    ResetPasswordScreen *screen = nullptr;
    int backs = 0;
};

TEST_F(ResetPasswordTest, ChecksRunOnPressAndTheLinkSetsThePassword)
{
    open("owner@example.com", "123456");
    EXPECT_EQ(find<ElegantLabel>("resetEmailLine")->text(), "Email: owner@example.com");
    struct Case
    {
        QString password;
        QString confirmation;
        QString message;
    };
    // The rows fix the order of the checks. An empty password is also too short, yet gets the
    // first message; "seven77" matches its confirmation, so only its length fails; the last pair
    // differs in the case of one letter, so the comparison is exact.
    const Case cases[] = {
        { "", "", "Please enter a new password" },
        { "seven77", "seven77", "Password must be at least 8 characters" },
        { "long enough", "long enougH", "Passwords do not match" },
    };
    for (const Case &c : cases) {
        // Unlike the forgot-password screen, this page keeps its button active with empty or bad
        // input, also after the error of the row before.
        EXPECT_FALSE(inert("resetPasswordButton"));
        submit(c.password, c.confirmation);
        EXPECT_EQ(screen->errorText(), c.message);
    }
    // Counted before the valid submit below: the three refused presses must not have reached the
    // service.
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/reset-password/verify"), 0);
    submit("long enough", "long enough");
    EXPECT_TRUE(screen->resetSuccess());
}

TEST_F(ResetPasswordTest, WithoutQueryItSendsEmptyTextsAndExplainsTheRefusal)
{
    // A link without a query gives an empty email and token. The page does not stop such a submit
    // itself; it sends both as empty strings and explains the refusal.
    open({}, {});
    EXPECT_EQ(find<ElegantLabel>("resetEmailLine")->text(), "Email: ");
    submit("long enough", "long enough");
    EXPECT_EQ(screen->errorText(), "Failed to reset password. The link may be expired.");
    const QJsonObject sent
        = service->requests(fake::Host::Auth, "/auth/reset-password/verify").first().json().toObject();
    EXPECT_EQ(sent.value("email"), "");
    EXPECT_EQ(sent.value("token"), "");
}

// The reset page is not among the signed-out locations: signed out, its link
// ends on the login screen, and the redirect's log line carries the route's
// pattern, never the token of its query.
TEST(ResetPasswordRoute, OpensSignedInOnlyAndKeepsTheTokenOutOfTheLog)
{
    // The real route table is resolved here, so the test covers the rules the client runs with
    // rather than a copy of them.
    const RouteTree tree = buildRouteTable(ClientServices::production());
    struct Case
    {
        QString location;
        bool signedIn;
        QString lands;
    };
    const Case cases[] = {
        { "/reset-password?email=ada%40example.com&token=s3cr3t-t0ken", false, "/login" },
        { "/reset-password?email=ada%40example.com&token=s3cr3t-t0ken", true, "/reset-password" },
        // A protected page reached with a token in its query.
        { "/delete-account?token=s3cr3t-t0ken", false, "/login" },
    };
    for (const Case &c : cases) {
        QStringList lines;
        RedirectContext context;
        context.authenticated = c.signedIn;
        context.homeLocation = [] { return QStringLiteral("/dashboard"); };
        // The log lines are gathered per row. The list is declared before the context, so it
        // outlives the callback that refers to it.
        context.logLine = [&lines](const QString &line) { lines.append(line); };
        const Resolution resolution = RedirectEngine::resolve(tree, c.location, {}, context);
        // A redirected link still counts as found; the path it ends on tells the rows apart.
        ASSERT_TRUE(resolution.found) << c.location.toStdString();
        EXPECT_EQ(resolution.state.location.path, c.lands);
        if (c.lands == "/reset-password") {
            EXPECT_EQ(resolution.state.query("token"), "s3cr3t-t0ken");
            EXPECT_EQ(resolution.state.query("email"), "ada@example.com");
        }
        // The search is for the first part of the token only, so a token logged in shortened form
        // fails too.
        for (const QString &line : lines)
            EXPECT_FALSE(line.contains("s3cr3t")) << line.toStdString();
    }
}

} // namespace
