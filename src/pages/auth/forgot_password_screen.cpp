#include "pages/auth/forgot_password_screen.h"

#include "pages/auth/auth_form_parts.h"
#include "pages/auth/auth_layout.h"
#include "services/auth/auth_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/form_keys.h"
#include "theme/ui/elegant_label.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>

namespace {
const QString kDoneText
    = QStringLiteral("Your password has been successfully reset! You can now log in with your new password.");

// The checks both reset forms make of the new password before asking the
// service; nullopt when it may be sent.
std::optional<QString> newPasswordProblem(const QString &password, const QString &confirmation)
{
    if (password.isEmpty())
        return QStringLiteral("Please enter a new password");
    if (password.size() < 8)
        return QStringLiteral("Password must be at least 8 characters");
    if (confirmation != password)
        return QStringLiteral("Passwords do not match");
    return std::nullopt;
}

AuthBanner *doneBanner(QVBoxLayout *column, QWidget *parent)
{
    auto *banner = new AuthBanner(AuthBanner::Kind::Success, parent);
    banner->setObjectName(QStringLiteral("resetDoneBanner"));
    banner->setText(kDoneText);
    column->addWidget(banner);
    return banner;
}

QWidget *backToLogin(const std::function<void()> &onBack)
{
    auto *link = AuthForm::linkButton(QStringLiteral("Back to Login"), onBack, nullptr);
    link->setObjectName(QStringLiteral("backToLoginButton"));
    return link;
}
} // namespace

// --- ForgotPasswordScreen ---

ForgotPasswordScreen::ForgotPasswordScreen(std::function<void()> onBackToLogin, QWidget *parent)
    : QWidget(parent)
    , m_onBackToLogin(std::move(onBackToLogin))
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    auto *content = new QWidget;
    QVBoxLayout *column = AuthForm::column(content);

    m_emailStep = new QWidget(content);
    QVBoxLayout *emailColumn = AuthForm::column(m_emailStep);
    m_email = AuthForm::textField(
        QStringLiteral("Email"), AuthForm::kMailGlyph, m_emailStep, false, Qt::ImhEmailCharactersOnly);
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
    m_newPassword = AuthForm::textField(QStringLiteral("New Password"), AuthForm::kLockGlyph, m_codeStep, true);
    m_newPassword->setObjectName(QStringLiteral("forgotNewPasswordField"));
    codeColumn->addWidget(m_newPassword);
    codeColumn->addSpacing(16);
    m_confirmPassword = AuthForm::textField(QStringLiteral("Confirm Password"), AuthForm::kLockGlyph, m_codeStep, true);
    m_confirmPassword->setObjectName(QStringLiteral("forgotConfirmPasswordField"));
    codeColumn->addWidget(m_confirmPassword);
    codeColumn->addSpacing(16);
    m_codeError = AuthForm::addErrorBanner(codeColumn, m_codeStep);
    m_reset = AuthForm::mainButton(QStringLiteral("Reset Password"), CleanButtonVariant::Primary, m_codeStep);
    m_reset->setObjectName(QStringLiteral("forgotResetButton"));
    codeColumn->addWidget(m_reset);
    column->addWidget(m_codeStep);

    m_doneBanner = doneBanner(column, content);
    FormKeys::chain({ m_email }, m_send);
    FormKeys::chain({ m_otp, m_newPassword, m_confirmPassword }, m_reset);

    for (ElegantTextField *field : { m_email, m_otp, m_newPassword, m_confirmPassword })
        connect(field, &ElegantTextField::textChanged, this, [this] { refresh(); });

    AuthLayout::Options options;
    options.title = QStringLiteral("Reset Password");
    options.subtitle = QStringLiteral("Enter your email address and we'll send you a link to reset your password");
    options.child = content;
    options.footer = backToLogin([this] {
        if (m_onBackToLogin)
            m_onBackToLogin();
    });
    auto *layout = new AuthLayout(std::move(options), this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(layout);
    refresh();
}

bool ForgotPasswordScreen::canSendCode() const
{
    const QString email = m_email->text().trimmed();
    return !m_isLoading && !email.isEmpty() && m_email->text().contains(u'@');
}

bool ForgotPasswordScreen::canReset() const
{
    return !m_isLoading && m_otp->text().trimmed().size() >= 4 && m_newPassword->text().size() >= 8
        && m_confirmPassword->text() == m_newPassword->text();
}

void ForgotPasswordScreen::refresh()
{
    m_emailStep->setVisible(!m_otpSent && !m_resetSuccess);
    m_codeStep->setVisible(m_otpSent && !m_resetSuccess);
    m_doneBanner->setVisible(m_resetSuccess);
    AuthForm::showBanner(m_emailError, m_otpSent ? std::nullopt : m_errorMessage);
    AuthForm::showBanner(m_codeError, m_otpSent ? m_errorMessage : std::nullopt);
    m_send->setLoading(m_isLoading);
    m_send->setOnPressed(canSendCode() ? std::function<void()>(
                             [this] { detachTask(handlePasswordReset(), this, "requesting the password reset"); })
                                       : std::function<void()>());
    m_reset->setLoading(m_isLoading);
    m_reset->setOnPressed(canReset()
            ? std::function<void()>([this] { detachTask(handleResetPassword(), this, "resetting the password"); })
            : std::function<void()>());
}

QCoro::Task<void> ForgotPasswordScreen::handlePasswordReset()
{
    QPointer<ForgotPasswordScreen> self(this);
    const QString email = m_email->text().trimmed();
    if (email.isEmpty()) {
        m_errorMessage = QStringLiteral("Please enter your email address");
        refresh();
        co_return;
    }
    m_isLoading = true;
    m_errorMessage.reset();
    refresh();
    std::optional<QString> error;
    bool sent = false;
    try {
        AuthService &auth = AuthService::instance();
        sent = co_await auth.requestPasswordReset(email);
        if (!sent)
            error = QStringLiteral("Failed to send password reset email");
    } catch (...) {
        error = QStringLiteral("An error occurred: ") + exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    if (sent)
        m_otpSent = true;
    m_errorMessage = error;
    m_isLoading = false;
    refresh();
}

QCoro::Task<void> ForgotPasswordScreen::handleResetPassword()
{
    QPointer<ForgotPasswordScreen> self(this);
    const QString code = m_otp->text().trimmed();
    const QString password = m_newPassword->text();
    const std::optional<QString> check = code.isEmpty() ? std::optional<QString>(QStringLiteral("Please enter the OTP"))
                                                        : newPasswordProblem(password, m_confirmPassword->text());
    if (check) {
        m_errorMessage = check;
        refresh();
        co_return;
    }
    m_isLoading = true;
    m_errorMessage.reset();
    refresh();
    std::optional<QString> error;
    bool done = false;
    try {
        AuthService &auth = AuthService::instance();
        const QString email = m_email->text().trimmed();
        done = co_await auth.resetPassword(email, password, code);
        if (!done)
            error = QStringLiteral("Invalid or expired OTP. Please try again.");
    } catch (...) {
        error = QStringLiteral("An error occurred: ") + exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    if (done)
        m_resetSuccess = true;
    m_errorMessage = error;
    m_isLoading = false;
    refresh();
}

// --- ResetPasswordScreen ---

ResetPasswordScreen::ResetPasswordScreen(
    QString email, QString token, std::function<void()> onBackToLogin, QWidget *parent)
    : QWidget(parent)
    , m_emailAddress(std::move(email))
    , m_token(std::move(token))
    , m_onBackToLogin(std::move(onBackToLogin))
{
    setObjectName(QStringLiteral("resetPasswordScreen"));
    auto *content = new QWidget;
    QVBoxLayout *column = AuthForm::column(content);

    m_form = new QWidget(content);
    QVBoxLayout *formColumn = AuthForm::column(m_form);
    auto *address = new ElegantLabel(QStringLiteral("Email: ") + m_emailAddress, m_form);
    address->setObjectName(QStringLiteral("resetEmailLine"));
    address->setStyle(TextStyle { 14, 400, 0, 1.4, {} });
    address->setColorFunction([] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.7); });
    formColumn->addWidget(address);
    formColumn->addSpacing(20);
    m_newPassword = AuthForm::textField(QStringLiteral("New Password"), AuthForm::kLockGlyph, m_form, true);
    m_newPassword->setObjectName(QStringLiteral("resetNewPasswordField"));
    formColumn->addWidget(m_newPassword);
    formColumn->addSpacing(16);
    m_confirmPassword = AuthForm::textField(QStringLiteral("Confirm Password"), AuthForm::kLockGlyph, m_form, true);
    m_confirmPassword->setObjectName(QStringLiteral("resetConfirmPasswordField"));
    formColumn->addWidget(m_confirmPassword);
    formColumn->addSpacing(16);
    m_error = AuthForm::addErrorBanner(formColumn, m_form);
    m_reset = AuthForm::mainButton(QStringLiteral("Reset Password"), CleanButtonVariant::Primary, m_form, 16);
    m_reset->setObjectName(QStringLiteral("resetPasswordButton"));
    formColumn->addWidget(m_reset);
    column->addWidget(m_form);
    FormKeys::chain({ m_newPassword, m_confirmPassword }, m_reset);

    m_doneBanner = doneBanner(column, content);

    AuthLayout::Options options;
    options.title = QStringLiteral("Set New Password");
    options.subtitle = QStringLiteral("Please enter your new password below");
    options.child = content;
    options.footer = backToLogin([this] {
        if (m_onBackToLogin)
            m_onBackToLogin();
    });
    auto *layout = new AuthLayout(std::move(options), this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(layout);
    refresh();
}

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

void ResetPasswordScreen::refresh()
{
    m_form->setVisible(!m_resetSuccess);
    m_doneBanner->setVisible(m_resetSuccess);
    AuthForm::showBanner(m_error, m_errorMessage);
    AuthForm::setBusy(
        m_reset, m_isLoading, [this] { detachTask(handleResetPassword(), this, "resetting the password"); });
}

QCoro::Task<void> ResetPasswordScreen::handleResetPassword()
{
    QPointer<ResetPasswordScreen> self(this);
    const QString password = m_newPassword->text();
    const std::optional<QString> check = newPasswordProblem(password, m_confirmPassword->text());
    if (check) {
        m_errorMessage = check;
        refresh();
        co_return;
    }
    m_isLoading = true;
    m_errorMessage.reset();
    refresh();
    std::optional<QString> error;
    bool done = false;
    try {
        AuthService &auth = AuthService::instance();
        const QString email = m_emailAddress;
        const QString token = m_token;
        done = co_await auth.resetPassword(email, password, token);
        if (!done)
            error = QStringLiteral("Failed to reset password. The link may be expired.");
    } catch (...) {
        error = QStringLiteral("An error occurred: ") + exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    if (done)
        m_resetSuccess = true;
    m_errorMessage = error;
    m_isLoading = false;
    refresh();
}
