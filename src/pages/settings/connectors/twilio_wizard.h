#pragma once

#include "pages/settings/connectors/credential_check_wizards.h"

#include <optional>

// Twilio's credential-check wizard: the Account SID checked as it is typed,
// the Auth Token masked, and a Done step that hands over the webhook address
// to paste into the Twilio Console, with a copy button.
class TwilioSetupPage : public ConnectorWizardPage
{
    Q_OBJECT

public:
    explicit TwilioSetupPage(const PageContext &context, QWidget *parent = nullptr);

    // "AC" then 32 more characters, after trimming.
    static bool accountSidValid(const QString &sid);
    // The words for a refusal's code (none: no code came).
    static QString errorText(const std::optional<QString> &code);

    bool canSubmit() const;
    std::optional<QString> webhookUrl() const { return m_webhookUrl; }

private:
    QWidget *fieldsBody();
    QWidget *doneBody();
    QCoro::Task<bool> submit();
    void copyWebhookUrl(const QString &address);

    QString m_sid;
    QString m_token;
    std::optional<QString> m_webhookUrl;
    QPointer<QWidget> m_sidWarning;
};
