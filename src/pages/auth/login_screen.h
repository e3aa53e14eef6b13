#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class AuthBanner;
class AuthLayout;
class AuthService;
class AuthState;
class CleanButton;
class ElegantTextField;
class ForgotPasswordScreen;
class Navigator;
class ProviderTile;
class QStackedLayout;
class TeamContextViewModel;
struct SessionContext;

// The one short text a failed e-mail sign-in shows; none when the shared
// client already shows the wrong-app dialog.
std::optional<QString> loginFailureText(const std::exception_ptr &error);

// The page at "/login": sign-in by e-mail and password or through the X or
// Microsoft web sign-in, with the forgot-password screen as its second face.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    // A sign-in marks `state` signed in and lands through `navigator` (none:
    // it stays); the landing sets the team it restores on `teamContext`, and
    // without one (a page shown alone) it only navigates.
    LoginScreen(AuthService &auth, AuthState &state, Navigator *navigator, TeamContextViewModel *teamContext = nullptr,
        QWidget *parent = nullptr);
    ~LoginScreen() override;

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorText() const { return m_errorMessage; }
    bool showsForgotPassword() const { return m_showForgotPassword; }
    bool canSubmitEmail() const;

    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    // Tests record the gaps between session fetch attempts instead of waiting.
    static void setRetryWaitForTesting(Wait wait);

protected:
    bool event(QEvent *event) override;

private:
    // The sign-in face joins the stack as the page is first polished, where
    // the page already sits in its host (or is shown on its own): the stack
    // shows, and so polishes, whatever it is given, and a page polished
    // while it has no parent yet is polished once more as its host takes it.
    void ensureFaces();
    QCoro::Task<void> handleEmailSignIn();
    QCoro::Task<void> handleXSignIn();
    QCoro::Task<void> handleMicrosoftSignIn();
    QCoro::Task<void> handleProviderSignIn(QString provider);
    QCoro::Task<void> promptXAccountSwitch();
    QCoro::Task<void> showAccountNotFoundDialog();
    QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry();
    QCoro::Task<void> routeAfterSignIn(std::optional<SessionContext> session);
    void navigateToForgotPassword();
    void backToLogin();

    void setLoading(bool loading);
    void setError(std::optional<QString> message);
    void refreshControls();
    QWidget *buildForm();
    QWidget *buildProviderFooter();

    AuthService &m_auth;
    AuthState &m_state;
    Navigator *m_navigator;
    QPointer<TeamContextViewModel> m_teamContext;
    QStackedLayout *m_faces = nullptr;
    AuthLayout *m_layout = nullptr;
    QPointer<ForgotPasswordScreen> m_forgot;
    ElegantTextField *m_email = nullptr;
    ElegantTextField *m_password = nullptr;
    AuthBanner *m_error = nullptr;
    QWidget *m_errorGap = nullptr;
    CleanButton *m_signIn = nullptr;
    ProviderTile *m_xTile = nullptr;
    ProviderTile *m_appleTile = nullptr;
    ProviderTile *m_microsoftTile = nullptr;

    bool m_showForgotPassword = false;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_showingSwitchPrompt = false;
};
