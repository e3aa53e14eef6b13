#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/settings/accounts_connections_page.h"
#include "pages/settings/connection_settings_page.h"
#include "pages/settings/connectors/connector_wizards.h"
#include "pages/settings/connectors/telegram_user_wizard.h"
#include "pages/settings/connectors/twilio_wizard.h"
#include "recording_ui_seams.h"
#include "routes/connections_routes.h"
#include "routes/settings_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/connections/connector_setup_service.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kShotPem = QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIGTAgEAMBMG\n-----END PRIVATE KEY-----");

class ConnectorsPagesScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        fake::installConnectionsRoutes(*service);
        fake::installSettingsRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
    }

    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            &navigator, nullptr, [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); } };
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                QWidget window;
                window.resize(width, 900);
                QWidget *page = build(context);
                page->setParent(&window);
                page->resize(window.size());
                window.show();
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                const QString file = screenshotPath(
                    QStringLiteral("connectors_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        controller.apply(false);
    }

    QTemporaryDir dir;
};

bool readyHubShot(QWidget *page)
{
    return static_cast<AccountsConnectionsPage *>(page)->snapshot()->state() == ResourceState::Ready;
}

} // namespace

TEST_F(ConnectorsPagesScreenshots, AccountsPageAndWatchSettings)
{
    await(ConnectorSetupService::postCheck("/oauth/razorpay/byok",
        QJsonObject { { "keyId", "rzp_test_1234567890" }, { "keySecret", "0123456789abcdef" } }));
    shoot(
        "accounts", [](const PageContext &c) { return new AccountsConnectionsPage(c, PreferenceStore::instance()); },
        readyHubShot);
    shoot(
        "accounts_provider",
        [](const PageContext &c) {
            auto *page = new AccountsConnectionsPage(c, PreferenceStore::instance());
            page->setViewMode("provider");
            return page;
        },
        readyHubShot);
    PreferenceStore::instance().setString(AccountsConnectionsPage::kViewModeKey, "function");
    auto watchReady = [](QWidget *page) { return static_cast<ConnectionSettingsPage *>(page)->working().has_value(); };
    shoot(
        "watch_first_time",
        [](const PageContext &c) {
            return new ConnectionSettingsPage(
                c, { .title = "Razorpay", .provider = QString("razorpay"), .isFirstTime = true });
        },
        watchReady);
    shoot(
        "watch_webhook",
        [](const PageContext &c) {
            return new ConnectionSettingsPage(c, { .title = "Zoho Books", .connectionId = QString("conn-zoho-1") });
        },
        watchReady);
    shoot(
        "watch_messaging",
        [](const PageContext &c) {
            return new ConnectionSettingsPage(c, { .title = "Telegram Bot", .connectionId = QString("conn-tg-1") });
        },
        watchReady);
}

TEST_F(ConnectorsPagesScreenshots, Wizards)
{
    shoot(
        "razorpay_keys",
        [](const PageContext &c) {
            auto *page = new RazorpayByokSetupPage(c);
            page->flow()->go(1);
            QTest::keyClicks(page->findChild<QLineEdit *>("keyIdField"), "rzp_live_AbCdEf123456");
            QTest::keyClicks(page->findChild<QLineEdit *>("keySecretField"), "wrong-secret-value-1");
            QTest::mouseClick(page->flow()->continueButton(), Qt::LeftButton);
            return page;
        },
        [](QWidget *page) { return page->findChild<ElegantLabel *>("wizardErrorText") != nullptr; });
    shoot(
        "twilio_done",
        [](const PageContext &c) {
            auto *page = new TwilioSetupPage(c);
            page->flow()->go(1);
            QTest::keyClicks(page->findChild<QLineEdit *>("field:accountSid"), "AC" + QString(32, u'4'));
            QTest::keyClicks(page->findChild<QLineEdit *>("field:authToken"), QString(32, u'9'));
            QTest::mouseClick(page->flow()->continueButton(), Qt::LeftButton);
            return page;
        },
        [](QWidget *page) { return static_cast<TwilioSetupPage *>(page)->flow()->currentIndex() == 2; });
    shoot(
        "telegram_user_phone", [](const PageContext &c) { return new TelegramUserSetupPage(c); },
        [](QWidget *) { return true; });
    shoot(
        "razorpay_intro", [](const PageContext &c) { return new RazorpayByokSetupPage(c); },
        [](QWidget *) { return true; });
    auto sources = [] {
        KeySources s;
        s.clipboardText = [] { return std::optional<QString>(kShotPem); };
        return s;
    };
    shoot(
        "asc_apps",
        [sources](const PageContext &c) {
            auto *page = new AppStoreConnectSetupPage(c, sources());
            page->flow()->go(2);
            QTest::keyClicks(page->findChild<QLineEdit *>("issuerIdField"), "57246542-96fe-1a63-e053");
            QTest::keyClicks(page->findChild<QLineEdit *>("keyIdField"), "2X9R4HXF34");
            page->pasteKey();
            QTest::mouseClick(page->flow()->continueButton(), Qt::LeftButton);
            return page;
        },
        [](QWidget *page) { return static_cast<AppStoreConnectSetupPage *>(page)->flow()->currentIndex() == 4; });
    shoot(
        "asc_credentials",
        [sources](const PageContext &c) {
            auto *page = new AppStoreConnectSetupPage(c, sources());
            page->flow()->go(2);
            page->pasteKey();
            return page;
        },
        [](QWidget *) { return true; });
}
