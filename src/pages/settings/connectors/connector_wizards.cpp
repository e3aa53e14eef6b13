#include "pages/settings/connectors/connector_wizards.h"

#include "pages/settings/connectors/api_key_wizards.h"
#include "pages/settings/connectors/credential_check_wizards.h"
#include "pages/settings/connectors/telegram_user_wizard.h"
#include "pages/settings/connectors/twilio_wizard.h"
#include "services/connections/connector_setup_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "utils/detached_task.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <stdexcept>

using namespace wizardparts;

namespace {

const QString kEndMarker = QStringLiteral("-----END PRIVATE KEY-----");

} // namespace

namespace connectorwizards {

QString jsonText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return {};
}

QString razorpayErrorText(const QString &failure)
{
    struct Code
    {
        const char *code;
        const char *text;
    };
    static const Code codes[] = {
        { "razorpay_invalid_keys",
            "Those keys didn't authenticate against Razorpay. Double-check you copied both the Key ID and the Key "
            "Secret exactly." },
        { "razorpay_unreachable", "I couldn't reach Razorpay right now. Try again in a minute." },
        { "razorpay_upstream_error", "I couldn't reach Razorpay right now. Try again in a minute." },
        { "missing_credentials", "Key ID or Key Secret was blank." },
    };
    for (const Code &c : codes) {
        if (failure.contains(QLatin1String(c.code)))
            return QString::fromUtf8(c.text);
    }
    return ConnectorSetupService::withoutExceptionPrefix(failure);
}

bool hasPrivateKeyMarkers(const QString &text)
{
    return text.contains(kPrivateKeyBegin) && text.contains(kEndMarker);
}

std::optional<QString> serviceAccountEmail(const QString &text)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject key = doc.object();
    if (key.value(QStringLiteral("type")).toString() != QLatin1String("service_account"))
        return std::nullopt;
    const QJsonValue email = key.value(QStringLiteral("client_email"));
    const QJsonValue privateKey = key.value(QStringLiteral("private_key"));
    if (!email.isString() || email.toString().isEmpty() || !privateKey.isString()
        || !privateKey.toString().contains(QLatin1String("BEGIN PRIVATE KEY")))
        return std::nullopt;
    return email.toString();
}

bool isPackageName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z][a-z0-9_]*(\\.[a-z0-9_]+)+$"));
    return pattern.match(name).hasMatch();
}

QWidget *create(const PageContext &context, const QString &key, KeySources sources)
{
    if (key == QLatin1String("razorpay"))
        return new RazorpayByokSetupPage(context);
    if (key == QLatin1String("app_store_connect"))
        return new AppStoreConnectSetupPage(context, std::move(sources));
    if (key == QLatin1String("google_play_console"))
        return new GooglePlayConsoleSetupPage(context, std::move(sources));
    if (key == QLatin1String("telegram_user"))
        return new TelegramUserSetupPage(context);
    if (key == QLatin1String("twilio"))
        return new TwilioSetupPage(context);
    if (std::optional<CredentialCheckSpec> spec = CredentialCheckSpec::forKey(key))
        return new CredentialCheckSetupPage(context, std::move(*spec));
    if (std::optional<ApiKeyConnectorSpec> spec = ApiKeyConnectorSpec::forKey(key))
        return new ApiKeyConnectorSetupPage(context, std::move(*spec));
    return nullptr;
}

} // namespace connectorwizards

// ---------------------------------------------------------------- Razorpay

RazorpayByokSetupPage::RazorpayByokSetupPage(const PageContext &context, QWidget *parent)
    : ConnectorWizardPage(context, parent)
{
    setObjectName(QStringLiteral("razorpayByokSetupPage"));
    const WizardStep generate = numberedStepsStep(QStringLiteral("generate"), QStringLiteral("Generate an API key"),
        QStringLiteral("Walk through these in your Razorpay dashboard. Keep this screen open — you'll come back to "
                       "paste the keys."),
        {
            { QStringLiteral("Sign in to your Razorpay dashboard"), QStringLiteral("dashboard.razorpay.com") },
            { QStringLiteral("Open Account & Settings → API Keys"),
                QStringLiteral("Left nav. The page lists any keys you've already generated.") },
            { QStringLiteral("Generate a new key"),
                QStringLiteral("Click Generate Key (Live mode if you want real-money data; Test mode is fine for "
                               "trial). Razorpay shows the Key ID + Key Secret once — copy both before closing the "
                               "dialog.") },
            { QStringLiteral("Come back here and paste them"),
                QStringLiteral(
                    "Key ID looks like rzp_live_xxxx or rzp_test_xxxx. Key Secret is the longer string next to it.") },
        },
        QStringLiteral(
            "I store the key pair encrypted in your tenant. Revoke them anytime from your Razorpay dashboard "
            "— Dunmir Tavo will surface the failure on next call."));

    const WizardStep credentials = credentialsStep(
        QStringLiteral("Paste the keys"), [this] { return canSubmit(); }, [this] { return submit(); },
        [this] {
            return stepBody(QStringLiteral("I'll test them against Razorpay before saving."),
                QStringLiteral("Checking with Razorpay…"), [this](QVBoxLayout *layout) {
                    addBoundField(layout, QStringLiteral("Key ID"), QStringLiteral("rzp_live_xxxxxxxxxxxx"), &m_keyId,
                        false, QStringLiteral("keyIdField"));
                    addBoundField(layout, QStringLiteral("Key Secret"), QStringLiteral("your razorpay key secret"),
                        &m_keySecret, true, QStringLiteral("keySecretField"));
                });
        });

    const WizardStep done = closingStep([this] {
        return doneStep(false, QStringLiteral("Razorpay connected"),
            QStringLiteral("I'll start sweeping payments on cadence. Key ID: ")
                + m_doneKeyId.value_or(QStringLiteral("-")),
            [this] { finishWithSuccess(); });
    });
    setSteps(QStringLiteral("Connect Razorpay"), { generate, credentials, done });
}

bool RazorpayByokSetupPage::canSubmit() const
{
    return m_keyId.trimmed().startsWith(QLatin1String("rzp_")) && m_keySecret.trimmed().size() >= 16;
}

QCoro::Task<bool> RazorpayByokSetupPage::submit()
{
    if (!canSubmit())
        co_return false;
    QPointer<RazorpayByokSetupPage> self(this);
    const QString keyId = m_keyId.trimmed();
    startRequest();
    QString failure;
    bool passed = false;
    try {
        const QJsonObject body { { QStringLiteral("keyId"), keyId },
            { QStringLiteral("keySecret"), m_keySecret.trimmed() } };
        const QString path = QStringLiteral("/oauth/razorpay/byok");
        const ConnectorSetupService setup(m_context.http);
        const QJsonObject reply = co_await setup.postCheck(path, body);
        passed = reply.value(QStringLiteral("status")).toString() == QLatin1String("success");
        if (!passed) {
            const QJsonValue message = reply.value(QStringLiteral("message"));
            failure = QStringLiteral("Exception: ")
                + (message.isUndefined() || message.isNull() ? QStringLiteral("razorpay_byok_failed")
                                                             : connectorwizards::jsonText(message));
        }
    } catch (const std::exception &error) {
        // The refusal's code travels in the reply body; the client's own
        // description of an error status holds only the status.
        failure = ConnectorSetupService::refusalCode(error).value_or(ConnectorSetupService::describe(error));
    }
    if (!self)
        co_return false;
    if (passed)
        m_doneKeyId = keyId;
    endRequest(passed ? std::nullopt : std::make_optional(connectorwizards::razorpayErrorText(failure)));
    co_return passed;
}
