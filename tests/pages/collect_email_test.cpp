// The collect e-mail page that finishes a temporary provider account.
#include "auth_page_fixture.h"
#include "pages/auth/auth_form_parts.h"
#include "pages/auth/collect_email_page.h"
#include "pages/auth/login_screen.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(CollectEmailCheck, AddressPattern)
{
    struct Case
    {
        QString value;
        std::optional<QString> message;
    };
    const std::optional<QString> invalid = QStringLiteral("Please enter a valid email address");
    // std::nullopt means accepted. Padding is trimmed before the pattern is tried: three blanks
    // count as an empty address, not an invalid one, and the padded ada.lovelace address passes.
    // The last label passes with two to four letters here (io, info) and fails with one or six.
    const Case cases[] = {
        { "", "Please enter your email address" },
        { "   ", "Please enter your email address" },
        { "ada@example.org", std::nullopt },
        { "ada@example.info", std::nullopt },
        { "  ada.lovelace@mail.example.co  ", std::nullopt },
        { "first-last_1@sub-domain.example.io", std::nullopt },
        { "ada@example.c", invalid }, // one character after the last dot
        { "ada@example.museum", invalid }, // six
        { "ada@example", invalid },
        { "ada example@example.org", invalid },
        { "ada@@example.org", invalid },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CollectEmailPage::checkEmail(c.value), c.message) << c.value.toStdString();
}

class CollectEmailTest : public AuthPageTest
{
protected:
    void open(const QString &state = "pending-key") { screen = show(new CollectEmailPage(auth(), state)); }
    void waitIdle()
    {
        // A failed ASSERT leaves this helper and not the test calling it, so the test's own checks
        // still run after a timeout.
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }
    void sendFor(const QString &email)
    {
        type("collectEmailField", email);
        click("sendVerificationCodeButton");
        waitIdle();
    }
    CollectEmailPage *screen = nullptr;
};

TEST_F(CollectEmailTest, CodeFinishesTheSignInAndLands)
{
    // A key with spaces and an ampersand shows that it travels whole in the JSON body.
    open("key with spaces&more");
    EXPECT_EQ(screen->title(), "Complete Your Sign-In");
    sendFor("  new@example.com ");
    ASSERT_TRUE(screen->otpSent());
    EXPECT_EQ(screen->title(), "Verify Your Email");
    EXPECT_EQ(screen->subtitle(), "Enter the verification code sent to new@example.com");
    // The service tells this sign-in's origin by the word it was given.
    const QJsonObject sent = service->requests(fake::Host::Auth, "/oauth/verify-email").first().json().toObject();
    EXPECT_EQ(sent,
        (QJsonObject {
            { "stateKey", "key with spaces&more" }, { "email", "new@example.com" }, { "origin", "mobile" } }));

    type("collectCodeField", "123456");
    click("verifyCodeButton");
    ASSERT_TRUE(waitUntil([this] { return !navigator.locations.isEmpty(); }));
    waitIdle();
    // The demo's new account still has to be onboarded.
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/start" });
    EXPECT_TRUE(AuthState::instance().isAuthenticated());
    EXPECT_FALSE(AuthState::instance().loginInProgress());
    const QJsonObject verify = service->requests(fake::Host::Auth, "/oauth/verify-otp").first().json().toObject();
    EXPECT_EQ(verify.value("otp"), "123456");
    EXPECT_EQ(verify.value("verificationKey"), "verify-demo");
}

TEST_F(CollectEmailTest, RefusalsOfAddressAndCode)
{
    open();
    // A refused address never reaches the service.
    sendFor("ada@example.museum");
    EXPECT_EQ(find<ElegantTextField>("collectEmailField")->errorText(), "Please enter a valid email address");
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/verify-email"), 0);

    // The fault is used up by one request: the second send below succeeds without its being taken
    // back.
    service->fault(fake::Host::Auth, "POST", "/oauth/verify-email", fake::Fault { 500, {} });
    sendFor("new@example.com");
    EXPECT_EQ(screen->errorText(), "An error occurred. Please try again.");
    EXPECT_FALSE(screen->otpSent());

    sendFor("new@example.com");
    ASSERT_TRUE(screen->otpSent());
    struct Case
    {
        QString code;
        QString message;
        int requests; // verify calls so far
    };
    const Case cases[] = {
        { "   ", "Please enter the verification code", 0 },
        { "000000", "Invalid verification code. Please try again.", 1 },
    };
    // The count runs on across the rows: a blank code is refused on the page and leaves it at 0,
    // while 000000 is sent and makes it 1.
    for (const Case &c : cases) {
        type("collectCodeField", c.code);
        click("verifyCodeButton");
        waitIdle();
        EXPECT_EQ(screen->errorText(), c.message);
        EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/verify-otp"), c.requests);
    }
    EXPECT_FALSE(AuthState::instance().isAuthenticated());

    click("changeEmailButton");
    EXPECT_FALSE(screen->otpSent());
    EXPECT_FALSE(screen->errorText().has_value());
    EXPECT_EQ(find<ElegantTextField>("collectEmailField")->text(), "new@example.com");
}

TEST_F(CollectEmailTest, AnswerWithoutAKeyExpiresEveryVerification)
{
    service->route(fake::Host::Auth, "POST", "/oauth/verify-email", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "sent" } });
    });
    open();
    sendFor("new@example.com");
    ASSERT_TRUE(screen->otpSent());
    // The second round shows that the refusal is repeatable and sends nothing either. No wait is
    // needed, as the message is there as soon as the click returns.
    for (int i = 0; i < 2; ++i) {
        type("collectCodeField", "123456");
        click("verifyCodeButton");
        EXPECT_EQ(screen->errorText(), "Verification session expired. Please try again.");
    }
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/verify-otp"), 0);
}

TEST_F(CollectEmailTest, WhileSendingTheControlsAreInert)
{
    service->fault(fake::Host::Auth, "POST", "/oauth/verify-email", fake::Fault { std::nullopt, {}, 400 });
    open();
    type("collectEmailField", "new@example.com");
    click("sendVerificationCodeButton");
    // No wait comes between the click and these checks, since they hold only while the request is
    // out.
    ASSERT_TRUE(screen->isLoading());
    EXPECT_TRUE(find<CleanButton>("sendVerificationCodeButton")->isLoading());
    EXPECT_TRUE(inert("backToLoginButton"));
    EXPECT_FALSE(find<ElegantTextField>("collectEmailField")->isFieldEnabled());
    // This click must be lost and not queued: nothing has navigated once the page is idle, and the
    // same click then goes to /login.
    click("backToLoginButton");
    waitIdle();
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/verify-email"), 1);
    click("backToLoginButton");
    EXPECT_EQ(navigator.locations, QStringList { "/login" });
}

} // namespace
