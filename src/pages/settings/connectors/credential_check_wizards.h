#pragma once

#include "pages/settings/connectors/api_key_wizards.h"

#include <QHash>
#include <functional>
#include <optional>

// A connector whose credentials the authentication host tests against the
// vendor before storing them: the fields sent, the vendor's codes and the
// texts they show, and the Done step's two faces (stored, or stored with
// the vendor's delivery not set up).
struct CredentialCheckSpec
{
    struct Field
    {
        QString bodyKey;
        QString label;
        QString hint;
        bool masked = false;
    };
    QString title;
    QString path;
    QString vendor; // "jira": the prefix of its codes
    QString instructionsTitle;
    QString instructionsSubtitle;
    QList<wizardparts::Instruction> steps;
    QString infoNote;
    QString fieldsTitle;
    QString fieldsSubtitle;
    QList<Field> fields;
    // A US or EU region control after the first field, sent as "region".
    bool region = false;
    QString busyLine;
    // Whether the trimmed values may be sent.
    std::function<bool(const QHash<QString, QString> &)> canSubmit;
    // Exact codes and their texts, asked before the vendor's prefixes.
    QList<QPair<QString, QString>> exactCodes;
    QString unreachableText;
    QString missingText;
    QString persistText;
    QString fallbackText;
    QString doneTitle;
    QString doneBody;
    // Read "webhookRegistered": exactly false shows the problem face.
    bool readsWebhook = false;
    QString problemTitle;
    QString problemBody;

    static std::optional<CredentialCheckSpec> forKey(const QString &key);
    // The text for a refusal's code (none: no code came).
    QString errorText(const std::optional<QString> &code) const;
};

class CredentialCheckSetupPage : public ConnectorWizardPage
{
    Q_OBJECT

public:
    CredentialCheckSetupPage(const PageContext &context, CredentialCheckSpec spec, QWidget *parent = nullptr);

    bool canSubmit() const;
    bool webhookProblem() const { return m_webhookProblem; }

private:
    QHash<QString, QString> trimmedValues() const;
    QCoro::Task<bool> submit();

    CredentialCheckSpec m_spec;
    QHash<QString, QString> m_values;
    QString m_region = QStringLiteral("us");
    bool m_webhookProblem = false;
};
