// The compact home: its cards, the empty and failed states, the top bar's
// ways out and the conversation mode's back button.
#include "leader_fixture.h"
#include "page_interactions.h"
#include "pages/dashboard/mobile_widget_carousel.h"
#include "pages/home/home_context_bridge_view.h"
#include "pages/leader/mobile_home_page.h"
#include "services/chat/chat_service.h"
#include "services/external_url_opener.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "shell/team_pill.h"
#include "state/floating_composer_session.h"
#include "swipe_drag.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/team_cards.h"
#include "utils/detached_task.h"
#include "view_models/team_context_view_model.h"
#include "widgets/composer/suggestion_strips.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QWheelEvent>
#include <stdexcept>

namespace {

// Sets only the id and the title. Everything else keeps its default, so such a card carries no
// metadata unless shapedCard adds some.
HomeWidget homeCard(const QString &id, const QString &title)
{
    HomeWidget widget;
    widget.id = id;
    widget.title = title;
    return widget;
}

// Holds each answer of the card source until the test hands it out, in
// whatever order the test picks.
class HeldAnswers : public QObject
{
    Q_OBJECT

public:
    // The answer of the n-th load (from 0) once released.
    std::function<QCoro::Task<QList<HomeWidget>>(bool)> loader(QList<QList<HomeWidget>> answers)
    {
        // After a wait the coroutine still reads this and answers through the closure, so the
        // stored function has to outlive each load that is pending.
        return [this, answers](bool) -> QCoro::Task<QList<HomeWidget>> {
            // The number is taken before the first wait, so loads are numbered in the order they
            // start, not in the order they are answered.
            const int n = started++;
            // A loop, because changed() wakes every waiting load whichever number was released.
            // With loads 1 and 2 waiting, release(2) wakes both, and load 1 finds its number
            // missing and waits again. A number released before its load starts is found at once,
            // without waiting.
            while (!released.contains(n))
                co_await qCoro(this, &HeldAnswers::changed);
            ++answered;
            // A load beyond the end of the list gets an empty list, as QList::value returns a
            // default for an index out of range.
            QList<HomeWidget> answer = answers.value(n);
            co_return answer;
        };
    }
    // The number has to be in the set before the signal goes out, or a woken load would find
    // nothing and wait on for a signal that has already passed.
    void release(int n)
    {
        released.insert(n);
        Q_EMIT changed();
    }
    int started = 0;
    // Raised just before the answer is returned, so a count reached here does not yet mean the
    // page has taken the answer in.
    int answered = 0;
    QSet<int> released;

Q_SIGNALS:
    void changed();
};

// Tests steer the page through the fields below. The source made by setup() reads them through
// this at each call, so changing cards or failure between two loads changes the next answer
// without touching the page.
class MobileHomeTest : public LeaderPagesTest
{
protected:
    // The cards the source answers with, or the failure it throws.
    QList<HomeWidget> cards;
    // While this is set it wins over cards: a load is counted first and then throws this text.
    std::optional<QString> failure;
    int dismissedForNow = 0;
    int loads = 0;
    // The forceRefresh flag of each load in order, which tells a pull from the opening load.
    QList<bool> forced;

    MobileHomeSetup setup(std::optional<QString> conversationId = std::nullopt)
    {
        MobileHomeSetup s;
        s.conversationId = std::move(conversationId);
        s.widgets.load = [this](bool forceRefresh) -> QCoro::Task<QList<HomeWidget>> {
            // Counting comes before the throw, so failed loads are included in loads and forced.
            ++loads;
            forced.append(forceRefresh);
            if (failure)
                throw std::runtime_error(failure->toStdString());
            // A copy: the answer is moved out of what co_return is given.
            QList<HomeWidget> answer = cards;
            co_return answer;
        };
        // Read when the page asks, so a test can set dismissedForNow after calling setup().
        s.widgets.dismissedCount = [this] { return dismissedForNow; };
        return s;
    }

    // The page inside the bridge the unified home wraps it in.
    MobileHomePage *openHome(MobileHomeSetup s, std::optional<HomeContext> home = std::nullopt)
    {
        auto *page = new MobileHomePage(context, std::move(s));
        // The cast gives both branches one pointer type, as the bridge and the page do not convert
        // to each other. The page is returned even when it is wrapped, so a test that passes a
        // home deletes page->parentWidget() instead of the page.
        QWidget *top = home ? static_cast<QWidget *>(new HomeContextBridgeView(*home, page)) : page;
        open(top);
        return page;
    }

    // This turns true after a failed load as well, so it says nothing about success. Tests check
    // body() next to tell the outcomes apart.
    static bool settled(MobileHomePage *page) { return !page->isLoadingWidgets(); }
};

// The same three cards go through three views. The owner sees them all even without the task
// grant. For a member, tasks_due depends on taskView, digest_latest shows either way, and
// analytics_reach stays out because neither member case grants more than tasks.
TEST_F(MobileHomeTest, ShowsTheCardsATeamMemberMaySeeInTheirOrder)
{
    cards = { homeCard("tasks_due", "Due today"), homeCard("digest_latest", "Morning brief"),
        homeCard("analytics_reach", "Reach") };
    struct Case
    {
        const char *who;
        bool ownWorkspace;
        bool mayViewTasks;
        QStringList shown;
    };
    const Case cases[] = {
        { "workspace owner", true, false, { "tasks_due", "digest_latest", "analytics_reach" } },
        { "member with the task grant", false, true, { "tasks_due", "digest_latest" } },
        { "member without grants", false, false, { "digest_latest" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        HomeContext home;
        home.hasOwnWorkspace = c.ownWorkspace;
        TeamMemberPermissions permissions;
        permissions.taskView = c.mayViewTasks;
        home.permissions = permissions;
        MobileHomePage *page = openHome(setup(), home);
        ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
        QStringList ids;
        for (const HomeWidget &w : page->widgets())
            ids << w.id;
        EXPECT_EQ(ids, c.shown);
        EXPECT_EQ(page->body(), MobileHomePage::Body::Carousel);
        EXPECT_TRUE(page->carousel()->isVisibleTo(page));
        // Deleting the wrapper takes the page along as its child, so the next case starts with a
        // fresh one.
        delete page->parentWidget();
    }
}

// The title depends on how many cards are dismissed for now: with 0 there was nothing to show,
// with 1 the user has dealt with it. In both cases a suggestion only fills the composer's draft.
TEST_F(MobileHomeTest, NoCardsShowsTheEmptyStateWhoseSuggestionsDraftForTheComposer)
{
    FloatingComposerSession composer;
    context.composer = &composer;
    struct Case
    {
        int dismissed;
        const char *title;
    };
    for (const Case c : { Case { 0, "Nothing on your radar yet." }, Case { 1, "All caught up." } }) {
        SCOPED_TRACE(c.title);
        // Set before the page opens, because its first load decides which title the empty state
        // shows.
        dismissedForNow = c.dismissed;
        MobileHomePage *page = openHome(setup());
        ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
        EXPECT_EQ(page->body(), MobileHomePage::Body::Empty);
        auto *title = shown<QLabel>(page, "mobileHomeEmptyTitle");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
        auto *suggestions = shown<PromptSuggestions>(page, "mobileHomeSuggestions");
        ASSERT_TRUE(suggestions);
        ASSERT_EQ(suggestions->pills().size(), InteractionPreset::homePresets().size());
        suggestions->pills().first()->click();
        // Comparing first with first relies on the pills keeping the order of homePresets().
        EXPECT_EQ(composer.draft(), InteractionPreset::homePresets().first().prompt);
        delete page;
    }
    // The composer is a local of this test, so the shared context lets go of its address before it
    // goes out of scope.
    context.composer = nullptr;
}

// A first load that fails must not look like a home without cards, so the error body is checked
// and the empty state is checked to be absent. Retry then goes through the same source.
TEST_F(MobileHomeTest, AFailedFirstLoadOffersRetryNeverAnEmptyHome)
{
    failure = QStringLiteral("stream refused");
    MobileHomePage *page = openHome(setup());
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
    EXPECT_EQ(page->body(), MobileHomePage::Body::Error);
    EXPECT_FALSE(shown(page, "mobileHomeEmpty"));
    EXPECT_TRUE(logText().contains("[MobileHomePage] _loadWidgets ERROR: stream refused"));

    // Both fields change before the press, since the retry reads them as soon as it calls the
    // source.
    failure.reset();
    cards = { homeCard("digest_latest", "Morning brief") };
    auto *retry = shown(page, "mobileHomeRetry");
    ASSERT_TRUE(retry);
    press(retry);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == MobileHomePage::Body::Carousel; }));
    EXPECT_EQ(page->widgets().size(), 1);
    // One failed load plus one retry: the page did not try again by itself in between.
    EXPECT_EQ(loads, 2);
}

// The opening load may use what is held (forced is false), while a pull must ask for a fresh
// stream (forced is true).
TEST_F(MobileHomeTest, PullingTheCarouselStreamsEveryCardAgain)
{
    cards = { homeCard("tasks_due", "Due today"), homeCard("digest_latest", "Morning brief") };
    MobileHomePage *page = openHome(setup());
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
    ASSERT_EQ(forced, QList<bool> { false });
    // The third card is added before the key press, so a size of 3 can only come from the second
    // load.
    cards.append(homeCard("analytics_reach", "Reach"));
    page->carousel()->setFocus();
    QTest::keyClick(page->carousel(), Qt::Key_F5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->widgets().size() == 3; }));
    EXPECT_EQ(forced, (QList<bool> { false, true }));
    EXPECT_EQ(page->carousel()->headerText(), QStringLiteral("INSIGHTS  \u00B7  1 / 3"));
}

// The empty state takes the same pull as the carousel: a wheel past its
// top or F5 streams every module again, and cards that come replace it.
TEST_F(MobileHomeTest, PullingTheEmptyStateStreamsEveryCardAgain)
{
    MobileHomePage *page = openHome(setup());
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
    ASSERT_EQ(page->body(), MobileHomePage::Body::Empty);
    // Climbs from the empty widget through its parents to the nearest scroll area, starting with
    // the widget itself. It gives null when the empty state is not shown. It is called anew before
    // each pull, so no pointer is kept across a load that may change the page.
    const auto emptyScroll = [page]() -> QScrollArea * {
        QWidget *empty = shown(page, "mobileHomeEmpty");
        for (QWidget *up = empty; up; up = up->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(up))
                return scroll;
        return nullptr;
    };
    const struct
    {
        const char *name;
        std::function<void(QScrollArea *)> pull;
    } pulls[] = {
        { "wheel", [](QScrollArea *on) { testsupport::wheelPastTheTop(on); } },
        { "F5",
            [](QScrollArea *on) {
                on->setFocus();
                QTest::keyClick(on, Qt::Key_F5);
            } },
    };
    // Grows by one true with each pull: { false } after opening, { false, true } after the wheel,
    // { false, true, true } after F5. Comparing the whole list also catches a pull that loads
    // twice.
    QList<bool> expected { false };
    for (const auto &pull : pulls) {
        SCOPED_TRACE(pull.name);
        QScrollArea *scroll = emptyScroll();
        ASSERT_TRUE(scroll);
        pull.pull(scroll);
        expected.append(true);
        // The body stays Empty through these pulls and cannot show that a load ran, so the wait is
        // on the recorded flags.
        ASSERT_TRUE(testsupport::waitUntil([&] { return forced.size() == expected.size(); }));
        EXPECT_EQ(forced, expected) << "a forced stream of every module";
        // The flag is recorded before the source answers, so the page gets a turn to handle the
        // empty answer before its body is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(page->body(), MobileHomePage::Body::Empty);
    }
    // Cards appear in the source only now. The two earlier pulls had to come back empty for the
    // state to stay.
    cards = { homeCard("digest_latest", "Morning brief") };
    QScrollArea *scroll = emptyScroll();
    ASSERT_TRUE(scroll);
    scroll->setFocus();
    QTest::keyClick(scroll, Qt::Key_F5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == MobileHomePage::Body::Carousel; }));
    ASSERT_TRUE(page->carousel());
    EXPECT_TRUE(page->carousel()->isVisibleTo(page));
    EXPECT_FALSE(shown(page, "mobileHomeEmpty"));
}

// The counterpart of the failed first load: once cards are shown, a later failure leaves them in
// place and the error body does not take over.
TEST_F(MobileHomeTest, AFailedRefreshKeepsTheCardsShown)
{
    cards = { homeCard("digest_latest", "Morning brief") };
    MobileHomePage *page = openHome(setup());
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
    failure = QStringLiteral("offline");
    page->refresh();
    // The counter rises before the source throws, so reaching 2 only shows that the load began.
    // Processing events then lets the failure arrive before the cards are checked.
    ASSERT_TRUE(testsupport::waitUntil([&] { return loads == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->body(), MobileHomePage::Body::Carousel);
    EXPECT_EQ(page->widgets().size(), 1);
}

TEST_F(MobileHomeTest, WhenTwoLoadsOverlapTheNewestAnswerStaysThoughTheOlderComesLast)
{
    HeldAnswers held;
    MobileHomeSetup s = setup();
    // Answers 0 and 1 are the same digest card and only answer 2 differs. If the late answer 1
    // replaced the newer one, the digest would be back in place of tasks_due.
    s.widgets.load = held.loader({ { homeCard("digest_latest", "Morning brief") },
        { homeCard("digest_latest", "Morning brief") }, { homeCard("tasks_due", "Due today") } });
    MobileHomePage *page = openHome(std::move(s));
    ASSERT_TRUE(testsupport::waitUntil([&] { return held.started == 1; }));
    held.release(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));

    // Two refreshes overlap; the newer answers first, the older last.
    page->refresh();
    page->refresh();
    // Checked without a wait, since refresh() calls the source at once. Both loads have to be
    // pending before either is released, or they would not overlap.
    ASSERT_EQ(held.started, 3);
    held.release(2);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return page->widgets().size() == 1 && page->widgets().first().id == "tasks_due"; }));
    held.release(1);
    // The late answer must have been handed out, and events processed, before the check. Otherwise
    // the test could pass simply because load 1 had not come back yet.
    ASSERT_TRUE(testsupport::waitUntil([&] { return held.answered == 3; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(page->widgets().size(), 1);
    EXPECT_EQ(page->widgets().first().id, "tasks_due");
    EXPECT_EQ(page->body(), MobileHomePage::Body::Carousel);
}

// The two ways out are recorded in different lists: the command center lands in
// navigator.locations, the setup hub in navigator.pushed, so the test also fixes which kind of
// navigation each one uses.
TEST_F(MobileHomeTest, TheTopBarLeadsToTheCommandCenterAndTheSetupHub)
{
    MobileHomePage *page = openHome(setup());
    auto *ccc = shown<QToolButton>(page, "mobileHomeCommandCenter");
    ASSERT_TRUE(ccc);
    EXPECT_EQ(ccc->toolTip(), "Control Command Center");
    ccc->click();
    EXPECT_EQ(navigator.locations, QStringList { "/unified-home/ccc" });
    auto *profile = qobject_cast<TapArea *>(shown(page, "mobileHomeProfile"));
    ASSERT_TRUE(profile);
    // Without a picture the avatar is the profile icon, never a letter;
    // outside a team there is no team pill.
    auto *avatar = page->findChild<PictureAvatar *>("mobileHomeAvatar");
    ASSERT_TRUE(avatar);
    EXPECT_TRUE(avatar->showsFallbackIcon());
    EXPECT_FALSE(avatar->findChild<LetterAvatar *>()->isVisibleTo(page));
    EXPECT_FALSE(page->teamPill());
    // The signal is emitted directly, so this covers what a tap leads to and not where on the
    // avatar it lands.
    emit profile->tapped();
    EXPECT_EQ(navigator.pushed, QStringList { "/setup-hub" });
}

// The order matters: stored tokens and routes first, then the login, then the session context with
// the teams, and only then the view model and the page built on them.
TEST_F(MobileHomeTest, AMemberSeesTheirPictureAndSwitchesTeamsFromTheTeamPill)
{
    // A member of two teams is signed in with a picture.
    auto store = std::make_unique<MemorySecureStore>();
    store->set(SecureKeys::kAccessToken, "acc-1");
    store->set(SecureKeys::kRefreshToken, "ref-1");
    // One hour ahead in milliseconds (3600 * 1000 = 3600000), so the stored access token still
    // counts as valid when the login reads it.
    store->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
    SecureStore::setInstance(std::move(store));
    service->route(fake::Host::Api, "GET", "/user/profile", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "user",
            QJsonObject { { "id", "u1" }, { "email", "ada@member.example" }, { "name", "Ada Member" },
                { "avatar", "https://cdn.example.test/leaders/ada.png" } } } });
    });
    QJsonArray teams;
    for (const auto &[id, name] : { std::pair { "L1", "Lena Leader" }, std::pair { "L2", "Marco Rossi" } }) {
        SessionTeamMembership team;
        team.operatorId = team.leaderId = QLatin1String(id);
        team.leaderName = QLatin1String(name);
        team.joinedAt = QDateTime(QDate(2026, 1, 10), QTime(9, 0), Qt::UTC);
        teams.append(team.toJson());
    }
    // The lambda holds its own copy of the teams. With hasOwnWorkspace false, the two memberships
    // are all this user has.
    service->route(fake::Host::Api, "GET", "/auth/me", [teams](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "userId", "u1" }, { "hasOwnWorkspace", false }, { "teamMemberships", teams } } } });
    });
    AuthService &auth = AuthService::instance();
    ASSERT_TRUE(testsupport::await(auth.tryAutoLogin()));
    ASSERT_TRUE(testsupport::await(auth.fetchSessionContext()).has_value());
    InstantImages images;
    // The loader in place before is kept so that it can be put back, as images lives only as long
    // as this test.
    ImageLoader *previous = ImageLoader::current();
    ImageLoader::install(&images);
    TeamContextViewModel team(auth);

    MobileHomeSetup s = setup();
    s.hasTeamMemberships = true;
    s.team = &team;
    MobileHomePage *page = openHome(std::move(s));
    auto *avatar = page->findChild<PictureAvatar *>("mobileHomeAvatar");
    ASSERT_TRUE(avatar);
    ASSERT_TRUE(testsupport::waitUntil([avatar] { return avatar->showsPicture(); }));
    EXPECT_FALSE(avatar->showsFallbackIcon());
    // The pill stands where the greeting would.
    EXPECT_FALSE(shown(page, "mobileHomeGreeting"));
    TeamPill *pill = page->teamPill();
    ASSERT_TRUE(pill);
    EXPECT_TRUE(pill->isVisibleTo(page));
    EXPECT_TRUE(pill->showsChevron());

    // The member taps the pill and picks the other team in the sheet.
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    // Read straight after the click, so the sheet has to open within the click itself. The events
    // processed next let its content settle before the cards are searched and clicked.
    ModalOverlay *sheet = ModalHost::instance().topModal();
    ASSERT_TRUE(sheet);
    QCoreApplication::processEvents();
    TeamChoiceCard *marco = nullptr;
    // Cards are found by title because the sheet's order is not part of this test. No match leaves
    // marco null and stops the test at the assertion.
    for (TeamChoiceCard *card : sheet->findChildren<TeamChoiceCard *>())
        if (card->title() == QLatin1String("Marco Rossi"))
            marco = card;
    ASSERT_TRUE(marco);
    QTest::mouseClick(marco, Qt::LeftButton, {}, marco->rect().center());
    // The target is the leader's name, URL-encoded, so its space arrives as %20.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return navigator.locations.contains(QStringLiteral("/switching?target=Marco%20Rossi")); }));
    EXPECT_FALSE(sheet->isOpen());

    // The loader is put back while images still exists. AuthService::instance() outlives the test,
    // so the login is reset for the tests that follow.
    ImageLoader::install(previous);
    auth.resetForTesting();
}

// On a compact window the button follows where the user came from, and an unset origin leads to
// /content. At a width of 1200 the origin no longer counts: notifications leads to /dashboard
// there, though it leads to /notifications at 400.
TEST_F(MobileHomeTest, TheConversationBackButtonLeadsWhereTheUserCameFrom)
{
    struct Case
    {
        std::optional<QString> from;
        int width;
        const char *route;
    };
    const Case cases[] = {
        { QStringLiteral("notifications"), 400, "/notifications" },
        { QStringLiteral("content"), 400, "/content" },
        { std::nullopt, 400, "/content" },
        { QStringLiteral("notifications"), 1200, "/dashboard" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        MobileHomeSetup s = setup(QStringLiteral("conv-1"));
        s.from = c.from;
        // The width is copied into the closure, so the page's callback does not depend on the
        // loop's variables.
        s.windowWidth = [width = c.width] { return width; };
        // The label shows the id it was given, which reveals the conversation the page asked for.
        // It gets no object name here but is looked up as mobileHomeChat below, so the page has to
        // name whatever makeChat returns.
        s.makeChat = [](const QString &id, QWidget *parent) {
            auto *chat = new QLabel(id, parent);
            return static_cast<QWidget *>(chat);
        };
        MobileHomePage *page = openHome(std::move(s));
        EXPECT_EQ(page->body(), MobileHomePage::Body::Chat);
        auto *chat = shown<QLabel>(page, "mobileHomeChat");
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->text(), "conv-1");
        // The navigator is shared by all cases, so entries of the previous one must go before the
        // click.
        navigator.locations.clear();
        auto *back = shown<QToolButton>(page, "mobileHomeBack");
        ASSERT_TRUE(back);
        back->click();
        EXPECT_EQ(navigator.locations, QStringList { QString::fromLatin1(c.route) });
        // The cards still load in the background, but no carousel shows.
        ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
        EXPECT_EQ(page->body(), MobileHomePage::Body::Chat);
        delete page;
    }
}

// Overrides only openAllowed, so the list holds just the addresses that get as far as this hook.
// Returning true reports success without opening anything.
class RecordingUrlOpener : public ExternalUrlOpener
{
public:
    QList<QUrl> opened;

protected:
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

// Each route may lead to one place at most. A null in the table means that the matching list must
// stay empty, so a route with two nulls does nothing at all.
TEST_F(MobileHomeTest, ACardsRouteOpensOnlyWebLinksOutsideAndPathsOfThisApp)
{
    RecordingUrlOpener opener;
    ExternalUrlOpener::install(&opener);
    MobileHomeSetup s = setup();
    // Only bare paths are known here, yet /tasks?tab=due is expected to be pushed in full. The
    // lookup therefore has to leave out the query, while the push keeps it.
    s.knowsRoute = [](const QString &path) { return path == "/digest/latest" || path == "/tasks"; };
    MobileHomePage *page = openHome(std::move(s));
    struct Case
    {
        const char *route;
        const char *pushed;
        const char *opened;
    };
    // A route that begins with two slashes names a host, not a path of the app, so a leading slash
    // alone is not enough to push it. The file and javascript schemes and the empty route lead
    // nowhere either.
    const Case cases[] = {
        { "/digest/latest", "/digest/latest", nullptr },
        { "/tasks?tab=due", "/tasks?tab=due", nullptr },
        // A path the route table has no page for is not pushed.
        { "/no-such-page", nullptr, nullptr },
        { "https://example.org/brief", nullptr, "https://example.org/brief" },
        { "//evil.example/x", nullptr, nullptr },
        { "file:///etc/passwd", nullptr, nullptr },
        { "javascript:alert(1)", nullptr, nullptr },
        { "", nullptr, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        navigator.pushed.clear();
        opener.opened.clear();
        page->openRoute(QString::fromLatin1(c.route));
        EXPECT_EQ(navigator.pushed, c.pushed ? QStringList { QString::fromLatin1(c.pushed) } : QStringList());
        EXPECT_EQ(opener.opened, c.opened ? QList<QUrl> { QUrl(QString::fromLatin1(c.opened)) } : QList<QUrl>());
    }
    // Uninstalled before the local opener goes out of scope.
    ExternalUrlOpener::install(nullptr);
}

TEST_F(MobileHomeTest, ADismissedCardLeavesAndTheLastOneBringsTheSuggestions)
{
    cards = { homeCard("digest_latest", "Morning brief") };
    QStringList toldSource;
    MobileHomeSetup s = setup();
    s.widgets.dismissed = [&toldSource](const QString &id) { toldSource << id; };
    MobileHomePage *page = openHome(std::move(s));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == MobileHomePage::Body::Carousel; }));
    // An id that is not among the cards must change nothing and must not reach the source. Only
    // the real dismissal below is passed on.
    page->dismiss(QStringLiteral("not_there"));
    EXPECT_TRUE(toldSource.isEmpty());
    EXPECT_EQ(page->widgets().size(), 1);
    page->dismiss(QStringLiteral("digest_latest"));
    EXPECT_EQ(toldSource, QStringList { "digest_latest" });
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == MobileHomePage::Body::Empty; }));
    EXPECT_TRUE(page->widgets().isEmpty());
}

// An empty shapeId leaves the metadata unset, which stands for a card whose shape cannot be found.
HomeWidget shapedCard(const QString &id, const QString &title, const QString &shapeId)
{
    HomeWidget widget = homeCard(id, title);
    if (!shapeId.isEmpty())
        widget.metadata = QJsonObject { { "shapeId", shapeId } };
    return widget;
}

// With true as its second argument, dismiss() removes the card's shape from the layout. Without a
// shape it falls back to telling the source about a dismissal for now. When the layout refuses,
// the text is shown as a toast and the cards are loaded again.
TEST_F(MobileHomeTest, RemovingACardHidesItsShapeAndARefusalBringsItBack)
{
    struct Case
    {
        const char *why;
        const char *shapeId; // "" : none to be found
        std::optional<QString> refusal;
        bool hidden;
        bool dismissedForNow;
    };
    const Case cases[] = {
        { "the layout takes it", "shape-digest", std::nullopt, true, false },
        { "no shape acts as dismiss for now", "", std::nullopt, false, true },
        { "the layout refuses", "shape-digest", QStringLiteral("Your layout is locked"), true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        cards = { shapedCard("digest_latest", "Morning brief", QString::fromLatin1(c.shapeId)),
            homeCard("tasks_due", "Due today") };
        QStringList hiddenShapes;
        QStringList toldSource;
        MobileHomeSetup s = setup();
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        s.widgets.dismissed = [&toldSource](const QString &id) { toldSource << id; };
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        s.widgets.shapeIdOf = [](const HomeWidget &w) -> std::optional<QString> {
            const QString id = w.metadata ? w.metadata->value("shapeId").toString() : QString();
            return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        };
        // An empty optional means the layout accepted, and a text is the reason for refusing. The
        // id is taken by value, so the coroutine owns it.
        s.widgets.hideShape
            = [&hiddenShapes, refusal = c.refusal](QString shapeId) -> QCoro::Task<std::optional<QString>> {
            hiddenShapes << shapeId;
            co_return refusal;
        };
        notices.toasts.clear();
        MobileHomePage *page = openHome(std::move(s));
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == MobileHomePage::Body::Carousel; }));
        // loads keeps counting across the cases, so a reload is recognised by comparing with the
        // count before the removal.
        const int loadsBefore = loads;
        page->dismiss(QStringLiteral("digest_latest"), true);
        // Checked without a wait: hideShape or dismissed has to be called within dismiss() itself.
        EXPECT_EQ(hiddenShapes, c.hidden ? QStringList { "shape-digest" } : QStringList());
        EXPECT_EQ(toldSource, c.dismissedForNow ? QStringList { "digest_latest" } : QStringList());
        if (c.refusal) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return loads > loadsBefore; }));
            ASSERT_EQ(notices.toasts.size(), 1);
            EXPECT_EQ(notices.toasts.first().title, *c.refusal);
        } else {
            EXPECT_TRUE(notices.toasts.isEmpty());
        }
        // After a refusal the reload brings back both cards, since the source still holds them.
        // Otherwise only tasks_due is left.
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->widgets().size() == (c.refusal ? 2 : 1); }));
        delete page;
    }
}

// Four cards give two entries. The card without a shape is left out, and the two that share
// shape-digest become one.
TEST_F(MobileHomeTest, TheReorderSheetTitlesEachShapeOnce)
{
    cards = { shapedCard("digest_latest", "Morning brief", "shape-digest"), shapedCard("tasks_due", "Due today", ""),
        shapedCard("analytics_reach", "Reach", "shape-reach"),
        shapedCard("digest_evening", "Evening", "shape-digest") };
    QHash<QString, QString> opened;
    MobileHomeSetup s = setup();
    s.widgets.shapeIdOf = [](const HomeWidget &w) -> std::optional<QString> {
        const QString id = w.metadata ? w.metadata->value("shapeId").toString() : QString();
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    };
    s.widgets.reorder = [&opened](QWidget *, QHash<QString, QString> titles) { opened = std::move(titles); };
    MobileHomePage *page = openHome(std::move(s));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->body() == MobileHomePage::Body::Carousel; }));
    // The shared shape keeps the place of its first card but takes the title of its last:
    // shape-digest stays ahead of shape-reach and reads "Evening", not "Morning brief". The hash
    // given to the sheet holds the same pairs without an order.
    const QList<QPair<QString, QString>> expected { { "shape-digest", "Evening" }, { "shape-reach", "Reach" } };
    EXPECT_EQ(page->reorderTitles(), expected);
    page->openReorderSheet();
    EXPECT_EQ(opened, (QHash<QString, QString> { { "shape-digest", "Evening" }, { "shape-reach", "Reach" } }));
}

// Days are full spans of 24 hours, not calendar dates. From 4 March 9:31 to 5 March 9:30 is 23
// hours 59 minutes, so it is still "Today", while 8:00 is 25 and a half hours back and reads
// "Yesterday". 1 March 10:00 is 3 days and 23 and a half hours back, which counts as 3. At 12 full
// days the date is shown instead.
TEST(MobileHomeRules, TheCreationLineCountsWholeDays)
{
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 30));
    struct Case
    {
        std::optional<QDateTime> created;
        const char *shown;
    };
    const Case cases[] = {
        { std::nullopt, "Unknown" },
        { QDateTime(QDate(2026, 3, 5), QTime(9, 5)), "Today at 9:05" },
        { QDateTime(QDate(2026, 3, 4), QTime(9, 31)), "Today at 9:31" },
        { QDateTime(QDate(2026, 3, 4), QTime(8, 0)), "Yesterday at 8:00" },
        { QDateTime(QDate(2026, 3, 1), QTime(10, 0)), "3 days ago" },
        { QDateTime(QDate(2026, 2, 20), QTime(10, 0)), "20/2/2026" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MobileHomePage::createdLabel(c.created, now), QString::fromLatin1(c.shown));
}

TEST_F(MobileHomeTest, TheConversationHeaderReadsTheEmbeddedChatsOwnService)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/conversations/:id"), [](const fake::Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const auto message = [&id](const char *suffix, const char *content, const char *direction) {
            return QJsonObject { { "id", id + QLatin1String(suffix) }, { "conversationId", id }, { "content", content },
                { "direction", direction }, { "status", "ACTIVE" }, { "createdAt", "2026-03-05T07:00:00.000Z" } };
        };
        // The stored title differs from the first message on purpose of the check below: the
        // header has to come from the message's first line, up to the line break.
        return fake::Response::json(QJsonObject { { "id", id }, { "title", "Stored title" },
            { "messages",
                QJsonArray { message("-m0", "Planning the spring launch for Lisbon\nand the terrace", "OUTBOUND"),
                    message("-m1", "Here is a plan.", "INBOUND") } },
            { "totalMessages", 2 } });
    });
    MobileHomeSetup s = setup(QStringLiteral("conv-spring"));
    QPointer<ChatService> service;
    s.makeChat = [&service](const QString &id, QWidget *parent) {
        auto *chat = new QWidget(parent);
        // The chat widget owns the service, so it goes away with the chat and can be found among
        // the page's children.
        service = new ChatService(DioClient::instance(), chat);
        // The load is started without being awaited, so makeChat returns at once and the page is
        // first seen with its placeholder texts.
        detachTask(service->initializeConversation(id), service.data(), "loading the test chat");
        return chat;
    };
    MobileHomePage *page = openHome(std::move(s));
    // Before the chat has read anything.
    EXPECT_EQ(page->barTitle(), "Chat");
    EXPECT_EQ(page->sourceText(), "Source: Direct message");
    EXPECT_EQ(page->createdText(), "Created: Unknown");
    ASSERT_TRUE(testsupport::waitUntil([page] { return page->headerTitle() != "Chat"; }));
    // The first line of the first message, cut after 25 characters in the bar.
    EXPECT_EQ(page->headerTitle(), "Planning the spring launch for Lisbon");
    EXPECT_EQ(page->barTitle(), "Planning the spring launc...");
    EXPECT_EQ(shown<QLabel>(page, "mobileHomeTitle")->text(), page->barTitle());
    EXPECT_FALSE(shown(page, "mobileHomeInfo"));
    // The info lines stay hidden until the header is clicked.
    QTest::mouseClick(shown(page, "mobileHomeHeader"), Qt::LeftButton);
    ASSERT_TRUE(shown(page, "mobileHomeInfo"));
    EXPECT_EQ(shown<QLabel>(page, "mobileHomeInfoSource")->text(), "Source: OTHERS");
    EXPECT_EQ(shown<QLabel>(page, "mobileHomeInfoCreated")->text(), "Created: Today at 7:30");
    // One chat service: the embedded chat's.
    EXPECT_EQ(page->findChildren<ChatService *>().size(), 1);
}

// A swipe to the right pushes the setup hub and one to the left goes to the command center. Width
// 600 lies below the limit of 840 and reacts, while 1280 must ignore both.
TEST_F(MobileHomeTest, AQuickSwipeLeadsToTheSetupListOrTheCommandCenterOnACompactWindow)
{
    using testsupport::DragPoint;
    // Each drag covers 80 pixels sideways in two steps of 40 at a constant height, so only the
    // direction differs between the two.
    const QList<DragPoint> right { { { 100, 300 }, 0 }, { { 140, 300 }, 40 }, { { 180, 300 }, 80 } };
    const QList<DragPoint> left { { { 300, 300 }, 0 }, { { 260, 300 }, 40 }, { { 220, 300 }, 80 } };
    for (const int width : { 600, 1280 }) {
        SCOPED_TRACE(width);
        MobileHomeSetup s = setup();
        // The page takes the window width from this callback, so the case needs no resizing.
        s.windowWidth = [width] { return width; };
        MobileHomePage *page = openHome(std::move(s));
        navigator.pushed.clear();
        navigator.locations.clear();
        testsupport::dragThrough(page, right);
        testsupport::dragThrough(page, left);
        EXPECT_EQ(navigator.pushed, width < 840 ? QStringList { "/setup-hub" } : QStringList());
        EXPECT_EQ(navigator.locations, width < 840 ? QStringList { "/unified-home/ccc" } : QStringList());
        delete page;
    }
}

} // namespace

TEST(MobileHomeRules, TheMonogramFadesAndShrinksOverTheFirstHundredPixels)
{
    struct Case
    {
        double offset;
        bool carousel;
        double opacity;
        double scale;
    };
    const Case cases[] = {
        { 0, false, 1.0, 1.0 },
        { -30, false, 1.0, 1.0 }, // an overscroll at the top stays whole
        { 25, false, 0.75, 0.9 },
        { 50, false, 0.5, 0.8 },
        { 70, false, 0.3, 0.72 }, // the fade stops at 30 %, the shrinking goes on
        { 90, false, 0.3, 0.64 },
        { 100, false, 0.3, 0.6 },
        { 400, false, 0.3, 0.6 },
        { 0, true, 0.0, 1.0 }, // never shown beside the carousel
        { 50, true, 0.0, 0.8 },
    };
    for (const Case &c : cases) {
        const MobileHomePage::MonogramLook look = MobileHomePage::monogramLook(c.offset, c.carousel);
        // Compared with a tolerance, because values such as 1 - 0.7 are not exact in binary
        // floating point.
        EXPECT_NEAR(look.opacity, c.opacity, 1e-9) << c.offset << (c.carousel ? " carousel" : "");
        EXPECT_NEAR(look.scale, c.scale, 1e-9) << c.offset << (c.carousel ? " carousel" : "");
    }
}

#include "mobile_home_test.moc"
