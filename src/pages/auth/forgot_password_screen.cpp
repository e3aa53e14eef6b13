/*
 * Builds two password-reset forms in the shared sign-in frame. One asks for an e-mail address, has
 * a code sent and takes the code with a new password; the other is given the address and a token
 * and takes only the new password. Both end in AuthFormsApi::resetPassword(), whose third argument
 * is the code in one case and the token in the other. The handlers set m_otpSent or m_resetSuccess
 * when the service agrees, and refresh() turns these flags and m_submit into what is visible and
 * can be pressed.
 */
#include "pages/auth/forgot_password_screen.h"

#include "pages/auth/auth_form_parts.h"
#include "pages/auth/auth_layout.h"
#include "services/auth/auth_forms_api.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/form_keys.h"
#include "theme/ui/elegant_label.h"
#include "utils/detached_task.h"
#include "utils/finished_task.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <tuple>
#include <utility>

namespace {
const QString kDoneText
    = QStringLiteral("Your password has been successfully reset! You can now log in with your new password.");

// The checks both reset forms make of the new password before asking the
// service; nullopt when it may be sent.
std::optional<QString> newPasswordProblem(const QString &password, const QString &confirmation)
{
    // The order decides which message shows: an empty password is asked for rather than called too
    // short, and a mismatch is named only once the length is enough. With 7 characters the answer
    // is the length message, whatever the confirmation holds. Neither text is trimmed, so spaces
    // count.
    if (password.isEmpty())
        return QStringLiteral("Please enter a new password");
    if (password.size() < 8)
        return QStringLiteral("Password must be at least 8 characters");
    if (confirmation != password)
        return QStringLiteral("Passwords do not match");
    return std::nullopt;
}

// The banner is not hidden here; the refresh() of each screen does that until m_resetSuccess is
// set.
AuthBanner *doneBanner(QVBoxLayout *column, QWidget *parent)
{
    auto *banner = new AuthBanner(AuthBanner::Kind::Success, parent);
    banner->setObjectName(QStringLiteral("resetDoneBanner"));
    banner->setText(kDoneText);
    column->addWidget(banner);
    return banner;
}

// Built without a parent, for the caller to hand over as the layout's footer.
QWidget *backToLogin(const std::function<void()> &onBack)
{
    auto *link = AuthForm::linkButton(QStringLiteral("Back to Login"), onBack, nullptr);
    link->setObjectName(QStringLiteral("backToLoginButton"));
    return link;
}

// The screen's whole face: the auth layout around the content, titled, with
// "Back to Login" below it.
void placeInAuthLayout(
    QWidget *screen, const QString &title, const QString &subtitle, QWidget *content, std::function<void()> onBack)
{
    AuthLayout::Options options;
    options.title = title;
    options.subtitle = subtitle;
    options.child = content;
    options.footer = backToLogin(onBack);
    auto *layout = new AuthLayout(std::move(options), screen);
    // The screen has its own layout without margins, so AuthLayout covers it from edge to edge.
    auto *page = new QVBoxLayout(screen);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(layout);
}

// The new password and its confirmation, each followed by the column's gap.
std::pair<ElegantTextField *, ElegantTextField *> addNewPasswordFields(
    QVBoxLayout *column, QWidget *parent, const QString &newName, const QString &confirmName)
{
    auto *password = AuthForm::textField(QStringLiteral("New Password"), AuthForm::kLockGlyph, parent, true);
    password->setObjectName(newName);
    column->addWidget(password);
    column->addSpacing(16);
    auto *confirmation = AuthForm::textField(QStringLiteral("Confirm Password"), AuthForm::kLockGlyph, parent, true);
    confirmation->setObjectName(confirmName);
    column->addWidget(confirmation);
    column->addSpacing(16);
    // The order matters to the callers, which unpack the pair with std::tie: password first,
    // confirmation second.
    return { password, confirmation };
}
} // namespace

// --- ForgotPasswordScreen ---

ForgotPasswordScreen::ForgotPasswordScreen(AuthFormsApi &auth, std::function<void()> onBackToLogin, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_onBackToLogin(std::move(onBackToLogin))
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    auto *content = new QWidget;
    QVBoxLayout *column = AuthForm::column(content);

    m_emailStep = new QWidget(content);
    QVBoxLayout *emailColumn = AuthForm::column(m_emailStep);
    m_email = AuthForm::emailField(QStringLiteral("Email"), m_emailStep);
    m_email->setObjectName(QStringLiteral("forgotEmailField"));
    emailColumn->addWidget(m_email);
    emailColumn->addSpacing(16);
    m_emailError = AuthForm::addErrorBanner(emailColumn, m_emailStep);
    m_send = AuthForm::mainButton(QStringLiteral("Send OTP"), CleanButtonVariant::Outline, m_emailStep);
    m_send->setObjectName(QStringLiteral("sendOtpButton"));
    emailColumn->addWidget(m_send);
    column->addWidget(m_emailStep);

    m_codeStep = new QWidget(content);
    QVBoxLayout *codeColumn = AuthForm::column(m_codeStep);
    auto *sentBanner = new AuthBanner(AuthBanner::Kind::Success, m_codeStep);
    sentBanner->setText(QStringLiteral("OTP sent! Please check your email inbox."));
    codeColumn->addWidget(sentBanner);
    codeColumn->addSpacing(20);
    m_otp
        = AuthForm::textField(QStringLiteral("Enter OTP"), AuthForm::kLockGlyph, m_codeStep, false, Qt::ImhDigitsOnly);
    m_otp->setObjectName(QStringLiteral("forgotOtpField"));
    codeColumn->addWidget(m_otp);
    codeColumn->addSpacing(16);
    std::tie(m_newPassword, m_confirmPassword) = addNewPasswordFields(
        codeColumn, m_codeStep, QStringLiteral("forgotNewPasswordField"), QStringLiteral("forgotConfirmPasswordField"));
    m_codeError = AuthForm::addErrorBanner(codeColumn, m_codeStep);
    m_reset = AuthForm::mainButton(QStringLiteral("Reset Password"), CleanButtonVariant::Primary, m_codeStep);
    m_reset->setObjectName(QStringLiteral("forgotResetButton"));
    codeColumn->addWidget(m_reset);
    column->addWidget(m_codeStep);

    m_doneBanner = doneBanner(column, content);
    // The fields are listed in the order they stand on the page, each group with its own step's
    // button.
    FormKeys::chain({ m_email }, m_send);
    FormKeys::chain({ m_otp, m_newPassword, m_confirmPassword }, m_reset);

    // canSendCode() and canReset() read the field texts, so each edit has to run refresh(), or the
    // buttons would keep the action that suited an earlier text.
    for (ElegantTextField *field : { m_email, m_otp, m_newPassword, m_confirmPassword })
        connect(field, &ElegantTextField::textChanged, this, [this] { refresh(); });

    placeInAuthLayout(this, QStringLiteral("Reset Password"),
        QStringLiteral("Enter your email address and we'll send you a link to reset your password"), content, [this] {
            // Calling an empty std::function throws std::bad_function_call, hence the test.
            if (m_onBackToLogin)
                m_onBackToLogin();
        });
    // Needs all the widgets above. This first call also hides the code step and the done banner.
    refresh();
}

// A light test that only decides whether the button has an action: "user@" is enough here, and the
// service's answer settles the rest.
bool ForgotPasswordScreen::canSendCode() const
{
    const QString email = m_email->text().trimmed();
    return !m_submit.isBusy() && !email.isEmpty() && m_email->text().contains(u'@');
}

// The code is counted after trimming, the passwords as typed. A 4-character code with two equal
// passwords of 8 makes the button active, while " 123 " trims to 3 characters and leaves it inert.
bool ForgotPasswordScreen::canReset() const
{
    return !m_submit.isBusy() && m_otp->text().trimmed().size() >= 4 && m_newPassword->text().size() >= 8
        && m_confirmPassword->text() == m_newPassword->text();
}

// Just one of the e-mail step, the code step and the done banner is visible at a time.
// m_resetSuccess wins over m_otpSent, which stays true after the reset.
void ForgotPasswordScreen::refresh()
{
    m_emailStep->setVisible(!m_otpSent && !m_resetSuccess);
    m_codeStep->setVisible(m_otpSent && !m_resetSuccess);
    m_doneBanner->setVisible(m_resetSuccess);
    AuthForm::showBanner(m_emailError, m_otpSent ? std::nullopt : m_submit.error());
    AuthForm::showBanner(m_codeError, m_otpSent ? m_submit.error() : std::nullopt);
    m_send->setLoading(m_submit.isBusy());
    // The action is chosen anew at each refresh; an empty function leaves the button without one,
    // both while a request runs and while the address is incomplete.
    m_send->setOnPressed(canSendCode() ? std::function<void()>(
                             [this] { detachTask(handlePasswordReset(), this, "requesting the password reset"); })
                                       : std::function<void()>());
    m_reset->setLoading(m_submit.isBusy());
    m_reset->setOnPressed(canReset()
            ? std::function<void()>([this] { detachTask(handleResetPassword(), this, "resetting the password"); })
            : std::function<void()>());
}

// m_otpSent changes only in the reply handler, so a refused or failed request leaves the user on
// the address step, with the error shown there.
QCoro::Task<void> ForgotPasswordScreen::handlePasswordReset()
{
    const QString email = m_email->text().trimmed();
    if (email.isEmpty()) {
        m_submit.setError(QStringLiteral("Please enter your email address"));
        return finishedTask();
    }
    AuthFormsApi &auth = m_auth;
    // The lambda holds the service through the reference and its own copy of the address, so it
    // needs neither this method's locals nor the field's later text.
    return m_submit.submit<bool>([&auth, email] { return auth.requestPasswordReset(email); },
        [this](bool sent) -> std::optional<QString> {
            if (!sent)
                return QStringLiteral("Failed to send password reset email");
            m_otpSent = true;
            return std::nullopt;
        },
        &AuthFormState::errorOccurred);
}

QCoro::Task<void> ForgotPasswordScreen::handleResetPassword()
{
    const QString code = m_otp->text().trimmed();
    const QString password = m_newPassword->text();
    // The button has an action only while canReset() holds, but the checks are made again here, so
    // a short or mismatched password is not sent whoever calls. The code is tested first and hides
    // any password problem.
    const std::optional<QString> check = code.isEmpty() ? std::optional<QString>(QStringLiteral("Please enter the OTP"))
                                                        : newPasswordProblem(password, m_confirmPassword->text());
    if (check) {
        m_submit.setError(check);
        // This is a plain function and not a coroutine, so it has to return a task on this way out
        // too.
        return finishedTask();
    }
    AuthFormsApi &auth = m_auth;
    // The address comes from the first step's field, which is hidden by now but keeps its text.
    const QString email = m_email->text().trimmed();
    return m_submit.submit<bool>([&auth, email, password, code] { return auth.resetPassword(email, password, code); },
        [this](bool done) -> std::optional<QString> {
            if (!done)
                return QStringLiteral("Invalid or expired OTP. Please try again.");
            m_resetSuccess = true;
            return std::nullopt;
        },
        &AuthFormState::errorOccurred);
}

// --- ResetPasswordScreen ---

ResetPasswordScreen::ResetPasswordScreen(
    AuthFormsApi &auth, QString email, QString token, std::function<void()> onBackToLogin, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_emailAddress(std::move(email))
    , m_token(std::move(token))
    , m_onBackToLogin(std::move(onBackToLogin))
{
    setObjectName(QStringLiteral("resetPasswordScreen"));
    auto *content = new QWidget;
    QVBoxLayout *column = AuthForm::column(content);

    // The form is a single widget, so refresh() can swap all of it for the done banner at once.
    m_form = new QWidget(content);
    QVBoxLayout *formColumn = AuthForm::column(m_form);
    auto *address = new ElegantLabel(QStringLiteral("Email: ") + m_emailAddress, m_form);
    address->setObjectName(QStringLiteral("resetEmailLine"));
    address->setStyle(TextStyle { 14, 400, 0, 1.4, {} });
    // A function rather than a fixed colour, so the label can ask again after the theme has
    // changed.
    address->setColorFunction([] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.7); });
    formColumn->addWidget(address);
    formColumn->addSpacing(20);
    std::tie(m_newPassword, m_confirmPassword) = addNewPasswordFields(
        formColumn, m_form, QStringLiteral("resetNewPasswordField"), QStringLiteral("resetConfirmPasswordField"));
    m_error = AuthForm::addErrorBanner(formColumn, m_form);
    m_reset = AuthForm::mainButton(QStringLiteral("Reset Password"), CleanButtonVariant::Primary, m_form, 16);
    m_reset->setObjectName(QStringLiteral("resetPasswordButton"));
    formColumn->addWidget(m_reset);
    column->addWidget(m_form);
    FormKeys::chain({ m_newPassword, m_confirmPassword }, m_reset);

    m_doneBanner = doneBanner(column, content);

    placeInAuthLayout(this, QStringLiteral("Set New Password"), QStringLiteral("Please enter your new password below"),
        content, [this] {
            if (m_onBackToLogin)
                m_onBackToLogin();
        });
    refresh();
}

// The back key is consumed even when no callback is set, as the early return keeps it from the
// base class. Other keys go to QWidget, so they can still reach the parent.
void ResetPasswordScreen::keyPressEvent(QKeyEvent *event)
{
    // The system back key leaves the way "Back to Login" does.
    if (event->key() == Qt::Key_Back || event->matches(QKeySequence::Back)) {
        if (m_onBackToLogin)
            m_onBackToLogin();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Unlike on the other screen, the button's action here does not depend on the field texts, so an
// unsuitable password is answered with a message from newPasswordProblem() and not with an inert
// button.
void ResetPasswordScreen::refresh()
{
    m_form->setVisible(!m_resetSuccess);
    m_doneBanner->setVisible(m_resetSuccess);
    AuthForm::showBanner(m_error, m_submit.error());
    AuthForm::setBusy(
        m_reset, m_submit.isBusy(), [this] { detachTask(handleResetPassword(), this, "resetting the password"); });
}

QCoro::Task<void> ResetPasswordScreen::handleResetPassword()
{
    const QString password = m_newPassword->text();
    const std::optional<QString> check = newPasswordProblem(password, m_confirmPassword->text());
    if (check) {
        m_submit.setError(check);
        return finishedTask();
    }
    AuthFormsApi &auth = m_auth;
    // Address and token are copied into locals, so the lambda carries its own values and does not
    // read members later.
    const QString email = m_emailAddress;
    const QString token = m_token;
    return m_submit.submit<bool>([&auth, email, password, token] { return auth.resetPassword(email, password, token); },
        [this](bool done) -> std::optional<QString> {
            if (!done)
                return QStringLiteral("Failed to reset password. The link may be expired.");
            // Set only on a true answer, so after a refusal the form stays and can be sent again.
            m_resetSuccess = true;
            return std::nullopt;
        },
        &AuthFormState::errorOccurred);
}
