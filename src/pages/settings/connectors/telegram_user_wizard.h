#pragma once

#include "pages/settings/connectors/connector_wizard_frame.h"

#include <QCoroTask>
#include <QJsonObject>
#include <optional>

// Signs the assistant in as the user's own Telegram account: the phone
// number, the login code Telegram sends to the app and, with two-step
// verification on, the account's password. The service keeps the session;
// the page keeps the login token, the code and the password only while it
// is open.
class TelegramUserSetupPage : public ConnectorWizardPage
{
    Q_OBJECT

public:
    explicit TelegramUserSetupPage(const PageContext &context, QWidget *parent = nullptr);

    // The words for a refusal's code, or the step's fallback.
    static QString friendlyText(const std::optional<QString> &code, const QString &fallback);

private:
    QWidget *fieldStep(const QString &intro, const QString &label, const QString &hint, const char *name,
        QString *value, bool masked, const QString &busyLine);
    QCoro::Task<bool> sendCode();
    QCoro::Task<bool> signIn();
    QCoro::Task<bool> verifyPassword();
    // Sends one request; the reply, or none with m_error set from the fallback.
    QCoro::Task<std::optional<QJsonObject>> post(QString path, QJsonObject body, QString fallback);

    QString m_phone;
    QString m_code;
    QString m_password;
    std::optional<QString> m_loginToken;
    bool m_passwordNeeded = false;
};
