#pragma once

#include "pages/settings/connectors/connector_wizard_frame.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QStringList>
#include <optional>

// Where a store console's key comes from: the file dialog (the picked
// paths) and the clipboard's text. The route factory hands the system's.
struct KeySources
{
    std::function<QCoro::Task<QStringList>(QWidget *parent, QString filter)> pickFile;
    std::function<std::optional<QString>()> clipboardText;
};

namespace connectorwizards {

// A reply's string or number as text; anything else as "".
QString jsonText(const QJsonValue &value);

// The set-up wizard of a connector key ("razorpay", "app_store_connect",
// "google_play_console"); nullptr for a key without one.
QWidget *create(const PageContext &context, const QString &key, KeySources sources = {});

// The Razorpay error text for a failure's text (codes searched in order;
// else the text without its "Exception: ").
QString razorpayErrorText(const QString &failure);

// A key file read whole only below this size: a .p8 key is about 250
// bytes and a service-account key a few kilobytes.
constexpr qint64 kKeyFileCap = 64 * 1024;

// The "client_email" of a service-account key, or none (not JSON, not a
// service account, no e-mail, no PKCS #8 private key).
std::optional<QString> serviceAccountEmail(const QString &text);
bool isPackageName(const QString &name);
inline const QString kPrivateKeyBegin = QStringLiteral("-----BEGIN PRIVATE KEY-----");
// Both PEM marker lines of an unencrypted PKCS #8 key.
bool hasPrivateKeyMarkers(const QString &text);

} // namespace connectorwizards

class RazorpayByokSetupPage : public ConnectorWizardPage
{
    Q_OBJECT

public:
    explicit RazorpayByokSetupPage(const PageContext &context, QWidget *parent = nullptr);

    bool canSubmit() const;

private:
    QCoro::Task<bool> submit();

    QString m_keyId;
    QString m_keySecret;
    std::optional<QString> m_doneKeyId;
};

// The two store consoles share their key loading, the validating step's
// three faces and the provisioning.
class StoreConsoleSetupPage : public ConnectorWizardPage
{
    Q_OBJECT

public:
    StoreConsoleSetupPage(const PageContext &context, KeySources sources, QWidget *parent = nullptr);

    std::optional<QString> keyLabel() const { return m_keyLabel; }
    std::optional<QString> keyError() const { return m_keyError; }
    QCoro::Task<void> pickKeyFile();
    void pasteKey();
    void clearKey();
    QCoro::Task<void> validate();

protected:
    // What the subclass checks a loaded text with; a sentence refuses it.
    virtual std::optional<QString> acceptKey(const QString &text, bool fromClipboard) = 0;
    virtual void keyCleared() { }
    // Drawn under the loaded key's name (the service account's e-mail).
    virtual QWidget *loadedKeyExtra() const { return nullptr; }
    virtual QString pickTitle() const = 0;
    virtual QString fileFilter() const = 0;
    virtual bool formReady() const = 0;
    // The validation request; true when it passed (state kept by the page).
    virtual QCoro::Task<void> sendValidation() = 0;
    virtual QString validationErrorText(const std::exception &error) const = 0;
    virtual QString validatingTitle() const = 0;
    virtual QString validatingDetail() const = 0;
    virtual QCoro::Task<void> sendProvision() = 0;

    QWidget *keyRow(const QString &chooseLabel);
    QWidget *validatingStep();
    // The step that shows the key being checked, without buttons.
    WizardStep checkingStep();
    // Sets the console's steps: moving on from the third (the credentials)
    // to the fourth (checkingStep) starts the check, and the end of the
    // flow closes the page with success.
    void setConsoleSteps(const QString &title, QList<WizardStep> steps);
    QByteArray stateVersion() const;
    QCoro::Task<bool> provision();

    KeySources m_sources;
    QString m_keyText;
    std::optional<QString> m_keyLabel;
    std::optional<QString> m_keyError;
    std::optional<QString> m_connectionId;
    int m_previousStep = 0;
};

class AppStoreConnectSetupPage : public StoreConsoleSetupPage
{
    Q_OBJECT

public:
    AppStoreConnectSetupPage(const PageContext &context, KeySources sources, QWidget *parent = nullptr);

    struct App
    {
        QString id;
        QString name;
        std::optional<QString> bundleId;
    };
    const QList<App> &apps() const { return m_apps; }
    const QStringList &selection() const { return m_selected; }
    void toggleApp(const QString &id);

protected:
    std::optional<QString> acceptKey(const QString &text, bool fromClipboard) override;
    QString pickTitle() const override { return QStringLiteral("Pick your App Store Connect .p8 file"); }
    QString fileFilter() const override { return QStringLiteral("Keys (*.p8 *.pem *.txt)"); }
    bool formReady() const override;
    QCoro::Task<void> sendValidation() override;
    QString validationErrorText(const std::exception &error) const override;
    QString validatingTitle() const override { return QStringLiteral("Checking with App Store Connect…"); }
    QString validatingDetail() const override
    {
        return QStringLiteral("Signing a test request and pulling your app list.");
    }
    QCoro::Task<void> sendProvision() override;

private:
    QString m_issuerId;
    QString m_keyId;
    QList<App> m_apps;
    QStringList m_selected;
};

class GooglePlayConsoleSetupPage : public StoreConsoleSetupPage
{
    Q_OBJECT

public:
    GooglePlayConsoleSetupPage(const PageContext &context, KeySources sources, QWidget *parent = nullptr);

    std::optional<QString> serviceAccountEmail() const { return m_email; }
    std::optional<QString> appName() const { return m_appName; }
    void setConsent(bool on);

protected:
    std::optional<QString> acceptKey(const QString &text, bool fromClipboard) override;
    void keyCleared() override { m_email.reset(); }
    QWidget *loadedKeyExtra() const override;
    QString pickTitle() const override { return QStringLiteral("Pick your Service Account JSON key"); }
    QString fileFilter() const override { return QStringLiteral("JSON keys (*.json)"); }
    bool formReady() const override;
    QCoro::Task<void> sendValidation() override;
    QString validationErrorText(const std::exception &error) const override;
    QString validatingTitle() const override { return QStringLiteral("Checking with Google Play…"); }
    QString validatingDetail() const override
    {
        return QStringLiteral(
            "Signing a JWT, exchanging it for an access token, and confirming the Service Account can see this app.");
    }
    QCoro::Task<void> sendProvision() override;

private:
    QString m_package;
    std::optional<QString> m_email;
    std::optional<QString> m_appName;
    bool m_consent = false;
};
