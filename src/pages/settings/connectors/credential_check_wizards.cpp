#include "pages/settings/connectors/credential_check_wizards.h"

#include "theme/ui/elegant_segmented_control.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace wizardparts;

namespace {

const QString kJiraSite = QStringLiteral("https://yourcompany.atlassian.net");

} // namespace

QString CredentialCheckSpec::errorText(const std::optional<QString> &code) const
{
    if (!code)
        return fallbackText;
    for (const auto &[exact, text] : exactCodes) {
        if (*code == exact)
            return text;
    }
    for (const char *suffix : { "_unreachable", "_upstream_error", "_unexpected_response" }) {
        if (code->startsWith(vendor + QLatin1String(suffix)))
            return unreachableText;
    }
    if (*code == QLatin1String("missing_credentials") || *code == QLatin1String("missing_bot_token"))
        return missingText;
    if (*code == vendor + QStringLiteral("_persist_failed"))
        return persistText;
    return fallbackText;
}

std::optional<CredentialCheckSpec> CredentialCheckSpec::forKey(const QString &key)
{
    CredentialCheckSpec s;
    if (key == QLatin1String("jira")) {
        s.title = QStringLiteral("Connect Jira");
        s.path = QStringLiteral("/oauth/jira-key-setup");
        s.vendor = QStringLiteral("jira");
        s.instructionsTitle = QStringLiteral("Create an API token");
        s.instructionsSubtitle
            = QStringLiteral("Jira uses a personal API token instead of a password. Make one in your "
                             "Atlassian account, then come back here — keep this screen open.");
        s.steps = instructionRows({ { "Open the Atlassian API tokens page",
                                        "id.atlassian.com/manage-profile/security/api-tokens" },
            { "Click \"Create API token\"", "Give it a name you'll recognise, like \"Dunmir\"." },
            { "Copy the token right away", "Atlassian shows it only once — copy it before you close the dialog." } });
        s.steps.append({ QStringLiteral("Note your site address and email"),
            QStringLiteral("Your site looks like ") + kJiraSite
                + QStringLiteral(". The email is the one you sign in to Jira with.") });
        s.infoNote = QStringLiteral("I keep your token private and secure. If you ever revoke it in Atlassian, just "
                                    "reconnect here with a new one.");
        s.fieldsTitle = QStringLiteral("Paste your details");
        s.fieldsSubtitle = QStringLiteral("I'll test them against your Jira site before saving.");
        s.fields = { { QStringLiteral("siteUrl"), QStringLiteral("Site address"), kJiraSite, false },
            { QStringLiteral("email"), QStringLiteral("Account email"), QStringLiteral("you@yourcompany.com"), false },
            { QStringLiteral("apiToken"), QStringLiteral("API token"), QStringLiteral("your atlassian api token"),
                true } };
        s.busyLine = QStringLiteral("Checking with Jira…");
        s.canSubmit = [](const QHash<QString, QString> &v) {
            const QString site = v.value(QStringLiteral("siteUrl"));
            const QString email = v.value(QStringLiteral("email"));
            return site.contains(u'.') && !site.contains(u' ') && email.contains(u'@') && email.contains(u'.')
                && !email.contains(u' ') && v.value(QStringLiteral("apiToken")).size() >= 8;
        };
        s.exactCodes = { { QStringLiteral("jira_invalid_credentials"),
                             QStringLiteral("Those didn't authenticate with Jira. Check the email matches the account "
                                            "that owns the API token, and that you pasted the whole token.") },
            { QStringLiteral("jira_invalid_site_url"),
                QStringLiteral("That doesn't look like a valid Jira site address. It should look like ") + kJiraSite
                    + u'.' } };
        s.unreachableText = QStringLiteral(
            "I couldn't reach your Jira site right now. Double-check the site address, then try again in a minute.");
        s.missingText = QStringLiteral("One of the fields was blank — fill in all three.");
        s.persistText
            = QStringLiteral("Jira checked out, but I couldn't save your credentials. Try again in a minute.");
        s.fallbackText = QStringLiteral("Something went wrong saving your credentials. Try again in a minute.");
        s.doneTitle = QStringLiteral("Jira connected");
        s.doneBody = QStringLiteral("Your site is linked. That's everything I need for now — nothing more to set up.");
        return s;
    }
    if (key == QLatin1String("mailgun")) {
        s.title = QStringLiteral("Connect Mailgun");
        s.path = QStringLiteral("/oauth/mailgun-key-setup");
        s.vendor = QStringLiteral("mailgun");
        s.instructionsTitle = QStringLiteral("Find your details");
        s.instructionsSubtitle = QStringLiteral("You'll need four things from your Mailgun dashboard. Keep this screen "
                                                "open — you'll come back to paste them.");
        s.steps = instructionRows(
            { { "Your sending domain",
                  "Sending → Domains in your Mailgun dashboard — copy the one you want me to watch." },
                { "Which region it lives in",
                    "Shown right next to the domain — US or EU. A domain only exists in one." },
                { "Your API key", "Profile menu (top right) → API Security → Mailgun API Keys." },
                { "Your signing key",
                    "Same API Security page — it's listed separately from the API key, above it. It's a "
                    "different secret, not the same value." } });
        s.infoNote = QStringLiteral("The signing key is not your API key — it's how I confirm mail addressed to your "
                                    "domain really came through Mailgun. Both are needed.");
        s.fieldsTitle = QStringLiteral("Paste your details");
        s.fieldsSubtitle = QStringLiteral("I'll test them against Mailgun before saving.");
        s.fields = { { QStringLiteral("domain"), QStringLiteral("Sending domain"),
                         QStringLiteral("mail.yourbusiness.com"), false },
            { QStringLiteral("apiKey"), QStringLiteral("API key"), QStringLiteral("your mailgun api key"), true },
            { QStringLiteral("webhookSigningKey"), QStringLiteral("Signing key"),
                QStringLiteral("your mailgun signing key — not the API key"), true } };
        s.region = true;
        s.busyLine = QStringLiteral("Checking with Mailgun…");
        s.canSubmit = [](const QHash<QString, QString> &v) {
            return !v.value(QStringLiteral("apiKey")).isEmpty() && v.value(QStringLiteral("domain")).contains(u'.')
                && !v.value(QStringLiteral("webhookSigningKey")).isEmpty();
        };
        s.exactCodes = { { QStringLiteral("mailgun_invalid_credentials"),
            QStringLiteral("Those didn't check out with Mailgun. Double-check your API key and domain, and that you "
                           "picked the right region — a domain only exists in one of US or EU.") } };
        s.unreachableText = QStringLiteral("I couldn't reach Mailgun right now. Try again in a minute.");
        s.missingText = QStringLiteral("Fill in your API key, domain, region, and signing key.");
        s.persistText = QStringLiteral("Mailgun checked out, but I couldn't save your details. Try again in a minute.");
        s.fallbackText = QStringLiteral("Something went wrong saving your details. Try again in a minute.");
        s.doneTitle = QStringLiteral("Mailgun connected");
        s.doneBody = QStringLiteral("I'll start watching mail sent to your domain.");
        s.readsWebhook = true;
        s.problemTitle = QStringLiteral("Details saved");
        s.problemBody = QStringLiteral("Saved your details, but I couldn't finish setting up mail forwarding for your "
                                       "domain. Try reconnecting in a moment.");
        return s;
    }
    if (key == QLatin1String("telegram")) {
        const QString example = QStringLiteral("123456789:ThisIsAnExampleTokenNotARealOne");
        s.title = QStringLiteral("Connect Telegram");
        s.path = QStringLiteral("/oauth/telegram-key-setup");
        s.vendor = QStringLiteral("telegram");
        s.instructionsTitle = QStringLiteral("Create a bot");
        s.instructionsSubtitle = QStringLiteral("Do this from your phone or Telegram Desktop. Keep this screen open — "
                                                "you'll come back to paste the token.");
        s.steps = instructionRows({ { "Open a chat with @BotFather",
                                        "Search for \"BotFather\" in Telegram — it has a blue verified badge." },
            { "Send /newbot", "Follow the prompts — it will ask for a name and a username ending in 'bot'." },
            { "Copy the token it gives you",
                "BotFather replies with a message containing your bot token — a long string with a colon in it." } });
        s.steps.append(
            { QStringLiteral("Come back here and paste it"), QStringLiteral("Looks like ") + example + u'.' });
        s.infoNote = QStringLiteral("I keep your bot token private and secure. Revoke it anytime by sending /revoke to "
                                    "@BotFather — I'll let you know if it stops working.");
        s.fieldsTitle = QStringLiteral("Paste the bot token");
        s.fieldsSubtitle = QStringLiteral("I'll test it against Telegram before saving.");
        s.fields = { { QStringLiteral("botToken"), QStringLiteral("Bot token"), example, true } };
        s.busyLine = QStringLiteral("Checking with Telegram…");
        s.canSubmit
            = [](const QHash<QString, QString> &v) { return v.value(QStringLiteral("botToken")).contains(u':'); };
        s.exactCodes = { { QStringLiteral("telegram_invalid_token"),
            QStringLiteral(
                "That bot token didn't check out with Telegram. Double-check you copied the whole thing from "
                "@BotFather.") } };
        s.unreachableText = QStringLiteral("I couldn't reach Telegram right now. Try again in a minute.");
        s.missingText = QStringLiteral("The bot token field was blank.");
        s.persistText
            = QStringLiteral("Telegram checked out, but I couldn't save your bot token. Try again in a minute.");
        s.fallbackText = QStringLiteral("Something went wrong saving your bot token. Try again in a minute.");
        s.doneTitle = QStringLiteral("Telegram connected");
        s.doneBody = QStringLiteral("I'll start watching your bot's chats.");
        s.readsWebhook = true;
        s.problemTitle = QStringLiteral("Bot token saved");
        s.problemBody = QStringLiteral("Saved your bot token, but I couldn't finish setting up delivery with Telegram. "
                                       "Try reconnecting in a moment.");
        return s;
    }
    return std::nullopt;
}

CredentialCheckSetupPage::CredentialCheckSetupPage(
    const PageContext &context, CredentialCheckSpec spec, QWidget *parent)
    : ConnectorWizardPage(context, parent)
    , m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("credentialCheckPage:") + m_spec.vendor);
    const WizardStep instructions
        = instructionsStep(m_spec.instructionsTitle, m_spec.instructionsSubtitle, m_spec.steps, m_spec.infoNote);
    const WizardStep fields = credentialsStep(
        m_spec.fieldsTitle, [this] { return canSubmit(); }, [this] { return submit(); },
        [this] {
            return stepBody(m_spec.fieldsSubtitle, m_spec.busyLine, [this](QVBoxLayout *layout) {
                for (qsizetype i = 0; i < m_spec.fields.size(); ++i) {
                    const CredentialCheckSpec::Field &f = m_spec.fields.at(i);
                    layout->addWidget(fieldLabel(f.label));
                    auto onEdited = [this, key = f.bodyKey](const QString &text) {
                        m_values.insert(key, text);
                        flow()->refreshButtons();
                    };
                    QLineEdit *edit = f.masked ? secretField(f.hint, m_values.value(f.bodyKey), onEdited)
                                               : plainField(f.hint, m_values.value(f.bodyKey), onEdited);
                    edit->setObjectName(QStringLiteral("field:") + f.bodyKey);
                    layout->addWidget(edit);
                    if (m_spec.region && i == 0) {
                        layout->addWidget(fieldLabel(QStringLiteral("Region")));
                        auto *region
                            = new ElegantSegmentedControl<QString>({ { QStringLiteral("us"), QStringLiteral("US") },
                                                                       { QStringLiteral("eu"), QStringLiteral("EU") } },
                                m_region, [this](const QString &value) { m_region = value; });
                        region->setObjectName(QStringLiteral("regionControl"));
                        layout->addWidget(region, 0, Qt::AlignLeft);
                    }
                }
            });
        });
    const WizardStep done = closingStep([this] {
        return doneStep(m_webhookProblem, m_webhookProblem ? m_spec.problemTitle : m_spec.doneTitle,
            m_webhookProblem ? m_spec.problemBody : m_spec.doneBody, [this] { finishWithSuccess(); });
    });
    setSteps(m_spec.title, { instructions, fields, done });
}

QHash<QString, QString> CredentialCheckSetupPage::trimmedValues() const
{
    QHash<QString, QString> out;
    for (const CredentialCheckSpec::Field &f : m_spec.fields)
        out.insert(f.bodyKey, m_values.value(f.bodyKey).trimmed());
    return out;
}

bool CredentialCheckSetupPage::canSubmit() const
{
    return m_spec.canSubmit && m_spec.canSubmit(trimmedValues());
}

QCoro::Task<bool> CredentialCheckSetupPage::submit()
{
    if (!canSubmit())
        co_return false;
    QPointer<CredentialCheckSetupPage> self(this);
    startRequest();
    const QHash<QString, QString> values = trimmedValues();
    QJsonObject body;
    for (auto it = values.begin(); it != values.end(); ++it)
        body.insert(it.key(), it.value());
    if (m_spec.region)
        body.insert(QStringLiteral("region"), m_region);
    const CheckAnswer answer = co_await check(m_spec.path, body);
    if (!self)
        co_return false;
    const bool passed = answer.succeeded();
    if (passed)
        m_webhookProblem
            = m_spec.readsWebhook && answer.reply->value(QStringLiteral("webhookRegistered")) == QJsonValue(false);
    endRequest(passed ? std::nullopt : std::make_optional(m_spec.errorText(answer.code)));
    co_return passed;
}
