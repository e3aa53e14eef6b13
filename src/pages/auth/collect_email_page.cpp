/*
 * Runs a two-step form that asks for an e-mail address, has a code sent to it and checks the code,
 * then routes the signed-in user onward. m_otpSent picks the visible step, and m_submit holds the
 * busy state and the error that both steps share. sendOTP() stores the verification key from the
 * reply, and verifyOTP() needs that key before it asks the service. The methods change state and
 * leave the widgets to refresh(). Signing in and landing happen in verifyAndLand(), a free
 * coroutine that holds the page only through a QPointer.
 */
#include "pages/auth/collect_email_page.h"

#include "models/session_context.h"
#include "pages/auth/auth_form_parts.h"
#include "pages/auth/auth_layout.h"
#include "services/auth/auth_forms_api.h"
#include "services/navigator.h"
#include "state/auth_state.h"
#include "utils/context_utils.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/finished_task.h"
#include "utils/post_auth_navigation.h"
#include "view_models/team_context_view_model.h"
#include "widgets/page/page_host.h"

#include <QBoxLayout>
#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace {
void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

// The code's check and, once it passes and the page is still shown, the
// landing; false when the service refused the code. A failure after the
// check still signs the user in and falls back to the login route.
QCoro::Task<bool> verifyAndLand(AuthFormsApi *auth, QPointer<CollectEmailPage> self,
    QPointer<TeamContextViewModel> teamContext, QString code, QString state, QString key)
{
    // The arguments are held by value in the coroutine's frame, so they last through this
    // suspension; self and teamContext turn null if their objects are destroyed meanwhile.
    const bool verified = co_await auth->verifyOTPAndCreateAccount(code, state, key);
    // With the page gone after a good check the answer is still true, but no session is fetched
    // and the sign-in state is left as it was.
    if (!verified || !self)
        co_return verified;
    AuthState &authState = AuthState::instance();
    try {
        const std::optional<SessionContext> session = co_await auth->fetchSessionContextWithRetry(3);
        // The guard must exist before setAuthenticated(true). It lives to the end of the try
        // block, so it also spans the wait for handlePostAuth().
        const LoginInProgressGuard inProgress;
        authState.setAuthenticated(true);
        if (session && self) {
            const RouteContext context = AuthForm::routeContext(self, teamContext.data());
            // A reference is enough, as session stays in the coroutine's frame past the await
            // below.
            const SessionContext &landing = *session;
            co_await PostAuthNavigation::handlePostAuth(context, landing);
        } else if (self) {
            debugLine(QStringLiteral("[CollectEmailPage] Session context unavailable, redirecting to login"));
            ContextUtils::safeNavigate(QPointer<QObject>(self.data()), QStringLiteral("/login"));
        }
    } catch (...) {
        debugLine(QStringLiteral("Error fetching session context: ") + exceptionText(std::current_exception()));
        // A throw from the fetch arrives before the same call in the try block was reached, so the
        // flag is set here for that case too.
        authState.setAuthenticated(true);
        if (self)
            ContextUtils::safeNavigate(QPointer<QObject>(self.data()), QStringLiteral("/login"));
    }
    // True even after a caught failure, so verifyOTP() does not report a wrong code.
    co_return true;
}

} // namespace

std::optional<QString> CollectEmailPage::checkEmail(const QString &value)
{
    // At most four characters after the last dot, as the service expects.
    static const QRegularExpression pattern(QStringLiteral("^[\\w\\-.]+@([\\w-]+\\.)+[\\w-]{2,4}$"));
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter your email address");
    if (!pattern.match(trimmed).hasMatch())
        return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

CollectEmailPage::CollectEmailPage(
    AuthFormsApi &auth, QString state, TeamContextViewModel *teamContext, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_teamContext(teamContext)
    , m_state(std::move(state))
{
    setObjectName(QStringLiteral("collectEmailPage"));
    auto *content = new QWidget;
    QVBoxLayout *column = AuthForm::column(content);

    m_emailStep = new QWidget(content);
    QVBoxLayout *emailColumn = AuthForm::column(m_emailStep);
    m_email = AuthForm::emailField(QStringLiteral("Email Address"), m_emailStep);
    m_email->setObjectName(QStringLiteral("collectEmailField"));
    m_email->setValidator(&CollectEmailPage::checkEmail);
    // The field submits without going through the button, so the busy check is made here to keep a
    // second request from starting.
    m_email->setOnSubmitted([this](const QString &) {
        if (!m_submit.isBusy())
            detachTask(sendOTP(), this, "sending the code");
    });
    emailColumn->addWidget(m_email);
    emailColumn->addSpacing(16);
    m_emailError = AuthForm::addErrorBanner(emailColumn, m_emailStep);
    m_send
        = AuthForm::mainButton(QStringLiteral("Send Verification Code"), CleanButtonVariant::Primary, m_emailStep, 16);
    m_send->setObjectName(QStringLiteral("sendVerificationCodeButton"));
    emailColumn->addWidget(m_send);
    column->addWidget(m_emailStep);

    m_codeStep = new QWidget(content);
    QVBoxLayout *codeColumn = AuthForm::column(m_codeStep);
    m_otp = AuthForm::codeField(m_codeStep, [this](const QString &) {
        if (!m_submit.isBusy())
            detachTask(verifyOTP(), this, "verifying the code");
    });
    m_otp->setObjectName(QStringLiteral("collectCodeField"));
    codeColumn->addWidget(m_otp);
    codeColumn->addSpacing(16);
    m_codeError = AuthForm::addErrorBanner(codeColumn, m_codeStep);
    m_verify = AuthForm::mainButton(QStringLiteral("Verify Code"), CleanButtonVariant::Primary, m_codeStep, 16);
    m_verify->setObjectName(QStringLiteral("verifyCodeButton"));
    codeColumn->addWidget(m_verify);
    codeColumn->addSpacing(12);
    m_change = AuthForm::linkButton(
        QStringLiteral("Change Email or Resend Code"), [this] { changeEmail(); }, m_codeStep, 14);
    m_change->setObjectName(QStringLiteral("changeEmailButton"));
    codeColumn->addWidget(m_change, 0, Qt::AlignHCenter);
    column->addWidget(m_codeStep);

    // Built without a parent, because it goes to AuthLayout as the footer below.
    m_back = AuthForm::linkButton(
        QStringLiteral("Back to Login"), [this] { backToLogin(); }, nullptr);
    m_back->setObjectName(QStringLiteral("backToLoginButton"));

    AuthLayout::Options options;
    options.child = content;
    options.footer = m_back;
    m_layout = new AuthLayout(std::move(options), this);
    pagehost::fill(this, m_layout);
    // Must come last: refresh() dereferences m_layout and the widgets of both steps.
    refresh();
}

QString CollectEmailPage::title() const
{
    return m_layout->title();
}

QString CollectEmailPage::subtitle() const
{
    return m_layout->subtitle();
}

// Sets everything visible from m_otpSent, m_submit and the typed address. It is the callback given
// to m_submit, so it can run many times and must not depend on what was shown before.
void CollectEmailPage::refresh()
{
    if (m_otpSent) {
        m_layout->setTitle(QStringLiteral("Verify Your Email"));
        m_layout->setSubtitle(QStringLiteral("Enter the verification code sent to ") + m_email->text().trimmed());
    } else {
        m_layout->setTitle(QStringLiteral("Complete Your Sign-In"));
        m_layout->setSubtitle(QStringLiteral("Please provide your email address to complete the sign-in process."));
    }
    m_emailStep->setVisible(!m_otpSent);
    m_codeStep->setVisible(m_otpSent);
    const bool busy = m_submit.isBusy();
    // Both steps share one error, so it goes to the visible step's banner and the other banner
    // gets nullopt.
    AuthForm::showBanner(m_emailError, m_otpSent ? std::nullopt : m_submit.error());
    AuthForm::showBanner(m_codeError, m_otpSent ? m_submit.error() : std::nullopt);
    m_email->setEnabledField(!busy);
    m_otp->setEnabledField(!busy);
    AuthForm::setBusy(m_send, busy, [this] { detachTask(sendOTP(), this, "sending the code"); });
    AuthForm::setBusy(m_verify, busy, [this] { detachTask(verifyOTP(), this, "verifying the code"); });
    // An empty function takes the link's action away while a request runs; changeEmail() and
    // backToLogin() test isBusy() as well.
    m_change->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { changeEmail(); }));
    m_back->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { backToLogin(); }));
}

// Goes back to the address step with the typed address kept, so it can be corrected or sent again.
// m_verificationKey stays until the next successful reply replaces it.
void CollectEmailPage::changeEmail()
{
    if (m_submit.isBusy())
        return;
    m_otpSent = false;
    m_otp->clear();
    // Comes last, as there is no refresh() call here: the redraw is left to m_submit's callback,
    // which must find m_otpSent already false.
    m_submit.setError(std::nullopt);
}

void CollectEmailPage::backToLogin()
{
    if (m_submit.isBusy())
        return;
    ContextUtils::safeNavigate(QPointer<QObject>(this), QStringLiteral("/login"));
}

QCoro::Task<void> CollectEmailPage::sendOTP()
{
    if (!m_email->validate())
        return finishedTask();
    AuthFormsApi &auth = m_auth;
    const QString email = m_email->text().trimmed();
    const QString state = m_state;
    // auth is itself a reference, so capturing it by reference binds to the service and not to a
    // local that ends with this method; email and state are copied.
    return m_submit.submit<std::optional<QJsonObject>>(
        [&auth, email, state] { return auth.initiateEmailVerification(email, state); },
        [this](const std::optional<QJsonObject> &reply) -> std::optional<QString> {
            // toBool(false) makes a missing or non-boolean "success" count as a failure, so the
            // string "true" is refused.
            if (!reply || !reply->value(QStringLiteral("success")).toBool(false))
                return QStringLiteral("Failed to send verification code. Please try again.");
            m_otpSent = true;
            const QJsonValue key = reply->value(QStringLiteral("verificationKey"));
            // A reply without a string key still moves on to the code step, where verifyOTP() then
            // gives the expired-session message without calling the service.
            m_verificationKey = key.isString() ? std::optional<QString>(key.toString()) : std::nullopt;
            return std::nullopt;
        },
        [](const std::exception_ptr &error) {
            debugLine(QStringLiteral("Error sending OTP: ") + exceptionText(error));
            return QStringLiteral("An error occurred. Please try again.");
        });
}

QCoro::Task<void> CollectEmailPage::verifyOTP()
{
    const QString code = m_otp->text().trimmed();
    if (code.isEmpty()) {
        m_submit.setError(QStringLiteral("Please enter the verification code"));
        return finishedTask();
    }
    if (!m_verificationKey) {
        m_submit.setError(QStringLiteral("Verification session expired. Please try again."));
        return finishedTask();
    }
    AuthFormsApi *auth = &m_auth;
    const QPointer<CollectEmailPage> self(this);
    const QString state = m_state;
    const QString key = *m_verificationKey;
    const QPointer<TeamContextViewModel> team = m_teamContext;
    // The lambda is not a coroutine: it copies its captures into verifyAndLand()'s parameters, so
    // the running task does not need the lambda object to stay alive.
    return m_submit.submit<bool>(
        [auth, self, team, code, state, key] { return verifyAndLand(auth, self, team, code, state, key); },
        [](bool verified) -> std::optional<QString> {
            if (!verified)
                return QStringLiteral("Invalid verification code. Please try again.");
            return std::nullopt;
        },
        [](const std::exception_ptr &error) {
            debugLine(QStringLiteral("Error verifying OTP: ") + exceptionText(error));
            return QStringLiteral("Verification failed. Please try again.");
        });
}
