#include "pages/settings/connectors/twilio_wizard.h"

#include "services/clipboard.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace wizardparts;

namespace {

const QString kConsole = QStringLiteral("https://console.twilio.com");
const QString kConsoleBare = QStringLiteral("console.twilio.com");

CredentialCheckSpec twilioTexts()
{
    CredentialCheckSpec s;
    s.vendor = QStringLiteral("twilio");
    s.exactCodes = { { QStringLiteral("twilio_invalid_credentials"),
        QStringLiteral("Those didn't authenticate with Twilio. Double-check you copied the whole Account SID and Auth "
                       "Token from the Console.") } };
    s.unreachableText = QStringLiteral("I couldn't reach Twilio right now. Try again in a minute.");
    s.missingText = QStringLiteral("The Account SID or Auth Token field was blank.");
    s.persistText = QStringLiteral("Twilio checked out, but I couldn't save your credentials. Try again in a minute.");
    s.fallbackText = QStringLiteral("Something went wrong saving your credentials. Try again in a minute.");
    return s;
}

} // namespace

TwilioSetupPage::TwilioSetupPage(const PageContext &context, QWidget *parent)
    : ConnectorWizardPage(context, parent)
{
    setObjectName(QStringLiteral("twilioSetupPage"));
    const WizardStep instructions = instructionsStep(QStringLiteral("Find your credentials"),
        QStringLiteral("Both values live on your Twilio Console dashboard. Keep this screen open — you'll come back to "
                       "paste them."),
        { { QStringLiteral("Sign in to the Twilio Console"), kConsole },
            { QStringLiteral("Look at the Account Info panel"),
                QStringLiteral("Your Account SID is shown at the top of the dashboard.") },
            { QStringLiteral("Click \"Show\" next to Auth Token"),
                QStringLiteral("It's hidden by default, right below the Account SID.") },
            { QStringLiteral("Come back here and paste both"),
                QStringLiteral("Account SID starts with AC. Auth Token is the longer string next to it.") } },
        QStringLiteral("I keep these private and secure. If you ever roll your Auth Token in Twilio, just reconnect "
                       "here with the new one."));
    const WizardStep fields = credentialsStep(
        QStringLiteral("Paste your credentials"), [this] { return canSubmit(); }, [this] { return submit(); },
        [this] { return fieldsBody(); });
    const WizardStep done = closingStep([this] { return doneBody(); });
    setSteps(QStringLiteral("Connect Twilio"), { instructions, fields, done });
}

bool TwilioSetupPage::accountSidValid(const QString &sid)
{
    const QString trimmed = sid.trimmed();
    return trimmed.startsWith(QLatin1String("AC")) && trimmed.size() == 34;
}

QString TwilioSetupPage::errorText(const std::optional<QString> &code)
{
    return twilioTexts().errorText(code);
}

bool TwilioSetupPage::canSubmit() const
{
    return accountSidValid(m_sid) && m_token.trimmed().size() == 32;
}

QWidget *TwilioSetupPage::fieldsBody()
{
    return stepBody(QStringLiteral("I'll test them against Twilio before saving."),
        QStringLiteral("Checking with Twilio…"), [this](QVBoxLayout *layout) {
            layout->addWidget(fieldLabel(QStringLiteral("Account SID")));
            auto *note = kit::text(TextRole::BodySmall,
                QStringLiteral(
                    "This one's an ID, not a secret — Twilio shows it in plain text on your dashboard, so I do too."),
                [] { return AppTheme::txtSecondary(); });
            note->setWordWrap(true);
            layout->addWidget(note);
            QLineEdit *sid
                = plainField(QStringLiteral("ACxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), m_sid, [this](const QString &text) {
                      m_sid = text;
                      if (m_sidWarning)
                          m_sidWarning->setVisible(!m_sid.trimmed().isEmpty() && !accountSidValid(m_sid));
                      flow()->refreshButtons();
                  });
            sid->setObjectName(QStringLiteral("field:accountSid"));
            layout->addWidget(sid);
            auto *warning = kit::text(TextRole::BodySmall,
                QStringLiteral("Should start with AC and be 34 characters long — check you copied the whole thing."),
                [] { return AppTheme::warningClr(); });
            warning->setObjectName(QStringLiteral("accountSidWarning"));
            warning->setWordWrap(true);
            warning->setVisible(!m_sid.trimmed().isEmpty() && !accountSidValid(m_sid));
            m_sidWarning = warning;
            layout->addWidget(warning);
            addBoundField(layout, QStringLiteral("Auth Token"), QStringLiteral("your twilio auth token"), &m_token,
                true, QStringLiteral("field:authToken"));
        });
}

QWidget *TwilioSetupPage::doneBody()
{
    auto back = [this] { finishWithSuccess(); };
    if (!m_webhookUrl) {
        return doneStep(true, QStringLiteral("Credentials saved"),
            QStringLiteral("Your Account SID and Auth Token are saved, but I couldn't work out the address to give "
                           "Twilio — that's a problem on my side, not something you did wrong. Please contact support "
                           "so I can get this sorted before texts can reach me."),
            back);
    }
    const QString address = *m_webhookUrl;
    auto [details, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    layout->addWidget(warningBox(
        QStringLiteral(
            "Until you finish this, no texts will reach me — I won't see anything coming in on this number."),
        WarningTone::critical));
    layout->addWidget(fieldLabel(QStringLiteral("The address to paste into Twilio")));
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("webhookUrlCard"));
    card->setElevation(ElegantElevation::Standard);
    auto *row = new QHBoxLayout;
    // Server words: plain text, selectable, never markup.
    auto *text = new QLabel(address);
    text->setObjectName(QStringLiteral("webhookUrl"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);
    auto *copy = new ChromeIconButton;
    copy->setObjectName(QStringLiteral("copyWebhookUrl"));
    copy->setGlyph(char16_t(0xE09E));
    copy->setToolTip(QStringLiteral("Copy"));
    copy->setAccessibleName(QStringLiteral("Copy"));
    copy->setBoxSize(32);
    copy->setIconSize(16);
    QObject::connect(copy, &QAbstractButton::clicked, this, [this, address] { copyWebhookUrl(address); });
    row->addWidget(copy, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    layout->addWidget(card);
    layout->addWidget(fieldLabel(QStringLiteral("Where it goes")));
    const QList<Instruction> lines {
        { QStringLiteral("Open Phone Numbers → Manage → Active Numbers"),
            QStringLiteral("In the Twilio Console, at ") + kConsoleBare + u'.' },
        { QStringLiteral("Pick the number you want texting with"), QStringLiteral("Tap it to open its settings.") },
        { QStringLiteral("Scroll to Messaging → \"A message comes in\""),
            QStringLiteral("Set the dropdown to Webhook.") },
        { QStringLiteral("Paste the address above"), QStringLiteral("Keep the method set to HTTP POST.") },
        { QStringLiteral("Save"), QStringLiteral("That's it — texts to this number now reach me.") },
    };
    for (qsizetype i = 0; i < lines.size(); ++i)
        layout->addWidget(numberedStep(int(i) + 1, lines.at(i).title, lines.at(i).detail, i + 1 == lines.size()));
    layout->addWidget(
        warningBox(QStringLiteral("If this number is attached to a Messaging Service, the setting above is ignored — "
                                  "Twilio sends texts to the Messaging Service's own address instead. Open Messaging → "
                                  "Services → your service → Inbound Settings → Request URL, and paste the same "
                                  "address there instead."),
            WarningTone::info));
    return doneStep(false, QStringLiteral("Credentials saved"),
        QStringLiteral("One more step — point Twilio at me so your texts actually reach me."), back, details);
}

void TwilioSetupPage::copyWebhookUrl(const QString &address)
{
    // No clipboard, no toast.
    if (!m_context.clipboard)
        return;
    m_context.clipboard->setText(address);
    if (isVisible())
        m_context.toast(ToastVariant::Success, QStringLiteral("Copied — paste it into Twilio"));
}

QCoro::Task<bool> TwilioSetupPage::submit()
{
    if (!canSubmit())
        co_return false;
    QPointer<TwilioSetupPage> self(this);
    startRequest();
    QJsonObject body { { QStringLiteral("accountSid"), m_sid.trimmed() },
        { QStringLiteral("authToken"), m_token.trimmed() } };
    const QString path = QStringLiteral("/oauth/twilio-key-setup");
    const CheckAnswer answer = co_await check(path, body);
    if (!self)
        co_return false;
    bool passed = answer.succeeded();
    std::optional<QString> address;
    if (passed) {
        const QJsonValue url = answer.reply->value(QStringLiteral("webhookUrl"));
        if (url.isString())
            address = url.toString();
        else if (!url.isUndefined() && !url.isNull())
            passed = false; // an address of another kind: the fallback text
    }
    if (passed)
        m_webhookUrl = address;
    endRequest(passed ? std::nullopt : std::make_optional(errorText(answer.code)));
    co_return passed;
}
