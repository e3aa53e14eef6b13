#include "async_wait.h"
#include "fake_service_fixture.h"
#include "overlay_window.h"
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
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QJsonArray>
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
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                // Panels and dialogs the page opens are drawn over this window.
                testsupport::OverlayWindow window(QSize(width, 900));
                const PageContext context { AuthService::instance(), window.modals(), EntityRefreshBus::instance(),
                    DioClient::instance(), &navigator, nullptr,
                    [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); } };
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
                // The page holds the context, which goes before the window.
                window.renewOverlays();
                delete page;
            }
        }
        controller.apply(false);
    }

    QTemporaryDir dir;
};

// The shown child of that name: a page drawn again leaves its old widgets
// until the event loop deletes them.
QWidget *shown(QWidget *root, const QString &name)
{
    for (QWidget *child : root->findChildren<QWidget *>(name))
        if (child->isVisibleTo(root))
            return child;
    return nullptr;
}

bool readyHubShot(QWidget *page)
{
    return static_cast<AccountsConnectionsPage *>(page)->snapshot()->state() == ResourceState::Ready;
}

} // namespace

TEST_F(ConnectorsPagesScreenshots, AccountsPageAndWatchSettings)
{
    await(ConnectorSetupService(DioClient::instance())
              .postCheck("/oauth/razorpay/byok",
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

TEST_F(ConnectorsPagesScreenshots, AccountsSheet)
{
    // Facebook connected with the stand-in's three Pages: one watched, one
    // whose stream stopped, one without a name or a stream.
    service->route(fake::Host::Auth, "GET", "/oauth/product-connections", [](const fake::Request &) {
        const QJsonArray accounts {
            QJsonObject {
                { "id", "conn-fb-1" }, { "providerAccountId", "fb-101" }, { "accountLabel", "Harbour Bakery" } },
            QJsonObject {
                { "id", "conn-fb-2" }, { "providerAccountId", "fb-102" }, { "accountLabel", "Harbour Bakery Events" } },
            QJsonObject { { "id", "conn-fb-3" }, { "providerAccountId", "fb-103" } },
        };
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonArray { QJsonObject { { "product", "meta_facebook" }, { "connected", true },
                    { "accountCount", accounts.size() }, { "connections", accounts } } } } });
    });
    shoot(
        "accounts_sheet",
        [](const PageContext &c) { return new AccountsConnectionsPage(c, PreferenceStore::instance()); },
        [this](QWidget *page) {
            if (!readyHubShot(page))
                return false;
            QWidget *top = ModalHost::of(page).topModal();
            if (!top) {
                if (auto *link = qobject_cast<KitButtonBase *>(shown(page, "manageAccounts")))
                    link->press();
                return false;
            }
            // Every line has its stream's answer and the stopped one its buttons.
            return top->findChild<QWidget *>("reconnectAccount") != nullptr
                && service->count(fake::Host::Api, "/bios/input-streams/by-connection") % 3 == 0;
        });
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
