#pragma once

#include "pages/settings/connectors/connector_wizard_frame.h"

#include <QList>
#include <optional>

// A connector whose key the user pastes: its words for the service, the
// texts of its three steps and, for a connector that needs an address as
// well, a second plain field sent under "config".
struct ApiKeyConnectorSpec
{
    QString title;
    QString provider;
    QString purpose;
    QString instructionsTitle;
    QString instructionsSubtitle;
    QList<wizardparts::Instruction> steps;
    QString keyStepTitle;
    QString keyStepSubtitle;
    QString keyLabel;
    QString keyHint;
    QString securityNote;
    QString doneTitle;
    QString doneSubtitle;
    QString saveLabel = QStringLiteral("Save key");
    // The second field: its label, hint and the "config" member it fills.
    struct Extra
    {
        QString label;
        QString hint;
        QString configKey;
    };
    std::optional<Extra> extra;

    // The connectors set up this way, by their key ("alohaa", "openai").
    static std::optional<ApiKeyConnectorSpec> forKey(const QString &key);
};

// Saves the pasted key as a user connection on the assistant's service.
class ApiKeyConnectorSetupPage : public ConnectorWizardPage
{
    Q_OBJECT

public:
    ApiKeyConnectorSetupPage(const PageContext &context, ApiKeyConnectorSpec spec, QWidget *parent = nullptr);

    bool canSubmit() const;

private:
    QCoro::Task<bool> submit();

    ApiKeyConnectorSpec m_spec;
    QString m_key;
    QString m_extra;
};
