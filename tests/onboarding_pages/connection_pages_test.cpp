// The subjects, connect and conditional connect steps of the setup walk
// over loopback against the stand-in: what each commits, when Continue
// opens, what a sign-in or a request does to the other controls, the
// LinkedIn page choice, the 3.2 s marker on a hand-fired timer, and the
// sound forms (silent failures shown, no walker loop, no unseen commit).
#include "async_wait.h"
#include "config/brand_config.h"
#include "data/persona_catalog.h"
#include "http/http_fixture.h"
#include "manual_kit_timers.h"
#include "overlay_window.h"
#include "pages/onboarding_v2/connection_step_support.h"
#include "pages/onboarding_v2/onboarding_conditional_connect_page.h"
#include "pages/onboarding_v2/onboarding_connect_page.h"
#include "pages/onboarding_v2/onboarding_subjects_page.h"
#include "pages/onboarding_v2/subjects_step_records.h"
#include "platform/core/web_auth_flow.h"
#include "platform/ui/app_lifecycle.h"
#include "recording_ui_seams.h"
#include "routes/onboarding_connections_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "screenshots.h"
#include "services/connections/oauth_connection_service.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "services/onboarding/vertical_onboarding_service.h"
#include "services/storage/preference_store.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/json_reader.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/reveal_box.h"

#include <QCoroSignal>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using fake::Host;
using fake::OnboardingFailure;
using fake::Request;
using fake::Response;
using testsupport::waitUntil;

namespace {

// The sign-in window, answered by the test: a callback query, a closed
// window, or held open until the test lets it finish.
class ScriptedSignIn : public WebAuthFlow
{
public:
    // Installs itself as the sign-in flow for as long as it lives, and the destructor installs
    // null again. The fixture holds one as a member, so a page under test reaches this object
    // whenever it opens a sign-in.
    ScriptedSignIn()
    {
        // Without single shot a timer started at 0 would fire again on each turn of the event
        // loop. One release has to wake one waiting sign-in, once.
        gate.setSingleShot(true);
        WebAuthFlow::install(this);
    }
    ~ScriptedSignIn() override { WebAuthFlow::install(nullptr); }

    // The order inside is what the tests lean on. The count goes up before the wait, so a test can
    // wait for opened == 1 while the window is still held. onAnswer runs before the result goes
    // back, so the service has already changed when the page hears of it. The result is read last,
    // so one set during the hold is the one returned. The arguments are ignored.
    QCoro::Task<WebAuthResult> authenticate(QUrl, QString, std::chrono::milliseconds) override
    {
        ++opened;
        // Suspends until the gate's timeout signal. The flag is looked at once, on opening, so
        // clearing hold alone does not wake a sign-in that already waits; release() has to start
        // the gate as well.
        if (hold)
            co_await qCoro(&gate, &QTimer::timeout);
        if (onAnswer)
            onAnswer();
        co_return result;
    }
    void resetSession() override { }

    void answer(const QString &query)
    {
        result = {};
        result.outcome = WebAuthResult::Outcome::Callback;
        result.callbackUrl = QUrl(BrandConfig::callbackUrlScheme() + "://callback?" + query);
    }
    void close()
    {
        result = {};
        result.outcome = WebAuthResult::Outcome::ClosedByUser;
    }
    // Clears hold first, so sign-ins opened later run straight through. The timer of 0 fires from
    // the event loop and not inside this call, so the page moves on only once the test waits or
    // processes events.
    void release()
    {
        hold = false;
        gate.start(0);
    }

    WebAuthResult result;
    // Stays in place until it is replaced and runs on each sign-in that gets past the hold, a
    // closed or failed one included. An empty function is skipped.
    std::function<void()> onAnswer;
    bool hold = false;
    QTimer gate;
    // Counts for the whole test and is not reset, so a test that signs in several times compares
    // against the running total.
    int opened = 0;
};

// One row of the persona's list. A default-built QJsonValue is null and not undefined, so passing
// {} writes "requirement": null, and only QJsonValue::Undefined would leave the key out. A text
// such as "required", an object from group() and a number all go through unchanged, which lets a
// case send a requirement of the wrong kind.
QJsonObject entry(const char *provider, QJsonValue requirement = {}, bool recommended = false)
{
    QJsonObject json { { "provider", provider }, { "recommended", recommended } };
    if (!requirement.isUndefined())
        json.insert("requirement", requirement);
    return json;
}

// The requirement shared by several rows: rows that carry the same name form one group, and one
// connected member is enough for it. With facebook and linkedin both in "social", connecting
// facebook alone meets the group.
QJsonObject group(const char *name)
{
    return QJsonObject { { "atLeastOneOf", name } };
}

// A page under test is parented to the window for display but owned by the unique_ptr in the test
// body. It therefore dies before the fixture's members do, and as a Qt child it takes itself off
// the window when it goes, so it is not deleted twice. The account state in connected and products
// is what a test edits to change the service's next answers.
class ConnectionPagesTest : public HttpTest
{
protected:
    // The base set-up comes first because the routes below are added to the service it provides.
    // Tests later register some of these paths again with their own answers, so they count on the
    // newest registration for a path being the one that replies.
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        // The switch is global to the program. Setting it off here puts each fixture test at rest,
        // also after one of the tests at the end that turn motion on. With motion off a state
        // shows at once, and only those tests look at the frames in between.
        KitMotion::setAnimationsEnabled(false);
        walker = fake::installOnboardingWalkerRoutes(*service);
        switches = fake::installOnboardingConnectionsRoutes(*service);
        // Answers from the map as it stands when the request comes in, not as it was at set-up. A
        // test can therefore change connected while a page is open and have the next read pick it
        // up. QMap iterates in key order, so the accounts arrive alphabetically whatever order a
        // test wrote them in.
        service->route(Host::Auth, "GET", "/oauth/connections", [this](const Request &) {
            QJsonArray items;
            for (auto it = connected.cbegin(); it != connected.cend(); ++it)
                items.append(QJsonObject { { "provider", it.key() }, { "connected", it.value() } });
            return Response::json(QJsonObject { { "status", "success" }, { "data", items } });
        });
        // Each listed product counts as connected with one account. Some providers are judged by
        // this list and not by their own flag: instagram is connected when "meta_instagram" is
        // here, whatever /oauth/connections says about it.
        service->route(Host::Auth, "GET", "/oauth/product-connections", [this](const Request &) {
            QJsonArray items;
            for (const QString &product : std::as_const(products))
                items.append(QJsonObject { { "product", product }, { "connected", true }, { "accountCount", 1 } });
            return Response::json(QJsonObject { { "status", "success" }, { "data", items } });
        });
        // The token is the same "ct-1" that the scripted callbacks carry, so the answer of a
        // sign-in matches the connection that was started.
        service->route(Host::Auth, "POST", "/oauth/initiate-connection", [](const Request &) {
            return Response::json(QJsonObject { { "connectionToken", "ct-1" }, { "redirectUrl", "/oauth/consent" } });
        });
        window.resize(1280, 900);
        window.show();
    }

    // The walk standing on a substep of `module` with that config.
    void standOn(const QString &module, const QString &substep, const QJsonObject &config)
    {
        // The handler holds copies because it goes on answering after this call has returned. A
        // page compares moduleId with its own step: the conditional connect and subjects pages go
        // back to the walker when they find another module here, such as "goals". A page that is
        // already loaded notices a change only when it reads again.
        service->route(Host::Api, "GET", "/onboarding/state", [module, substep, config](const Request &) {
            return Response::json(QJsonObject { { "progress", QJsonObject { { "completed", 6 }, { "total", 9 } } },
                { "personaSet", true },
                { "currentSubstep",
                    QJsonObject { { "moduleId", module }, { "substepId", substep }, { "kind", "meta" },
                        { "answerType", "multi-select" }, { "config", config } } } });
        });
    }
    // Replaces the persona's list that the installed routes would give. The rows keep their order,
    // which matters because the commit lists providers in that order.
    void personaConnections(const QJsonArray &entries)
    {
        service->route(Host::Api, "GET", "/onboarding/persona-connections", [entries](const Request &) {
            return Response::json(QJsonObject { { "connections", entries } });
        });
    }
    // Signing in marks the provider connected on the service, as a real
    // consent does before the window closes.
    void signInConnects(const QString &provider, const QString &product = {})
    {
        signIn.answer("status=success&connectionToken=ct-1&provider=" + provider);
        // Provider and product are separate facts. For instagram the callback names facebook, so
        // the call is signInConnects("facebook", "meta_instagram"): the flag goes to facebook and
        // the product proves instagram. The hook copies its arguments because it runs later, when
        // the sign-in answers.
        signIn.onAnswer = [this, provider, product] {
            connected.insert(provider, true);
            if (!product.isEmpty())
                products << product;
        };
    }

    // The JSON bodies sent to one exact path, oldest first, whatever the host or method. Refused
    // requests are in it too, so after a failure and a retry there are two bodies, and tests take
    // last() for the newest.
    QList<QJsonObject> bodies(const QString &path) const
    {
        QList<QJsonObject> out;
        for (const Request &request : service->requests()) {
            if (request.path == path)
                out << request.json().toObject();
        }
        return out;
    }
    int sent(const QString &path) const { return int(bodies(path).size()); }
    // The titles of the toasts now held by the window, oldest first as the tests read them. Toast
    // time runs on the hand-moved clock, so a toast stays here until a test advances the clock or
    // renews the overlays.
    QStringList toastTitles() const
    {
        QStringList titles;
        for (AnimatedToast *toast : window.toasts().toasts())
            titles << toast->toast().title;
        return titles;
    }
    template<typename T> T *named(QWidget *page, const QString &name) const { return page->findChild<T *>(name); }
    // The dialog open on top, none while it closes.
    ModalOverlay *modal() const
    {
        // A dialog that is closing can still be the top modal, so the open state is asked as well.
        // Waiting for this to return null means "no longer open", while waiting for topModal()
        // itself to be null means "gone altogether".
        ModalOverlay *top = window.modals().topModal();
        return top && top->isOpen() ? top : nullptr;
    }
    // A null button counts as not actionable, so callers can pass the result of a lookup directly.
    static bool actionable(KitButtonBase *button) { return button && !button->isInert(); }
    // Presses through the button's own method, with no mouse event involved. ASSERT needs a void
    // function and returns from this helper only: after a failed lookup the test is marked failed
    // but its body carries on.
    static void press(KitButtonBase *button)
    {
        ASSERT_TRUE(button);
        button->press();
    }
    // Puts a page on the window and waits for its first load to end, whether it loaded or failed.
    // setParent() hides a widget, so show() has to come after it. The wait uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    template<typename Page> std::unique_ptr<Page> shown(std::unique_ptr<Page> page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // The page reads its list while it loads, so a test sets routes, accounts and preferences
    // before this call. Each page gets a walker API object of its own.
    std::unique_ptr<OnboardingConnectPage> connectPage()
    {
        return shown(
            std::make_unique<OnboardingConnectPage>(DioClient::instance(), std::make_shared<OnboardingWalkerApi>()));
    }
    std::unique_ptr<OnboardingConditionalConnectPage> conditionalPage()
    {
        return shown(std::make_unique<OnboardingConditionalConnectPage>(
            DioClient::instance(), std::make_shared<OnboardingWalkerApi>()));
    }
    // Without a launcher the set-up of a native connector answers false, meaning nothing was set
    // up. Tests that care pass their own coroutine. The dialogs of this page open on the window's
    // modal host, which is handed in here.
    std::unique_ptr<OnboardingSubjectsPage> subjectsPage(ConnectorSetupLauncher launcher = {})
    {
        if (!launcher)
            launcher = [](QWidget *, QString) -> QCoro::Task<bool> { co_return false; };
        return shown(std::make_unique<OnboardingSubjectsPage>(
            DioClient::instance(), window.modals(), launcher, std::make_shared<OnboardingWalkerApi>()));
    }

    // Two sets of failure switches of the same type, keyed by route pattern. This one makes the
    // commits fail; the one below covers the connect routes: the persona list, the LinkedIn page
    // choice and the assisted request.
    std::shared_ptr<fake::OnboardingSwitches> walker;
    std::shared_ptr<fake::OnboardingSwitches> switches;
    QMap<QString, bool> connected;
    QStringList products;
    // The clock outlives the window: its toasts and modals hold its timers.
    ManualKitTimers timers;
    // Members die in reverse order, so the navigator and the sign-in go before the window, and the
    // window before the clock above it.
    testsupport::OverlayWindow window;
    ScriptedSignIn signIn;
    RecordingNavigator navigator;
};

// ---------------------------------------------------------------- connect

TEST_F(ConnectionPagesTest, ConnectContinueFollowsTheRulesAndTheHintInTheirOrder)
{
    struct Case
    {
        const char *name;
        QJsonArray entries;
        QMap<QString, bool> connected;
        QStringList products;
        bool canContinue;
        // An empty text stands for "no hint label at all", which is the state when Continue is
        // open.
        const char *hint;
    };
    // One row of each kind: a required one, two that share the group "social", and one merely
    // recommended. Continue needs instagram and also either facebook or linkedin; twitter does not
    // matter while such rules exist.
    const QJsonArray mixed { entry("instagram", "required"), entry("facebook", group("social")),
        entry("linkedin", group("social")), entry("twitter", {}, true) };
    // The rows cover three hints. Where nothing is binding, any one account opens Continue. Where
    // something is, the required account is asked for while it is unconnected: facebook alone
    // still gives the "required account" hint. With instagram proven by its product and no group
    // member, the hint turns to the highlighted accounts. A requirement of 3 is neither a text nor
    // an object, so that row is treated as unbound and reddit alone suffices.
    const QList<Case> cases {
        { "only recommended, none connected", { entry("twitter", {}, true), entry("reddit", {}, true) }, {}, {}, false,
            "Connect one account so we have somewhere to start." },
        { "only recommended, one connected", { entry("twitter", {}, true), entry("reddit", {}, true) },
            { { "reddit", true } }, {}, true, "" },
        { "a group member but not the required one", mixed, { { "facebook", true } }, {}, false,
            "Connect the required account to continue." },
        { "the required one, no group member", mixed, {}, { "meta_instagram" }, false,
            "Connect at least one highlighted account to continue." },
        { "required and one group member", mixed, { { "facebook", true } }, { "meta_instagram" }, true, "" },
        // Instagram is proven by its product, whatever its own flag says.
        { "instagram flag without the product", { entry("instagram", "required") }, { { "instagram", true } }, {},
            false, "Connect the required account to continue." },
        { "a numeric requirement binds nothing", { entry("twitter", 3), entry("reddit") }, { { "reddit", true } }, {},
            true, "" },
    };
    // The routes and accounts are set before the page is made, as it reads them while loading. The
    // page of one case is destroyed at the end of its turn, before the next case changes the
    // answers.
    for (const Case &c : cases) {
        personaConnections(c.entries);
        connected = c.connected;
        products = c.products;
        auto page = connectPage();
        EXPECT_EQ(page->canContinue(), c.canContinue) << c.name;
        EXPECT_EQ(actionable(named<PrimaryButton>(page.get(), "continueButton")), c.canContinue) << c.name;
        // When Continue is open the label does not exist, so a null lookup is turned into an empty
        // QString. Qt treats null and empty strings as equal, so this matches the "" in the table.
        auto *hint = named<ElegantLabel>(page.get(), "continueHint");
        EXPECT_EQ(hint ? hint->text() : QString(), QString::fromUtf8(c.hint)) << c.name;
    }
}

// The order is provable because the sources disagree: the map would list facebook before twitter,
// and youtube is connected only through its product "google_youtube". The commit has twitter,
// youtube, facebook, which is the order of the persona's rows.
TEST_F(ConnectionPagesTest, ConnectCommitsTheConnectedProvidersInListOrderAndSkipsEmpty)
{
    personaConnections({ entry("twitter", {}, true), entry("youtube"), entry("facebook", {}, true) });
    connected = { { "facebook", true }, { "twitter", true } };
    products = { "google_youtube" };
    auto page = connectPage();
    press(named<PrimaryButton>(page.get(), "continueButton"));
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
    ASSERT_EQ(sent("/onboarding/substep/connect/connect/commit"), 1);
    // QJsonObject keeps its keys sorted, so the compact text is the same on each run and can be
    // compared whole. That also shows that no "skipped" key is sent when providers were connected.
    EXPECT_EQ(
        QJsonDocument(bodies("/onboarding/substep/connect/connect/commit").first()).toJson(QJsonDocument::Compact),
        R"({"editedOutputs":{"selectedProviders":["twitter","youtube","facebook"]}})");

    // An empty persona list offers "Keep going", which commits a skip.
    service->clearRequests();
    // Cleared so that the wait below is met by the second page. With the first navigation still
    // recorded it would pass at once, and first() would return the first page's body.
    navigator.locations.clear();
    personaConnections({});
    auto empty = connectPage();
    press(named<PrimaryButton>(empty.get(), "keepGoing"));
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(
        QJsonDocument(bodies("/onboarding/substep/connect/connect/commit").first()).toJson(QJsonDocument::Compact),
        R"({"editedOutputs":{"selectedProviders":[],"skipped":true}})");
}

TEST_F(ConnectionPagesTest, AFailedConnectCommitIsShownAndCanBeSentAgain)
{
    personaConnections({ entry("twitter", {}, true) });
    connected = { { "twitter", true } };
    auto page = connectPage();
    // The pattern covers the commit of any module and substep, so Continue and Skip on this page
    // both fail. It is set after the page has loaded, so only the commits meet it.
    walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::ServerError);
    press(named<PrimaryButton>(page.get(), "continueButton"));
    ASSERT_TRUE(waitUntil([&] { return !toastTitles().isEmpty(); }));
    EXPECT_EQ(toastTitles(), QStringList { "Couldn't save your picks. Try again." });
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_FALSE(page->isSaving());
    EXPECT_TRUE(actionable(named<PrimaryButton>(page.get(), "continueButton")));
    // The list stays on screen; the error view is only for a failed first read.
    EXPECT_TRUE(named<QWidget>(page.get(), "providerTile-twitter"));

    press(named<TextActionButton>(page.get(), "skipButton"));
    // The first toast is still standing because the clock has not been moved, so the second
    // failure makes two. Its wording differs, which keeps it from being folded into the first.
    ASSERT_TRUE(waitUntil([&] { return toastTitles().size() == 2; }));
    EXPECT_EQ(toastTitles().last(), "Couldn't skip. Try again.");
}

// Follows one sign-in through its stages: the request that starts it, the held window with the
// other tiles inert, the answer, the new read of the accounts, the scrape, and finally the marker
// with its clock.
TEST_F(ConnectionPagesTest, ASignInRunsThroughItsTargetDisablesTheOthersAndStartsTheMarker)
{
    personaConnections({ entry("instagram", "required"), entry("twitter", {}, true) });
    auto page = connectPage();
    EXPECT_EQ(sent("/onboarding/scrape/trigger"), 0); // nothing connected yet

    // The tile is instagram, yet the sign-in goes through facebook. The service then reports the
    // facebook flag and the "meta_instagram" product, and it is the product that makes the
    // instagram tile connected.
    signInConnects("facebook", "meta_instagram");
    // Holds the window open so the state during a sign-in can be looked at. Without it the answer
    // would come straight back and the spinner and the inert buttons could be gone before the
    // checks.
    signIn.hold = true;
    page->findChild<QWidget *>("providerTile-instagram")->findChild<PrimaryButton *>("connectButton")->press();
    ASSERT_TRUE(waitUntil([&] { return signIn.opened == 1; }));
    EXPECT_EQ(page->connectingProvider(), "instagram");
    auto *other = page->findChild<QWidget *>("providerTile-twitter")->findChild<PrimaryButton *>("connectButton");
    EXPECT_FALSE(actionable(other));
    EXPECT_TRUE(page->findChild<QWidget *>("providerTile-instagram")->findChild<QWidget *>("connectSpinner"));
    // A second connect while one runs does nothing.
    page->connectProvider("twitter");
    // Gathers what was really asked of the service. One entry proves that the
    // connectProvider("twitter") call above was dropped by the page itself and not merely hidden
    // behind an inert button.
    const QList<QJsonObject> initiated = [&] {
        QList<QJsonObject> out;
        for (const Request &r : service->requests(Host::Auth, "/oauth/initiate-connection"))
            out << r.json().toObject();
        return out;
    }();
    ASSERT_EQ(initiated.size(), 1);
    EXPECT_EQ(initiated.first().value("provider"), "facebook");
    EXPECT_EQ(initiated.first().value("product"), "meta_facebook");

    signIn.release();
    ASSERT_TRUE(waitUntil([&] { return page->justConnected().has_value(); }));
    EXPECT_EQ(page->justConnected(), "instagram");
    EXPECT_TRUE(page->isConnected("instagram"));
    EXPECT_FALSE(page->connectingProvider());
    // One scrape follows the first success. None was sent on opening, as no account was connected
    // then.
    ASSERT_TRUE(waitUntil([&] { return sent("/onboarding/scrape/trigger") == 1; }));
    auto *marker = page->findChild<QWidget *>("providerTile-instagram")->findChild<QWidget *>("readingMarker");
    ASSERT_TRUE(marker);
    // The marker widget belongs to the tile whether or not it shows, so its "shown" property is
    // what tells the state. Finding the widget alone proves nothing.
    EXPECT_TRUE(marker->property("shown").toBool());

    // A second success within 3.2 s moves the marker and restarts the time.
    timers.advance(std::chrono::milliseconds(2000));
    EXPECT_EQ(page->justConnected(), "instagram");
    // Replaces the earlier answer and hook. release() left hold off, so this sign-in runs through
    // without waiting.
    signInConnects("twitter");
    page->connectProvider("twitter");
    ASSERT_TRUE(waitUntil([&] { return page->justConnected() == "twitter"; }));
    // The first marker began 2000 ms ago and had 1200 ms left. Had its timer survived, it would
    // fire during this step and clear the marker. The second success restarted the count, so at
    // 3199 ms the marker still stands and the next millisecond reaches 3200.
    timers.advance(std::chrono::milliseconds(3199));
    EXPECT_EQ(page->justConnected(), "twitter");
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(page->justConnected());
    EXPECT_FALSE(page->findChild<QWidget *>("providerTile-twitter")
                     ->findChild<QWidget *>("readingMarker")
                     ->property("shown")
                     .toBool());
}

TEST_F(ConnectionPagesTest, ACancelledSignInIsSilentAndOtherFailuresSaySo)
{
    personaConnections({ entry("twitter", {}, true) });
    auto page = connectPage();
    signIn.close();
    page->connectProvider("twitter");
    // Both parts are needed: connectingProvider() is also empty before the sign-in starts, so the
    // count shows that the window did open and has since been left.
    ASSERT_TRUE(waitUntil([&] { return signIn.opened == 1 && !page->connectingProvider(); }));
    // The refused result below lands after the cancel: had the cancel
    // toasted, it would be first.
    signIn.answer("status=error&connectionToken=ct-1&message=Your%20X%20plan%20has%20no%20API%20access");
    page->connectProvider("twitter");
    ASSERT_TRUE(waitUntil([&] { return !toastTitles().isEmpty(); }));
    EXPECT_EQ(toastTitles(), QStringList { "Your X plan has no API access" });

    // Written by hand because neither answer() nor close() makes a failed outcome. The raw network
    // error is not shown: the toast carries the general wording instead.
    signIn.result = {};
    signIn.result.outcome = WebAuthResult::Outcome::Failed;
    signIn.result.error = "net::ERR_NAME_NOT_RESOLVED";
    page->connectProvider("twitter");
    ASSERT_TRUE(waitUntil([&] { return toastTitles().size() == 2; }));
    EXPECT_EQ(toastTitles().last(), "Couldn't connect. Try again.");
    EXPECT_FALSE(page->connectingProvider());
    // Nothing became connected in any of the three attempts, so no reading was started.
    EXPECT_EQ(sent("/onboarding/scrape/trigger"), 0);
}

// An account that is connected can still hold Continue back: linkedin may stand for several pages,
// and until one is confirmed the page does not know which to read. The test goes from no choice,
// through a failed save, to a confirmed one.
TEST_F(ConnectionPagesTest, TheLinkedInPageChoiceHoldsContinueUntilConfirmed)
{
    personaConnections({ entry("linkedin", {}, true) });
    connected = { { "linkedin", true } };
    auto page = connectPage();
    // The companies are asked for once linkedin is known to be connected, which can end after the
    // page's own load. That is why this waits although connectPage() already did.
    ASSERT_TRUE(waitUntil([&] { return page->linkedInNeedsSelection(); }));
    EXPECT_FALSE(page->canContinue());
    EXPECT_EQ(page->continueHint(), "Choose which LinkedIn page I should read.");
    EXPECT_FALSE(actionable(named<PrimaryButton>(page.get(), "confirmCompany")));

    // The choice itself is kept in the page when the save fails, so the second press below can
    // send it again without selecting a company anew.
    switches->set("/onboarding/linkedin/select-company", OnboardingFailure::ServerError);
    page->selectCompany("harbour-street-catering");
    press(named<PrimaryButton>(page.get(), "confirmCompany"));
    ASSERT_TRUE(waitUntil([&] { return page->linkedInError().has_value(); }));
    EXPECT_EQ(named<ElegantLabel>(page.get(), "companyError")->text(), "Couldn't save that choice. Please try again.");
    EXPECT_FALSE(page->linkedInConfirmed());

    switches->set("/onboarding/linkedin/select-company", OnboardingFailure::None);
    // Counted before the press because the open page has its own scrapes behind it. Confirming has
    // to add one, so that the chosen page gets read.
    const int scrapes = sent("/onboarding/scrape/trigger");
    press(named<PrimaryButton>(page.get(), "confirmCompany"));
    ASSERT_TRUE(waitUntil([&] { return page->linkedInConfirmed(); }));
    // The outer parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments. The other JSON comparisons in these tests need them for the same
    // reason.
    EXPECT_EQ(
        bodies("/onboarding/linkedin/select-company").last(), (QJsonObject { { "slug", "harbour-street-catering" } }));
    // The slug goes to the service, while the user sees the display name that came with the
    // options.
    EXPECT_EQ(named<ElegantLabel>(page.get(), "companyConfirmed")->text(), "I'll read Harbour Street Catering.");
    EXPECT_TRUE(page->canContinue());
    ASSERT_TRUE(waitUntil([&] { return sent("/onboarding/scrape/trigger") == scrapes + 1; }));
}

TEST_F(ConnectionPagesTest, ALinkedInTargetAmongTheOptionsCountsAsChosen)
{
    // The service says a selection is needed but also names a target that is one of the options.
    // The page takes "northwind" as chosen and confirmed, so Continue opens and nothing is posted
    // to select-company. The row here is linkedinCommunity, which brings up the same page choice
    // as linkedin.
    service->route(Host::Api, "GET", "/onboarding/linkedin/companies", [](const Request &) {
        return Response::json(QJsonObject { { "needsSelection", true }, { "target", "northwind" },
            { "options",
                QJsonArray {
                    QJsonObject { { "slug", "northwind" }, { "displayName", "Northwind" }, { "isCompany", true } },
                    QJsonObject { { "slug", "me" }, { "displayName", "Maya" } } } } });
    });
    personaConnections({ entry("linkedinCommunity", {}, true) });
    connected = { { "linkedinCommunity", true } };
    auto page = connectPage();
    ASSERT_TRUE(waitUntil([&] { return page->linkedInConfirmed(); }));
    EXPECT_EQ(page->selectedCompanySlug(), "northwind");
    EXPECT_TRUE(page->canContinue());
    EXPECT_EQ(sent("/onboarding/linkedin/select-company"), 0);
    EXPECT_EQ(named<ElegantLabel>(page.get(), "companyConfirmed")->text(), "I'll read Northwind.");
}

TEST_F(ConnectionPagesTest, ConnectReadsTheRolesProfessionTypeAndRefreshesOnResume)
{
    const PersonaRole role = PersonaCatalog::roles().first();
    // The role has to be in the store before the page is made, because the profession type goes
    // out with its first read. Only the role id is stored; the page looks the type up in the
    // catalog.
    PreferenceStore::instance().setString(VerticalOnboardingService::kStateKey,
        QString::fromUtf8(
            QJsonDocument(QJsonObject { { "selections", QJsonObject { { "role", role.id } } } }).toJson()));
    personaConnections({ entry("twitter", {}, true) });
    auto page = connectPage();
    const QList<Request> reads = service->requests(Host::Api, "/onboarding/persona-connections");
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads.first().query.queryItemValue("professionType"), role.professionType);
    EXPECT_FALSE(page->isConnected("twitter"));

    // Connected in the browser: the tile turns on the return, with no tap.
    connected.insert("twitter", true);
    // Tells the page that the user is back in the app. It reads the accounts again by itself, with
    // no sign-in opened and no button pressed.
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    ASSERT_TRUE(waitUntil([&] { return page->isConnected("twitter"); }));
    EXPECT_TRUE(page->findChild<QWidget *>("providerTile-twitter")->findChild<QWidget *>("statusPill"));

    // Without a role the list is asked for "OTHER".
    PreferenceStore::instance().remove(VerticalOnboardingService::kStateKey);
    // Cleared so that first() below is the read of the new page. The first page is still alive
    // here, and its own read would otherwise come first.
    service->clearRequests();
    auto other = connectPage();
    EXPECT_EQ(
        service->requests(Host::Api, "/onboarding/persona-connections").first().query.queryItemValue("professionType"),
        "OTHER");
}

TEST_F(ConnectionPagesTest, AFailedFirstReadShowsTheErrorWithRetry)
{
    // The answer arrives but cannot be read as a list. On the first load that gives the error view
    // with Retry and a detail text, unlike a failed commit, which leaves the list on screen.
    switches->set("/onboarding/persona-connections", OnboardingFailure::Malformed);
    auto page = connectPage();
    auto *retry = named<PrimaryButton>(page.get(), "retry");
    ASSERT_TRUE(retry);
    EXPECT_FALSE(named<ElegantLabel>(page.get(), "messageDetail")->text().isEmpty());
    switches->set("/onboarding/persona-connections", OnboardingFailure::None);
    retry->press();
    // Retry reads the list that the installed routes give, which has an instagram row. The tile
    // appearing is the proof that the page left the error view.
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(page.get(), "providerTile-instagram") != nullptr; }));
    EXPECT_EQ(sent("/onboarding/substep/connect/connect/commit"), 0);
}

// ---------------------------------------------------- conditional connect

QJsonObject nativeGap(const char *provider, const char *satisfyGroup = nullptr)
{
    // A gap the user can close by signing in. Gaps with the same satisfyGroup cover one another; a
    // null group leaves the key out, and such a gap can be met only by its own provider.
    QJsonObject gap { { "provider", provider }, { "mode", "native" } };
    if (satisfyGroup)
        gap.insert("satisfyGroup", satisfyGroup);
    return gap;
}

// A gap that a specialist sets up. The provider is the same for each, so the category is what
// tells them apart, also in the tile's name: "assistedTile-pos". Passing {} gives a null category,
// which the page treats as the empty text, so that tile is called "assistedTile-".
QJsonObject assistedGap(QJsonValue category, bool requested = false)
{
    QJsonObject gap { { "provider", "petpooja" }, { "mode", "assisted" }, { "requested", requested } };
    if (!category.isUndefined())
        gap.insert("category", category);
    return gap;
}

TEST_F(ConnectionPagesTest, ANativeGroupIsCoveredByAnyConnectedMember)
{
    struct Case
    {
        const char *name;
        QJsonArray gaps;
        QMap<QString, bool> connected;
        bool satisfied;
        QStringList committed;
    };
    // The committed list names accounts that are connected, not gaps that are covered. With
    // facebook connected the instagram gap is met through the group "meta", yet only facebook is
    // sent. In the third row google has no group, so facebook cannot stand in for it. Assisted
    // gaps alone leave Continue open with an empty list.
    const QList<Case> cases {
        { "instagram covered by facebook", { nativeGap("instagram", "meta"), nativeGap("facebook", "meta") },
            { { "facebook", true } }, true, { "facebook" } },
        { "a group with no connected member", { nativeGap("instagram", "meta"), nativeGap("facebook", "meta") }, {},
            false, {} },
        { "an ungrouped gap needs itself", { nativeGap("google"), nativeGap("facebook", "meta") },
            { { "facebook", true } }, false, {} },
        { "only assisted gaps never block", { assistedGap("pos"), assistedGap("crm") }, {}, true, {} },
        { "a connected gap in gap order", { nativeGap("twitter"), nativeGap("google") },
            { { "google", true }, { "twitter", true } }, true, { "twitter", "google" } },
    };
    for (const Case &c : cases) {
        // Requests and navigations are cleared per case, so the count of exactly one commit and
        // the wait for the walker refer to the page of this turn.
        service->clearRequests();
        navigator.locations.clear();
        standOn("conditional-connect", "pick", QJsonObject { { "gaps", c.gaps } });
        connected = c.connected;
        auto page = conditionalPage();
        EXPECT_EQ(page->allGapsSatisfied(), c.satisfied) << c.name;
        auto *next = named<PrimaryButton>(page.get(), "continueButton");
        EXPECT_EQ(actionable(next), c.satisfied) << c.name;
        // The hint and an open Continue exclude each other: the label is there exactly when some
        // native gap is still open.
        EXPECT_EQ(named<QWidget>(page.get(), "continueHint") != nullptr, !c.satisfied) << c.name;
        if (!c.satisfied)
            continue;
        press(next);
        ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); })) << c.name;
        const QList<QJsonObject> sentBodies = bodies("/onboarding/substep/conditional-connect/pick/commit");
        ASSERT_EQ(sentBodies.size(), 1) << c.name;
        EXPECT_EQ(sentBodies.first(),
            (QJsonObject { { "editedOutputs",
                QJsonObject {
                    { "selectedProviders", QJsonArray::fromStringList(c.committed) }, { "skipped", false } } } }))
            << c.name;
    }
    // The covered tile says so.
    standOn("conditional-connect", "pick",
        QJsonObject { { "gaps", QJsonArray { nativeGap("instagram", "meta"), nativeGap("facebook", "meta") } } });
    connected = { { "facebook", true } };
    auto page = conditionalPage();
    // The two pills tell the two ways of being done apart: the muted one marks a tile covered by
    // another member of its group, the status one a tile whose own account is connected.
    EXPECT_TRUE(page->findChild<QWidget *>("gapTile-instagram")->findChild<QWidget *>("mutedPill"));
    EXPECT_TRUE(page->findChild<QWidget *>("gapTile-facebook")->findChild<QWidget *>("statusPill"));
}

// Skipping does not throw away what was achieved: twitter is connected while google is not, and
// the commit carries twitter together with "skipped": true. After a failure the page stops saving
// and the same button sends the answer again.
TEST_F(ConnectionPagesTest, SkipSendsWhatIsConnectedWithTheSkipFlagAndAFailureIsShown)
{
    standOn("conditional-connect", "pick",
        QJsonObject { { "gaps", QJsonArray { nativeGap("google"), nativeGap("twitter") } } });
    connected = { { "twitter", true } };
    auto page = conditionalPage();
    walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::ServerError);
    press(named<TextActionButton>(page.get(), "skipButton"));
    ASSERT_TRUE(waitUntil([&] { return !toastTitles().isEmpty(); }));
    EXPECT_EQ(toastTitles(), QStringList { "Couldn't skip. Try again." });
    EXPECT_FALSE(page->isSaving());
    EXPECT_TRUE(navigator.locations.isEmpty());
    walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::None);
    press(named<TextActionButton>(page.get(), "skipButton"));
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    // Both attempts were recorded, the refused one included, so last() picks the one that landed.
    EXPECT_EQ(bodies("/onboarding/substep/conditional-connect/pick/commit").last(),
        (QJsonObject { { "editedOutputs",
            QJsonObject { { "selectedProviders", QJsonArray { "twitter" } }, { "skipped", true } } } }));
}

TEST_F(ConnectionPagesTest, AnEmptyGapListCommitsOnlyOnItsOwnStepAndNeverLoops)
{
    // The walk stands here: the empty answer is sent and the walker opens.
    standOn("conditional-connect", "pick", QJsonObject {});
    auto page = conditionalPage();
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
    const QList<QJsonObject> empty = bodies("/onboarding/substep/conditional-connect/pick/commit");
    // Exactly one commit. The page sends the empty answer by itself, without a press, so a second
    // one would mean that it had started over.
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(QJsonDocument(empty.first()).toJson(QJsonDocument::Compact),
        R"({"editedOutputs":{"selectedProviders":[],"skipped":false}})");

    // The walk has moved on: back to the walker, nothing committed.
    service->clearRequests();
    navigator.locations.clear();
    standOn("goals", "pick", QJsonObject {});
    // Made by hand and not through shown(), so the test waits for the navigation alone and not for
    // the loading state to end.
    auto stale = std::make_unique<OnboardingConditionalConnectPage>(
        DioClient::instance(), std::make_shared<OnboardingWalkerApi>());
    stale->setParent(&window);
    stale->show();
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
    EXPECT_EQ(sent("/onboarding/substep/conditional-connect/pick/commit"), 0);

    // A failing empty commit stays with the error and Retry.
    service->clearRequests();
    navigator.locations.clear();
    // An empty array takes the same path as the absent key above. The failure is switched on
    // before the page is made because this commit goes out on its own as soon as the load finds no
    // gaps.
    standOn("conditional-connect", "pick", QJsonObject { { "gaps", QJsonArray {} } });
    walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::ServerError);
    auto failing = conditionalPage();
    ASSERT_TRUE(waitUntil([&] { return failing->emptyCommitFailed(); }));
    auto *retry = named<PrimaryButton>(failing.get(), "retry");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(navigator.locations.isEmpty());
    walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::None);
    retry->press();
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    // The refused commit and the one sent by Retry. The page did not send more on its own while
    // the error stood, since that would raise the count.
    EXPECT_EQ(sent("/onboarding/substep/conditional-connect/pick/commit"), 2);
}

TEST_F(ConnectionPagesTest, AnAssistedRequestAsksFirstAndOnItNeverOutlivesAFailure)
{
    // Four kinds side by side: an open request, one the service already marks as requested, one
    // with no usable category, and a native gap that keeps the step unfinished to the end.
    standOn("conditional-connect", "pick",
        QJsonObject { { "gaps",
            QJsonArray { assistedGap("pos"), assistedGap("crm", true), assistedGap({}), nativeGap("google") } } });
    auto page = conditionalPage();
    // Marked requested by the service: "On it" from the start.
    EXPECT_EQ(page->requestedCategories(), QSet<QString> { "crm" });
    auto *crm = page->findChild<QWidget *>("assistedTile-crm");
    EXPECT_TRUE(crm->findChild<QWidget *>("statusPill"));
    EXPECT_EQ(
        crm->findChild<ElegantLabel *>("assistedStatus")->text(), "A specialist will reach out within a day or two.");

    // Finds a button only in a dialog that is open. It returns null before the dialog appears and
    // while it closes, so waiting on it doubles as waiting for the dialog.
    const auto dialogButton = [this](const char *name) {
        ModalOverlay *top = window.modals().topModal();
        return top && top->isOpen() ? top->findChild<KitButtonBase *>(name) : nullptr;
    };
    // "Not now" sends nothing.
    page->findChild<QWidget *>("assistedTile-pos")->findChild<PrimaryButton *>("requestButton")->press();
    ASSERT_TRUE(waitUntil([&] { return dialogButton("dialogCancel") != nullptr; }));
    dialogButton("dialogCancel")->press();
    // Waits until the dialog is gone altogether. The next request opens a dialog with the same
    // button names, and the lookup must not land in the old one.
    ASSERT_TRUE(waitUntil([&] { return window.modals().topModal() == nullptr; }));

    // A failed request returns the tile to "Request setup".
    switches->set("/onboarding/assisted-connect", OnboardingFailure::ServerError);
    page->findChild<QWidget *>("assistedTile-pos")->findChild<PrimaryButton *>("requestButton")->press();
    ASSERT_TRUE(waitUntil([&] { return dialogButton("dialogConfirm") != nullptr; }));
    dialogButton("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([&] { return !toastTitles().isEmpty(); }));
    EXPECT_EQ(toastTitles(), QStringList { "Couldn't send the request. Try again." });
    // One body in total: the dialog answered with "Not now" sent nothing, and this is the
    // confirmed request that failed.
    ASSERT_EQ(bodies("/onboarding/assisted-connect").size(), 1);
    EXPECT_EQ(bodies("/onboarding/assisted-connect").first(), (QJsonObject { { "category", "pos" } }));
    // Looked up again after the failure, so that the checks read the tile as it stands now.
    auto *pos = page->findChild<QWidget *>("assistedTile-pos");
    EXPECT_FALSE(pos->findChild<QWidget *>("statusPill"));
    EXPECT_TRUE(actionable(pos->findChild<PrimaryButton *>("requestButton")));
    EXPECT_FALSE(page->requestedCategories().contains("pos"));

    // Sent again, it holds; a gap without a category sends the empty text.
    switches->set("/onboarding/assisted-connect", OnboardingFailure::None);
    page->findChild<QWidget *>("assistedTile-pos")->findChild<PrimaryButton *>("requestButton")->press();
    ASSERT_TRUE(waitUntil([&] { return dialogButton("dialogConfirm") != nullptr; }));
    dialogButton("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([&] { return page->requestedCategories().contains("pos"); }));
    page->findChild<QWidget *>("assistedTile-")->findChild<PrimaryButton *>("requestButton")->press();
    ASSERT_TRUE(waitUntil([&] { return dialogButton("dialogConfirm") != nullptr; }));
    dialogButton("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([&] { return page->requestedCategories().contains(""); }));
    // The null category was kept as the empty text all the way: in the tile's name, in the set of
    // requested categories and in the body sent.
    EXPECT_EQ(bodies("/onboarding/assisted-connect").last(), (QJsonObject { { "category", "" } }));
    // Assisted gaps never block; the native one still does.
    EXPECT_FALSE(page->allGapsSatisfied());
}

// A run the lab started on a connect step never signs in to a real
// account: the tap says the run refused it, and no sign-in opens.
TEST_F(ConnectionPagesTest, ASignInDuringADemonstrationRunShowsTheRefusal)
{
    personaConnections({ entry("twitter", {}, true) });
    const struct
    {
        const char *page;
        std::function<std::unique_ptr<QWidget>()> open;
    } cases[] = {
        { "connect",
            [&]() -> std::unique_ptr<QWidget> {
                // The page loads from the test's routes first and the run starts after that. The
                // refusal is therefore met by the tap and not by the page's first read.
                auto page = connectPage();
                SimulatedOnboarding::start();
                page->connectProvider("twitter");
                return page;
            } },
        { "conditional connect",
            [&]() -> std::unique_ptr<QWidget> {
                standOn("conditional-connect", "pick", QJsonObject { { "gaps", QJsonArray { nativeGap("twitter") } } });
                auto page = conditionalPage();
                SimulatedOnboarding::start();
                page->findChild<QWidget *>("gapTile-twitter")->findChild<PrimaryButton *>("connectButton")->press();
                return page;
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        // Drops the toast of the previous case. Both cases expect the same text, so an old one
        // left standing would satisfy the wait at once.
        window.renewOverlays();
        const std::unique_ptr<QWidget> page = c.open();
        ASSERT_TRUE(waitUntil([&] { return !toastTitles().isEmpty(); }));
        EXPECT_EQ(toastTitles(), QStringList { "Not available in the demo." });
        // The refusal comes before anything leaves the page: no window was opened and no
        // connection was started at the service.
        EXPECT_EQ(signIn.opened, 0);
        EXPECT_EQ(sent("/oauth/initiate-connection"), 0);
        // Ends the simulated run, so the page of the next case loads from the test's routes again.
        OnboardingClientOverride::clear();
    }
}

TEST_F(ConnectionPagesTest, WhileOneSignInRunsEveryOtherConnectAndRequestIsDisabled)
{
    standOn("conditional-connect", "pick",
        QJsonObject { { "gaps", QJsonArray { nativeGap("google"), nativeGap("twitter"), assistedGap("pos") } } });
    auto page = conditionalPage();
    signInConnects("google");
    signIn.hold = true;
    page->findChild<QWidget *>("gapTile-google")->findChild<PrimaryButton *>("connectButton")->press();
    ASSERT_TRUE(waitUntil([&] { return signIn.opened == 1; }));
    EXPECT_FALSE(
        actionable(page->findChild<QWidget *>("gapTile-twitter")->findChild<PrimaryButton *>("connectButton")));
    EXPECT_FALSE(
        actionable(page->findChild<QWidget *>("assistedTile-pos")->findChild<PrimaryButton *>("requestButton")));
    // Calls the page directly, past the inert button, to show that the method itself refuses while
    // a sign-in runs. No dialog may open.
    page->requestAssisted("pos");
    EXPECT_EQ(window.modals().topModal(), nullptr);
    signIn.release();
    ASSERT_TRUE(waitUntil([&] { return !page->connectingProvider(); }));
    EXPECT_TRUE(page->findChild<QWidget *>("gapTile-google")->findChild<QWidget *>("statusPill"));
    EXPECT_TRUE(actionable(page->findChild<QWidget *>("gapTile-twitter")->findChild<PrimaryButton *>("connectButton")));
    EXPECT_TRUE(
        actionable(page->findChild<QWidget *>("assistedTile-pos")->findChild<PrimaryButton *>("requestButton")));

    // Connected in the browser meanwhile: picked up on the return.
    connected.insert("twitter", true);
    // twitter was the last native gap. The assisted one is still not requested, and that does not
    // keep the step from being satisfied.
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    ASSERT_TRUE(waitUntil([&] { return page->allGapsSatisfied(); }));
}

// --------------------------------------------------------------- subjects

TEST_F(ConnectionPagesTest, EverySlugResolvesToASignInTheConnectionServiceAccepts)
{
    using subjectsstep::OAuthCall;
    struct Case
    {
        const char *slug;
        std::optional<OAuthCall> call;
    };
    // A slug maps to the provider that signs in and, where one login serves several products, the
    // product word. instagram and whatsapp both go through facebook. The bare google_workspace
    // picks the gmail product, while google_workspace_drive names its own. google_ads signs in at
    // google. A slug with no value here has no sign-in at all: razorpay opens its own set-up
    // instead, and opentable is offered to the team.
    const QList<Case> cases {
        { "instagram", OAuthCall { "facebook", QString("meta_facebook") } },
        { "whatsapp", OAuthCall { "facebook", QString("meta_whatsapp") } },
        { "youtube", OAuthCall { "google", QString("google_youtube") } },
        { "twitter", OAuthCall { "twitter", std::nullopt } },
        { "snapchat", OAuthCall { "snapchat", std::nullopt } },
        { "zoho_books", OAuthCall { "zoho", QString("zoho_books") } },
        { "microsoft", OAuthCall { "microsoft", std::nullopt } },
        { "microsoft_outlook", OAuthCall { "microsoft", QString("microsoft_outlook") } },
        { "google_workspace", OAuthCall { "google_workspace", QString("google_workspace_gmail") } },
        { "google_workspace_drive", OAuthCall { "google_workspace", QString("google_workspace_drive") } },
        { "google_business_profile", OAuthCall { "google_business_profile", QString("google_business_profile") } },
        { "google_ads", OAuthCall { "google", QString("google_ads") } },
        { "opentable", std::nullopt },
        { "razorpay", std::nullopt },
        { "", std::nullopt },
    };
    // The result is checked twice: against the table, and against the service's own lists of
    // accepted words. A new slug that resolves to a word the service refuses would fail here and
    // not at the first tap.
    for (const Case &c : cases) {
        const std::optional<OAuthCall> call = subjectsstep::resolveOAuthCall(c.slug);
        EXPECT_EQ(call, c.call) << c.slug;
        if (!call)
            continue;
        // The page's words pass the service's allow-lists.
        EXPECT_TRUE(OAuthConnectionService::isProviderKey(call->provider)) << c.slug;
        if (call->product)
            EXPECT_TRUE(OAuthConnectionService::isProductWord(*call->product)) << c.slug;
    }
    for (const char *slug : { "razorpay", "app_store_connect", "google_play_console", "zoho_crm" })
        EXPECT_TRUE(subjectsstep::slugHasNativeLaunch(slug)) << slug;
    // With neither a sign-in nor a native launch, this slug ends in the set-up dialog, which the
    // dialog tests below rely on.
    EXPECT_FALSE(subjectsstep::slugHasNativeLaunch("opentable"));
    // Families stay inside their word: nothing that could carry a path or a
    // second value.
    for (const char *word :
        { "zoho_", "zoho_Books", "zoho_books/../x", "zoho_books\n", "microsoft_a b", "google_ads2" })
        EXPECT_FALSE(OAuthConnectionService::isProductWord(word)) << word;
}

TEST(SubjectsStepRecords, BadConfigurationsFailTheLoadOrFallBackAsWritten)
{
    struct Case
    {
        const char *name;
        const char *json;
        bool throws;
        // Compared only when the list loads; the cases that throw carry 0.
        int proposals;
    };
    // The line runs between absent and wrong. A key that is not there reads as empty and the entry
    // stays, so [{}] gives one proposal. A key with the wrong type fails the whole load, even deep
    // inside a connector. Array elements that are not objects are the exception: they are passed
    // over, so of [1,"b",null,{"id":"a"}] one is left.
    const QList<Case> cases {
        { "no keys at all", R"({})", false, 0 },
        { "the list as text", R"({"subjectProposals":"all"})", true, 0 },
        { "a label as a number", R"({"subjectProposals":[{"id":"a","label":7}]})", true, 0 },
        { "connectors as an object", R"({"subjectProposals":[{"id":"a","connectors":{}}]})", true, 0 },
        { "integrated as text", R"({"subjectProposals":[{"id":"a","connectors":[{"slug":"x","integrated":"yes"}]}]})",
            true, 0 },
        { "connected as a number", R"({"subjectProposals":[{"id":"a","connectors":[{"slug":"x","connected":1}]}]})",
            true, 0 },
        { "elements that are not objects are skipped", R"({"subjectProposals":[1,"b",null,{"id":"a"}]})", false, 1 },
        { "a huge number where a text belongs", R"({"subjectProposals":[{"id":12345678901234567890123}]})", true, 0 },
        { "missing fields read as empty", R"({"subjectProposals":[{}]})", false, 1 },
    };
    for (const Case &c : cases) {
        const QJsonObject config = QJsonDocument::fromJson(c.json).object();
        // Each case passes through one of the two checks on throws: the one after the call if it
        // returns, the one in the handler if it throws. Only JsonShapeError is caught, so an
        // exception of another type fails the test.
        try {
            const QList<subjectsstep::ProposalEntry> entries = subjectsstep::proposalList(config, "subjectProposals");
            EXPECT_FALSE(c.throws) << c.name;
            EXPECT_EQ(entries.size(), c.proposals) << c.name;
        } catch (const JsonShapeError &) {
            EXPECT_TRUE(c.throws) << c.name;
        }
    }
    // Blank descriptions and notes are none; others are trimmed.
    const subjectsstep::ProposalEntry entry = subjectsstep::ProposalEntry::fromJson(
        QJsonDocument::fromJson(R"({"description":"  Reviews  ","watchNote":"   "})").object());
    EXPECT_EQ(entry.description, "Reviews");
    EXPECT_FALSE(entry.watchNote);
    EXPECT_TRUE(entry.id.isEmpty());
    // The set-up request leaves out what is empty.
    EXPECT_EQ(subjectsstep::FdeNeed({ "Sales", QString(), std::nullopt }).toJson(),
        (QJsonObject { { "subjectLabel", "Sales" } }));
}

// The proposals start ticked while the catalog stays closed and unticked, so pressing Continue
// untouched would send all four proposals. Here one is taken away and one added from the catalog,
// and the exact text of the answer is checked.
TEST_F(ConnectionPagesTest, SubjectsStartTickedAndContinueSendsTheExactAnswer)
{
    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    EXPECT_EQ(page->picks(), (QStringList { "subj-reviews", "subj-bookings", "subj-sales", "subj-local" }));
    EXPECT_TRUE(page->expanded().isEmpty());
    EXPECT_EQ(page->catalog().size(), 2);
    EXPECT_FALSE(page->catalogOpen());

    // Catalog picks join "picks" in the order they were ticked.
    page->toggleProposal("subj-bookings");
    page->toggleCatalog();
    page->toggleProposal("cat-suppliers");
    press(named<PrimaryButton>(page.get(), "continueButton"));
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    // subj-bookings was unticked and cat-suppliers ticked last, which leaves three proposals and
    // the catalog pick at the end. "custom" is sent even when empty, whereas set-up requests and
    // connected providers are left out when there are none.
    EXPECT_EQ(QJsonDocument(bodies("/onboarding/substep/subjects/pick/commit").first()).toJson(QJsonDocument::Compact),
        R"({"editedOutputs":{"custom":[],"picks":["subj-reviews","subj-sales","subj-local","cat-suppliers"]}})");
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
}

TEST_F(ConnectionPagesTest, TickingOpensUntickingClosesAndNothingPickedBlocksContinue)
{
    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    // Opens the card by its own control and leaves the tick alone. The loop below then shows that
    // unticking closes it too.
    page->toggleExpanded("subj-local");
    EXPECT_TRUE(named<QWidget>(page.get(), "watchNote"));
    for (const QString &id : page->picks())
        page->toggleProposal(id);
    EXPECT_TRUE(page->expanded().isEmpty());
    EXPECT_FALSE(page->canContinue());
    EXPECT_EQ(named<ElegantLabel>(page.get(), "continueHint")->text(), "Pick at least one to continue.");
    EXPECT_FALSE(actionable(named<PrimaryButton>(page.get(), "continueButton")));
    // Ticking opens the card as well, which brings its connector rows into being: the razorpay row
    // can be found right after.
    page->toggleProposal("subj-sales");
    EXPECT_TRUE(page->expanded().contains("subj-sales"));
    EXPECT_TRUE(named<QWidget>(page.get(), "connectorRow-razorpay"));
}

TEST_F(ConnectionPagesTest, ACustomSubjectIsRefusedOnlyWhenItRepeatsAProposalOrItself)
{
    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    QLineEdit *field = page->customField();
    struct Case
    {
        const char *typed;
        bool added;
    };
    // The order matters, as the cases share one page. "Supplier prices" is accepted because only a
    // catalog option has that label; the same words in lower case are then refused because they
    // repeat the subject just typed. The comparison ignores case and the blanks around the text.
    const QList<Case> cases {
        { "  guest REVIEWS ", false }, // a proposal, whatever the case and blanks
        { "Supplier prices", true }, // only a catalog option's label
        { "supplier prices", false }, // now a typed subject
        { "   ", false },
    };
    int toasts = 0;
    for (const Case &c : cases) {
        field->setText(c.typed);
        const int before = int(page->customItems().size());
        page->addCustomItem();
        EXPECT_EQ(page->customItems().size() == before + 1, c.added) << c.typed;
        // An accepted text empties the field for the next one. A refused one stays exactly as
        // typed, blanks included, so the user can change it. Blank input does neither and raises
        // no toast.
        if (c.added) {
            EXPECT_TRUE(field->text().isEmpty()) << c.typed;
        } else if (!QString(c.typed).trimmed().isEmpty()) {
            ++toasts;
            EXPECT_EQ(field->text(), c.typed) << c.typed;
        }
    }
    // The queue folds repeats of one message into one toast.
    ASSERT_GT(toasts, 0);
    const QStringList titles = toastTitles();
    EXPECT_EQ(QSet<QString>(titles.cbegin(), titles.cend()), QSet<QString> { "You've already added that one." });
    EXPECT_EQ(page->customItems(), QStringList { "Supplier prices" });
}

TEST_F(ConnectionPagesTest, TheSetupDialogAddsOneRequestPerSubjectAndTheCommitCarriesIt)
{
    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    // The set-up button belongs to the card's detail, so the card has to be open before it can be
    // found.
    page->toggleExpanded("subj-bookings");
    // An unknown slug offers the team, not a sign-in.
    auto *setup = named<PrimaryButton>(page.get(), "setupButton-opentable");
    ASSERT_TRUE(setup);
    setup->press();
    ASSERT_TRUE(waitUntil([&] { return modal() != nullptr; }));
    modal()->findChild<KitButtonBase *>("fdeNotNow")->press();
    ASSERT_TRUE(waitUntil([&] { return modal() == nullptr; }));
    // Only a confirmed dialog records a need; "Not now" leaves the list as it was.
    EXPECT_TRUE(page->fdeNeeds().isEmpty());

    // Goes straight to the method with the slug, the proposal's id, its label and its category.
    // The label and the category are what end up in the request.
    page->connectSlug("opentable", "subj-bookings", "Table bookings", "operations");
    ASSERT_TRUE(waitUntil([&] { return modal() != nullptr; }));
    modal()->findChild<KitButtonBase *>("fdeConfirm")->press();
    ASSERT_TRUE(waitUntil([&] { return page->fdeNeeds().size() == 1; }));
    EXPECT_TRUE(named<QWidget>(page.get(), "teamWillSetUp"));
    EXPECT_FALSE(named<QWidget>(page.get(), "setupButton-opentable"));

    page->requestSetup("Table bookings", "operations");
    ASSERT_TRUE(waitUntil([&] { return modal() != nullptr; }));
    modal()->findChild<QLineEdit *>("toolNameField")->setText("  OpenTable ");
    modal()->findChild<KitButtonBase *>("fdeConfirm")->press();
    ASSERT_TRUE(waitUntil([&] { return modal() == nullptr; }));
    // The second request is for the same subject, so the first record stays and the new one is
    // dropped together with its tool name. That is why the answer below has a label and a category
    // but no "OpenTable".
    ASSERT_EQ(page->fdeNeeds().size(), 1);
    EXPECT_EQ(page->answer().value("fdeNeeds"),
        (QJsonArray { QJsonObject { { "subjectLabel", "Table bookings" }, { "category", "operations" } } }));
    EXPECT_FALSE(page->answer().contains("connectedProviders"));
}

// The same dialog as a user meets it: a click opens it over the window,
// Escape in its field drops it, a typed name and a click on "Confirm" keep it.
TEST_F(ConnectionPagesTest, TheSetupDialogAnswersTheMouseAndTheKeys)
{
    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    // Sends real mouse events to the widget's centre, so the click also depends on the widget
    // being laid out and able to take it. The ASSERT leaves only this lambda when the lookup
    // failed.
    const auto click = [](QWidget *widget) {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    };
    page->toggleExpanded("subj-bookings");
    click(named<PrimaryButton>(page.get(), "setupButton-opentable"));
    ASSERT_TRUE(waitUntil([&] { return modal() != nullptr; }));
    // The dialog is part of the test's own window and not a window of its own.
    EXPECT_EQ(modal()->window(), &window);
    auto *field = modal()->findChild<QLineEdit *>("toolNameField");
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "Resy");
    // Escape is sent to the text field, so it has to travel from there to the dialog. The name
    // typed before it is dropped and no need is recorded.
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return modal() == nullptr; }));
    EXPECT_TRUE(page->fdeNeeds().isEmpty());

    click(named<PrimaryButton>(page.get(), "setupButton-opentable"));
    ASSERT_TRUE(waitUntil([&] { return modal() != nullptr; }));
    // The second opening builds a new dialog, so the field is looked up again and the old pointer
    // is not used further.
    field = modal()->findChild<QLineEdit *>("toolNameField");
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "  OpenTable ");
    click(modal()->findChild<KitButtonBase *>("fdeConfirm"));
    ASSERT_TRUE(waitUntil([&] { return page->fdeNeeds().size() == 1; }));
    EXPECT_EQ(modal(), nullptr);
    // This time the first request for the subject carries a name, so it is kept, with the blanks
    // around it trimmed.
    EXPECT_EQ(page->fdeNeeds().first().toolName, std::optional<QString>("OpenTable"));
    EXPECT_TRUE(named<QWidget>(page.get(), "teamWillSetUp"));
}

TEST_F(ConnectionPagesTest, WizardSlugsRecordOnlyWhatTheirSetupProves)
{
    standOn("subjects", "pick",
        QJsonObject { { "subjectProposals",
            QJsonArray { QJsonObject { { "id", "s1" }, { "label", "Sales" },
                { "connectors",
                    QJsonArray { QJsonObject { { "slug", "razorpay" }, { "integrated", true } },
                        QJsonObject { { "slug", "app_store_connect" }, { "integrated", true } } } } } } } });
    QStringList launched;
    // Read by the launcher each time it runs, so the test decides the outcome between calls. Both
    // variables are declared before the page and thus outlive the closure that refers to them.
    bool answer = false;
    // A coroutine lambda reads its captures through the closure object, so the closure has to live
    // as long as the coroutine runs. The page holds the launcher, and this body finishes without
    // suspending.
    auto page = subjectsPage([&](QWidget *, QString slug) -> QCoro::Task<bool> {
        launched << slug;
        co_return answer;
    });
    page->connectSlug("razorpay", "s1", "Sales", "");
    // The count shows that the set-up was opened and the empty connectingSlug() that its answer
    // has been dealt with. Only then does it mean something that nothing was recorded.
    ASSERT_TRUE(waitUntil([&] { return launched.size() == 1 && !page->connectingSlug(); }));
    EXPECT_TRUE(page->connectedProviders().isEmpty());
    answer = true;
    page->connectSlug("razorpay", "s1", "Sales", "");
    ASSERT_TRUE(waitUntil([&] { return launched.size() == 2 && !page->connectingSlug(); }));
    EXPECT_EQ(page->connectedProviders(), (QList<subjectsstep::ConnectedProvider> { { "s1", "razorpay" } }));

    // The store console's answer is not believed; its connection is.
    page->connectSlug("app_store_connect", "s1", "Sales", "");
    ASSERT_TRUE(waitUntil([&] { return launched.size() == 3 && !page->connectingSlug(); }));
    // The launcher still answers true here, yet only razorpay is recorded. For app_store_connect
    // the page goes by the product connections it reads from the service, and the product is not
    // there yet.
    EXPECT_EQ(page->connectedProviders().size(), 1);
    products << "app_store_connect";
    // The other way round: the launcher says no while the service now lists the product. The
    // connection is recorded, so the list wins over the answer. The order in the commit is the
    // order in which the two were proven.
    answer = false;
    page->connectSlug("app_store_connect", "s1", "Sales", "");
    ASSERT_TRUE(waitUntil([&] { return launched.size() == 4 && !page->connectingSlug(); }));
    EXPECT_EQ(page->answer().value("connectedProviders"),
        (QJsonArray { QJsonObject { { "seedId", "s1" }, { "provider", "razorpay" } },
            QJsonObject { { "seedId", "s1" }, { "provider", "app_store_connect" } } }));
}

TEST_F(ConnectionPagesTest, ASubjectSignInRecordsTheSeedAndInstagramIsProvenByItsProduct)
{
    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    connected.insert("instagram", true);
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    // The page read the accounts once on loading, so the second read is the one caused by the
    // return to the app. Only after it does the instagram flag count as seen.
    ASSERT_TRUE(waitUntil(
        [&] { return sent("/oauth/connections") >= 2 || service->count(Host::Auth, "/oauth/connections") >= 2; }));
    EXPECT_FALSE(page->isConnected("instagram"));

    signInConnects("facebook", "meta_instagram");
    page->connectSlug("instagram", "subj-reviews", "Guest reviews", "reputation");
    ASSERT_TRUE(waitUntil([&] { return page->connectedProviders().size() == 1; }));
    EXPECT_TRUE(page->isConnected("instagram"));
    // The record pairs the subject with the slug that was tapped, "instagram", and not with
    // "facebook", the provider that carried the sign-in.
    EXPECT_EQ(page->connectedProviders().first(), (subjectsstep::ConnectedProvider { "subj-reviews", "instagram" }));
}

TEST_F(ConnectionPagesTest, SubjectsFailuresKeepTheChoicesAndSaySo)
{
    // A wrong-typed key fails the whole load before any account is asked for.
    service->clearRequests();
    standOn("subjects", "pick", QJsonObject { { "subjectProposals", "all of them" } });
    auto broken = subjectsPage();
    ASSERT_TRUE(named<PrimaryButton>(broken.get(), "retry"));
    // The step's configuration is read before the accounts, and the bad key ends the load there.
    // Neither of the two account lists is requested.
    EXPECT_TRUE(service->requests(Host::Auth, "/oauth/connections").isEmpty());
    EXPECT_TRUE(service->requests(Host::Auth, "/oauth/product-connections").isEmpty());

    // Another module's substep: back to the walker after the frame.
    standOn("goals", "pick", fake::subjectsStepConfig());
    // This page is neither parented nor shown, and still goes back to the walker: the load and its
    // outcome do not depend on the page being on screen.
    auto stale = std::make_unique<OnboardingSubjectsPage>(
        DioClient::instance(), window.modals(), [](QWidget *, QString) -> QCoro::Task<bool> { co_return false; },
        std::make_shared<OnboardingWalkerApi>());
    ASSERT_TRUE(waitUntil([&] { return navigator.locations == QStringList { "/onboarding/walker" }; }));
    // Emptied so that the last check of the test speaks of the failed commits and not of this
    // page's navigation.
    navigator.locations.clear();

    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    page->customField()->setText("Parking nearby");
    page->addCustomItem();
    walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::ServerError);
    page->continueStep();
    ASSERT_TRUE(waitUntil([&] { return !toastTitles().isEmpty(); }));
    EXPECT_EQ(toastTitles(), QStringList { "Couldn't save your picks. Try again." });
    EXPECT_EQ(page->customItems(), QStringList { "Parking nearby" });
    // A failed commit does not reset the page: the typed subject and the four starting ticks are
    // all still there to be sent again.
    EXPECT_EQ(page->picks().size(), 4);
    page->skipStep();
    ASSERT_TRUE(waitUntil([&] { return toastTitles().size() == 2; }));
    EXPECT_EQ(toastTitles().last(), "Couldn't skip. Try again.");
    // Skipping here sends the flag alone. The ticks and the typed subject stay in the page and are
    // not part of the answer.
    EXPECT_EQ(bodies("/onboarding/substep/subjects/pick/commit").last(),
        (QJsonObject { { "editedOutputs", QJsonObject { { "skipped", true } } } }));
    EXPECT_TRUE(navigator.locations.isEmpty());
}

// The three connect steps land a commit alike, clicked as the user does: a
// failed one keeps the page with a snack that says which, and its button
// answers again; the next click that lands goes back to the walker.
TEST_F(ConnectionPagesTest, EachConnectStepClickedThroughAFailedCommitToTheWalker)
{
    struct Case
    {
        const char *name;
        // Sets up the service's answers for its step and only then makes the page, since the page
        // reads them while it loads. The three page types are returned as plain QWidget, as the
        // loop needs only their children.
        std::function<std::unique_ptr<QWidget>()> open;
        const char *button;
        const char *snack;
        const char *commitPath;
    };
    const std::vector<Case> cases {
        { "connect, continue",
            [&] {
                personaConnections({ entry("twitter", {}, true) });
                connected = { { "twitter", true } };
                return std::unique_ptr<QWidget>(connectPage());
            },
            "continueButton", "Couldn't save your picks. Try again.", "/onboarding/substep/connect/connect/commit" },
        { "conditional connect, skip",
            [&] {
                standOn("conditional-connect", "pick", QJsonObject { { "gaps", QJsonArray { nativeGap("google") } } });
                return std::unique_ptr<QWidget>(conditionalPage());
            },
            "skipButton", "Couldn't skip. Try again.", "/onboarding/substep/conditional-connect/pick/commit" },
        { "subjects, continue",
            [&] {
                standOn("subjects", "pick", fake::subjectsStepConfig());
                return std::unique_ptr<QWidget>(subjectsPage());
            },
            "continueButton", "Couldn't save your picks. Try again.", "/onboarding/substep/subjects/pick/commit" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        navigator.locations.clear();
        // The last case's snack may still stand; each case starts with none.
        window.renewOverlays();
        const std::unique_ptr<QWidget> page = c.open();
        // Switched on after the page has loaded, so what fails is the commit sent by the click.
        walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::ServerError);
        // Looked up by the common base class, because the table mixes primary buttons and the text
        // button used for Skip.
        auto *button = named<KitButtonBase>(page.get(), c.button);
        ASSERT_TRUE(actionable(button));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !toastTitles().isEmpty(); }));
        EXPECT_EQ(toastTitles(), QStringList { c.snack });
        EXPECT_TRUE(navigator.locations.isEmpty());
        // The refused commit is already in this count, so the check after the second click asks
        // for exactly one more.
        const int sentBefore = int(bodies(c.commitPath).size());

        walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::None);
        // The button is found afresh after the failure, so the check is made on the one now on
        // screen.
        button = named<KitButtonBase>(page.get(), c.button);
        ASSERT_TRUE(actionable(button));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
        EXPECT_EQ(navigator.locations, QStringList { "/onboarding/walker" });
        EXPECT_EQ(int(bodies(c.commitPath).size()), sentBefore + 1);
        // The old snack still stands, as the clock was not moved, and the commit that landed has
        // not added one.
        EXPECT_EQ(toastTitles(), QStringList { c.snack });
    }
}

// The three steps read their accounts alike: a failed first read shows
// Retry, a click on it reads again with the accounts connected (a product
// proving one too), and the accounts are read again on the return to the
// app.
TEST_F(ConnectionPagesTest, EachConnectStepRetriesAFailedFirstReadAndRereadsOnTheReturn)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<OnboardingConnectionStepPage>()> open;
        // The read of the step's own list, failing first.
        QString listPath;
        // The account to connect before the retry. For subjects it is instagram with
        // "meta_instagram", because the flag alone would not make the row show as connected.
        QString provider;
        // The product proving the provider, where one does.
        QString product;
        std::function<bool(OnboardingConnectionStepPage *)> showsConnected;
    };
    const std::vector<Case> cases {
        { "connect",
            [&] {
                personaConnections({ entry("twitter", {}, true) });
                return std::unique_ptr<OnboardingConnectionStepPage>(connectPage());
            },
            "/onboarding/persona-connections", "twitter", {},
            [](OnboardingConnectionStepPage *page) {
                auto *tile = page->findChild<QWidget *>("providerTile-twitter");
                return tile && tile->findChild<QWidget *>("statusPill");
            } },
        { "conditional connect",
            [&] {
                standOn("conditional-connect", "pick", QJsonObject { { "gaps", QJsonArray { nativeGap("google") } } });
                return std::unique_ptr<OnboardingConnectionStepPage>(conditionalPage());
            },
            "/onboarding/state", "google", {},
            [](OnboardingConnectionStepPage *page) {
                auto *tile = page->findChild<QWidget *>("gapTile-google");
                return tile && tile->findChild<QWidget *>("statusPill");
            } },
        { "subjects",
            [&] {
                standOn("subjects", "pick", fake::subjectsStepConfig());
                return std::unique_ptr<OnboardingConnectionStepPage>(subjectsPage());
            },
            "/onboarding/state", "instagram", "meta_instagram",
            [](OnboardingConnectionStepPage *page) {
                // The cast holds because this entry's own open function made the page as an
                // OnboardingSubjectsPage. The other two steps are judged by the pill on their
                // tile.
                return static_cast<OnboardingSubjectsPage *>(page)->isConnected("instagram");
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connected.clear();
        products.clear();
        // Laid on before the page is made, so it meets the very first read. It wins over the route
        // that the case registers while opening; otherwise the page would load and there would be
        // no Retry.
        service->fault(Host::Api, "GET", c.listPath, fake::Fault { 404, {}, 0, false, -1 });
        const std::unique_ptr<OnboardingConnectionStepPage> page = c.open();
        auto *retry = named<PrimaryButton>(page.get(), "retry");
        ASSERT_TRUE(retry);

        service->clearFaults();
        // The accounts change before the click, so one retry has to bring back both the list and
        // the accounts. A page that repeated only the failed read would show the tile as not
        // connected.
        connected.insert(c.provider, true);
        if (!c.product.isEmpty())
            products << c.product;
        QTest::mouseClick(retry, Qt::LeftButton);
        // Loading that has ended is not enough, as it was already over while the error stood. The
        // Retry button has to be gone as well.
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !named<PrimaryButton>(page.get(), "retry"); }));
        EXPECT_TRUE(c.showsConnected(page.get()));

        // Disconnected in the browser: the row turns off on the return.
        const int reads = int(service->requests(Host::Auth, "/oauth/connections").size());
        connected.clear();
        products.clear();
        // The lifecycle is one shared object and still stands at resumed after the previous case.
        // Going through paused makes the return a change of state.
        AppLifecycle::instance().setState(AppLifecycleState::paused);
        AppLifecycle::instance().setState(AppLifecycleState::resumed);
        ASSERT_TRUE(waitUntil([&] { return !c.showsConnected(page.get()); }));
        EXPECT_EQ(int(service->requests(Host::Auth, "/oauth/connections").size()), reads + 1);
    }
}

// ------------------------------------------------------------ screenshots

void settle()
{
    // Several rounds, because one pass of layout can post further events for the next. It takes at
    // least 50 ms, as nothing here tells when the last paint is done.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10); // sleep-ok: lets layouts and paints settle before a grab
    }
}

// Makes four passes, light and dark at 1280 and 700 wide, with fifteen images in each. Apart from
// the saving it checks only that each state was reached. Each page lives in its own block, so it
// is gone before the answers for the next one are set.
TEST_F(ConnectionPagesTest, ScreenshotsOfEveryStateLightAndDarkWideAndCompact)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Lets the window paint its own background, so the grabbed image is filled also where no child
    // covers it.
    window.setAutoFillBackground(true);
    // The page has no layout tying it to the window, so it is resized along with it. The window is
    // grabbed and not the page, which brings dialogs and toasts into the picture.
    const auto shoot = [&](QWidget *page, const QString &name, int width) {
        window.resize(width, 960);
        page->resize(window.size());
        settle();
        ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(name))) << name.toStdString();
    };
    // The events are settled first because the bar's maximum is known only after the layout. Read
    // too early it would be the old value, and the page would stop short of its end.
    const auto toEnd = [](connectionstep::StepFrame &frame) {
        settle();
        QScrollBar *bar = frame.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
    };
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        for (const int width : { 1280, 700 }) {
            // For example "_dark_700", which keeps the images of the four passes apart under one
            // base name.
            const QString tail = QStringLiteral("_%1_%2").arg(dark ? "dark" : "light").arg(width);

            // Connect: pills, one connected with its marker, the LinkedIn
            // picker, the hint.
            switches->set("/onboarding/persona-connections", OnboardingFailure::None);
            // Set anew in each pass, since the later steps of the previous one leave other
            // accounts behind.
            connected = { { "linkedin", true } };
            products.clear();
            {
                auto page = connectPage();
                ASSERT_TRUE(waitUntil([&] { return page->linkedInNeedsSelection(); }));
                page->selectCompany("harbour-street-kitchen");
                shoot(page.get(), "onboarding_connect_list" + tail, width);
                toEnd(page->frame());
                shoot(page.get(), "onboarding_connect_list_footer" + tail, width);
                page->frame().scrollArea()->verticalScrollBar()->setValue(0);
                signInConnects("twitter");
                page->connectProvider("twitter");
                ASSERT_TRUE(waitUntil([&] { return page->justConnected().has_value(); }));
                page->confirmCompany();
                ASSERT_TRUE(waitUntil([&] { return page->linkedInConfirmed(); }));
                // The twitter marker is still in the picture because the hand-moved clock has not
                // run, however long the layout and the saving took.
                shoot(page.get(), "onboarding_connect_connected" + tail, width);
            }
            personaConnections({});
            {
                auto page = connectPage();
                shoot(page.get(), "onboarding_connect_empty" + tail, width);
            }
            switches->set("/onboarding/persona-connections", OnboardingFailure::ServerError);
            {
                auto page = connectPage();
                shoot(page.get(), "onboarding_connect_error" + tail, width);
            }
            switches->set("/onboarding/persona-connections", OnboardingFailure::None);
            // Registers the default answers again, which takes back the empty persona list set
            // above. The next pass then starts from a filled list.
            fake::installOnboardingConnectionsRoutes(*service);

            // Conditional connect: covered, connected, assisted requested
            // and not, the footer's hint.
            standOn("conditional-connect", "pick", fake::conditionalConnectStepConfig());
            connected = { { "facebook", true } };
            {
                auto page = conditionalPage();
                shoot(page.get(), "onboarding_conditional_connect_gaps" + tail, width);
                page->requestAssisted("pos");
                ASSERT_TRUE(waitUntil([&] { return window.modals().topModal() != nullptr; }));
                shoot(page.get(), "onboarding_conditional_connect_assisted_dialog" + tail, width);
                window.modals().topModal()->findChild<KitButtonBase *>("dialogConfirm")->press();
                ASSERT_TRUE(waitUntil([&] { return page->requestedCategories().contains("pos"); }));
                // facebook covers its group and google is the native gap still open. Connecting it
                // and returning to the app completes the step for the last two images.
                connected.insert("google", true);
                AppLifecycle::instance().setState(AppLifecycleState::inactive);
                AppLifecycle::instance().setState(AppLifecycleState::resumed);
                ASSERT_TRUE(waitUntil([&] { return page->allGapsSatisfied(); }));
                shoot(page.get(), "onboarding_conditional_connect_ready" + tail, width);
                toEnd(page->frame());
                shoot(page.get(), "onboarding_conditional_connect_ready_footer" + tail, width);
            }
            standOn("conditional-connect", "pick", QJsonObject {});
            // Has to be on before the page is made: with no gaps the page commits by itself at the
            // end of its load. It is switched off again below so that later commits are answered.
            walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::ServerError);
            {
                auto page = conditionalPage();
                ASSERT_TRUE(waitUntil([&] { return page->emptyCommitFailed(); }));
                shoot(page.get(), "onboarding_conditional_connect_empty_failed" + tail, width);
            }
            walker->set("/onboarding/substep/:module/:substep/commit", OnboardingFailure::None);

            // Subjects: an open card with its connectors, the catalog, a
            // typed subject; the set-up dialog; the error view.
            standOn("subjects", "pick", fake::subjectsStepConfig());
            // The flag and the product go together, as instagram shows as connected only through
            // the product.
            connected = { { "instagram", true } };
            products = { "meta_instagram" };
            {
                auto page = subjectsPage();
                page->toggleExpanded("subj-reviews");
                page->toggleExpanded("subj-bookings");
                shoot(page.get(), "onboarding_subjects_list" + tail, width);
                page->toggleCatalog();
                page->toggleProposal("cat-competitors");
                page->customField()->setText("Parking on Harbour Street");
                page->addCustomItem();
                shoot(page.get(), "onboarding_subjects_catalog_top" + tail, width);
                toEnd(page->frame());
                shoot(page.get(), "onboarding_subjects_catalog" + tail, width);
                page->requestSetup("Table bookings", "operations");
                ASSERT_TRUE(waitUntil([&] { return window.modals().topModal() != nullptr; }));
                shoot(page.get(), "onboarding_subjects_setup_dialog" + tail, width);
                window.modals().topModal()->findChild<KitButtonBase *>("fdeConfirm")->press();
                ASSERT_TRUE(waitUntil([&] { return page->fdeNeeds().size() == 1; }));
            }
            standOn("subjects", "pick", QJsonObject { { "allowCustom", "yes" } });
            {
                auto page = subjectsPage();
                shoot(page.get(), "onboarding_subjects_error" + tail, width);
            }
            // Clears the toasts and dialogs this pass has left, so they do not appear in the first
            // image of the next.
            window.renewOverlays();
        }
    }
    // Goes back to the light look, as the last pass left the dark one applied.
    controller.apply(false);
}

} // namespace

TEST_F(ConnectionPagesTest, TheReadingMarkerFadesInOnceAndOutWhenItsTimeIsUp)
{
    // This clock hides the fixture's member of the same name for the rest of the test, so the
    // advance() below moves this one. It is declared before the page and therefore outlives it.
    ManualKitTimers timers;
    personaConnections({ entry("twitter", {}, true), entry("linkedin", {}, true) });
    connected = { { "linkedin", true } };
    auto page = connectPage();
    ASSERT_TRUE(waitUntil([&] { return page->linkedInNeedsSelection(); }));
    // Turned on only after the page has loaded, so the first state is placed without motion and
    // the marker starts from a plain 0.
    KitMotion::setAnimationsEnabled(true);
    KeyedTweens *tweens = page->tweens();
    // A tile that has been replaced is deleted later and can still be found by name until then.
    // Delivering the deferred deletes first makes sure the marker belongs to the tile now in use.
    // The opacity is read from the marker's own effect, which is what gets painted.
    const auto markerOpacity = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *marker = page->findChild<QWidget *>("providerTile-twitter")->findChild<QWidget *>("readingMarker");
        return static_cast<QGraphicsOpacityEffect *>(marker->graphicsEffect())->opacity();
    };
    EXPECT_EQ(markerOpacity(), 0);

    signInConnects("twitter");
    page->connectProvider("twitter");
    ASSERT_TRUE(waitUntil([&] { return page->justConnected() == "twitter"; }));
    ASSERT_TRUE(tweens->isRunning("reading-twitter"));
    EXPECT_EQ(tweens->animation("reading-twitter")->duration(), OnboardingConnectPage::kMarkerFadeMs);
    // Jumps to the end without waiting for real time. A QVariantAnimation set to its full duration
    // stops, which is why the check after the rebuild can ask that nothing runs.
    tweens->animation("reading-twitter")->setCurrentTime(OnboardingConnectPage::kMarkerFadeMs);
    EXPECT_EQ(markerOpacity(), 1);
    // A rebuild while the provider is still just connected keeps the marker
    // shown instead of fading it in again.
    page->selectCompany("harbour-street-catering");
    // Selecting a company rebuilds the tiles, and a marker treated as new would start a second
    // fade from 0. The tween stays still and the opacity stays 1.
    EXPECT_FALSE(tweens->isRunning("reading-twitter"));
    EXPECT_EQ(markerOpacity(), 1);
    // The chosen page chip eases to its accent look.
    ASSERT_TRUE(tweens->isRunning("company-harbour-street-catering"));
    EXPECT_EQ(tweens->animation("company-harbour-street-catering")->duration(), OnboardingConnectPage::kChipChangeMs);

    // Ends the just-connected state on the hand-moved clock, which starts the fade out. The fade
    // runs on its own animation, so the test sets its time separately.
    timers.advance(OnboardingConnectPage::kJustConnectedFor);
    ASSERT_FALSE(page->justConnected());
    ASSERT_TRUE(tweens->isRunning("reading-twitter"));
    tweens->animation("reading-twitter")->setCurrentTime(OnboardingConnectPage::kMarkerFadeMs / 2);
    // Only the range is checked and not one half, as the value at half time depends on the easing
    // curve.
    const qreal midway = markerOpacity();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    tweens->animation("reading-twitter")->setCurrentTime(OnboardingConnectPage::kMarkerFadeMs);
    EXPECT_EQ(markerOpacity(), 0);
}

// The tweens are kept under keys made of a kind and the subject's id: "detail-" for the opening
// part, "turn-" for the chevron and "look-" for the card itself. The test drives each by setting
// its time, so no real time has to pass.
TEST_F(ConnectionPagesTest, ASubjectCardEasesItsLookItsChevronAndItsDetail)
{
    standOn("subjects", "pick", fake::subjectsStepConfig());
    auto page = subjectsPage();
    KitMotion::setAnimationsEnabled(true);
    KeyedTweens *tweens = page->tweens();
    // Looked up afresh on each call, after the deferred deletes, since toggling may replace the
    // card. It gives null while the card has no detail.
    const auto detail = [&]() -> RevealBox * {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<QWidget *>("proposalCard-subj-local")->findChild<RevealBox *>("proposalDetail");
    };
    EXPECT_FALSE(detail());

    page->toggleExpanded("subj-local");
    ASSERT_TRUE(tweens->isRunning("detail-subj-local"));
    EXPECT_EQ(tweens->animation("detail-subj-local")->duration(), OnboardingSubjectsPage::kDetailFadeMs);
    ASSERT_TRUE(tweens->isRunning("turn-subj-local"));
    EXPECT_EQ(tweens->animation("turn-subj-local")->duration(), OnboardingSubjectsPage::kCardChangeMs);
    ASSERT_TRUE(detail());
    // Read before the animation has been moved. The detail already exists with its content inside,
    // but takes no share of its height yet.
    EXPECT_EQ(detail()->share(), 0) << "the detail grows in from nothing";
    EXPECT_TRUE(detail()->content()->findChild<QWidget *>("watchNote"));
    tweens->animation("detail-subj-local")->setCurrentTime(OnboardingSubjectsPage::kDetailFadeMs / 2);
    const qreal midway = detail()->share();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);

    // Closed midway: it shrinks back from there and is gone at the end.
    page->toggleExpanded("subj-local");
    EXPECT_FALSE(page->expanded().contains("subj-local"));
    ASSERT_TRUE(detail()) << "still drawn while it fades out";
    // The way back starts from the value reached, not from 1. Starting from fully open would make
    // the half-open detail jump before it shrinks.
    EXPECT_DOUBLE_EQ(tweens->animation("detail-subj-local")->startValue().toReal(), midway);
    tweens->animation("detail-subj-local")->setCurrentTime(OnboardingSubjectsPage::kDetailFadeMs);
    EXPECT_EQ(tweens->value("detail-subj-local"), 0);
    // At the end of the way back the box is still there but hidden, so it takes no room in the
    // card.
    EXPECT_TRUE(detail()->isHidden());

    // Unticking eases the card's look back to rest.
    page->toggleProposal("subj-reviews");
    ASSERT_TRUE(tweens->isRunning("look-subj-reviews"));
    // The card was ticked at the start, so its look goes from picked to 0, the state at rest.
    tweens->animation("look-subj-reviews")->setCurrentTime(OnboardingSubjectsPage::kCardChangeMs);
    EXPECT_EQ(tweens->value("look-subj-reviews"), 0);

    // Left mid-motion, the page takes its tweens with it.
    page->toggleProposal("subj-reviews");
    // Ticking the card again starts its look anew and leaves this animation under way. QPointer
    // turns null by itself when the object is destroyed, so it shows below whether the animation
    // went with the page.
    QPointer<QVariantAnimation> running = tweens->animation("look-subj-reviews");
    ASSERT_TRUE(running);
    page.reset();
    EXPECT_TRUE(running.isNull());
    // Delivers what was still queued after the page was destroyed. A late event that still reached
    // for the page would come to light here, inside the test.
    QCoreApplication::processEvents();
}
