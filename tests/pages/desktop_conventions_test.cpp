// The sign-in pages as a desktop user drives them, against the stand-in
// service: Return moves through a form and submits it, Tab reads the page,
// and the window a laptop screen opens shows the whole login page.
#include "app/window_geometry.h"
#include "auth_page_fixture.h"
#include "pages/auth/collect_email_page.h"
#include "pages/auth/forgot_password_screen.h"
#include "pages/auth/login_screen.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class KeyboardTest : public AuthPageTest
{
protected:
    void SetUp() override
    {
        AuthPageTest::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        LoginScreen::setRetryWaitForTesting([](std::chrono::milliseconds) { return noWait(); });
    }
    void TearDown() override { AuthPageTest::TearDown(); }

    QLineEdit *editor(const QString &field) const
    {
        auto *f = find<ElegantTextField>(field);
        return f ? f->lineEdit() : nullptr;
    }

    // What has the focus, named as the page names it (a field by its own name).
    static QString focused()
    {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            return "<none>";
        if (auto *field = qobject_cast<ElegantTextField *>(w->parentWidget()))
            return field->objectName();
        return w->objectName();
    }

    // Types into each field in turn with Return after each, checking that
    // Return took the focus on to the next field.
    void fillWithReturns(const QList<QPair<QString, QString>> &fields)
    {
        QLineEdit *first = editor(fields.first().first);
        ASSERT_NE(first, nullptr) << fields.first().first.toStdString();
        QTest::mouseClick(first, Qt::LeftButton);
        for (const auto &[name, text] : fields) {
            ASSERT_EQ(focused(), name);
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    }
};

TEST_F(KeyboardTest, ReturnInTheLoginFormSignsTheUserIn)
{
    auto *screen = show(new LoginScreen(auth(), AuthState::instance(), &navigator));
    fillWithReturns({ { "loginEmailField", "owner@example.com" }, { "loginPasswordField", "demo-password" } });
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/dashboard" });
    EXPECT_TRUE(AuthState::instance().isAuthenticated());
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/login"), 1);
    EXPECT_FALSE(screen->isLoading());
}

// Each sign-in form opens ready to type: its address field has the focus,
// not the title bar's first button, and Tab goes on from there.
TEST_F(KeyboardTest, TheSignInFormsOpenWithTheAddressFieldFocused)
{
    struct Case
    {
        const char *name;
        std::function<QWidget *()> open;
        QString field;
        QString next;
    };
    const QList<Case> cases {
        { "login", [this] { return new LoginScreen(auth(), AuthState::instance(), &navigator); }, "loginEmailField",
            "loginPasswordField" },
        { "forgot password", [] { return new ForgotPasswordScreen(auth(), {}); }, "forgotEmailField", "sendOtpButton" },
        { "collect e-mail", [] { return new CollectEmailPage(auth(), "pending-key"); }, "collectEmailField",
            "sendVerificationCodeButton" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delete page;
        show(c.open());
        const bool hasFocus = waitUntil([&] { return focused() == c.field; });
        EXPECT_TRUE(hasFocus) << focused().toStdString();
        if (!hasFocus)
            continue;
        QTest::keyClicks(QApplication::focusWidget(), "owner@example.com");
        EXPECT_EQ(editor(c.field)->text(), "owner@example.com");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), c.next);
    }
}

TEST_F(KeyboardTest, ReturnInAnIncompleteLoginFormSendsNothing)
{
    show(new LoginScreen(auth(), AuthState::instance(), &navigator));
    // Five characters: the button is inert, and so is Return.
    fillWithReturns({ { "loginEmailField", "owner@example.com" }, { "loginPasswordField", "12345" } });
    QCoreApplication::processEvents();
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/login"), 0);
    EXPECT_EQ(focused(), "loginPasswordField");
}

TEST_F(KeyboardTest, ReturnSubmitsEveryStepOfTheOtherSignInForms)
{
    struct Step
    {
        QList<QPair<QString, QString>> fields;
        QString path;
    };
    struct Case
    {
        const char *name;
        std::function<QWidget *()> open;
        QList<Step> steps;
    };
    const Case cases[] = {
        { "collect e-mail", [] { return new CollectEmailPage(auth(), "pending-key"); },
            { { { { "collectEmailField", "new@example.com" } }, "/oauth/verify-email" },
                { { { "collectCodeField", "123456" } }, "/oauth/verify-otp" } } },
        { "forgot password", [] { return new ForgotPasswordScreen(auth(), {}); },
            { { { { "forgotEmailField", "owner@example.com" } }, "/auth/reset-password/request" },
                { { { "forgotOtpField", "123456" }, { "forgotNewPasswordField", "new-password-1" },
                      { "forgotConfirmPasswordField", "new-password-1" } },
                    "/auth/reset-password/verify" } } },
        { "reset password", [] { return new ResetPasswordScreen(auth(), "owner@example.com", "123456", {}); },
            { { { { "resetNewPasswordField", "new-password-1" }, { "resetConfirmPasswordField", "new-password-1" } },
                "/auth/reset-password/verify" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.open());
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.path.toStdString());
            // A later step shows once the answer to the one before is in.
            ASSERT_TRUE(waitUntil([&] { return editor(step.fields.first().first) != nullptr; }));
            const int before = service->count(fake::Host::Auth, step.path);
            fillWithReturns(step.fields);
            EXPECT_TRUE(waitUntil([&] { return service->count(fake::Host::Auth, step.path) == before + 1; }));
        }
        delete page;
    }
}

TEST_F(KeyboardTest, TabOnTheLoginScreenFollowsReadingOrder)
{
    show(new LoginScreen(auth(), AuthState::instance(), &navigator));
    if (QWidget *w = QApplication::focusWidget())
        w->clearFocus();
    QStringList order;
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        order.append(focused());
    }
    const QStringList expected { "themeToggleAction", "terminalToggleAction", "helpContactAction", "loginEmailField",
        "loginPasswordField", "forgotPasswordButton", "emailSignInButton", "xSignInTile", "appleSignInTile",
        "microsoftSignInTile", "themeToggleAction" };
    EXPECT_EQ(order, expected);
}

// The window a 1440 x 900 screen opens (its task bar takes 40 px) shows the
// whole login page: no scroll bar, the provider tiles uncut.
TEST_F(KeyboardTest, LoginFitsTheWindowOfA1440By900Screen)
{
    window.resize(WindowGeometry::initial(QRect(0, 0, 1440, 860)).size());
    show(new LoginScreen(auth(), AuthState::instance(), &navigator));
    QCoreApplication::processEvents();
    auto *scroll = find<QScrollArea>("authScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
        << "content " << scroll->widget()->height() << " in " << scroll->viewport()->height();
    for (const char *tile : { "xSignInTile", "appleSignInTile", "microsoftSignInTile" }) {
        auto *w = find<QWidget>(tile);
        ASSERT_NE(w, nullptr) << tile;
        const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << tile;
    }
}

} // namespace
