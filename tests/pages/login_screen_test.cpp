// The login screen on a real window against the stand-in service.
#include "auth_page_fixture.h"
#include "config/routing/location.h"
#include "models/auth_exceptions.h"
#include "pages/auth/auth_form_parts.h"
#include "pages/auth/forgot_password_screen.h"
#include "pages/auth/login_screen.h"
#include "platform/core/windows_auth_webview_reset.h"
#include "services/http/http_types.h"
#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testsupport;

namespace {

// Drives the login screen by object name and checks what a user and the service would see: button
// states, banners, dialogs, requests and the place landed on. SetUp replaces the waits between
// session fetches and shows a screen, so a test starts on an open form. E-mail sign-ins mostly run
// through signInWith(), which returns once the screen is idle; provider sign-ins are answered by a
// ScriptedWebAuthFlow. AuthState is one shared instance, so several tests check that
// loginInProgress is cleared afterwards.
class LoginScreenTest : public AuthPageTest
{
protected:
    void SetUp() override
    {
        AuthPageTest::SetUp();
        // Each gap is noted in milliseconds and answered without waiting, so the retry tests read
        // the planned pauses and don't sit through them. It is set before the screen is built.
        LoginScreen::setRetryWaitForTesting([this](std::chrono::milliseconds gap) {
            screenWaits.append(int(gap.count()));
            return noWait();
        });
        screen = show(new LoginScreen(auth(), AuthState::instance(), &navigator));
    }
    void TearDown() override { AuthPageTest::TearDown(); }

    void signInWith(const QString &email, const QString &password)
    {
        type("loginEmailField", email);
        type("loginPasswordField", password);
        click("emailSignInButton");
        // An inert button starts nothing, and this wait then ends at once, so a test that needs a
        // real attempt has to check its outcome.
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }

    QString banner() const
    {
        auto *b = find<AuthBanner>("authErrorBanner");
        return b ? b->text() : QString();
    }

    LoginScreen *screen = nullptr;
    QList<int> screenWaits;
};

TEST_F(LoginScreenTest, SignInButtonFollowsTheTyping)
{
    struct Case
    {
        QString email;
        QString password;
        bool active;
    };
    // The address is trimmed and needs an @; the password needs six characters and isn't trimmed.
    // So @ with six spaces is active, while a well-formed address with 12345 isn't.
    const Case cases[] = {
        { "owner@example.com", "12345", false }, // five characters
        { "owner@example.com", "123456", true }, // six
        { "  owner@example.com  ", "123456", true }, { "owner.example.com", "demo-password", false },
        { "   ", "demo-password", false }, { "", "demo-password", false },
        { "@", "      ", true }, // the service judges the address; spaces count
    };
    for (const Case &c : cases) {
        type("loginEmailField", c.email);
        type("loginPasswordField", c.password);
        EXPECT_EQ(!inert("emailSignInButton"), c.active) << c.email.toStdString() << " / " << c.password.toStdString();
    }
}

// The provider tiles' shadows are blurred on the pool from the moment the
// screen is built, and the first tile's paint draws those.
TEST_F(LoginScreenTest, TheTilesFirstPaintDrawsTheShadowsBlurredWhileThePageWasBuilt)
{
    // SetUp has already built one login screen, so shadows kept from it are dropped to make the
    // counts below belong to the second screen alone.
    BoxPainter::dropKeptShadows();
    LoginScreen another(auth(), AuthState::instance(), &navigator);
    EXPECT_EQ(BoxPainter::preparedShadowsWaiting(), AppTheme::shadowThemed().size());
    another.resize(900, 1000);
    // Grabbing paints the widget without showing it, and that paint uses up what was waiting.
    another.grab();
    EXPECT_EQ(BoxPainter::preparedShadowsWaiting(), 0);
}

// The router builds a page before its host takes it. A page polished then
// would be polished all over again as the host takes it, as every widget's
// style is set anew under the application's style sheet: the login's column
// is polished once it is in its host, and not before.
TEST_F(LoginScreenTest, TheColumnIsPolishedOnlyOnceItsHostTakesThePage)
{
    struct Watch : QObject
    {
        QSet<QObject *> early;
        QSet<QObject *> polished;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Polish && watched->isWidgetType()) {
                polished.insert(watched);
                // window() gives the topmost ancestor. If that is the LoginScreen itself, the page
                // has no host yet, and this polish came too early.
                if (qobject_cast<LoginScreen *>(static_cast<QWidget *>(watched)->window()))
                    early.insert(watched);
            }
            return false;
        }
    } watch;
    // A filter on the application sees events on their way to the widgets, and it goes in before
    // the page is built so that a polish during construction is caught.
    qApp->installEventFilter(&watch);
    auto *built = new LoginScreen(auth(), AuthState::instance(), &navigator);
    QWidget host;
    host.resize(1200, 900);
    (new QVBoxLayout(&host))->addWidget(built);
    host.show();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    for (const char *name : { "authLayout", "authScrollContent", "authColumn", "authCard", "loginForm",
             "loginEmailField", "emailSignInButton", "xSignInTile" }) {
        QWidget *w = built->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(watch.early.contains(w)) << name << " was polished before the host took the page";
        // Absence from the early set alone would also hold for a widget that was never polished,
        // so the late polish is checked too.
        EXPECT_TRUE(w->isVisible() && watch.polished.contains(w)) << name;
    }
}

TEST_F(LoginScreenTest, FailureTextsOfTheEmailSignIn)
{
    const auto http = [](int status, QByteArray body = {}) {
        return std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, "failed", status, body));
    };
    const auto kind = [](HttpError::Kind k) { return std::make_exception_ptr(HttpError(k, "failed")); };
    struct Case
    {
        std::exception_ptr error;
        std::optional<QString> text;
    };
    // std::nullopt means no banner text. A 403 depends on its body: brand_mismatch in either
    // letter case gives none, another word the general server sentence. From a plain exception the
    // text after "Exception:" is taken up to the next "Exception:" and trimmed, which gives
    // "first" for the row with two of them. A message without that mark, or a thrown int, falls
    // back to the fixed sentence.
    const Case cases[] = {
        { http(403, R"({"error":"brand_mismatch"})"), std::nullopt },
        // The shared client shows its dialog for any case of the word.
        { http(403, R"({"error":"BRAND_MISMATCH"})"), std::nullopt },
        { http(403, R"({"error":"forbidden"})"), "Unable to connect to server. Please try again." },
        { http(401), "Invalid email or password. Please check your credentials and try again." },
        { http(429), "Too many login attempts. Please wait and try again." },
        { http(503), "Service temporarily unavailable. Please try again later." },
        { http(500), "Unable to connect to server. Please try again." },
        { kind(HttpError::Kind::ConnectionTimeout),
            "Connection timed out. Please check your internet connection and try again." },
        { kind(HttpError::Kind::ReceiveTimeout),
            "Connection timed out. Please check your internet connection and try again." },
        { kind(HttpError::Kind::ConnectionError),
            "Network error. Please check your internet connection and try again." },
        { kind(HttpError::Kind::Cancel), "Unable to connect to server. Please try again." },
        { std::make_exception_ptr(std::runtime_error("Exception:   The account is locked.  ")),
            "The account is locked." },
        { std::make_exception_ptr(std::runtime_error("FooException: first Exception: second")), "first" },
        { std::make_exception_ptr(std::runtime_error("something odd")), "Failed to sign in. Please try again." },
        { std::make_exception_ptr(42), "Failed to sign in. Please try again." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(loginFailureText(c.error), c.text) << c.text.value_or("<none>").toStdString();
}

TEST_F(LoginScreenTest, EmailSignInLandsOnHomeAndLeavesTheFlagsClean)
{
    signInWith("  owner@example.com ", "demo-password");
    EXPECT_EQ(navigator.locations, QStringList { "/dashboard" });
    EXPECT_TRUE(AuthState::instance().isAuthenticated());
    EXPECT_FALSE(AuthState::instance().loginInProgress());
    // The spaces typed around the address are gone from the request body.
    EXPECT_EQ(service->requests(fake::Host::Auth, "/auth/login").first().json().toObject().value("email"),
        "owner@example.com");
    EXPECT_EQ(find<AuthBanner>("authErrorBanner"), nullptr);
    EXPECT_TRUE(screenWaits.isEmpty()); // the first session fetch answered
}

TEST_F(LoginScreenTest, RefusedSignInsShowOneBannerAndStayOnTheForm)
{
    struct Case
    {
        QString email;
        std::optional<fake::Fault> fault;
        QString banner;
    };
    const Case cases[] = {
        { "owner@example.com", std::nullopt,
            "Invalid email or password. Please check your credentials and try again." },
        { "owner@example.com", fake::Fault { 429, R"({"message":"slow down"})" },
            "Too many login attempts. Please wait and try again." },
        { "owner@example.com", fake::Fault { 500, {} }, "Unable to connect to server. Please try again." },
    };
    for (const Case &c : cases) {
        if (c.fault)
            service->fault(fake::Host::Auth, "POST", "/auth/login", *c.fault);
        // Without a fault the refusal has to come from the password; with one the password is
        // right, so the fault alone causes the failure.
        signInWith(c.email, c.fault ? "demo-password" : "wrong-password");
        EXPECT_EQ(banner(), c.banner);
        EXPECT_TRUE(navigator.locations.isEmpty());
        EXPECT_FALSE(AuthState::instance().isAuthenticated());
        EXPECT_FALSE(AuthState::instance().loginInProgress());
        EXPECT_FALSE(inert("emailSignInButton")) << "the form stays usable";
    }
}

TEST_F(LoginScreenTest, WrongEditionShowsOnlyTheWrongAppDialog)
{
    for (const QByteArray &word : { QByteArray("brand_mismatch"), QByteArray("BRAND_MISMATCH") }) {
        // The list would keep growing between rounds, and clearing it lets each spelling be held
        // to exactly one dialog.
        notices.brandMismatches.clear();
        service->fault(fake::Host::Auth, "POST", "/auth/login",
            fake::Fault {
                403, R"({"error":")" + word + R"(","message":")" + word + R"(","registrationBrand":"dunmir"})" });
        signInWith("other-edition@example.com", "demo-password");
        EXPECT_EQ(notices.brandMismatches.size(), 1) << word.constData();
        EXPECT_EQ(find<AuthBanner>("authErrorBanner"), nullptr) << word.constData();
    }
}

TEST_F(LoginScreenTest, WhileASignInRunsNothingStartsAnother)
{
    service->fault(fake::Host::Auth, "POST", "/auth/login", fake::Fault { std::nullopt, {}, 400 });
    type("loginEmailField", "owner@example.com");
    type("loginPasswordField", "demo-password");
    click("emailSignInButton");
    ASSERT_TRUE(screen->isLoading());
    auto *button = find<CleanButton>("emailSignInButton");
    EXPECT_TRUE(button->isLoading());
    EXPECT_TRUE(inert("emailSignInButton"));
    EXPECT_TRUE(inert("xSignInTile"));
    EXPECT_TRUE(inert("microsoftSignInTile"));
    // Both clicks land on inert controls. The request count is taken after the first sign-in has
    // ended, so a second one that had been queued would show.
    click("emailSignInButton");
    click("xSignInTile");
    ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/login"), 1);
    EXPECT_FALSE(button->isLoading());
    EXPECT_FALSE(inert("xSignInTile"));
    EXPECT_TRUE(inert("appleSignInTile")) << "the Apple tile never has an action";
}

TEST_F(LoginScreenTest, SessionFetchIsTriedThreeTimesThenTheRoleHomeDecides)
{
    // The fault has to outlast the retries: one good answer among the three tries could end them
    // early.
    service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { 500, {}, 0, false, -1 });
    signInWith("owner@example.com", "demo-password");
    EXPECT_GE(meCalls(), 3);
    // Three tries have two pauses between them, and none follows the last.
    EXPECT_EQ(screenWaits, (QList<int> { 500, 500 }));
    // The third try may be logged as an empty context or as an error; either line proves it was
    // made.
    EXPECT_TRUE(consoleHas("[LoginScreen] Session context null on attempt 3")
        || consoleHas("[LoginScreen] Error fetching session context (attempt 3)"));
    EXPECT_EQ(navigator.locations.size(), 1);
    EXPECT_FALSE(AuthState::instance().loginInProgress());
}

// Without a session context a user whose onboarding is pending lands on the
// step-list onboarding; anyone else goes to the role's home.
TEST_F(LoginScreenTest, WithoutASessionAPendingOnboardingOpensTheOnboardingSteps)
{
    service->fault(fake::Host::Api, "GET", "/auth/me", fake::Fault { 500, {}, 0, false, -1 });
    const std::pair<const char *, bool> cases[] = { { "PENDING", true }, { "COMPLETED", false } };
    for (const auto &[status, onboarding] : cases) {
        SCOPED_TRACE(status);
        const QString word = QString::fromLatin1(status);
        // The word is captured by value, as the route stays in place after this pass's local is
        // gone.
        service->route(fake::Host::Auth, "POST", "/auth/login", [word](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "access_token", "demo-access-owner" },
                { "refresh_token", "demo-refresh-owner" }, { "expires_in", 3600 },
                { "user",
                    QJsonObject { { "id", "user-owner" }, { "email", "owner@example.com" }, { "name", "Ada Owner" },
                        { "onboardingStatus", word } } } });
        });
        navigator.locations.clear();
        signInWith("owner@example.com", "demo-password");
        ASSERT_EQ(navigator.locations.size(), 1);
        // Both rows go through one check: PENDING must land on /onboarding, COMPLETED anywhere
        // else.
        EXPECT_EQ(navigator.locations.first() == "/onboarding", onboarding)
            << navigator.locations.first().toStdString();
        // The next row has to start signed out, whatever this sign-in left in the shared state.
        AuthState::instance().setAuthenticated(false);
    }
}

TEST_F(LoginScreenTest, TemporaryXAccountGoesToCollectEmailWithTheKeyEncoded)
{
    ScriptedWebAuthFlow flow;
    flow.answer = [](const QUrl &opened, int) { return ScriptedWebAuthFlow::callback(opened, "isTemporary=true"); };
    click("xSignInTile");
    ASSERT_TRUE(waitUntil([this] { return !navigator.locations.isEmpty(); }));
    // The key is made during the sign-in, so the expected address is built from the service's
    // copy, encoded in the same way as a query value.
    const QString state = *AuthService::instance().signUpState();
    EXPECT_EQ(navigator.locations.first(), "/collect-email?state=" + encodeQueryComponent(state) + "&isTemporary=true");
    EXPECT_EQ(meCalls(), 0);
    EXPECT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
}

TEST_F(LoginScreenTest, DeclinedXConsentOffersTheAccountSwitch)
{
    QTemporaryDir temp;
    const QString profile = temp.filePath("EBWebView");
    // The folder is a temporary one, as the account switch deletes the whole of it.
    WindowsAuthWebviewReset::setFolderForTesting(profile);
    ScriptedWebAuthFlow flow;
    flow.answer = [](const QUrl &opened, int call) {
        // The first call is declined and later ones succeed, so signing in again after the switch
        // gets through.
        return ScriptedWebAuthFlow::callback(opened, call == 1 ? "error=access_denied" : "isTemporary=true");
    };

    // "Not now" leaves the short banner.
    click("xSignInTile");
    ASSERT_TRUE(waitUntil([this] { return dialogShown("Sign-in stopped"); }));
    click("dialogCancel");
    ASSERT_TRUE(waitUntil([this] { return screen->errorText().has_value(); }));
    EXPECT_EQ(*screen->errorText(), "X sign-in failed.");

    // "Switch account" deletes the profile, says so and signs in again.
    flow.opened.clear();
    // A subfolder gives the profile some content, so its deletion has to be recursive.
    ASSERT_TRUE(QDir().mkpath(profile + "/Cookies"));
    // The call number follows the list of opened addresses. With that emptied, this click is call
    // 1 again, which is declined and brings the dialog back; the attempt after the switch is call
    // 2.
    click("xSignInTile");
    ASSERT_TRUE(waitUntil([this] { return dialogShown("Sign-in stopped"); }));
    click("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return !navigator.locations.isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(profile));
    EXPECT_EQ(flow.resets, 1) << "the running profile is let go before its folder goes";
    EXPECT_EQ(flow.opened.size(), 2);
    EXPECT_TRUE(navigator.locations.first().startsWith("/collect-email?state="));
}

TEST_F(LoginScreenTest, UnprovisionedAccountShowsTheDialogWithoutABanner)
{
    ScriptedWebAuthFlow flow;
    flow.answer = [](const QUrl &opened, int) {
        // The description must not be shown: the dialog has its own fixed text, checked word for
        // word below.
        return ScriptedWebAuthFlow::callback(opened, "error=account_not_found&error_description=secret%20detail");
    };
    click("microsoftSignInTile");
    ASSERT_TRUE(waitUntil([this] { return dialogShown("Account Not Found"); }));
    bool bodyShown = false;
    for (ElegantLabel *body : window.findChildren<ElegantLabel *>("dialogBody")) {
        // Bodies of other dialogs may still be in the window, so only a visible one is compared;
        // if none is visible, bodyShown stays false and the test fails.
        if (body->isVisible())
            bodyShown = body->text()
                == "Your account has not been provisioned yet.\n\n"
                   "Please contact your organization administrator to obtain access.";
    }
    EXPECT_TRUE(bodyShown);
    EXPECT_FALSE(screen->errorText().has_value());
    EXPECT_FALSE(AuthState::instance().loginInProgress());
}

TEST_F(LoginScreenTest, ForgotPasswordFaceComesAndGoesKeepingTheForm)
{
    type("loginEmailField", "owner@example.com");
    // The refusal puts up a banner first, so that its absence after the return means it was
    // cleared.
    signInWith("owner@example.com", "wrong-password");
    ASSERT_TRUE(screen->errorText().has_value());
    click("forgotPasswordButton");
    EXPECT_TRUE(screen->showsForgotPassword());
    ASSERT_NE(find<ForgotPasswordScreen>("forgotPasswordScreen"), nullptr);
    // The forgot-password face sits inside the same LoginScreen, so the screen pointer stays valid
    // and the typed address is still in its field.
    click("backToLoginButton");
    EXPECT_FALSE(screen->showsForgotPassword());
    EXPECT_FALSE(screen->errorText().has_value());
    EXPECT_EQ(find<ElegantTextField>("loginEmailField")->text(), "owner@example.com");
}

} // namespace
