// The account deletion page against the stand-in service, signed in as the
// demo owner.
#include "auth_page_fixture.h"
#include "pages/auth/account_deletion_page.h"
#include "pages/auth/auth_form_parts.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Walks the deletion page through its two steps, asking for a code and then confirming it, by
// clicking and typing into widgets found by object name. Each test then compares what the page
// shows with the requests the service recorded, and several also check the sign-in state. Set-up
// has to sign in before it builds the page, because the code step names the user's email. The
// helpers read the page through the screen pointer, so a test that builds another page must point
// it there first.
class AccountDeletionTest : public AuthPageTest
{
protected:
    void SetUp() override
    {
        AuthPageTest::SetUp();
        const QString email = QStringLiteral("owner@example.com");
        const QString password = QStringLiteral("demo-password");
        await(auth().signInWithEmail(email, password));
        // Set by hand next to the sign-in, so a later false can only come from the deletion flow.
        AuthState::instance().setAuthenticated(true);
        screen = show(new AccountDeletionPage(auth()));
    }
    void waitIdle()
    {
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }
    // Returns once the page is idle, so results can be checked on the next line. A test that needs
    // to look at the page mid-request uses click alone.
    void press(const QString &button)
    {
        click(button);
        waitIdle();
    }
    // Keeps the order of arrival and drops other traffic such as the sign-in, so one list
    // comparison catches a missing, repeated or misplaced call.
    QStringList authPaths() const
    {
        QStringList paths;
        for (const fake::Request &request : service->requests()) {
            if (request.path.startsWith("/auth/delete-account") || request.path == "/oauth/apple/revoke")
                paths.append(request.path);
        }
        return paths;
    }
    AccountDeletionPage *screen = nullptr;
};

TEST_F(AccountDeletionTest, ConfirmedCodeDeletesThenRevokesAndSignsOut)
{
    press("deleteMyAccountButton");
    ASSERT_TRUE(screen->otpSent());
    EXPECT_EQ(
        screen->codeStepText(), "We sent a 6-digit code to owner@example.com. Enter it below to confirm deletion.");

    type("deletionCodeField", "123456");
    press("confirmDeletionButton");
    EXPECT_EQ(authPaths(),
        (QStringList { "/auth/delete-account/request", "/auth/delete-account/confirm", "/oauth/apple/revoke" }));
    EXPECT_EQ(
        service->requests(fake::Host::Auth, "/auth/delete-account/confirm").first().json().toObject().value("token"),
        "123456");
    EXPECT_FALSE(auth().user().has_value());
    EXPECT_FALSE(AuthState::instance().isAuthenticated());
    EXPECT_TRUE(logFile().contains("[SIGNOUT] reason=account_deletion"));
}

TEST_F(AccountDeletionTest, RefusedCodeKeepsTheAccountItsAppleGrantAndTheUser)
{
    press("deleteMyAccountButton");
    // Three spaces count as no code: the page reports the error itself, and the list still holds
    // only the first request.
    type("deletionCodeField", "   ");
    press("confirmDeletionButton");
    EXPECT_EQ(screen->errorText(), "Please enter the verification code");
    EXPECT_EQ(authPaths(), QStringList { "/auth/delete-account/request" });

    type("deletionCodeField", "000000");
    press("confirmDeletionButton");
    EXPECT_EQ(screen->errorText(), "Deletion failed. Please check the code and try again.");
    // Revoking follows a successful confirm only, so a refused code must leave this count at zero.
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/apple/revoke"), 0);
    EXPECT_TRUE(auth().user().has_value());
    EXPECT_TRUE(AuthState::instance().isAuthenticated());
    EXPECT_TRUE(screen->otpSent());
    EXPECT_EQ(find<ElegantTextField>("deletionCodeField")->text(), "000000");

    click("deletionGoBackButton");
    EXPECT_FALSE(screen->otpSent());
    EXPECT_FALSE(screen->errorText().has_value());
    // Starting over sends a second request, and the field comes back empty although 000000 was
    // left in it.
    press("deleteMyAccountButton");
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/delete-account/request"), 2);
    EXPECT_EQ(find<ElegantTextField>("deletionCodeField")->text(), "");
}

TEST_F(AccountDeletionTest, FailedRequestStaysOnTheWarning)
{
    service->fault(fake::Host::Auth, "POST", "/auth/delete-account/request", fake::Fault { 500, {} });
    press("deleteMyAccountButton");
    EXPECT_FALSE(screen->otpSent());
    EXPECT_EQ(screen->errorText(), "Failed to send verification code. Please try again.");
    EXPECT_NE(find<AuthBanner>("authErrorBanner"), nullptr);
}

TEST_F(AccountDeletionTest, WhileConfirmingEveryControlIsInert)
{
    press("deleteMyAccountButton");
    service->fault(fake::Host::Auth, "POST", "/auth/delete-account/confirm", fake::Fault { 400, {}, 400 });
    type("deletionCodeField", "000000");
    // A plain click, since press would wait for the request to end and the loading state would be
    // gone.
    click("confirmDeletionButton");
    ASSERT_TRUE(screen->isLoading());
    EXPECT_TRUE(find<CleanButton>("confirmDeletionButton")->isLoading());
    EXPECT_TRUE(inert("deletionGoBackButton"));
    EXPECT_FALSE(find<ElegantTextField>("deletionCodeField")->isFieldEnabled());
    click("deletionGoBackButton");
    waitIdle();
    EXPECT_TRUE(screen->otpSent()) << "Go Back did nothing while the request ran";
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/delete-account/confirm"), 1);
}

TEST_F(AccountDeletionTest, CodeStepFallsBackToYourEmail)
{
    // Signed out on purpose: no address is known to show.
    delete page;
    // Reassigned because press waits on the page that screen points to.
    screen = show(new AccountDeletionPage(restartAuth()));
    press("deleteMyAccountButton");
    EXPECT_EQ(screen->codeStepText(), "We sent a 6-digit code to your email. Enter it below to confirm deletion.");
}

} // namespace
