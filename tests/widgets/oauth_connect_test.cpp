// The in-place connect launcher and the page picker sheet against the
// stand-in service: outcome classification, the picker's load, toggle,
// attach and skip paths, and light and dark screenshots of the sheet.
#include "config/brand_config.h"
#include "platform/core/web_auth_flow.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "services/logging/console_log_service.h"
#include "services/logging/file_logger.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "state/modal_presence.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/toast.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/interrupt_card_row.h"
#include "widgets/oauth/oauth_asset_picker_sheet.h"
#include "widgets/oauth/oauth_connect_launcher.h"
#include "widgets/proposals/connection_prerequisite_card.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using fake::Host;
using fake::Request;
using fake::Response;
using testsupport::await;
using testsupport::waitUntil;

namespace {
class ScriptedWindow : public WebAuthFlow
{
public:
    // The object registers itself as the process's sign-in flow and its destructor installs null,
    // so it has to outlive a connect that may still ask for the flow.
    ScriptedWindow() { WebAuthFlow::install(this); }
    ~ScriptedWindow() override { WebAuthFlow::install(nullptr); }
    // The coroutine awaits nothing and ignores its three arguments. It returns a copy of the
    // member, so a second call without a new script gives the same answer again.
    QCoro::Task<WebAuthResult> authenticate(QUrl, QString, std::chrono::milliseconds) override
    {
        ++opened;
        co_return result;
    }
    void resetSession() override { }
    // Scripts a completed sign-in. The query "status=success&provider=reddit" becomes the brand's
    // scheme followed by "://callback?status=success&provider=reddit".
    void callback(const QString &query)
    {
        // Starting from an empty result keeps fields set by an earlier script out of this one.
        result = {};
        result.outcome = WebAuthResult::Outcome::Callback;
        result.callbackUrl = QUrl(BrandConfig::callbackUrlScheme() + "://callback?" + query);
    }
    WebAuthResult result;
    // Counts calls to authenticate and is not reset here, so a test either sets it to 0 or
    // compares it with a value it saved earlier.
    int opened = 0;
};

// Builds one entry of the service's page list. Leaving out the last argument gives a page that is
// not yet attached, which is the kind whose row can be toggled.
QJsonObject asset(const char *id, const char *name, bool attached = false)
{
    return QJsonObject { { "id", id }, { "name", name }, { "attached", attached } };
}

class OAuthConnectTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the routes below are registered on the service it
        // provides.
        FakeServiceTest::SetUp();
        // A fatal check, since the preference file and the log folder below are both placed inside
        // this directory.
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        FileLogger::setDocumentsFolderForTesting(dir.filePath("Documents"));
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
        ConsoleLogService::instance().initialize();
        // The log service is shared by the whole process and consoleHas scans its full list, so a
        // line left by an earlier test could satisfy a check in this one.
        ConsoleLogService::instance().clear();
        // Tests read row colours straight after a tap, so transitions are turned off. The shimmer
        // test turns them on for itself.
        KitMotion::setAnimationsEnabled(false);
        window.resize(960, 720);
        // Qt reports a child as visible only when its ancestors are shown, and several tests check
        // isVisible on parts of the sheet.
        window.show();
        ToastQueue::instance().setHost(&window);
        ModalHost::instance().setWindow(&window);
        // The token here has to agree with the connectionToken in the scripted callbacks. A
        // callback carrying "ct-9" is the deliberate mismatch and must end in failure.
        service->route(Host::Auth, "POST", "/oauth/initiate-connection", [](const Request &) {
            return Response::json(QJsonObject { { "connectionToken", "ct-1" }, { "redirectUrl", "/oauth/consent" } });
        });
        serveAssets(QJsonArray { asset("p1", "Northwind Studio"), asset("p2", "Northwind Careers", true),
            asset("p3", "Design Guild Harbour") });
        service->route(Host::Auth, "POST", "/oauth/connections/:provider/attach-assets", [](const Request &request) {
            // The first count echoes how many ids were posted while the second is fixed, so a post
            // of two ids is answered with 2 and 1.
            const int n = int(request.json().toObject().value("assetIds").toArray().size());
            return Response::json(QJsonObject { { "attached", n }, { "attachedWithoutToken", 1 } });
        });
    }
    void TearDown() override { FakeServiceTest::TearDown(); }

    // Registering the same method and path again replaces the earlier reply, which lets a test
    // change the page list after SetUp or between a failed load and its retry.
    void serveAssets(const QJsonArray &assets, int status = 200)
    {
        service->route(
            Host::Auth, "GET", "/oauth/connections/:provider/available-assets", [assets, status](const Request &) {
                // The handler runs after serveAssets has returned, so it holds its own copies of
                // the list and the status.
                return Response::json(QJsonObject { { "assets", assets } }, status);
            });
    }

    // Looks the sheet up afresh on each call and gives null when no modal is open. Waiting code
    // should call this again instead of keeping the pointer, because the sheet can close while
    // events run.
    OAuthAssetPickerBody *body() const
    {
        ModalOverlay *top = ModalHost::instance().topModal();
        return top && top->isOpen() ? top->findChild<OAuthAssetPickerBody *>() : nullptr;
    }
    // Waits for the load to end, whether with pages or with an error. A timeout is recorded but
    // does not stop the test, and the pointer may then be null, so callers assert on it.
    OAuthAssetPickerBody *openedBody()
    {
        EXPECT_TRUE(waitUntil([this] { return body() && !body()->isLoading(); }));
        return body();
    }
    // Gives null both when no sheet is open and when the open sheet has no child of that type and
    // name.
    template<typename T> T *child(const QString &name) const { return body() ? body()->findChild<T *>(name) : nullptr; }
    // Row names are built from the page id, so "p1" is looked up as "oauth-asset-row-p1". The
    // fatal check leaves just this helper; the calling test carries on.
    void tapRow(const QString &id)
    {
        auto *row = child<OAuthAssetRow>("oauth-asset-row-" + id);
        ASSERT_TRUE(row) << id.toStdString();
        QTest::mouseClick(row, Qt::LeftButton);
    }
    // Sends a real click, even to an inert button. The test of a running attach depends on that to
    // show that pressing Skip then has no effect.
    void press(const QString &name)
    {
        auto *button = child<KitButtonBase>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Matches part of a message, so a bare prefix such as "[oauth_connect_launcher]" finds
    // whatever the launcher logged.
    bool consoleHas(const QString &text) const
    {
        for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs())
            if (entry.message.contains(text))
                return true;
        return false;
    }

    QTemporaryDir dir;
    QWidget window;
    ScriptedWindow signIn;
};
} // namespace

TEST(OAuthConnectTarget, ProviderNamesResolveToTargets)
{
    struct Case
    {
        const char *raw;
        // An empty optional means the name is not recognised. Inside a target, the optional second
        // value narrows the provider: "Instagram" and "Meta" both give "facebook", but only the
        // first carries "meta_facebook".
        std::optional<OAuthConnectTarget> target;
    };
    // The rows pin down that case and surrounding white space are ignored, so "\tSnapchat\n"
    // resolves, and that the whole name has to match: "twitter / x" contains two known names and
    // still gives nothing.
    const QList<Case> cases {
        { " Instagram ", OAuthConnectTarget { "facebook", QString("meta_facebook") } },
        { "X", OAuthConnectTarget { "twitter", std::nullopt } },
        { "twitter", OAuthConnectTarget { "twitter", std::nullopt } },
        { "LinkedIn Community", OAuthConnectTarget { "linkedinCommunity", std::nullopt } },
        { "linkedincommunity", OAuthConnectTarget { "linkedinCommunity", std::nullopt } },
        { "Meta", OAuthConnectTarget { "facebook", std::nullopt } },
        { "WhatsApp", OAuthConnectTarget { "facebook", QString("meta_whatsapp") } },
        { "YouTube", OAuthConnectTarget { "google", QString("google_youtube") } },
        { "google", OAuthConnectTarget { "google", std::nullopt } },
        { "reddit", OAuthConnectTarget { "reddit", std::nullopt } },
        { "\tSnapchat\n", OAuthConnectTarget { "snapchat", std::nullopt } },
        { "tiktok", std::nullopt },
        { "twitter / x", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveOAuthConnectTarget(c.raw), c.target) << c.raw;
}

TEST_F(OAuthConnectTest, InPlaceConnectClassifiesEveryOutcome)
{
    struct Case
    {
        const char *name;
        std::function<void()> script;
        OAuthConnectTarget target;
        InPlaceConnectResult expected;
        // Whether the pending-selection callback must run. It follows the pendingSelection flag in
        // the callback, not the provider: twitter has no pages to pick, yet its flagged callback
        // still triggers it and the connect succeeds.
        bool pendingCalled;
    };
    // Closing the window counts as cancelled, while a timeout, a refusal and a callback with a
    // foreign token all count as failed. The "ct-9" case says status=success and fails on the
    // token alone.
    const QList<Case> cases {
        { "connected", [this] { signIn.callback("status=success&provider=reddit&connectionToken=ct-1"); },
            { "reddit", std::nullopt }, InPlaceConnectResult::success, false },
        { "pages on a provider without pages",
            [this] { signIn.callback("status=success&pendingSelection=true&provider=twitter&connectionToken=ct-1"); },
            { "twitter", std::nullopt }, InPlaceConnectResult::success, true },
        { "refused by the provider",
            [this] { signIn.callback("status=error&error=access_denied&connectionToken=ct-1"); },
            { "linkedin", std::nullopt }, InPlaceConnectResult::failed, false },
        { "window closed",
            [this] {
                signIn.result = { WebAuthResult::Outcome::ClosedByUser, {}, {} };
            },
            { "linkedin", std::nullopt }, InPlaceConnectResult::cancelled, false },
        { "window timed out",
            [this] {
                signIn.result = { WebAuthResult::Outcome::TimedOut, {}, {} };
            },
            { "linkedin", std::nullopt }, InPlaceConnectResult::failed, false },
        { "another request's callback",
            [this] { signIn.callback("status=success&provider=reddit&connectionToken=ct-9"); },
            { "reddit", std::nullopt }, InPlaceConnectResult::failed, false },
    };
    for (const Case &c : cases) {
        c.script();
        bool pending = false;
        const InPlaceConnectResult result
            = await(runInPlaceConnect(&window, DioClient::instance(), c.target, [&pending] { pending = true; }));
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(pending, c.pendingCalled) << c.name;
        // An open modal here would also leak into the next case, since the host is shared.
        EXPECT_TRUE(ModalHost::instance().openModals().isEmpty()) << c.name;
    }
    // A closed window is the user's choice, not a failure worth a line.
    ConsoleLogService::instance().clear();
    // The log was cleared just above because the failed cases may have written launcher lines,
    // which would hide what this run does.
    signIn.result = { WebAuthResult::Outcome::ClosedByUser, {}, {} };
    await(runInPlaceConnect(&window, DioClient::instance(), { "linkedin", std::nullopt }));
    EXPECT_FALSE(consoleHas("[oauth_connect_launcher]"));

    // A reply without a connection token never opens the window.
    const int opened = signIn.opened;
    // Replaces the reply from SetUp with one that has a redirect but no token.
    service->route(Host::Auth, "POST", "/oauth/initiate-connection", [](const Request &) {
        return Response::json(QJsonObject { { "redirectUrl", "/oauth/consent" } });
    });
    EXPECT_EQ(await(runInPlaceConnect(&window, DioClient::instance(), { "linkedin", std::nullopt })),
        InPlaceConnectResult::failed);
    EXPECT_EQ(signIn.opened, opened);
    EXPECT_TRUE(consoleHas("[oauth_connect_launcher] connect failed: Failed to get connection token"));
}

// A connection card in the transcript connects over the client the chat
// hands its rows; a row handed none starts no connection and says so.
TEST_F(OAuthConnectTest, AConnectionCardConnectsOverTheClientTheTranscriptHandsItsRows)
{
    // The registry is shared by the process, so it is emptied and filled with the default kinds
    // here, and emptied again at the end to keep later tests independent of this one.
    PayloadKindRegistry::instance().resetForTesting();
    registerDefaultPayloadKinds();
    Message message;
    message.id = "m-1";
    message.conversationId = "c-1";
    message.messageType = "interrupt";
    message.interruptId = "i-1";
    // The payloadKind selects the card, and the provider inside the payload is what the card's
    // button connects.
    message.metadata = QJsonObject { { "type", "interrupt" }, { "payloadKind", "connection-prerequisite-v1" },
        { "payload", QJsonObject { { "provider", "reddit" } } } };
    struct Case
    {
        const char *name;
        DioClient *http;
        // How many initiate requests this case must add, not the running total.
        qsizetype initiated;
        int opened;
    };
    const QList<Case> cases {
        { "the transcript's client", &DioClient::instance(), 1, 1 },
        { "no client", nullptr, 0, 0 },
    };
    for (const Case &c : cases) {
        signIn.opened = 0;
        signIn.result = { WebAuthResult::Outcome::ClosedByUser, {}, {} };
        // The service keeps its requests for the length of the test, so the check uses a
        // difference: the first case goes from 0 to 1, and the second starts at 1 and must stay
        // there.
        const qsizetype before = service->requests(Host::Auth, "/oauth/initiate-connection").size();
        // The row the transcript builds, on the environment the chat hands it.
        InterruptCardRow row(message, ChatPayloadKind::connectionPrerequisiteV1,
            MessageRowEnvironment { nullptr, nullptr, nullptr, c.http });
        QWidget *frame = row.createLiveWidget(&window);
        ASSERT_TRUE(qobject_cast<HITLInterruptCard *>(frame)) << c.name;
        // No transcript lays this frame out, so the test gives it a size itself; the click below
        // is aimed at the centre of the button's rectangle.
        frame->resize(480, frame->sizeHint().height());
        frame->show();
        auto *card = frame->findChild<ConnectionPrerequisiteCard *>();
        ASSERT_TRUE(card) << c.name;
        KitButtonBase *button = card->connectButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // The scripted closed window ends the connect, and the card must then leave its connecting
        // state instead of staying busy.
        ASSERT_TRUE(waitUntil([card] { return !card->isConnecting(); })) << c.name;
        EXPECT_EQ(service->requests(Host::Auth, "/oauth/initiate-connection").size() - before, c.initiated) << c.name;
        EXPECT_EQ(signIn.opened, c.opened) << c.name;
        // Checks both directions: the line must appear without a client and must be absent with
        // one.
        EXPECT_EQ(consoleHas("[oauth_connect_launcher] no client to connect over"), c.http == nullptr) << c.name;
        ConsoleLogService::instance().clear();
        row.releaseLiveWidget();
        // The test disposes of the frame itself. deleteLater waits for the event loop, so the
        // frame outlasts the row, which is destroyed at the end of this pass.
        frame->hide();
        frame->deleteLater();
    }
    PayloadKindRegistry::instance().resetForTesting();
}

TEST_F(OAuthConnectTest, PagesToChooseOpenThePickerAfterTheCallback)
{
    signIn.callback("status=success&pendingSelection=true&provider=linkedin&connectionToken=ct-1");
    bool pending = false;
    // The task is kept and not awaited here, because it cannot finish until the picker closes, and
    // the picker is closed further down by this same function. The flag is captured by reference
    // and must live until the task is done.
    auto run = runInPlaceConnect(
        &window, DioClient::instance(), { "linkedin", std::nullopt }, [&pending] { pending = true; });
    OAuthAssetPickerBody *picker = openedBody();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(pending);
    // Skipping the pages does not undo the connection, so the connect still reports success.
    press("oauthSkip");
    EXPECT_EQ(await(std::move(run)), InPlaceConnectResult::success);

    // Nothing to choose: no sheet.
    EXPECT_EQ(await(maybePresentOAuthAssetPickerForResult(
                  &window, DioClient::instance(), { { "status", "success" }, { "provider", "linkedin" } })),
        OAuthAssetPickerResult {});
    // The flag alone is not enough: reddit has no pages to choose, so the result is the default
    // one and no sheet is shown.
    EXPECT_EQ(await(maybePresentOAuthAssetPickerForResult(
                  &window, DioClient::instance(), { { "pendingSelection", "true" }, { "provider", "reddit" } })),
        OAuthAssetPickerResult {});
}

TEST_F(OAuthConnectTest, LoadFailuresExplainThemselvesAndRetry)
{
    struct Case
    {
        const char *provider;
        int status;
        QJsonObject body;
        const char *text;
    };
    // Three kinds of failure get three texts: a 404 asks for a reconnect and names the provider,
    // another HTTP error asks for a retry, and a 200 whose body has no page list is reported as a
    // loading problem.
    const QList<Case> cases {
        { "linkedin", 404, {}, "I couldn't find that account. Reconnect LinkedIn from Settings, then try again." },
        { "reddit", 500, {}, "I couldn't reach this account to list your pages. Try again." },
        { "facebook", 200, QJsonObject { { "provider", 7 } }, "Something went wrong loading your pages. Try again." },
    };
    for (const Case &c : cases) {
        // The case is captured by value, so the handler does not depend on the loop variable. The
        // next pass registers its own reply over this one.
        service->route(Host::Auth, "GET", "/oauth/connections/:provider/available-assets",
            [c](const Request &) { return Response::json(c.body, c.status); });
        auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), c.provider);
        ASSERT_TRUE(openedBody()) << c.provider;
        EXPECT_EQ(body()->loadError(), QString(c.text)) << c.provider;
        auto *error = child<ElegantLabel>("oauthLoadError");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text(), c.text);
        // The primary button stays inert with nothing loaded.
        EXPECT_TRUE(child<PrimaryButton>("oauthAddPages")->isInert());
        // Closing a sheet that failed to load counts as skipped, the same as declining to add
        // pages.
        ModalHost::instance().topModal()->requestClose();
        EXPECT_EQ(await(std::move(sheet)).outcome, OAuthAssetPickerOutcome::skipped);
    }

    // Retry loads again and shows the pages.
    service->fault(Host::Auth, "GET", "/oauth/connections/:provider/available-assets", { .status = 502 });
    auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "linkedin");
    ASSERT_TRUE(openedBody());
    ASSERT_TRUE(body()->loadError().has_value());
    // The loop's last case left a malformed reply on this route and the fault covers a single
    // request, so a good list must be in place before Retry is pressed.
    serveAssets(QJsonArray { asset("p1", "Northwind Studio") });
    press("oauthRetry");
    ASSERT_TRUE(waitUntil([this] { return body() && !body()->isLoading(); }));
    EXPECT_FALSE(body()->loadError().has_value());
    EXPECT_TRUE(child<OAuthAssetRow>("oauth-asset-row-p1"));
    ModalHost::instance().topModal()->requestClose();
    await(std::move(sheet));
}

TEST_F(OAuthConnectTest, RowsShowTheirStateAndOnlyNewPagesToggle)
{
    auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "linkedin");
    ASSERT_TRUE(openedBody());
    auto *first = child<OAuthAssetRow>("oauth-asset-row-p1");
    auto *added = child<OAuthAssetRow>("oauth-asset-row-p2");
    auto *third = child<OAuthAssetRow>("oauth-asset-row-p3");
    ASSERT_TRUE(first && added && third);
    EXPECT_EQ(first->backgroundColor(), AppTheme::bgCard());
    EXPECT_EQ(added->backgroundColor(), AppTheme::bgSecondary());
    EXPECT_EQ(third->backgroundColor(), AppTheme::bgCard());
    // An attached page shows as checked without being part of the selection, which holds just the
    // pages picked in this sheet.
    EXPECT_TRUE(added->isChecked());
    EXPECT_FALSE(first->isChecked());

    auto *primary = child<PrimaryButton>("oauthAddPages");
    EXPECT_TRUE(primary->isInert());
    // A tap on an attached row must change nothing, so the selection stays empty and the button
    // stays inert.
    tapRow("p2");
    EXPECT_TRUE(body()->selection().isEmpty());
    EXPECT_TRUE(primary->isInert());

    tapRow("p1");
    EXPECT_EQ(body()->selection(), QStringList { "p1" });
    EXPECT_FALSE(primary->isInert());
    EXPECT_TRUE(first->isChecked());
    EXPECT_NE(first->backgroundColor(), AppTheme::bgCard());
    // The second tap takes p1 out again. With the selection empty, the button and the row colour
    // must both return to their starting state.
    tapRow("p1");
    EXPECT_TRUE(primary->isInert());
    EXPECT_EQ(first->backgroundColor(), AppTheme::bgCard());

    ModalHost::instance().topModal()->requestClose();
    EXPECT_EQ(await(std::move(sheet)), (OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 }));
}

TEST_F(OAuthConnectTest, AttachSendsTheSelectionInOrderAndClosesWithTheCounts)
{
    auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "linkedin");
    ASSERT_TRUE(openedBody());
    // The four taps leave p3, then p3 and p1, then p1, then p1 and p3. The repeated taps show that
    // a page which was dropped can be picked again and is sent once.
    tapRow("p3");
    tapRow("p1");
    tapRow("p3");
    tapRow("p3");
    press("oauthAddPages");
    const OAuthAssetPickerResult result = await(std::move(sheet));
    // The route answers with the number of ids and a fixed 1, so two pages give 2 and 1, and the
    // sheet must pass both on.
    EXPECT_EQ(result, (OAuthAssetPickerResult { OAuthAssetPickerOutcome::attached, 2, 1 }));
    // Requests are looked up by the real path, with the provider filled in, although the route was
    // registered with a placeholder.
    const QList<Request> posts = service->requests(Host::Auth, "/oauth/connections/linkedin/attach-assets");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].json().toObject().value("assetIds").toArray(), (QJsonArray { "p1", "p3" }));
}

TEST_F(OAuthConnectTest, AFailedAttachKeepsTheSheetAndTheSelection)
{
    // The fault is used up by the first post, so the second press reaches the normal reply without
    // further set-up.
    service->fault(Host::Auth, "POST", "/oauth/connections/:provider/attach-assets", { .status = 500 });
    auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "facebook");
    ASSERT_TRUE(openedBody());
    tapRow("p1");
    tapRow("p3");
    press("oauthAddPages");
    // The sheet is looked up on each poll, so if it wrongly closed the wait would fail instead of
    // reading a deleted object.
    ASSERT_TRUE(waitUntil([this] { return body() && body()->attachError().has_value(); }));
    EXPECT_EQ(*body()->attachError(), "I couldn't add those pages. Try again.");
    auto *error = child<ElegantLabel>("oauthAttachError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "I couldn't add those pages. Try again.");
    // The choice has to survive the error, because the second press below sends it without tapping
    // the rows again.
    EXPECT_EQ(body()->selection(), (QStringList { "p1", "p3" }));
    EXPECT_FALSE(body()->isAttaching());

    // The second try goes through.
    press("oauthAddPages");
    EXPECT_EQ(await(std::move(sheet)).outcome, OAuthAssetPickerOutcome::attached);
}

TEST_F(OAuthConnectTest, TheSheetCannotBeDismissedWhileAttaching)
{
    // The delay holds the reply back so that the checks below run while the post is still under
    // way.
    service->fault(Host::Auth, "POST", "/oauth/connections/:provider/attach-assets", { .delayMs = 300 });
    service->route(Host::Auth, "POST", "/oauth/connections/:provider/attach-assets", [](const Request &) {
        return Response::json(QJsonObject { { "attached", 1 }, { "attachedWithoutToken", 0 } });
    });
    auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "linkedin");
    ASSERT_TRUE(openedBody());
    tapRow("p1");
    press("oauthAddPages");
    // There is no wait here: the click itself must switch the sheet to attaching, before control
    // returns to the event loop.
    ASSERT_TRUE(body()->isAttaching());
    EXPECT_EQ(child<PrimaryButton>("oauthAddPages")->text(), "Adding…");
    EXPECT_TRUE(child<KitButtonBase>("oauthSkip")->isInert());

    ModalOverlay *overlay = ModalHost::instance().topModal();
    // Three ways out are tried in turn, a close request, the Escape key and the Skip button, and
    // the sheet must stay open through them.
    EXPECT_FALSE(overlay->requestClose());
    QTest::keyClick(overlay, Qt::Key_Escape);
    press("oauthSkip");
    EXPECT_TRUE(overlay->isOpen());

    // The pages were added: the answer is reported, not "skipped".
    EXPECT_EQ(await(std::move(sheet)), (OAuthAssetPickerResult { OAuthAssetPickerOutcome::attached, 1, 0 }));
}

TEST_F(OAuthConnectTest, NoPagesOffersOnlyDone)
{
    serveAssets(QJsonArray {});
    auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "facebook");
    ASSERT_TRUE(openedBody());
    auto *empty = child<ElegantLabel>("oauthEmpty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(),
        "I didn't find any Facebook Pages you manage on this account. You can connect again later if that changes.");
    // Both buttons still exist in the sheet and are hidden, so the test checks their visibility
    // and not their absence.
    EXPECT_FALSE(child<QWidget>("oauthSkip")->isVisible());
    EXPECT_FALSE(child<QWidget>("oauthAddPages")->isVisible());
    press("oauthDone");
    // Done adds nothing, so it reports the same result as a skip, with both counts at zero.
    EXPECT_EQ(await(std::move(sheet)), (OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 }));
}

TEST_F(OAuthConnectTest, WhileLoadingThreeShimmeringRowsShow)
{
    // Keeps the load open long enough to look at the placeholders before the real rows arrive.
    service->fault(Host::Auth, "GET", "/oauth/connections/:provider/available-assets", { .delayMs = 400 });
    // SetUp turned motion off, and the blocks are expected to animate here, so it must be on
    // before the sheet is built.
    KitMotion::setAnimationsEnabled(true);
    auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "linkedin");
    // Waits just for the sheet to exist. openedBody would wait until the load had ended, and the
    // loading state would be over.
    ASSERT_TRUE(waitUntil([this] { return body() != nullptr; }));
    EXPECT_TRUE(body()->isLoading());
    const QList<ShimmerLoader *> blocks = body()->findChildren<ShimmerLoader *>();
    // Three placeholder rows with two blocks each make six.
    EXPECT_EQ(blocks.size(), 6);
    // The block pointers are used only before the wait for the load to end, since the sheet may
    // drop its placeholders after that.
    ASSERT_TRUE(waitUntil([&] { return !blocks.isEmpty() && blocks[0]->isAnimating(); }));
    ASSERT_TRUE(waitUntil([this] { return body() && !body()->isLoading(); }));
    KitMotion::setAnimationsEnabled(false);
    ModalHost::instance().topModal()->requestClose();
    await(std::move(sheet));
}

TEST_F(OAuthConnectTest, ScreenshotsOfTheSheetInLightAndDark)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    const QString out = testsupport::screenshotsFolder();
    for (const bool dark : { false, true }) {
        // The theme is applied before the sheets are opened, so both of them are built with that
        // theme's colours.
        controller.apply(dark);
        auto sheet = presentOAuthAssetPicker(&window, DioClient::instance(), "linkedin");
        ASSERT_TRUE(openedBody());
        // Picking p3 puts the chosen look in the picture next to an unpicked row, p1, and the
        // attached one, p2.
        tapRow("p3");
        // Lets pending layout and paint events run before the window is captured.
        QCoreApplication::processEvents();
        const QString name = dark ? "oauth_asset_picker_dark.png" : "oauth_asset_picker_light.png";
        ASSERT_TRUE(window.grab().save(QDir(out).filePath(name)));
        ModalHost::instance().topModal()->requestClose();
        await(std::move(sheet));

        // The 404 is spent on the sheet opened next, so the dark pass starts with a normal load
        // again.
        service->fault(Host::Auth, "GET", "/oauth/connections/:provider/available-assets", { .status = 404 });
        auto failed = presentOAuthAssetPicker(&window, DioClient::instance(), "facebook");
        ASSERT_TRUE(openedBody());
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.grab().save(
            QDir(out).filePath(dark ? "oauth_asset_picker_error_dark.png" : "oauth_asset_picker_error_light.png")));
        ModalHost::instance().topModal()->requestClose();
        await(std::move(failed));
    }
    // Puts the light theme back, because tests that follow in the same process compare colours
    // from the shared theme.
    controller.apply(false);
}
