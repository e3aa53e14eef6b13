#include "pages/settings/connectors/telegram_user_wizard.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace wizardparts;

TelegramUserSetupPage::TelegramUserSetupPage(const PageContext &context, QWidget *parent)
    : ConnectorWizardPage(context, parent)
{
    setObjectName(QStringLiteral("telegramUserSetupPage"));
    auto version = [this] { return requestVersion(); };

    WizardStep phone;
    phone.id = QStringLiteral("phone");
    phone.title = QStringLiteral("Connect your Telegram");
    phone.continueLabel = [] { return QStringLiteral("Send code"); };
    phone.busyLabel = QStringLiteral("Sending…");
    phone.canContinue = [this] { return !m_busy && !m_phone.trimmed().isEmpty(); };
    phone.version = version;
    phone.commit = [this] { return sendCode(); };
    phone.body = [this] {
        QWidget *box = fieldStep(QStringLiteral("I'll sign in as you so I can keep an eye on your chats and DMs. Enter "
                                                "the phone number your Telegram account uses — I'll send a login code "
                                                "to your Telegram app."),
            QStringLiteral("Phone number"), QStringLiteral("+91 98765 43210"), "field:phone", &m_phone, false, {});
        box->layout()->addWidget(infoCard(QStringLiteral("Your login stays private and secure. You can disconnect any "
                                                         "time, and revoking the session in Telegram settings also "
                                                         "cuts me off immediately.")));
        return box;
    };

    WizardStep code;
    code.id = QStringLiteral("code");
    code.title = QStringLiteral("Enter the code");
    code.continueLabel = [] { return QStringLiteral("Verify"); };
    code.busyLabel = QStringLiteral("Checking…");
    code.canContinue = [this] { return !m_busy && !m_code.trimmed().isEmpty(); };
    code.version = version;
    code.commit = [this] { return signIn(); };
    code.nextIndex = [this]() -> std::optional<int> { return m_passwordNeeded ? 2 : 3; };
    code.body = [this] {
        return fieldStep(
            QStringLiteral("Telegram just sent a login code to your Telegram app (not SMS). Enter it here."),
            QStringLiteral("Login code"), QStringLiteral("12345"), "field:code", &m_code, false,
            QStringLiteral("Checking your code…"));
    };

    WizardStep password;
    password.id = QStringLiteral("password");
    password.title = QStringLiteral("Two-step password");
    password.continueLabel = [] { return QStringLiteral("Finish"); };
    password.busyLabel = QStringLiteral("Verifying…");
    password.canContinue = [this] { return !m_busy && !m_password.isEmpty(); };
    password.version = version;
    password.commit = [this] { return verifyPassword(); };
    password.body = [this] {
        return fieldStep(
            QStringLiteral("Your account has two-step verification on. Enter your Telegram password to finish."),
            QStringLiteral("Telegram password"), QStringLiteral("your two-step password"), "field:password",
            &m_password, true, QStringLiteral("Verifying…"));
    };

    const WizardStep done = closingStep([this] {
        return doneStep(false, QStringLiteral("Telegram connected"),
            QStringLiteral(
                "You're all set — I'll start keeping an eye on your Telegram chats. Nothing else to do here."),
            [this] { finishWithSuccess(); });
    });
    setSteps(QStringLiteral("Connect Telegram"), { phone, code, password, done });
}

QString TelegramUserSetupPage::friendlyText(const std::optional<QString> &code, const QString &fallback)
{
    if (!code)
        return fallback;
    const QString &c = *code;
    if (c == QLatin1String("telegram_user_phone_invalid") || c == QLatin1String("missing_phone"))
        return QStringLiteral("That doesn't look like a valid phone number. Include the country code, e.g. +91…");
    if (c == QLatin1String("telegram_user_code_invalid") || c == QLatin1String("missing_code"))
        return QStringLiteral("That code didn't match, or it expired. Double-check it, or go back and resend.");
    if (c == QLatin1String("telegram_user_password_invalid") || c == QLatin1String("missing_password"))
        return QStringLiteral(
            "That password was rejected. Check your Telegram two-step verification password and try again.");
    if (c == QLatin1String("telegram_user_flood_wait"))
        return QStringLiteral(
            "Telegram is rate-limiting new logins for this number. Wait a little while, then try again.");
    if (c == QLatin1String("telegram_user_phone_banned"))
        return QStringLiteral("Telegram has restricted this number, so I can't sign in with it.");
    if (c == QLatin1String("telegram_user_app_unconfigured"))
        return QStringLiteral("I'm not set up to connect Telegram accounts yet — please contact support.");
    if (c == QLatin1String("invalid_login_token"))
        return QStringLiteral("This login timed out. Go back and start again from your phone number.");
    return fallback;
}

QWidget *TelegramUserSetupPage::fieldStep(const QString &intro, const QString &label, const QString &hint,
    const char *name, QString *value, bool masked, const QString &busyLine)
{
    // The phone step shows its busy state only in the main button.
    return stepBody(intro, busyLine, [=, this](QVBoxLayout *layout) {
        addBoundField(layout, label, hint, value, masked, QString::fromLatin1(name));
    });
}

QCoro::Task<std::optional<QJsonObject>> TelegramUserSetupPage::post(QString path, QJsonObject body, QString fallback)
{
    QPointer<TelegramUserSetupPage> self(this);
    startRequest();
    const CheckAnswer answer = co_await check(std::move(path), std::move(body));
    if (!self)
        co_return std::nullopt;
    m_busy = false;
    if (!answer.reply)
        m_error = friendlyText(answer.code, fallback);
    co_return answer.reply;
}

QCoro::Task<bool> TelegramUserSetupPage::sendCode()
{
    const QString phone = m_phone.trimmed();
    if (phone.isEmpty())
        co_return false;
    QPointer<TelegramUserSetupPage> self(this);
    const QString fallback = QString::fromUtf8("I couldn't reach Telegram to send a code. Try again in a minute.");
    QJsonObject body;
    body.insert(QString::fromUtf8("phone"), phone);
    const QString url = QString::fromUtf8("/oauth/telegram-user/send-code");
    const std::optional<QJsonObject> reply = co_await post(url, body, fallback);
    if (!self)
        co_return false;
    if (reply && reply->value(QString::fromUtf8("status")).toString() == QLatin1String("success")
        && reply->value(QString::fromUtf8("loginToken")).isString()) {
        m_loginToken = reply->value(QString::fromUtf8("loginToken")).toString();
        co_return true;
    }
    if (reply)
        m_error = fallback;
    redrawStep();
    co_return false;
}

QCoro::Task<bool> TelegramUserSetupPage::signIn()
{
    const QString code = m_code.trimmed();
    if (code.isEmpty() || !m_loginToken)
        co_return false;
    QPointer<TelegramUserSetupPage> self(this);
    const QString fallback = QString::fromUtf8("Something went wrong signing in. Try again in a minute.");
    QJsonObject body;
    body.insert(QString::fromUtf8("loginToken"), *m_loginToken);
    body.insert(QString::fromUtf8("code"), code);
    const QString url = QString::fromUtf8("/oauth/telegram-user/sign-in");
    const std::optional<QJsonObject> reply = co_await post(url, body, fallback);
    if (!self)
        co_return false;
    const QString status = reply ? reply->value(QString::fromUtf8("status")).toString() : QString();
    if (status == QLatin1String("success") || status == QLatin1String("password_needed")) {
        m_passwordNeeded = status == QLatin1String("password_needed");
        co_return true;
    }
    if (reply)
        m_error = fallback;
    redrawStep();
    co_return false;
}

QCoro::Task<bool> TelegramUserSetupPage::verifyPassword()
{
    // Spaces count: the password goes as typed.
    if (m_password.isEmpty() || !m_loginToken)
        co_return false;
    QPointer<TelegramUserSetupPage> self(this);
    const QString fallback = QString::fromUtf8("Something went wrong verifying your password. Try again.");
    QJsonObject body;
    body.insert(QString::fromUtf8("loginToken"), *m_loginToken);
    body.insert(QString::fromUtf8("password"), m_password);
    const QString url = QString::fromUtf8("/oauth/telegram-user/verify-password");
    const std::optional<QJsonObject> reply = co_await post(url, body, fallback);
    if (!self)
        co_return false;
    if (reply && reply->value(QString::fromUtf8("status")).toString() == QLatin1String("success"))
        co_return true;
    if (reply)
        m_error = fallback;
    redrawStep();
    co_return false;
}
