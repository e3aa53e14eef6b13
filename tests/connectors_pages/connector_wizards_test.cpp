// The connector set-up wizards against the stand-in: what each sends, that
// the request log shows its credentials only as present, refusals read
// from the status code and the reply body, and the result they hand back.
#include "app/client_services.h"
#include "app/routes/settings_routes.h"
#include "connectors_fixture.h"
#include "pages/settings/connectors/api_key_wizards.h"
#include "pages/settings/connectors/connector_wizards.h"
#include "pages/settings/connectors/credential_check_wizards.h"
#include "pages/settings/connectors/telegram_user_wizard.h"
#include "pages/settings/connectors/twilio_wizard.h"
#include "services/connections/connector_setup_service.h"
#include "services/http/http_types.h"
#include "services/logging/console_log_service.h"
#include "shown_labels.h"
#include "stderr_capture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>
#include <functional>

using testsupport::waitUntil;

namespace {

const QString kPem = QStringLiteral(
    "-----BEGIN PRIVATE KEY-----\nMIGTAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBHkwdwIBAQQgSECRETBYTES\n-----END PRIVATE "
    "KEY-----");

QString serviceAccountJson(const QString &type = QStringLiteral("service_account"))
{
    return QString::fromUtf8(QJsonDocument(
        QJsonObject { { "type", type }, { "client_email", "reviews@harbour.iam.gserviceaccount.com" },
            { "private_key",
                kPem } }).toJson(QJsonDocument::Compact));
}

void typeInto(QWidget *page, const char *name, const QString &text)
{
    auto *field = page->findChild<QLineEdit *>(QString::fromLatin1(name));
    ASSERT_TRUE(field) << name;
    field->clear();
    QTest::keyClicks(field, text);
}

KitButtonBase *continueButton(ConnectorWizardPage *page)
{
    return page->flow()->continueButton();
}

} // namespace

TEST(ConnectorWizardRules, RefusalsAndKeysAreReadAsTheyCome)
{
    // Razorpay's codes are searched in the failure text, in order.
    struct Case
    {
        const char *failure;
        const char *shows;
    };
    const Case razorpay[] = {
        { "razorpay_invalid_keys", "Those keys didn't authenticate" },
        { "Exception: razorpay_upstream_error_503", "I couldn't reach Razorpay right now" },
        { "missing_credentials", "Key ID or Key Secret was blank." },
        { "Exception: razorpay_byok_failed", "razorpay_byok_failed" },
    };
    for (const Case &c : razorpay)
        EXPECT_TRUE(connectorwizards::razorpayErrorText(c.failure).startsWith(c.shows)) << c.failure;

    // The refusal's code: "message", else "error" when "message" is absent
    // or null; none without a status or without an object body.
    const struct
    {
        std::optional<int> status;
        QByteArray body;
        std::optional<QString> code;
    } refusals[] = {
        { 401, R"({"message":"razorpay_invalid_keys"})", QStringLiteral("razorpay_invalid_keys") },
        { 400, R"({"message":null,"error":"mailgun_persist_failed"})", QStringLiteral("mailgun_persist_failed") },
        { 400, R"({"message":5})", QStringLiteral("5") },
        { 500, "not json", std::nullopt },
        { std::nullopt, R"({"message":"x"})", std::nullopt },
    };
    for (const auto &r : refusals) {
        const HttpError error(HttpError::Kind::BadResponse, QStringLiteral("HTTP 4xx"), r.status, r.body);
        EXPECT_EQ(ConnectorSetupService::refusalCode(error), r.code) << r.body.toStdString();
    }

    // Package names of the play console.
    for (const char *good : { "com.example", "com.example.my_app2", "com.9app" })
        EXPECT_TRUE(connectorwizards::isPackageName(good)) << good;
    for (const char *bad : { "Com.example", "com", "com.", "com..app", "com.example.my-app", "1com.app" })
        EXPECT_FALSE(connectorwizards::isPackageName(bad)) << bad;

    // A service-account key: the type, a non-empty e-mail and a private key.
    EXPECT_EQ(connectorwizards::serviceAccountEmail(serviceAccountJson()),
        QStringLiteral("reviews@harbour.iam.gserviceaccount.com"));
    EXPECT_EQ(connectorwizards::serviceAccountEmail(serviceAccountJson("user")), std::nullopt);
    EXPECT_EQ(connectorwizards::serviceAccountEmail("{not json"), std::nullopt);
    EXPECT_TRUE(connectorwizards::hasPrivateKeyMarkers(kPem));
    EXPECT_FALSE(connectorwizards::hasPrivateKeyMarkers("-----BEGIN PRIVATE KEY-----\nabc"));
}

TEST_F(ConnectorsPagesTest, RazorpayTestAndSaveSendsTheKeyPairOnceAndLogsTheSecretAsPresent)
{
    navigator.current = "/settings/accounts/setup/razorpay";
    navigator.stack = { "/settings/accounts" };
    auto *page = open(new RazorpayByokSetupPage(context));
    press(continueButton(page));
    ASSERT_EQ(page->flow()->currentIndex(), 1);

    // Bad input keeps "Test and save" disabled: an upper-case prefix, a
    // secret one character short.
    typeInto(page, "keyIdField", "RZP_live_AbCdEf123456");
    typeInto(page, "keySecretField", "s3cr3tvalue-1234567");
    EXPECT_FALSE(page->canSubmit());
    EXPECT_FALSE(continueButton(page)->isEnabled());
    typeInto(page, "keyIdField", "  rzp_live_AbCdEf123456 ");
    typeInto(page, "keySecretField", "123456789012345");
    EXPECT_FALSE(continueButton(page)->isEnabled());
    typeInto(page, "keySecretField", " wrong-secret-value-1 ");
    ASSERT_TRUE(continueButton(page)->isEnabled());

    // A refused pair: the code comes in the body of a 401.
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<ElegantLabel *>("wizardErrorText"); }));
    EXPECT_TRUE(
        page->findChild<ElegantLabel *>("wizardErrorText")->text().startsWith("Those keys didn't authenticate"));
    EXPECT_EQ(page->flow()->currentIndex(), 1);

    typeInto(page, "keySecretField", "good-secret-value-1");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 2; }));
    const QList<fake::Request> sent = posts(fake::Host::Auth, "/oauth/razorpay/byok");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().json().toObject(),
        (QJsonObject { { "keyId", "rzp_live_AbCdEf123456" }, { "keySecret", "good-secret-value-1" } }));
    EXPECT_TRUE(page->findChild<ElegantLabel *>("wizardDoneBody")->text().endsWith("Key ID: rzp_live_AbCdEf123456"));
    // The done mark is drawn in the accent, not left blank (a 56 px glyph
    // covers far more than a tenth of its square).
    EXPECT_GT(inkedPixels(page->findChild<QWidget *>("wizardDoneMark"), AppTheme::accent()), 56 * 56 / 10);
    EXPECT_FALSE(continueButton(page));

    // The secret never reaches the log or the preferences.
    const QString log = logText();
    EXPECT_TRUE(log.contains("keySecret: <present>")) << log.toStdString();
    EXPECT_FALSE(log.contains("good-secret-value-1"));
    EXPECT_FALSE(log.contains("wrong-secret-value-1"));
    QFile prefs(dir.filePath("prefs.ini"));
    if (prefs.open(QIODevice::ReadOnly))
        EXPECT_FALSE(prefs.readAll().contains("secret-value"));

    press(page->findChild<KitButtonBase *>("backToSettings"));
    ASSERT_EQ(navigator.popResults.size(), 1);
    EXPECT_EQ(navigator.popResults.first(), QVariant(true));
}

TEST_F(ConnectorsPagesTest, TheKeySecretFieldMasksAndGivesNothingToCopy)
{
    auto *page = open(new RazorpayByokSetupPage(context));
    press(continueButton(page));
    auto *secret = page->findChild<QLineEdit *>("keySecretField");
    ASSERT_TRUE(secret);
    QTest::keyClicks(secret, "abcdefghijklmnopq");
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    EXPECT_EQ(secret->contextMenuPolicy(), Qt::NoContextMenu);
    QGuiApplication::clipboard()->setText("before");
    secret->selectAll();
    secret->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    secret->cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    secret->setText("abcdefghijklmnopq");
    // Enter saves nothing.
    QTest::keyClick(secret, Qt::Key_Return);
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/razorpay/byok"), 0);
}

class StoreConsoleTest : public ConnectorsPagesTest
{
protected:
    KeySources sources()
    {
        KeySources s;
        s.pickFile = [this](QWidget *, QString) -> QCoro::Task<QStringList> { co_return picked; };
        s.clipboardText = [this] { return clipboard; };
        return s;
    }
    QStringList picked;
    std::optional<QString> clipboard;
};

TEST_F(StoreConsoleTest, InstructionStepsShowTheirNumberedRowsAndNotesInOrder)
{
    struct Step
    {
        const char *id;
        int numbered;
        bool note;
    };
    struct Case
    {
        const char *name;
        std::function<ConnectorWizardPage *()> make;
        QList<Step> steps;
    };
    const QList<Case> cases {
        { "razorpay", [this] { return open(new RazorpayByokSetupPage(context)); }, { { "generate", 4, true } } },
        { "app store", [this] { return open(new AppStoreConnectSetupPage(context, sources())); },
            { { "prerequisites", 0, true }, { "generate", 5, false } } },
        { "google play", [this] { return open(new GooglePlayConsoleSetupPage(context, sources())); },
            { { "prerequisites", 0, true }, { "generate", 6, false } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectorWizardPage *page = c.make();
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps.at(i);
            SCOPED_TRACE(step.id);
            if (i > 0) {
                QTest::mouseClick(continueButton(page), Qt::LeftButton);
                ASSERT_TRUE(waitUntil([&] { return page->flow()->currentIndex() == i; }));
            }
            EXPECT_EQ(page->flow()->currentId(), QString::fromLatin1(step.id));
            QStringList numbers;
            for (QWidget *row : page->findChildren<QWidget *>()) {
                if (row->objectName().startsWith(QStringLiteral("numberedStep:")) && row->isVisibleTo(page))
                    numbers.append(row->objectName().mid(13));
            }
            QStringList expected;
            for (int n = 1; n <= step.numbered; ++n)
                expected.append(QString::number(n));
            EXPECT_EQ(numbers, expected);
            QWidget *note = page->findChild<QWidget *>(QStringLiteral("wizardInfoCard"));
            EXPECT_EQ(note && note->isVisibleTo(page), step.note);
        }
    }
}

TEST_F(StoreConsoleTest, AppStoreValidationLogsTheKeyAsPresentAndConnectsThePickedApps)
{
    navigator.current = "/settings/accounts/setup/app_store_connect";
    navigator.stack = { "/settings/accounts" };
    auto *page = open(new AppStoreConnectSetupPage(context, sources()));
    press(continueButton(page));
    press(continueButton(page));
    ASSERT_EQ(page->flow()->currentIndex(), 2);
    typeInto(page, "issuerIdField", " 57246542-96fe-1a63-e ");
    typeInto(page, "keyIdField", "2X9R4HXF34");

    // A paste with only the begin marker loads nothing.
    clipboard = QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIGT");
    press(page->findChild<QWidget *>("pasteKey"));
    EXPECT_EQ(
        page->keyError(), "Clipboard doesn't have a private key. Copy the full file contents including BEGIN/END.");
    EXPECT_FALSE(continueButton(page)->isEnabled());
    // A .txt file with both markers is taken under its name.
    QTemporaryFile file(dir.filePath("AuthKey_XXXXXX.txt"));
    ASSERT_TRUE(file.open());
    file.write(kPem.toUtf8());
    file.close();
    picked = { file.fileName() };
    press(page->findChild<QWidget *>("chooseKeyFile"));
    ASSERT_TRUE(waitUntil([page] { return page->keyLabel().has_value(); }));
    EXPECT_EQ(*page->keyLabel(), QFileInfo(file.fileName()).fileName());
    // 19 characters of issuer id are not enough.
    typeInto(page, "issuerIdField", "57246542-96fe-1a63-");
    EXPECT_FALSE(continueButton(page)->isEnabled());
    typeInto(page, "issuerIdField", "57246542-96fe-1a63-e");
    ASSERT_TRUE(continueButton(page)->isEnabled());

    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 4; }));
    const QJsonObject body = posts(fake::Host::Auth, "/oauth/asc-key-setup").first().json().toObject();
    EXPECT_EQ(body.value("privateKeyPem").toString(), kPem);
    const QString log = logText();
    EXPECT_TRUE(log.contains("privateKeyPem: <present>")) << log.toStdString();
    EXPECT_FALSE(log.contains("SECRETBYTES"));

    // All three apps start selected; unticking and ticking one moves it last.
    EXPECT_EQ(page->selection(), QStringList({ "1457712001", "1457712002", "1457712003" }));
    page->toggleApp("1457712001");
    page->toggleApp("1457712002");
    EXPECT_EQ(static_cast<PrimaryButton *>(continueButton(page))->text(), "Connect 1 app");
    page->toggleApp("1457712001");
    EXPECT_EQ(static_cast<PrimaryButton *>(continueButton(page))->text(), "Connect 2 apps");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([this] { return navigator.popResults.size() == 1; }));
    EXPECT_EQ(navigator.popResults.first(), QVariant(true));
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/asc-provision").first().json().toObject(),
        (QJsonObject { { "connectionId", "conn-asc-1" }, { "appIds", QJsonArray { "1457712003", "1457712001" } } }));
}

TEST_F(StoreConsoleTest, ValidationFailuresAreToldByStatusNotByDigitsInTheText)
{
    struct Case
    {
        const char *name;
        fake::Fault fault;
        const char *shows;
    };
    const Case cases[] = {
        { "missing route", { 404, R"({"message":"Not found"})" },
            "I can't reach the App Store Connect setup endpoint" },
        { "not built", { 501, {} }, "I can't reach the App Store Connect setup endpoint" },
        // Digits in the server's words are not a status.
        { "refused with digits", { 200, R"({"ok":false,"error":"Key 404A1 was revoked on 2025-05-01"})" },
            "Key 404A1 was revoked on 2025-05-01" },
        { "refused without words", { 200, R"({"ok":false})" }, "ASC key validation failed" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->fault(fake::Host::Auth, "POST", "/oauth/asc-key-setup", c.fault);
        auto *page = open(new AppStoreConnectSetupPage(context, sources()));
        press(continueButton(page));
        press(continueButton(page));
        typeInto(page, "issuerIdField", "57246542-96fe-1a63-e053");
        typeInto(page, "keyIdField", "2X9R4HXF34");
        clipboard = kPem;
        press(page->findChild<QWidget *>("pasteKey"));
        press(continueButton(page));
        ASSERT_TRUE(waitUntil([page] { return page->findChild<ElegantLabel *>("validationError"); }));
        EXPECT_TRUE(page->findChild<ElegantLabel *>("validationError")->text().startsWith(c.shows))
            << page->findChild<ElegantLabel *>("validationError")->text().toStdString();
        EXPECT_EQ(page->flow()->currentIndex(), 3);
        // "Go back to credentials" keeps what was typed and loaded.
        press(page->findChild<KitButtonBase *>("backToCredentials"));
        EXPECT_EQ(page->flow()->currentIndex(), 2);
        EXPECT_EQ(page->keyLabel(), "Pasted from clipboard");
        delete page;
    }
}

TEST_F(StoreConsoleTest, PlayConsoleNamesThePackageAndAccountWhenAccessIsRefused)
{
    auto *page = open(new GooglePlayConsoleSetupPage(context, sources()));
    press(continueButton(page));
    press(continueButton(page));
    clipboard = serviceAccountJson("user");
    press(page->findChild<QWidget *>("pasteKey"));
    EXPECT_EQ(page->keyError(), "Clipboard doesn't have a Service Account JSON. Copy the full file contents.");
    clipboard = "  " + serviceAccountJson() + "\n";
    press(page->findChild<QWidget *>("pasteKey"));
    EXPECT_EQ(page->serviceAccountEmail(), "reviews@harbour.iam.gserviceaccount.com");
    typeInto(page, "packageNameField", "com.harbour.denied");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<ElegantLabel *>("validationError"); }));
    EXPECT_EQ(page->findChild<ElegantLabel *>("validationError")->text(),
        "Your Service Account doesn't have access to 'com.harbour.denied' in Play Console. Open Play Console → Users "
        "and permissions → Invite new users, paste reviews@harbour.iam.gserviceaccount.com, and give them at least "
        "'View app information' permission.");
    EXPECT_TRUE(logText().contains("jsonKey: <present>"));
    EXPECT_FALSE(logText().contains("SECRETBYTES"));
    // The key travels as the trimmed text it was loaded as.
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/play-key-setup").first().json().toObject().value("jsonKey").toString(),
        serviceAccountJson());

    press(page->findChild<KitButtonBase *>("backToCredentials"));
    typeInto(page, "packageNameField", "com.harbour.bakery");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 4; }));
    EXPECT_EQ(page->appName(), "Harbour Bakery");
    // "Connect" waits for the consent.
    EXPECT_FALSE(continueButton(page)->isEnabled());
    page->findChild<QCheckBox *>("consentBox")->setChecked(true);
    ASSERT_TRUE(continueButton(page)->isEnabled());
}

TEST_F(ConnectorsPagesTest, OnboardingOpensTheWizardAndCountsOnlyAnExactTrue)
{
    // The onboarding pages sit outside the shell: their launcher pushes the
    // wizard on the onboarding's navigator and reads its result.
    const ClientServices services { AuthService::instance(), context.http, nullptr, &context };
    const ConnectorSetupLauncher launch = connectorWizardLauncher(services);
    const struct
    {
        QVariant result;
        bool connected;
    } cases[] = { { true, true }, { false, false }, { QVariant(), false }, { QStringLiteral("true"), false } };
    for (const auto &c : cases) {
        navigator.current = "/onboarding/subjects";
        QCoro::Task<bool> answer = launch(&window, QStringLiteral("google_play_console"));
        ASSERT_TRUE(waitUntil([this] { return navigator.current == "/onboarding/setup/google_play_console"; }));
        navigator.popWith(c.result);
        EXPECT_EQ(testsupport::await(std::move(answer)), c.connected) << c.result.toString().toStdString();
    }
    // A slug that cannot be one segment opens nothing.
    EXPECT_FALSE(testsupport::await(launch(&window, QStringLiteral(".."))));
    EXPECT_EQ(navigator.pushed.size(), 4);
}

TEST_F(ConnectorsPagesTest, ApiKeyWizardsSaveTheTrimmedKeyAsAUserConnection)
{
    // Azure needs both fields; the endpoint goes under "config", trimmed,
    // whatever its form.
    auto *azure = open(new ApiKeyConnectorSetupPage(context, *ApiKeyConnectorSpec::forKey("azure_openai")));
    press(continueButton(azure));
    typeInto(azure, "apiKeyField", "  az-key-1234 ");
    EXPECT_FALSE(continueButton(azure)->isEnabled());
    typeInto(azure, "extraField", " myresource ");
    ASSERT_TRUE(continueButton(azure)->isEnabled());
    EXPECT_EQ(static_cast<PrimaryButton *>(continueButton(azure))->text(), "Save credentials");
    press(continueButton(azure));
    ASSERT_TRUE(waitUntil([azure] { return azure->flow()->currentIndex() == 2; }));
    EXPECT_EQ(posts(fake::Host::Api, "/user-connections").last().json().toObject(),
        (QJsonObject { { "provider", "azure_openai" }, { "purpose", "IMAGE_GEN" }, { "authType", "API_KEY" },
            { "credentials", QJsonObject { { "apiKey", "az-key-1234" } } },
            { "config", QJsonObject { { "baseUrl", "myresource" } } } }));
    EXPECT_TRUE(logText().contains("credentials: <present>"));
    EXPECT_FALSE(logText().contains("az-key-1234"));

    // A refusal without words shows the connector's fallback code, and
    // stays across Back and Continue.
    service->fault(fake::Host::Api, "POST", "/user-connections", { 200, R"({"status":"error"})" });
    auto *heygen = open(new ApiKeyConnectorSetupPage(context, *ApiKeyConnectorSpec::forKey("heygen")));
    press(continueButton(heygen));
    typeInto(heygen, "apiKeyField", "   ");
    EXPECT_FALSE(continueButton(heygen)->isEnabled());
    typeInto(heygen, "apiKeyField", "hg-token");
    press(continueButton(heygen));
    ASSERT_TRUE(waitUntil([heygen] { return heygen->error().has_value(); }));
    EXPECT_EQ(*heygen->error(), "heygen_save_failed");
    heygen->flow()->back();
    press(continueButton(heygen));
    ASSERT_TRUE(shown<ElegantLabel>(heygen, "wizardErrorText"));
    EXPECT_EQ(shown<ElegantLabel>(heygen, "wizardErrorText")->text(), "heygen_save_failed");

    // OpenAI numbers five instructions, the others four.
    auto *openai = open(new ApiKeyConnectorSetupPage(context, *ApiKeyConnectorSpec::forKey("openai")));
    EXPECT_TRUE(openai->findChild<QWidget *>("numberedStep:5"));
    EXPECT_FALSE(azure->findChild<QWidget *>("numberedStep:5"));
}

// Each key wizard opens on where to find the key, in that vendor's words,
// and a click on Continue leads on to pasting it.
TEST_F(ConnectorsPagesTest, EachKeyWizardSaysWhereToFindTheKey)
{
    const QString back = QStringLiteral(" Keep this screen open — you'll come back to paste the key.");
    const std::pair<const char *, QString> cases[] = {
        { "alohaa", QStringLiteral("Walk through these in your Alohaa dashboard.") + back },
        { "bolna", QStringLiteral("Walk through these in your Bolna dashboard.") + back },
        { "heygen", QStringLiteral("Walk through these in your HeyGen account.") + back },
        { "openai", QStringLiteral("Walk through these on the OpenAI platform.") + back },
    };
    for (const auto &[key, words] : cases) {
        SCOPED_TRACE(key);
        const std::optional<ApiKeyConnectorSpec> spec = ApiKeyConnectorSpec::forKey(QLatin1String(key));
        ASSERT_TRUE(spec);
        auto *page = open(new ApiKeyConnectorSetupPage(context, *spec));
        EXPECT_TRUE(testsupport::showsLabel(page, words));
        QTest::mouseClick(continueButton(page), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 1; }));
        EXPECT_TRUE(testsupport::showsLabel(page, spec->keyStepTitle));
        EXPECT_FALSE(testsupport::showsLabel(page, words));
    }
}

// A key typed into a connector's wizard reaches none of the three places a
// line can end up: the in-app console, the process's standard error and the
// log file, whether the service refuses the key or keeps it. Each of them
// did get the wizard's lines, so their silence about the key means
// something.
TEST_F(ConnectorsPagesTest, AConnectorKeyReachesNoLog)
{
    const QString key = QStringLiteral("sk-proj-Zq81kLmN0pQr");
    ConsoleLogService::instance().initialize();
    testsupport::StderrCapture stderrText;
    ASSERT_TRUE(stderrText.isCapturing());
    service->fault(fake::Host::Api, "POST", "/user-connections", { 400, R"({"message":"That key was refused"})" });
    for (const bool refused : { true, false }) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        auto *page = open(new ApiKeyConnectorSetupPage(context, *ApiKeyConnectorSpec::forKey("openai")));
        press(continueButton(page));
        typeInto(page, "apiKeyField", "  " + key + " ");
        press(continueButton(page));
        if (refused)
            ASSERT_TRUE(waitUntil([page] { return page->error().has_value(); }));
        else
            ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 2; }));
    }
    ASSERT_EQ(posts(fake::Host::Api, "/user-connections").size(), 2);
    EXPECT_EQ(posts(fake::Host::Api, "/user-connections")
                  .last()
                  .json()
                  .toObject()
                  .value("credentials")
                  .toObject()
                  .value("apiKey")
                  .toString(),
        key);

    QStringList console;
    for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs())
        console.append(entry.message);
    const QString consoleText = console.join(u'\n');
    const QString written = stderrText.text();
    const QString file = logText();
    EXPECT_TRUE(file.contains("/user-connections")) << "the requests were logged";
    EXPECT_FALSE(consoleText.isEmpty()) << "the console took the wizard's lines";
    EXPECT_FALSE(written.isEmpty()) << "so did the standard error";
    EXPECT_FALSE(consoleText.contains(key)) << consoleText.toStdString();
    EXPECT_FALSE(written.contains(key)) << written.toStdString();
    EXPECT_FALSE(file.contains(key)) << file.toStdString();
    // Nor any part of it long enough to tell.
    EXPECT_FALSE((consoleText + written + file).contains(key.left(12)));
}

TEST(CredentialCheckRules, CodesAndChecksOfTheVendorWizards)
{
    const CredentialCheckSpec jira = *CredentialCheckSpec::forKey("jira");
    const CredentialCheckSpec mailgun = *CredentialCheckSpec::forKey("mailgun");
    EXPECT_TRUE(jira.errorText("jira_unreachable_timeout").startsWith("I couldn't reach your Jira site"));
    EXPECT_TRUE(jira.errorText("jira_invalid_site_url").startsWith("That doesn't look like a valid Jira site"));
    EXPECT_EQ(jira.errorText(std::nullopt), jira.fallbackText);
    EXPECT_EQ(jira.errorText("mailgun_unreachable"), jira.fallbackText);
    EXPECT_EQ(mailgun.errorText("mailgun_persist_failed"), mailgun.persistText);

    struct Case
    {
        const char *site;
        const char *email;
        const char *token;
        bool ok;
    };
    for (const Case &c :
        { Case { "acme.atlassian.net", "ada@acme.com", "12345678", true },
            Case { "acme", "ada@acme.com", "12345678", false }, Case { "acme .net", "ada@acme.com", "12345678", false },
            Case { "acme.net", "ada.acme.com", "12345678", false },
            Case { "acme.net", "ada@acme.com", "1234567", false } })
        EXPECT_EQ(jira.canSubmit({ { "siteUrl", c.site }, { "email", c.email }, { "apiToken", c.token } }), c.ok)
            << c.site << " " << c.email << " " << c.token;
}

TEST_F(ConnectorsPagesTest, CredentialChecksSendTheTrimmedFieldsAndReadTheCodeFromTheBody)
{
    // Mailgun: "us" unless EU was picked; a persist failure named only in
    // "error" of the error reply shows the persist text.
    service->fault(fake::Host::Auth, "POST", "/oauth/mailgun-key-setup",
        { 502, R"({"message":null,"error":"mailgun_persist_failed"})" });
    auto *mailgun = open(new CredentialCheckSetupPage(context, *CredentialCheckSpec::forKey("mailgun")));
    press(continueButton(mailgun));
    typeInto(mailgun, "field:domain", " mail.harbour.test ");
    typeInto(mailgun, "field:apiKey", "key-abc");
    EXPECT_FALSE(continueButton(mailgun)->isEnabled());
    typeInto(mailgun, "field:webhookSigningKey", "sign-xyz");
    press(continueButton(mailgun));
    ASSERT_TRUE(waitUntil([mailgun] { return mailgun->error().has_value(); }));
    EXPECT_EQ(*mailgun->error(), "Mailgun checked out, but I couldn't save your details. Try again in a minute.");
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/mailgun-key-setup").first().json().toObject(),
        (QJsonObject { { "domain", "mail.harbour.test" }, { "apiKey", "key-abc" }, { "webhookSigningKey", "sign-xyz" },
            { "region", "us" } }));
    EXPECT_TRUE(logText().contains("webhookSigningKey: <present>"));
    EXPECT_FALSE(logText().contains("sign-xyz"));

    // Telegram: stored, but the vendor's delivery was not set up.
    service->fault(fake::Host::Auth, "POST", "/oauth/telegram-key-setup",
        { 200, R"({"status":"success","webhookRegistered":false})" });
    navigator.current = "/settings/accounts/setup/telegram";
    navigator.stack = { "/settings/accounts" };
    auto *telegram = open(new CredentialCheckSetupPage(context, *CredentialCheckSpec::forKey("telegram")));
    press(continueButton(telegram));
    typeInto(telegram, "field:botToken", "123456789AAbbb");
    EXPECT_FALSE(continueButton(telegram)->isEnabled());
    typeInto(telegram, "field:botToken", "123456789:AAbbb");
    press(continueButton(telegram));
    ASSERT_TRUE(waitUntil([telegram] { return telegram->flow()->currentIndex() == 2; }));
    EXPECT_TRUE(telegram->webhookProblem());
    press(shown<KitButtonBase>(telegram, "backToSettings"));
    EXPECT_EQ(navigator.popResults, (QVariantList() << QVariant(true)));
    EXPECT_TRUE(logText().contains("botToken: <present>"));
}

TEST(TwilioRules, TheAccountSidAndTheCodesAreReadAsTheyCome)
{
    const QString sid = QStringLiteral("AC") + QString(32, u'a');
    EXPECT_TRUE(TwilioSetupPage::accountSidValid(sid));
    EXPECT_TRUE(TwilioSetupPage::accountSidValid("  " + sid + " "));
    EXPECT_FALSE(TwilioSetupPage::accountSidValid(sid.chopped(1)));
    EXPECT_FALSE(TwilioSetupPage::accountSidValid(sid + u'a'));
    EXPECT_FALSE(TwilioSetupPage::accountSidValid("ac" + sid.mid(2)));
    EXPECT_EQ(TwilioSetupPage::errorText(QStringLiteral("twilio_upstream_error")),
        "I couldn't reach Twilio right now. Try again in a minute.");
    EXPECT_EQ(TwilioSetupPage::errorText(QStringLiteral("twilio_invalid_credentials_x")),
        "Something went wrong saving your credentials. Try again in a minute.");
    EXPECT_EQ(TwilioSetupPage::errorText(std::nullopt),
        "Something went wrong saving your credentials. Try again in a minute.");
}

TEST_F(ConnectorsPagesTest, TwilioWarnsOfAShortSidThenHandsOverTheAddressToCopy)
{
    RecordingClipboard clipboard;
    context.clipboard = &clipboard;
    const QString sid = QStringLiteral("AC") + QString(32, u'7');
    const QString token = QString(32, u't');
    navigator.current = "/settings/accounts/setup/twilio";
    navigator.stack = { "/settings/accounts" };
    auto *page = open(new TwilioSetupPage(context));
    press(continueButton(page));
    auto *warning = page->findChild<QWidget *>("accountSidWarning");
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->isHidden());
    typeInto(page, "field:accountSid", sid.chopped(1));
    EXPECT_FALSE(warning->isHidden());
    typeInto(page, "field:accountSid", " " + sid + " ");
    EXPECT_TRUE(warning->isHidden());
    typeInto(page, "field:authToken", token.chopped(1));
    EXPECT_FALSE(continueButton(page)->isEnabled());
    typeInto(page, "field:authToken", token);
    ASSERT_TRUE(continueButton(page)->isEnabled());
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 2; }));
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/twilio-key-setup").first().json().toObject(),
        (QJsonObject { { "accountSid", sid }, { "authToken", token } }));
    EXPECT_TRUE(logText().contains("authToken: <present>"));
    EXPECT_FALSE(logText().contains(token));
    ASSERT_TRUE(page->webhookUrl().has_value());
    shown<QWidget>(page, "warningCritical");
    shown<QWidget>(page, "warningInfo");
    QTest::mouseClick(shown<QAbstractButton>(page, "copyWebhookUrl"), Qt::LeftButton);
    EXPECT_EQ(clipboard.copied, QStringList { *page->webhookUrl() });
    EXPECT_TRUE(notices.titles().contains("Copied — paste it into Twilio"));
    press(shown<KitButtonBase>(page, "backToSettings"));
    EXPECT_EQ(navigator.popResults, (QVariantList() << QVariant(true)));
}

TEST_F(ConnectorsPagesTest, TwilioWithoutAnAddressStillSavesAndAnOddAddressFails)
{
    const QString sid = QStringLiteral("AC") + QString(32, u'7');
    navigator.current = "/settings/accounts/setup/twilio";
    navigator.stack = { "/settings/accounts" };
    auto *page = open(new TwilioSetupPage(context));
    press(continueButton(page));
    typeInto(page, "field:accountSid", sid);
    typeInto(page, "field:authToken", QString(32, u't'));
    service->fault(
        fake::Host::Auth, "POST", "/oauth/twilio-key-setup", { 200, R"({"status":"success","webhookUrl":7})" });
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->error().has_value(); }));
    EXPECT_EQ(*page->error(), "Something went wrong saving your credentials. Try again in a minute.");
    EXPECT_EQ(page->flow()->currentIndex(), 1);
    service->fault(
        fake::Host::Auth, "POST", "/oauth/twilio-key-setup", { 200, R"({"status":"success","webhookUrl":null})" });
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 2; }));
    EXPECT_FALSE(page->webhookUrl().has_value());
    EXPECT_EQ(page->findChild<QWidget *>("webhookUrlCard"), nullptr);
    press(shown<KitButtonBase>(page, "backToSettings"));
    EXPECT_EQ(navigator.popResults, (QVariantList() << QVariant(true)));
}

TEST_F(ConnectorsPagesTest, TelegramUserSignsInWithTheCodeThenThePasswordAndLogsNoneOfThem)
{
    navigator.current = "/settings/accounts/setup/telegram_user";
    navigator.stack = { "/settings/accounts" };
    auto *page = open(new TelegramUserSetupPage(context));
    EXPECT_FALSE(continueButton(page)->isEnabled());
    // A refusal's code picks the text; a success without a token is the fallback.
    service->fault(fake::Host::Auth, "POST", "/oauth/telegram-user/send-code",
        { 429, R"({"message":"telegram_user_flood_wait"})" });
    typeInto(page, "field:phone", " +44 7700 900123 ");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->error().has_value(); }));
    EXPECT_EQ(
        *page->error(), "Telegram is rate-limiting new logins for this number. Wait a little while, then try again.");
    service->fault(fake::Host::Auth, "POST", "/oauth/telegram-user/send-code", { 200, R"({"status":"success"})" });
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->error().has_value() && page->error()->startsWith("I couldn't"); }));
    EXPECT_EQ(page->flow()->currentIndex(), 0);
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 1; }));
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/telegram-user/send-code").last().json().toObject(),
        (QJsonObject { { "phone", "+44 7700 900123" } }));

    typeInto(page, "field:code", "00000");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->error().has_value(); }));
    EXPECT_EQ(*page->error(), "That code didn't match, or it expired. Double-check it, or go back and resend.");
    typeInto(page, "field:code", " 22222 ");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 2; }));
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/telegram-user/sign-in").last().json().toObject(),
        (QJsonObject { { "loginToken", "lt-demo-1" }, { "code", "22222" } }));

    typeInto(page, "field:password", " pass phrase ");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 3; }));
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/telegram-user/verify-password").last().json().toObject(),
        (QJsonObject { { "loginToken", "lt-demo-1" }, { "password", " pass phrase " } }));
    const QString log = logText();
    EXPECT_FALSE(log.contains("lt-demo-1"));
    EXPECT_FALSE(log.contains("22222"));
    EXPECT_FALSE(log.contains("pass phrase"));
    EXPECT_TRUE(log.contains("password: <present>"));
    press(shown<KitButtonBase>(page, "backToSettings"));
    EXPECT_EQ(navigator.popResults, (QVariantList() << QVariant(true)));
}

TEST_F(ConnectorsPagesTest, TelegramUserWithoutTwoStepGoesFromTheCodeStraightToDone)
{
    auto *page = open(new TelegramUserSetupPage(context));
    typeInto(page, "field:phone", "+44 7700 900123");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 1; }));
    typeInto(page, "field:code", "12345");
    press(continueButton(page));
    ASSERT_TRUE(waitUntil([page] { return page->flow()->currentIndex() == 3; }));
    EXPECT_EQ(posts(fake::Host::Auth, "/oauth/telegram-user/verify-password").size(), 0);
    EXPECT_EQ(
        TelegramUserSetupPage::friendlyText(QStringLiteral("telegram_user_phone_banned_x"), "fallback"), "fallback");
    EXPECT_EQ(TelegramUserSetupPage::friendlyText(QStringLiteral("invalid_login_token"), "fallback"),
        "This login timed out. Go back and start again from your phone number.");
}
