// The accounts page and a connection's watch settings against the
// stand-in: the catalogue by function or provider, connect through a
// wizard or the web sign-in and on to the first watch settings,
// disconnect, and the watch settings' one save back to the accounts page.
#include "connectors_fixture.h"
#include "page_test_helpers.h"
#include "pages/settings/accounts_connections_page.h"
#include "pages/settings/connection_settings_page.h"
#include "path_ids.h"
#include "platform/core/windows_auth_webview_reset.h"
#include "services/connections/connector_setup_service.h"
#include "shown_labels.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "widgets/oauth/oauth_asset_picker_sheet.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>

using testsupport::await;
using testsupport::showsLabel;
using testsupport::waitUntil;

namespace {

// QJsonObject keeps its keys sorted, so the list comes back in alphabetical order whatever order
// the page wrote them in. Expected lists compared with this must be alphabetical too.
QStringList keysOf(const QJsonObject &object)
{
    return object.keys();
}

// A reply of an empty object.
fake::Response emptyObject(const fake::Request &)
{
    return fake::Response::json(QJsonObject {});
}

} // namespace

// Opens the accounts page with its web sign-in replaced by a recorder: a sign-in is noted in
// connects and answered with whatever connectResult holds at that moment. Tests change
// connectResult between presses to script the next answer, and read connects to see which provider
// and product were asked for. The sheet tests further down build on this class too.
class AccountsPageTest : public ConnectorsPagesTest
{
protected:
    // Returns once the first reads have landed, so callers can look up connector rows straight
    // away. The wait is checked with EXPECT because an ASSERT cannot be used in a function that
    // returns a value. A test that needs its own routes or faults for the first read has to set
    // them before calling this.
    AccountsConnectionsPage *openHub()
    {
        AccountsConnectionsPage::Sources sources;
        // A QCoro task starts running when it is called, and this one never suspends, so the
        // recording and the reading of connectResult both happen inside the page's call.
        sources.connect = [this](QString provider,
                              std::optional<QString> product) -> QCoro::Task<OAuthConnectionService::ConnectResult> {
            // Noted as provider, slash, product, with nothing after the slash when there is no
            // product: "zoho/zoho_books" for a product, "hubspot/" for a plain provider.
            connects.append(provider + u'/' + product.value_or(QString()));
            // A copy: the task's result is moved from what co_return names.
            OAuthConnectionService::ConnectResult result = connectResult;
            co_return result;
        };
        auto *page = open(new AccountsConnectionsPage(context, PreferenceStore::instance(), sources));
        EXPECT_TRUE(waitUntil([page] { return page->snapshot()->state() == ResourceState::Ready; }));
        return page;
    }
    QStringList connects;
    OAuthConnectionService::ConnectResult connectResult { { "status", "success" }, { "message", "Connected" } };
};

TEST_F(AccountsPageTest, TheCatalogueShowsByFunctionOrProviderAndKeepsTheChoice)
{
    AccountsConnectionsPage *page = openHub();
    const QStringList byFunction = page->sectionKeys();
    // Compares the whole list, so a missing section, an extra one or a changed order all fail
    // here.
    EXPECT_EQ(byFunction, connectorcatalog::functionOrder());
    // The two voice connectors reached from elsewhere are not offered.
    EXPECT_FALSE(page->findChild<QWidget *>("connector:alohaa_stream"));
    EXPECT_FALSE(page->findChild<QWidget *>("connector:gnani"));
    EXPECT_TRUE(page->findChild<QWidget *>("connector:razorpay"));
    // Read-only products offer nothing while not connected.
    QWidget *instagram = page->findChild<QWidget *>("actions:meta_instagram");
    ASSERT_TRUE(instagram);
    EXPECT_TRUE(instagram->findChildren<QAbstractButton *>().isEmpty());
    EXPECT_FALSE(page->findChild<QWidget *>("healthIssuesCard") == nullptr);

    page->setViewMode("provider");
    EXPECT_EQ(page->sectionKeys().first(), "google");
    EXPECT_FALSE(page->sectionKeys().contains("alohaa_stream"));
    // The choice is written to the store as soon as it is made, not when the page closes.
    EXPECT_EQ(PreferenceStore::instance().getString(AccountsConnectionsPage::kViewModeKey), "provider");
    // A word that names no view is ignored and the current view stays. That differs from a bad
    // word already in the store, which ends in "function" below.
    page->setViewMode("nonsense");
    EXPECT_EQ(page->viewMode(), "provider");
    // The first page goes before the next one opens, so the view the new page shows can have come
    // from the preference store and not from the old page's members.
    delete page;

    // The next visit opens as it was left; a stored word of another kind
    // falls back to "By function".
    page = openHub();
    EXPECT_EQ(page->viewMode(), "provider");
    delete page;
    // Written straight to the store, because setViewMode would refuse the word and it would never
    // get there.
    PreferenceStore::instance().setString(AccountsConnectionsPage::kViewModeKey, "grid");
    page = openHub();
    EXPECT_EQ(page->viewMode(), "function");
    // With nothing connected, "Connected only" leaves no section.
    page->setConnectedOnly(true);
    EXPECT_TRUE(page->sectionKeys().isEmpty());
}

TEST_F(AccountsPageTest, EachHealthIssueShowsItsToneAndItsFix)
{
    // Set before openHub, since the issues come with the first read. The first issue carries a
    // productKey and is titled after that product; the second has none and falls back to
    // "Connected account". The action picks the fix: "reconnect" gives the sign-in button, "check"
    // gives the way to the watch settings.
    service->route(fake::Host::Api, "GET", "/bios/connections/health-issues", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "issues",
            QJsonArray { QJsonObject { { "connectionId", "conn-ig-1" }, { "provider", "facebook" },
                             { "productKey", "meta_instagram" }, { "action", "reconnect" } },
                QJsonObject {
                    { "connectionId", "conn-fb-2" }, { "provider", "facebook" }, { "action", "check" } } } } });
    });
    AccountsConnectionsPage *page = openHub();
    QWidget *card = shown(page, "healthIssuesCard");
    ASSERT_TRUE(card);
    EXPECT_TRUE(showsLabel(card, "NEEDS A LOOK"));
    // One expected line of the card. The row is found by its object name, which is "health-issue-"
    // followed by the connection id from the reply.
    struct Case
    {
        const char *row;
        const char *title;
        const char *text;
        QColor tone;
        const char *fix;
    };
    const Case cases[] = {
        { "health-issue-conn-ig-1", "Instagram", "Instagram needs reconnecting. Its access expired.",
            toneColor(ElegantTone::Critical), "healthIssueReconnect" },
        { "health-issue-conn-fb-2", "Connected account",
            "Connected account can't be reached. The account may be disabled.", toneColor(ElegantTone::Warning),
            "healthIssueSettings" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        auto *row = card->findChild<ElegantCard *>(c.row);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->findChild<ElegantLabel *>("healthIssueTitle")->text(), c.title);
        EXPECT_EQ(row->findChild<ElegantLabel *>("healthIssueText")->text(), c.text);
        // The border is the tone at 28 percent opacity, so the expected colour is derived from the
        // same tone that the fix and the text are checked against.
        EXPECT_EQ(row->decoration().borderColor, AppTheme::withOpacity(c.tone, 0.28));
        // Each row offers its own fix and only that one.
        EXPECT_TRUE(row->findChild<QWidget *>(c.fix));
        // Buttons are counted under both base classes, because the settings fix is a
        // QAbstractButton while other buttons in these pages are KitButtonBase. A second button of
        // either kind would push the sum above 1.
        EXPECT_EQ(row->findChildren<QAbstractButton *>().size() + row->findChildren<KitButtonBase *>().size(), 1);
    }
    // The account that cannot be reached opens its watch settings.
    auto *settings = card->findChild<QAbstractButton *>("healthIssueSettings");
    EXPECT_EQ(settings->toolTip(), "How I keep an eye on this");
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    // The expected address is built by the page's own watchLocation, so this checks which values
    // were passed and not how they are encoded. The encoded form is spelled out in the wizard and
    // web sign-in tests.
    EXPECT_EQ(navigator.pushed.last(),
        AccountsConnectionsPage::watchLocation(
            "Connected account", QString("facebook"), std::nullopt, std::nullopt, false));
    // The expired one signs in again with its provider and product.
    // The page may have drawn the card again meanwhile: the button as shown now.
    QCoreApplication::processEvents();
    auto *reconnect
        = qobject_cast<ElegantToneChipButton *>(shown(shown(page, "healthIssuesCard"), "healthIssueReconnect"));
    ASSERT_TRUE(reconnect);
    // A filled critical chip: white on the critical tone.
    EXPECT_EQ(reconnect->label(), "Reconnect");
    EXPECT_EQ(reconnect->backgroundColor(), toneColor(ElegantTone::Critical));
    EXPECT_EQ(reconnect->textColor(), QColor(Qt::white));
    QTest::mouseClick(reconnect, Qt::LeftButton, {}, reconnect->rect().center());
    // The click returns before the sign-in has to have begun, so the recorder is polled and not
    // read at once.
    ASSERT_TRUE(waitUntil([this] { return !connects.isEmpty(); }));
    // The product part comes from the issue's productKey. Exactly one entry also shows that
    // opening the watch settings above signed nobody in.
    EXPECT_EQ(connects, QStringList({ "facebook/meta_instagram" }));
}

// Until the first read answers the page shows its heading and a ring, and
// no catalogue; reads that fail count as nothing connected, so the page
// never shows a failure: every section then offers Connect.
TEST_F(AccountsPageTest, TheFirstReadShowsTheHeadingAndARingAndFailedReadsShowNothingConnected)
{
    // The answering run goes first, before a fault has been set on the service, so it sees the
    // ordinary replies.
    for (const bool fails : { false, true }) {
        SCOPED_TRACE(fails ? "every read fails" : "the reads answer");
        if (fails)
            for (const auto &[host, path] : { std::pair { fake::Host::Auth, "/oauth/connections" },
                     std::pair { fake::Host::Auth, "/oauth/product-connections" },
                     std::pair { fake::Host::Api, "/bios/connections/health-issues" } })
                service->fault(host, "GET", QString::fromLatin1(path), { .status = 500 });
        // Built here and not through openHub, which returns only at Ready and so would skip the
        // loading state this test looks at.
        auto *page = open(new AccountsConnectionsPage(context, PreferenceStore::instance()));
        EXPECT_EQ(page->snapshot()->state(), ResourceState::Loading);
        // Before the loop turns: what the frame holds now, about to show.
        auto *loading = page->findChild<QWidget *>("pageFrameSkeleton");
        ASSERT_TRUE(loading);
        EXPECT_TRUE(showsLabel(loading, "Connected Accounts"));
        EXPECT_TRUE(loading->findChild<CircularLoader *>());
        EXPECT_FALSE(page->findChild<QWidget *>("viewModeControl"));

        // Waits for the state and for the visible control together, so the checks below see the
        // redrawn frame and not just data that has arrived.
        ASSERT_TRUE(waitUntil(
            [page] { return page->snapshot()->state() == ResourceState::Ready && shown(page, "viewModeControl"); }));
        EXPECT_FALSE(shown(page, "pageFrameSkeleton"));
        EXPECT_EQ(page->findChild<FriendlyErrorView *>(), nullptr);
        // The same full list is expected in both runs: failed reads leave the catalogue complete
        // and change only what counts as connected.
        EXPECT_EQ(page->sectionKeys(), connectorcatalog::functionOrder());
        if (fails) {
            EXPECT_FALSE(shown(page, "healthIssuesCard"));
            EXPECT_TRUE(shown(shown(page, "actions:meta_facebook"), "connect"));
        }
        delete page;
    }
}

TEST_F(AccountsPageTest, ATrackedWizardsSuccessOpensTheFirstWatchSettings)
{
    // The navigator starts on the accounts page, because the test later reads where a pop lands
    // and compares it with this address.
    navigator.current = "/settings/accounts";
    AccountsConnectionsPage *page = openHub();
    // Razorpay has to be unconnected at this point for its row to offer "connect", which is why
    // the key pair is stored only after the wizard has opened.
    QWidget *actions = page->findChild<QWidget *>("actions:razorpay");
    ASSERT_TRUE(actions);
    press(actions->findChild<QWidget *>("connect"));
    ASSERT_TRUE(waitUntil([this] { return navigator.current == "/settings/accounts/setup/razorpay"; }));
    // The wizard went through: the stand-in now holds the key pair.
    await(ConnectorSetupService(context.http)
              .postCheck("/oauth/razorpay/byok",
                  QJsonObject { { "keyId", "rzp_test_1234567890" }, { "keySecret", "0123456789abcdef" } }));
    // Taken after the page's first read and just before the wizard closes, so the increase counted
    // from here belongs to the return from the wizard and, later, from the watch settings.
    const int reads = service->count(fake::Host::Auth, "/oauth/connections");
    navigator.popWith(true);
    ASSERT_TRUE(waitUntil([this] { return navigator.current.startsWith("/settings/accounts/watch?"); }));
    // The list has been read exactly once more by the time the watch settings open: the refresh
    // comes before the navigation, and the page already knows the new connection when it leaves.
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/connections"), reads + 1);
    // There is no product in this address because Razorpay is connected as a provider. Compare the
    // Zoho Books address in the web sign-in test, which carries both.
    EXPECT_EQ(navigator.current, "/settings/accounts/watch?title=Razorpay&provider=razorpay&firstTime=1");
    EXPECT_TRUE(page->snapshot()->value()->providers.value("razorpay"));

    // Closing the watch settings refreshes the page once more.
    navigator.popWith({});
    ASSERT_TRUE(
        waitUntil([this, reads] { return service->count(fake::Host::Auth, "/oauth/connections") == reads + 2; }));
    // The wizard route stands on its own: no web sign-in was started along the way.
    EXPECT_TRUE(connects.isEmpty());
}

TEST_F(AccountsPageTest, AWizardThatReturnsNothingOnlyRefreshes)
{
    navigator.current = "/settings/accounts";
    AccountsConnectionsPage *page = openHub();
    press(page->findChild<QWidget *>("actions:app_store_connect")->findChild<QWidget *>("connect"));
    ASSERT_TRUE(waitUntil([this] { return navigator.current == "/settings/accounts/setup/app_store_connect"; }));
    const int reads = service->count(fake::Host::Auth, "/oauth/connections");
    // An empty result means the wizard was left without finishing. The page still reads its
    // connections again, but does not go on to the watch settings.
    navigator.popWith({});
    ASSERT_TRUE(
        waitUntil([this, reads] { return service->count(fake::Host::Auth, "/oauth/connections") == reads + 1; }));
    EXPECT_EQ(navigator.current, "/settings/accounts");
    // The whole push history is compared, so watch settings that opened and closed again would
    // show up here, where the current address alone would not reveal them.
    EXPECT_EQ(navigator.pushed, QStringList({ "/settings/accounts/setup/app_store_connect" }));
}

TEST_F(AccountsPageTest, TheWebSignInConnectsAProductAndItsFailureIsToldOnce)
{
    navigator.current = "/settings/accounts";
    AccountsConnectionsPage *page = openHub();
    press(page->findChild<QWidget *>("actions:zoho_books")->findChild<QWidget *>("connect"));
    ASSERT_TRUE(waitUntil([this] { return navigator.current.startsWith("/settings/accounts/watch?"); }));
    // Zoho Books has no wizard step here: Connect goes straight to the sign-in, with the provider
    // and the product passed separately.
    EXPECT_EQ(connects, QStringList({ "zoho/zoho_books" }));
    EXPECT_TRUE(notices.titles().contains("Connected successfully!"));
    // The title is percent-encoded, so the space in "Zoho Books" becomes %20. firstTime=1 tells
    // the watch page to open in its set-up mode.
    EXPECT_EQ(
        navigator.current, "/settings/accounts/watch?title=Zoho%20Books&provider=zoho&product=zoho_books&firstTime=1");
    // Closes the watch settings so the navigator is back on the accounts page before the next
    // connect.
    navigator.popWith({});

    // HubSpot passes the allow-list now; a refused sign-in shows its words.
    connectResult = { { "status", "error" }, { "message", "You declined the connection." } };
    press(page->findChild<QWidget *>("actions:hubspot")->findChild<QWidget *>("connect"));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("You declined the connection."); }));
    EXPECT_EQ(connects.last(), "hubspot/");
    // The key of the connector being signed in is cleared after a refusal as well as after a
    // success, so a failed sign-in does not leave the page marked as connecting.
    EXPECT_FALSE(page->connectingKey().has_value());
}

TEST_F(AccountsPageTest, XsRefusalAsksOnceToSwitchAndASwitchForgetsTheSessionBeforeSigningInAgain)
{
    // A folder under the test's own directory takes the place of the web view profile. The Default
    // subfolder makes it non-empty, so the removal checked later has to take the contents along
    // with the folder.
    const QString profile = dir.filePath("EBWebView");
    ASSERT_TRUE(QDir().mkpath(profile + "/Default"));
    WindowsAuthWebviewReset::setFolderForTesting(profile);
    AccountsConnectionsPage *page = openHub();
    // The question is triggered by the error code together with the provider, as the HubSpot step
    // at the end shows: the same code from there is simply reported.
    connectResult = { { "status", "error" }, { "error", "access_denied" }, { "message", "X said no" } };
    press(shown(shown(page, "actions:twitter"), "connect"));
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    // A second refusal while the question is open asks nothing more.
    const int lists = service->count(fake::Host::Auth, "/oauth/connections");
    press(shown(shown(page, "actions:twitter"), "connect"));
    // The second sign-in is over when the list has been read once more and the refresh has
    // settled. Counting the modals any earlier could pass before the second refusal had been
    // handled.
    ASSERT_TRUE(waitUntil([this, page, lists] {
        return service->count(fake::Host::Auth, "/oauth/connections") == lists + 1 && !page->snapshot()->isRefreshing();
    }));
    EXPECT_EQ(connects.size(), 2);
    EXPECT_EQ(ModalHost::instance().openModals().size(), 1);

    // "Not now": the one question closes and the connect has failed.
    clickModal("dialogCancel");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to connect"); }));
    EXPECT_TRUE(waitUntil([] { return !ModalHost::instance().topModal(); }));
    // Two sign-ins were refused but the full list holds one notice: the second refusal joined the
    // open question, and answering that question gave one general failure instead of X's own
    // message.
    EXPECT_EQ(notices.titles(), QStringList({ "Failed to connect" }));
    EXPECT_FALSE(notices.titles().contains("X said no"));
    // Declining leaves the stored session alone; the folder goes only on "Switch account".
    EXPECT_TRUE(QFileInfo::exists(profile));

    // "Switch account": the stored session goes before X's sign-in opens
    // again, and that sign-in's own refusal may ask again.
    press(shown(shown(page, "actions:twitter"), "connect"));
    ASSERT_TRUE(waitUntil([this] { return connects.size() == 3; }));
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    // Changed while the question is open, because confirming it starts the fourth sign-in and the
    // recorder reads the answer during that call.
    connectResult = { { "status", "success" } };
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return connects.size() == 4; }));
    // Looked at as soon as the fourth sign-in is recorded. If the folder were removed after the
    // sign-in opened, the old session would be picked up and no other account could be chosen.
    EXPECT_FALSE(QFileInfo::exists(profile));
    EXPECT_EQ(connects.last(), "twitter/");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Connected successfully!"); }));
    // indexOf gives -1 when the notice is missing, and the ASSERT below stops the test before that
    // is used as an index into the toasts.
    const int switching = int(notices.titles().indexOf("Switching X account"));
    ASSERT_GE(switching, 0);
    EXPECT_EQ(notices.toasts[switching].message.value_or(QString()),
        "Opening X sign-in so you can pick a different account.");
    EXPECT_EQ(notices.toasts[switching].variant, ToastVariant::Info);
    // A successful connect can lead on to the first watch settings. If it has, they are closed
    // here so the HubSpot press happens on the accounts page.
    if (navigator.current.startsWith("/settings/accounts/watch?"))
        navigator.popWith({});

    // A refusal from another provider is told as it is.
    connectResult = { { "status", "error" }, { "error", "access_denied" }, { "message", "HubSpot said no" } };
    press(shown(shown(page, "actions:hubspot"), "connect"));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("HubSpot said no"); }));
    EXPECT_FALSE(ModalHost::instance().topModal());
}

TEST_F(AccountsPageTest, DisconnectAsksFirstThenRefreshes)
{
    // Storing the key pair before the page opens makes Razorpay connected at the first read, so
    // its row offers Reconnect and Disconnect instead of Connect.
    await(ConnectorSetupService(context.http)
              .postCheck("/oauth/razorpay/byok",
                  QJsonObject { { "keyId", "rzp_test_1234567890" }, { "keySecret", "0123456789abcdef" } }));
    AccountsConnectionsPage *page = openHub();
    QWidget *actions = page->findChild<QWidget *>("actions:razorpay");
    ASSERT_TRUE(actions->findChild<QWidget *>("reconnect"));
    press(actions->findChild<QWidget *>("disconnect"));
    clickModal("dialogCancel");
    ASSERT_TRUE(waitUntil([] { return !ModalHost::instance().topModal(); }));
    // A count of zero proves little straight after the dialog closes. This gives a request sent by
    // mistake the time to arrive before the count is read.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/disconnect/razorpay"), 0);

    // Found again from the page and not through the earlier pointer, since a refresh may have
    // rebuilt the row.
    press(page->findChild<QWidget *>("actions:razorpay")->findChild<QWidget *>("disconnect"));
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Razorpay disconnected"); }));
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/disconnect/razorpay"), 1);
    EXPECT_FALSE(page->snapshot()->value()->providers.value("razorpay"));

    // A failed disconnect names the connector and changes nothing.
    service->fault(fake::Host::Auth, "POST", "/oauth/disconnect/:provider", { 500, {} });
    // The successful disconnect above removed the key pair, so it is stored again to give the
    // failing one something to act on. The page is then reopened to read that state.
    await(ConnectorSetupService(context.http)
              .postCheck("/oauth/razorpay/byok",
                  QJsonObject { { "keyId", "rzp_test_1234567890" }, { "keySecret", "0123456789abcdef" } }));
    page->snapshot();
    delete page;
    page = openHub();
    press(page->findChild<QWidget *>("actions:razorpay")->findChild<QWidget *>("disconnect"));
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to disconnect Razorpay"); }));
}

TEST_F(AccountsPageTest, AProductIsDisconnectedByItsOwnRouteAfterItsOwnQuestion)
{
    // Provisioning marks the product itself as connected, which is what sends Disconnect down the
    // product route below.
    await(ConnectorSetupService(context.http).postCheck("/oauth/play-provision", QJsonObject {}));
    AccountsConnectionsPage *page = openHub();
    // Reads the current snapshot at each call. A value saved here would still describe the
    // accounts as they were before the disconnect.
    const auto product = [page] { return page->snapshot()->value()->product("google_play_console"); };
    ASSERT_TRUE(product() && product()->connected);
    press(page->findChild<QWidget *>("actions:google_play_console")->findChild<QWidget *>("disconnect"));
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal(); }));
    EXPECT_TRUE(showsLabel(ModalHost::instance().topModal(), "Disconnect?"));
    EXPECT_TRUE(
        showsLabel(ModalHost::instance().topModal(), "This will deactivate associated accounts for this product."));
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Disconnected successfully"); }));
    // The two counts go together: the product's own route was used once, and the provider route,
    // which Razorpay's disconnect uses, was not touched.
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/disconnect-product/google_play_console"), 1);
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/disconnect/google_play_console"), 0);
    // Passes both when the product has dropped out of the list and when it is still listed but no
    // longer connected.
    EXPECT_FALSE(product() && product()->connected) << "the page read the accounts again";

    // A refused product disconnect says so without a name and keeps it.
    service->fault(fake::Host::Auth, "POST", "/oauth/disconnect-product/:product", { 500, {} });
    // The fault covers the disconnect route alone, so provisioning works and the product is
    // connected again for the second attempt.
    await(ConnectorSetupService(context.http).postCheck("/oauth/play-provision", QJsonObject {}));
    delete page;
    page = openHub();
    press(page->findChild<QWidget *>("actions:google_play_console")->findChild<QWidget *>("disconnect"));
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to disconnect"); }));
    EXPECT_TRUE(page->snapshot()->value()->product("google_play_console")->connected);
}

class WatchSettingsTest : public ConnectorsPagesTest
{
protected:
    // Waits for the load to end in whatever way it ends. Empty and Error are accepted as well as
    // Ready, because some tests open pages that are meant to finish there, so a test that needs
    // settings checks working() itself.
    ConnectionSettingsPage *openWatch(ConnectionSettingsPage::Args args)
    {
        auto *page = open(new ConnectionSettingsPage(context, std::move(args)));
        EXPECT_TRUE(waitUntil([page] {
            const ResourceState state = page->resource()->state();
            return state != ResourceState::Loading && state != ResourceState::Idle;
        }));
        return page;
    }
    // Looked up at each use and not kept, so the result follows redraws. It is null when the page
    // shows no save at all, which the messaging test relies on.
    static KitButtonBase *saveButton(QWidget *page) { return shown<KitButtonBase>(page, "saveWatchSettings"); }
};

TEST_F(WatchSettingsTest, StartWatchingSavesTheFiveKeysOnceThenAttachesAndReturnsToTheAccountsPage)
{
    // The stack holds the pages beneath the current one. Returning to the accounts page passes
    // over the set-up wizard and takes the accounts page off the stack as the current one, which
    // leaves just "/home".
    navigator.stack = { "/home", "/settings/accounts", "/settings/accounts/setup/razorpay" };
    navigator.current = "/settings/accounts/watch?title=Razorpay&provider=razorpay&firstTime=1";
    ConnectionSettingsPage *page
        = openWatch({ .title = "Razorpay", .provider = QString("razorpay"), .isFirstTime = true });
    ASSERT_TRUE(page->working());
    EXPECT_EQ(page->working()->watchedSurfaces.first(), "payments");
    // A first set-up starts from the page's own window constant, so the save has a valid value to
    // send without the user typing one.
    EXPECT_EQ(page->working()->aggregationWindowMinutes, ConnectionSettingsPage::kFirstTimeWindowMinutes);
    // First-time mode saves before any edit.
    ASSERT_TRUE(saveButton(page) && saveButton(page)->isEnabled());
    EXPECT_FALSE(page->findChild<QWidget *>("accountHealth"));

    press(saveButton(page));
    ASSERT_TRUE(waitUntil([this] { return navigator.current == "/settings/accounts"; }));
    // posts() finds requests by path and here returns a PATCH, so the method is checked separately
    // below.
    const QList<fake::Request> patches = posts(fake::Host::Api, "/bios/input-streams/is-rzp-1");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.first().method, "PATCH");
    // The names are in alphabetical order because that is how a JSON object lists them. An added
    // or missing key fails the comparison.
    EXPECT_EQ(keysOf(patches.first().json().toObject()),
        QStringList({ "aggregationWindowMinutes", "cadenceMinutes", "status", "watchedSurfaces", "webhookMode" }));
    const QList<fake::Request> attach = posts(fake::Host::Api, "/bios/input-streams/is-rzp-1/attach-widget");
    ASSERT_EQ(attach.size(), 1);
    EXPECT_EQ(attach.first().json().toObject(), QJsonObject({ { "subjectName", "Razorpay" } }));
    EXPECT_TRUE(notices.titles().contains("I'll watch Razorpay on your dashboard."));
    // One pop through the set-up stack; the page beneath it stays.
    EXPECT_EQ(navigator.stack, QStringList({ "/home" }));
}

TEST_F(WatchSettingsTest, ChangesCountOnlyWhenTheyDifferAndABadWindowKeepsTheLastGoodOne)
{
    // Opened by connection and without first-time mode, so the save stays shut until something
    // differs from what was loaded.
    ConnectionSettingsPage *page = openWatch({ .title = "Zoho Books", .connectionId = QString("conn-zoho-1") });
    ASSERT_TRUE(page->working());
    EXPECT_FALSE(saveButton(page)->isEnabled());
    // A healthy account shows its tick, drawn in the success colour.
    EXPECT_GT(inkedPixels(shown(page, "healthMark"), AppTheme::successClr()), 20);
    // Off and on again moves the key to the end, which is no change.
    page->toggleSurface("invoices");
    EXPECT_TRUE(page->isDirty());
    page->toggleSurface("invoices");
    EXPECT_FALSE(page->isDirty());
    // The working list keeps its new order even though the page is not dirty: the comparison with
    // the loaded settings ignores order, the list itself does not.
    EXPECT_EQ(page->working()->watchedSurfaces, QStringList({ "bills", "invoices" }));

    struct Case
    {
        const char *typed;
        qint64 window;
    };
    // The accepted range is 1 to 1440 minutes, both ends included. The window starts at 15, so
    // "0", "1441" and the empty text leave 15 in place. "1440" is taken, and then "1" replaces it.
    // The order matters, since a refused text shows whatever the step before it left.
    for (const Case &c :
        { Case { "0", 15 }, Case { "1441", 15 }, Case { "", 15 }, Case { "1440", 1440 }, Case { "1", 1 } }) {
        page->setWindowText(c.typed);
        EXPECT_EQ(page->working()->aggregationWindowMinutes, c.window) << c.typed;
    }
    // The last accepted window, 1, differs from the loaded 15, which is what opens the save.
    ASSERT_TRUE(saveButton(page)->isEnabled());

    // A failed save keeps the edits and says why.
    service->fault(fake::Host::Api, "PATCH", "/bios/input-streams/:id", { 500, R"({"message":"Store unavailable"})" });
    press(saveButton(page));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Could not save"); }));
    EXPECT_EQ(page->working()->aggregationWindowMinutes, 1);
    EXPECT_TRUE(saveButton(page)->isEnabled());
    // Nothing was popped: a failed save keeps the user on the page with the edits still there to
    // try again.
    EXPECT_TRUE(navigator.popResults.isEmpty());

    // Sync now runs once at a time.
    press(shown(page, "syncNowButton"));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("I'm pulling the latest now"); }));
    EXPECT_EQ(service->count(fake::Host::Api, "/connections/conn-zoho-1/sync-now"), 1);
    EXPECT_EQ(shown<ElegantLabel>(page, "healthLine")->text(), "Synced just now");
}

// The form worked as a user does: a click on a delivery card, the batch
// window typed into its field (digits only, a value out of range keeping
// the last good one), a watched surface clicked off, and the save's ring
// standing in place of its label until the service answers.
TEST_F(WatchSettingsTest, ClicksAndKeysEditTheFormAndTheSaveShowsItsRingUntilTheAnswer)
{
    // The product names the surfaces offered; the stream is found by the connection.
    ConnectionSettingsPage *page = openWatch(
        { .title = "Zoho Books", .connectionId = QString("conn-zoho-1"), .product = QString("zoho_books") });
    ASSERT_TRUE(page->working());
    // Finds the widget afresh by name at each click, since an earlier click may have redrawn the
    // form, and sends a real mouse click to its centre. A failed ASSERT in here leaves the lambda,
    // not the test.
    const auto click = [page](const QString &name) {
        QWidget *target = shown(page, name);
        ASSERT_TRUE(target) << name.toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    };

    click("mode:REALTIME");
    EXPECT_EQ(page->working()->webhookMode, "REALTIME");
    EXPECT_FALSE(shown(page, "windowMinutes")) << "no batch window while reporting right away";
    EXPECT_TRUE(saveButton(page)->isEnabled());
    click("mode:AGGREGATED");
    // Going to REALTIME and back ends on the loaded value, so the page compares with its baseline
    // and does not merely note that something was clicked.
    EXPECT_FALSE(saveButton(page)->isEnabled()) << "back to what was loaded";

    // Looked up only after the return to AGGREGATED, because the field is not shown while
    // reporting right away.
    auto *field = shown<QLineEdit>(page, "windowMinutes");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "15");
    field->setFocus();
    // Each step selects all first or types on, then types its text or
    // presses Backspace.
    struct Case
    {
        const char *typed;
        bool clearFirst;
        const char *shows;
        qint64 window;
    };
    // The window follows each key. For "0x" the letter is refused and 0 is out of range, so 15
    // stays. For "1500" the text passes through 1, 15 and 150, all accepted, and the last digit
    // makes 1500, above 1440, so 150 stays. Backspace then shows "150" again with the window at
    // 150, and "45" passes through 4 to 45.
    for (const Case &c : { Case { "0x", true, "0", 15 }, Case { "1500", true, "1500", 150 },
             Case { nullptr, false, "150", 150 }, Case { "45", true, "45", 45 } }) {
        SCOPED_TRACE(c.shows);
        // Selecting all lets the next typed character replace the old text. The Backspace step
        // leaves this out so that it removes one digit and not the whole field.
        if (c.clearFirst)
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (c.typed)
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), c.shows);
        EXPECT_EQ(page->working()->aggregationWindowMinutes, c.window);
    }

    click("surface:bills");
    EXPECT_EQ(page->working()->watchedSurfaces, QStringList({ "invoices" }));

    // A held fault keeps the reply back until releaseHeld, which freezes the page in the middle of
    // its save so the busy state can be examined without a race.
    fake::Fault held;
    held.hold = true;
    service->fault(fake::Host::Api, "PATCH", "/bios/input-streams/:id", held);
    click("saveWatchSettings");
    // One held reply means the PATCH has reached the service, so the button must be in its busy
    // state from here on.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    KitButtonBase *saving = saveButton(page);
    ASSERT_TRUE(saving);
    auto *ring = dynamic_cast<PrimaryButton *>(saving);
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isBusy());
    EXPECT_TRUE(ring->spinner() && ring->spinner()->isVisible());
    // The button keeps its text while the ring is drawn in its place, so the label is simply there
    // again once the answer comes.
    EXPECT_EQ(ring->text(), "Save changes");
    EXPECT_FALSE(ring->isEnabled());

    service->releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Saved"); }));
    const QList<fake::Request> patches = posts(fake::Host::Api, "/bios/input-streams/is-zoho-1");
    ASSERT_EQ(patches.size(), 1);
    // All five settings are sent, not just the edited ones: the window and the surfaces carry the
    // edits, while the cadence of 60 and the status go out as they were loaded. One request also
    // shows that the typing itself saved nothing.
    EXPECT_EQ(patches.first().json().toObject(),
        QJsonObject({ { "webhookMode", "AGGREGATED" }, { "aggregationWindowMinutes", 45 }, { "cadenceMinutes", 60 },
            { "status", "ACTIVE" }, { "watchedSurfaces", QJsonArray { "invoices" } } }));
    // The page now measures changes against what was just saved. If it still compared with the
    // values from the first load, the form would stay dirty after a good save.
    EXPECT_FALSE(page->isDirty()) << "the saved settings are the new baseline";
    EXPECT_FALSE(saveButton(page)->isEnabled());
    EXPECT_FALSE(static_cast<PrimaryButton *>(saveButton(page))->isBusy());
}

// A failed account offers Reconnect beside Sync now, each shut while the
// other runs; what the sign-in answers decides the words, and only one
// that worked reads the settings again, dropping unsaved edits.
TEST_F(WatchSettingsTest, ReconnectShutsSyncWhileItRunsAndOnlyASuccessReadsAgain)
{
    service->route(fake::Host::Api, "GET", "/sign-in-window", &emptyObject);
    // One way for the sign-in to end, and what the page should say and do about it. A thrown text
    // takes precedence over the reply.
    struct Case
    {
        const char *name;
        // The sign-in's answer, or the failure it throws when set.
        OAuthConnectionService::ConnectResult reply;
        const char *thrown;
        const char *toast; // none: nothing is said
        const char *message;
        bool readsAgain;
    };
    // A message is passed on to the user only when the sign-in itself returned it. A thrown
    // failure is replaced by the general "Please try again.", except that one whose text has
    // USER_CANCELED in it is taken as the user's own choice and says nothing.
    const Case cases[] = {
        { "worked", { { "status", "success" } }, nullptr, "Back online", nullptr, true },
        { "refused", { { "status", "error" }, { "message", "The provider refused access" } }, nullptr,
            "Reconnect didn't complete", "The provider refused access", false },
        { "closed by the user", {}, "USER_CANCELED the window", nullptr, nullptr, false },
        { "broke", {}, "the window could not open", "Reconnect didn't complete", "Please try again.", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        ConnectionSettingsPage::Sources sources;
        // Captures by reference are sound here because asked and c outlive the page, which is
        // deleted at the end of each turn.
        sources.connect = [&asked, &c](QString provider,
                              std::optional<QString> product) -> QCoro::Task<OAuthConnectionService::ConnectResult> {
            asked.append(provider + u'/' + product.value_or(QString()));
            // The sign-in window stays open until the stand-in lets its answer go.
            const QString window = DioClient::url(QStringLiteral("/sign-in-window"));
            // Named locals live in the coroutine's frame, so the query and the options stay alive
            // while the request is being held.
            const QUrlQuery query;
            const RequestOptions options;
            co_await DioClient::instance().get(window, query, options);
            // An exception thrown inside the coroutine is kept in its task and comes out where the
            // page awaits it, so the page has to handle it there.
            if (c.thrown)
                throw std::runtime_error(c.thrown);
            OAuthConnectionService::ConnectResult result = c.reply;
            co_return result;
        };
        ConnectionSettingsPage *page = open(new ConnectionSettingsPage(
            context, { .title = "Harbour Bakery Events", .connectionId = QString("conn-fb-2") }, sources));
        ASSERT_TRUE(waitUntil([page] { return page->working().has_value(); }));
        QWidget *health = shown(page, "accountHealth");
        ASSERT_TRUE(health);
        EXPECT_TRUE(showsLabel(health, "I can't reach this account right now"));
        EXPECT_TRUE(
            showsLabel(health, "Re-grant access so I can keep watching for you. I'll pick up where I left off."));
        EXPECT_GT(inkedPixels(shown(page, "healthMark"), AppTheme::accent()), 20) << "the warning mark";
        // The unsaved edit is the marker for a reload: reading the settings again puts AGGREGATED
        // back, while leaving them alone keeps REALTIME.
        page->setWebhookMode("REALTIME");
        ASSERT_TRUE(page->isDirty());
        // Counted after the page has loaded, so a later increase can only be a reload.
        const int lookups = service->count(fake::Host::Api, "/bios/input-streams/by-connection");
        const qsizetype toasts = notices.toasts.size();

        fake::Fault held;
        held.hold = true;
        service->fault(fake::Host::Api, "GET", "/sign-in-window", held);
        press(shown(page, "reconnectButton"));
        ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
        auto *reconnect = shown<PrimaryButton>(page, "reconnectButton");
        auto *sync = shown<CleanButton>(page, "syncNowButton");
        ASSERT_TRUE(reconnect && sync);
        EXPECT_EQ(reconnect->text(), "Opening…");
        EXPECT_FALSE(reconnect->isEnabled());
        EXPECT_FALSE(sync->isEnabled());
        // Pressed although it is disabled, to show that no sync request leaves while the sign-in
        // window is open.
        press(sync);
        EXPECT_EQ(service->count(fake::Host::Api, "/connections/conn-fb-2/sync-now"), 0);

        service->releaseHeld();
        // An enabled Reconnect button ends the wait for the three cases that do not reload. The
        // case that worked must also see one more lookup answered and the resource Ready again,
        // otherwise the checks below could still read the old settings.
        ASSERT_TRUE(waitUntil([&] {
            auto *button = shown<PrimaryButton>(page, "reconnectButton");
            const bool read = service->repliesSent(fake::Host::Api, "/bios/input-streams/by-connection") == lookups + 1
                && page->resource()->state() == ResourceState::Ready;
            return button && button->isEnabled() && (read || !c.readsAgain);
        }));
        if (c.readsAgain) {
            EXPECT_EQ(page->working()->webhookMode, "AGGREGATED") << "the edit went with the reload";
            EXPECT_FALSE(page->isDirty());
        } else {
            // Gives an unwanted reload time to reach the service before the count is compared.
            testsupport::afterTheAnswerLanded(*service);
            EXPECT_EQ(service->count(fake::Host::Api, "/bios/input-streams/by-connection"), lookups);
            EXPECT_EQ(page->working()->webhookMode, "REALTIME") << "the edit stays";
        }
        // The page was given just a title and a connection id, so the provider passed to the
        // sign-in was learned from the stream it loaded.
        EXPECT_EQ(asked, QStringList({ "facebook/" }));
        EXPECT_EQ(shown<PrimaryButton>(page, "reconnectButton")->text(), "Reconnect");
        EXPECT_TRUE(shown(page, "syncNowButton")->isEnabled());
        if (c.toast) {
            // Exactly one notice per attempt, counted from before the press, since the notices of
            // earlier cases stay in the list.
            ASSERT_EQ(notices.toasts.size(), toasts + 1);
            EXPECT_EQ(notices.toasts.last().title, c.toast);
            EXPECT_EQ(notices.toasts.last().message.value_or(QString()), QString::fromUtf8(c.message ? c.message : ""));
        } else {
            EXPECT_EQ(notices.toasts.size(), toasts);
        }
        delete page;
    }
}

TEST(WatchSettingsAge, TheLastSyncIsToldInWholeUnits)
{
    // A fixed moment in UTC, so the ages do not depend on the clock, the time zone or a change to
    // summer time.
    const QDateTime now(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
    struct Case
    {
        qint64 secondsAgo;
        const char *says;
    };
    // The pairs sit on both sides of each change of unit. Under 30 seconds is "just now", and from
    // there whole units are cut off and not rounded: 119 seconds is 1 minute, 3599 is 59 minutes,
    // 86399 is 23 hours. The singular is used for exactly one.
    for (const Case &c : { Case { 0, "just now" }, Case { 29, "just now" }, Case { 30, "30 seconds ago" },
             Case { 59, "59 seconds ago" }, Case { 60, "1 minute ago" }, Case { 119, "1 minute ago" },
             Case { 120, "2 minutes ago" }, Case { 3599, "59 minutes ago" }, Case { 3600, "1 hour ago" },
             Case { 86399, "23 hours ago" }, Case { 86400, "1 day ago" }, Case { 3 * 86400, "3 days ago" } })
        EXPECT_EQ(ConnectionSettingsPage::humanizeAgo(now.addSecs(-c.secondsAgo), now), c.says) << c.secondsAgo;
}

// A stream that handles messages: the fixed messages card and its rules,
// no delivery or cadence card and, once set up, no save; a rule opens its
// own page.
TEST_F(WatchSettingsTest, AMessagingStreamShowsItsRulesAndNoSave)
{
    ConnectionSettingsPage *page = openWatch({ .title = "Telegram Bot", .connectionId = QString("conn-tg-1") });
    ASSERT_TRUE(page->working());
    EXPECT_TRUE(showsLabel(page, "How I handle messages here"));
    EXPECT_TRUE(showsLabel(page, "No reply goes out without your approval."));
    EXPECT_FALSE(shown(page, "mode:REALTIME"));
    EXPECT_FALSE(shown(page, "manualCadencePicker"));
    // Null means no save button is shown at all, not one that is shut.
    EXPECT_FALSE(saveButton(page));
    QWidget *rules = shown(page, "boundRules");
    ASSERT_TRUE(rules);
    ElegantLabel *rule = nullptr;
    // The rule is found by its text. The pointer stays null when no label matches, and the ASSERT
    // after the loop catches that before the click.
    for (ElegantLabel *label : rules->findChildren<ElegantLabel *>())
        if (label->text() == "Reply to reviews within four hours")
            rule = label;
    ASSERT_TRUE(rule);
    QTest::mouseClick(rule, Qt::LeftButton, {}, rule->rect().center());
    ASSERT_FALSE(navigator.pushed.isEmpty());
    EXPECT_EQ(navigator.pushed.last(), "/decisions/dec-reply-hours");
}

// First-time set-up of a polled source: a preset click sets the cadence,
// and a dashboard card that cannot be attached still saves, says "Watching
// …" and returns to the accounts page.
TEST_F(WatchSettingsTest, AFirstSaveWhoseCardCannotBeAttachedStillSavesAndReturns)
{
    // The accounts page lies two levels down, beneath the wizard, so landing on it shows that the
    // failed attachment did not change the way back.
    navigator.stack = { "/settings/accounts", "/settings/accounts/setup/razorpay" };
    navigator.current = "/settings/accounts/watch?title=Razorpay&provider=razorpay&firstTime=1";
    ConnectionSettingsPage *page
        = openWatch({ .title = "Razorpay", .provider = QString("razorpay"), .isFirstTime = true });
    ASSERT_TRUE(page->working());
    QWidget *preset = shown(page, "cadence-preset-240");
    ASSERT_TRUE(preset);
    QTest::mouseClick(preset, Qt::LeftButton, {}, preset->rect().center());
    // The preset's name carries its minutes, so 240, four hours, is expected in the working copy
    // at once and again in the saved request.
    EXPECT_EQ(page->working()->cadenceMinutes, 240);

    // The fault covers the attachment alone. The PATCH before it succeeds, and that is why the
    // page still counts the set-up as done.
    service->fault(fake::Host::Api, "POST", "/bios/input-streams/:id/attach-widget", { 500, {} });
    press(saveButton(page));
    ASSERT_TRUE(waitUntil([this] { return navigator.current == "/settings/accounts"; }));
    EXPECT_TRUE(notices.titles().contains("Watching Razorpay."));
    EXPECT_FALSE(notices.titles().contains("I'll watch Razorpay on your dashboard."));
    const QList<fake::Request> patches = posts(fake::Host::Api, "/bios/input-streams/is-rzp-1");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.first().json().toObject().value("cadenceMinutes").toInt(), 240);
    // The user is not told that the card failed, so the log line is the trace that is left of it.
    EXPECT_TRUE(logText().contains("[ConnectionSettingsPage] attachWidget failed: ")) << logText().toStdString();
}

// The connection id Sync now starts goes into its path as one encoded
// segment; one that can be no segment is refused before any request, and
// the page says the sync did not start.
TEST_F(WatchSettingsTest, SyncNowSendsTheConnectionIdAsOneSegment)
{
    // Answers with the same stream for whatever connection id is asked about, so the page loads
    // even for the awkward ids and the sync is the step under test.
    service->route(fake::Host::Api, "GET", "/bios/input-streams/by-connection", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "id", "is-zoho-1" }, { "kind", "WEBHOOK" }, { "provider", "zoho" },
            { "source", "zoho_books" }, { "schemaTag", "zoho_books.v1" }, { "webhookMode", "AGGREGATED" },
            { "aggregationWindowMinutes", 15 }, { "cadenceMinutes", 60 }, { "status", "ACTIVE" },
            { "watchedSurfaces", QJsonArray { "invoices" } }, { "messagingBehavior", false } });
    });
    service->route(fake::Host::Api, "POST", "/connections/:id/sync-now", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "queued" } });
    });
    // Collects by method and a loose prefix and not by the exact route, so a request whose id was
    // split into several segments, or left unencoded, would still be seen.
    const auto syncs = [this] {
        QStringList paths;
        for (const fake::Request &r : service->requests())
            if (r.method == "POST" && r.path.startsWith("/connections"))
                paths.append(r.path);
        return paths;
    };
    for (const testsupport::PathId &c : testsupport::kPathIds) {
        const QString id = QString::fromUtf8(c.id);
        if (id.isEmpty())
            continue; // no connection at all: the page's own words, tested below
        SCOPED_TRACE(c.id);
        // Notices and requests pile up over the loop, so both are measured from here for the id at
        // hand.
        const qsizetype before = notices.toasts.size();
        const qsizetype sent = syncs().size();
        ConnectionSettingsPage *page = openWatch({ .title = "Zoho Books", .connectionId = id });
        // Without a loaded page, a sync that did not start could be blamed on the id when the
        // lookup was the cause.
        ASSERT_EQ(page->resource()->state(), ResourceState::Ready);
        press(shown(page, "syncNowButton"));
        ASSERT_TRUE(waitUntil([&] { return notices.toasts.size() > before; }));
        // The table gives the encoded form for an id that can be a segment and nothing for one
        // that cannot. The first kind must appear in the path exactly so; the second must add no
        // request at all.
        if (c.segment) {
            EXPECT_EQ(notices.toasts.last().title, "I'm pulling the latest now");
            ASSERT_EQ(syncs().size(), sent + 1);
            EXPECT_EQ(syncs().last(), "/connections/" + QString::fromLatin1(*c.segment) + "/sync-now");
        } else {
            EXPECT_EQ(notices.toasts.last().title, "I couldn't kick off a sync");
            EXPECT_EQ(syncs().size(), sent) << syncs().join(u' ').toStdString();
        }
        delete page;
    }
}

TEST_F(WatchSettingsTest, WithoutAStreamOrAWayToFindOneThePageSaysSo)
{
    // No stream behind the product: the empty card, not an error.
    ConnectionSettingsPage *page = openWatch({ .title = "Slack", .provider = QString("slack") });
    EXPECT_EQ(page->resource()->state(), ResourceState::Empty);
    QWidget *empty = page->findChild<QWidget *>("pageFrameEmpty");
    ASSERT_TRUE(empty);
    QStringList texts;
    for (ElegantLabel *label : empty->findChildren<ElegantLabel *>())
        texts.append(label->text());
    // Both texts in their order and nothing else, so an error line or an extra label on the empty
    // card would fail.
    EXPECT_EQ(texts,
        QStringList({ "I'm not watching this one yet",
            "Once Slack starts sending me events, this is where you'll tune how often I tell you about them." }));
    delete page;
    // Neither a connection nor a provider, or a lookup the service fails:
    // the failure in the page's words, with Retry.
    service->fault(fake::Host::Api, "GET", "/bios/input-streams/by-connection", { 500, {} });
    // The first set of arguments gives nothing to look a stream up by, the second runs into the
    // fault. Both must end in the same words, so the service's own failure text does not reach the
    // user.
    for (const ConnectionSettingsPage::Args &args : { ConnectionSettingsPage::Args { .title = "Nothing" },
             ConnectionSettingsPage::Args { .title = "Zoho Books", .connectionId = QString("conn-zoho-1") } }) {
        SCOPED_TRACE(args.title.toStdString());
        page = openWatch(args);
        EXPECT_EQ(page->resource()->state(), ResourceState::Error);
        EXPECT_EQ(shown<ElegantLabel>(page, "friendlyErrorTitle")->text(), "I couldn't load this");
        EXPECT_EQ(shown<ElegantLabel>(page, "friendlyErrorMessage")->text(), "Please try again in a moment.");
        EXPECT_EQ(shown<PrimaryButton>(page, "friendlyErrorButton")->text(), "Try again");
        delete page;
    }
    // Sync needs the connection: nothing is sent without one.
    page = openWatch({ .title = "Razorpay", .provider = QString("razorpay") });
    // Called directly and awaited, so the notice and the request count can be checked straight
    // afterwards. The page was opened by provider, with no connection id to sync.
    await(page->syncNow());
    EXPECT_TRUE(notices.titles().contains("I don't know which account to sync"));
    EXPECT_EQ(service->repliesSent(fake::Host::Api, "/connections/conn-rzp-1/sync-now"), 0);
}

// The accounts panel of a connected product, with the product list
// reporting the accounts each case needs.
class AccountsSheetTest : public AccountsPageTest
{
protected:
    // Replaces the product list with one connected product holding these accounts, and takes the
    // count from the list so the two agree. The accounts are captured by value because the route
    // runs long after this returns. Call it before openHub, whose first read picks the list up.
    void reportFacebook(const QJsonArray &accounts)
    {
        service->route(fake::Host::Auth, "GET", "/oauth/product-connections", [accounts](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data",
                    QJsonArray { QJsonObject { { "product", "meta_facebook" }, { "connected", true },
                        { "accountCount", accounts.size() }, { "connections", accounts } } } } });
        });
    }

    // Without a label the key is left out of the object altogether and not sent as an empty text,
    // which is how the unnamed account is made.
    static QJsonObject account(const QString &id, const QString &accountId, const QString &label = {})
    {
        QJsonObject out { { "id", id }, { "providerAccountId", accountId } };
        if (!label.isEmpty())
            out.insert("accountLabel", label);
        return out;
    }

    // Opens the panel from the product's "Manage" link once every line has
    // its stream's answer.
    QWidget *openSheet(AccountsConnectionsPage *page, const QString &linkText)
    {
        auto *link = shown<TextActionButton>(page, "manageAccounts");
        EXPECT_TRUE(link);
        // A missing link ends the helper with null. Callers check the result with ASSERT, since an
        // ASSERT cannot be used in here.
        if (!link)
            return nullptr;
        EXPECT_EQ(link->text(), linkText);
        link->press();
        QWidget *sheet = nullptr;
        // The sheet is looked for again at each poll and written to the outer variable, so the
        // pointer that ends the wait is the one returned.
        EXPECT_TRUE(waitUntil([&sheet] {
            sheet = ModalHost::instance().topModal()
                ? ModalHost::instance().topModal()->findChild<QWidget *>("accountsSheet")
                : nullptr;
            return sheet != nullptr;
        }));
        // Lines are recognised by object names beginning with "account:". A stream lookup is
        // expected for each of them, so four accounts wait for at least four lookups.
        const int rows = int(sheet ? sheet->findChildren<QWidget *>(QRegularExpression("^account:")).size() : 0);
        EXPECT_TRUE(waitUntil(
            [this, rows] { return service->count(fake::Host::Api, "/bios/input-streams/by-connection") >= rows; }));
        QCoreApplication::processEvents();
        return sheet;
    }

    static QStringList labelsIn(QWidget *row)
    {
        QStringList out;
        // Visibility is judged relative to the row, so hidden labels are left out whether or not
        // the window itself is on screen at that moment.
        for (auto *label : row->findChildren<ElegantLabel *>())
            if (label->isVisibleTo(row))
                out.append(label->text());
        return out;
    }
};

TEST_F(AccountsSheetTest, EachAccountShowsItsStreamAndSyncsOnce)
{
    // Four kinds of line: a label with its id, an account whose stream has stopped, one with no
    // label, and one whose label merely repeats its id.
    reportFacebook(
        { account("conn-fb-1", "fb-101", "Harbour Bakery"), account("conn-fb-2", "fb-102", "Harbour Bakery Events"),
            account("conn-fb-3", "fb-103"), account("conn-fb-4", "fb-104", "fb-104") });
    AccountsConnectionsPage *page = openHub();
    QWidget *sheet = openSheet(page, "Manage 4 accounts");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(labelsIn(sheet).contains("4 connected accounts"));
    QWidget *watched = find(sheet, "account:conn-fb-1");
    QWidget *paused = find(sheet, "account:conn-fb-2");
    QWidget *unnamed = find(sheet, "account:conn-fb-3");
    QWidget *same = find(sheet, "account:conn-fb-4");
    ASSERT_TRUE(watched && paused && unnamed && same);
    // The stream's answer is what brings the Reconnect button, so seeing it means this line has
    // been filled in.
    ASSERT_TRUE(waitUntil([paused] { return shown(paused, "reconnectAccount") != nullptr; }));

    // Names: the label over the provider's id; the id alone, once, when
    // there is no label or the label is the id.
    EXPECT_EQ(labelsIn(watched), QStringList({ "Harbour Bakery", "fb-101" }));
    EXPECT_EQ(labelsIn(unnamed), QStringList({ "fb-103" }));
    EXPECT_EQ(labelsIn(same), QStringList({ "fb-104" }));
    // No stream: no chip and no buttons, settings and disconnect stay.
    EXPECT_FALSE(shown(unnamed, "syncAccount"));
    EXPECT_FALSE(shown(unnamed, "syncPausedChip"));
    EXPECT_TRUE(shown(unnamed, "disconnectAccount"));
    // A stopped stream: the chip, the re-grant sentence and both buttons.
    EXPECT_TRUE(shown(paused, "syncPausedChip"));
    EXPECT_TRUE(
        labelsIn(paused).contains("Re-grant access so I can keep watching for you. I'll pick up where I left off."));
    EXPECT_FALSE(shown(watched, "syncPausedChip"));
    EXPECT_FALSE(shown(watched, "reconnectAccount"));

    // A sync disables the line's other button until it ends; a second
    // press while it runs sends nothing.
    press(shown(paused, "syncAccount"));
    // Fetched again after the press, so the check is made on the button as the line shows it while
    // the sync runs.
    auto *running = shown<KitButtonBase>(paused, "syncAccount");
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->isEnabled());
    EXPECT_FALSE(shown(paused, "reconnectAccount")->isEnabled());
    QTest::mouseClick(running, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("I'm pulling the latest now"); }));
    EXPECT_EQ(service->count(fake::Host::Api, "/connections/conn-fb-2/sync-now"), 1);
    EXPECT_TRUE(shown(paused, "reconnectAccount")->isEnabled());
    // The result of a sync belongs to its own line: the neighbouring account must not claim to
    // have been pulled.
    EXPECT_FALSE(labelsIn(watched).contains("Pulled fresh just now"));

    // Settings: the panel closes and the watch page opens for this account.
    press(shown(watched, "accountSettings"));
    ASSERT_TRUE(waitUntil([] { return !ModalHost::instance().topModal(); }));
    ASSERT_FALSE(navigator.pushed.isEmpty());
    EXPECT_TRUE(navigator.pushed.last().contains("connectionId=conn-fb-1")) << navigator.pushed.last().toStdString();
}

TEST_F(AccountsSheetTest, AReconnectTheUserCancelsIsSilentAndOneThatWorksRefreshes)
{
    reportFacebook({ account("conn-fb-2", "fb-102", "Harbour Bakery Events") });
    AccountsConnectionsPage *page = openHub();
    QWidget *sheet = openSheet(page, "Manage account");
    ASSERT_TRUE(sheet);
    QWidget *row = find(sheet, "account:conn-fb-2");
    ASSERT_TRUE(waitUntil([row] { return shown(row, "reconnectAccount") != nullptr; }));

    // The status is an error, yet CANCELED in the message marks it as the user's own choice, so
    // the button comes back and no notice is given.
    connectResult = { { "status", "error" }, { "message", "CANCELED by the user" } };
    press(shown(row, "reconnectAccount"));
    ASSERT_TRUE(
        waitUntil([row] { return shown(row, "reconnectAccount") && shown(row, "reconnectAccount")->isEnabled(); }));
    EXPECT_TRUE(notices.titles().isEmpty());
    EXPECT_EQ(connects, QStringList({ "facebook/" }));

    connectResult = { { "status", "error" }, { "message", "The provider refused access" } };
    press(shown(row, "reconnectAccount"));
    ASSERT_TRUE(waitUntil([this] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.toasts.last().title, "Reconnect didn't complete");
    EXPECT_EQ(notices.toasts.last().message.value_or(QString()), "The provider refused access");

    // A reconnect that comes back with Pages to choose offers them before
    // saying the account is back.
    connectResult = { { "status", "success" }, { "pendingSelection", "true" }, { "provider", "facebook" } };
    const int lookups = service->count(fake::Host::Api, "/bios/input-streams/by-connection");
    const int lists = service->count(fake::Host::Auth, "/oauth/product-connections");
    press(shown(row, "reconnectAccount"));
    OAuthAssetPickerBody *picker = nullptr;
    // Waits until the picker has finished loading as well as opened, so its assets have been asked
    // for and Skip can be pressed.
    ASSERT_TRUE(waitUntil([&picker] {
        ModalOverlay *top = ModalHost::instance().topModal();
        picker = top ? top->findChild<OAuthAssetPickerBody *>() : nullptr;
        return picker && !picker->isLoading();
    }));
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/connections/facebook/available-assets"), 1);
    EXPECT_FALSE(notices.titles().contains("Back online"));
    // Skipping chooses no Page and still counts as a reconnect that worked.
    press(picker->findChild<QWidget *>("oauthSkip"));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Back online"); }));
    // After the picker closes, the line looks its stream up once more and the page reads its
    // product list once more, so both show the regained access.
    EXPECT_TRUE(waitUntil([this, lookups, lists] {
        return service->count(fake::Host::Api, "/bios/input-streams/by-connection") == lookups + 1
            && service->count(fake::Host::Auth, "/oauth/product-connections") == lists + 1;
    }));
}

TEST_F(AccountsSheetTest, FailuresAreToldAndABadIdIsNeverSent)
{
    // The second id, "..", is a parent step in a path. Put in unencoded, it would turn the
    // disconnect address into another one.
    reportFacebook({ account("conn-fb-1", "fb-101", "Harbour Bakery"), account("..", "fb-bad", "Odd Page") });
    AccountsConnectionsPage *page = openHub();
    QWidget *sheet = openSheet(page, "Manage 2 accounts");
    ASSERT_TRUE(sheet);
    QWidget *row = find(sheet, "account:conn-fb-1");
    ASSERT_TRUE(waitUntil([row] { return shown(row, "syncAccount") != nullptr; }));

    // A refused sync keeps the line and says so.
    service->fault(fake::Host::Api, "POST", "/connections/:id/sync-now", { 500, R"({"message":"busy"})" });
    press(shown(row, "syncAccount"));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("I couldn't kick off a sync"); }));
    // The service's "busy" is not repeated to the user; the page uses its own sentence.
    EXPECT_EQ(notices.toasts.last().message.value_or(QString()), "Please try again in a moment.");
    EXPECT_TRUE(shown(row, "syncAccount")->isEnabled());
    EXPECT_FALSE(labelsIn(row).contains("Pulled fresh just now"));

    // A refused disconnect: the confirm names the account, the notice
    // follows, and the product stays connected.
    service->fault(fake::Host::Auth, "POST", "/oauth/disconnect-connection/:id", { 500, {} });
    press(shown(row, "disconnectAccount"));
    // The accounts sheet is a modal too, so a top modal alone says nothing. The wait is for one
    // that holds the confirm button.
    ASSERT_TRUE(waitUntil([] {
        return ModalHost::instance().topModal()
            && ModalHost::instance().topModal()->findChild<KitButtonBase *>("dialogConfirm");
    }));
    clickModal("dialogConfirm");
    ASSERT_TRUE(
        waitUntil([this] { return notices.titles().contains("Could not disconnect that account. Try again."); }));
    // This id is a proper segment, so the request was sent and it was the service that refused.
    // The odd id below must get the same notice without sending anything.
    EXPECT_EQ(service->count(fake::Host::Auth, "/oauth/disconnect-connection/conn-fb-1"), 1);
    EXPECT_TRUE(page->snapshot()->value()->product("meta_facebook")->connected);

    // An id that is no single segment is refused before any request.
    sheet = openSheet(page, "Manage 2 accounts");
    ASSERT_TRUE(sheet);
    QWidget *bad = find(sheet, "account:..");
    ASSERT_TRUE(bad);
    const int before = int(service->requests().size());
    press(shown(bad, "disconnectAccount"));
    clickModal("dialogConfirm");
    // The notice has the same words as the earlier failure, so it is counted to two; looking for
    // its presence would succeed at once.
    ASSERT_TRUE(
        waitUntil([this] { return notices.titles().count("Could not disconnect that account. Try again.") == 2; }));
    // "/oauth/disconnect-connection/.." shrinks to "/oauth" once the parent step is resolved, so
    // that path is looked for as well as one that still names the disconnect route.
    for (const fake::Request &r : service->requests().mid(before))
        EXPECT_FALSE(r.path.contains("disconnect") || r.path == "/oauth") << r.path.toStdString();
}
