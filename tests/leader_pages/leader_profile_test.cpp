/*
 * Checks the leader profile page at two levels. The LeaderProfileRules tests call its static
 * functions with plain values and need no service. The LeaderProfileTest ones open the page over
 * the fake service, act on it with clicks, keys and drags, and then look at the visible widgets,
 * the requests the service received and what the navigator recorded. Routes, faults and
 * permissions are set before the step that makes the page read, since a read already sent would
 * miss them. Leaving an editor, played by navigator.pop(), is what makes the page read the profile
 * again.
 */
#include "leader_fixture.h"
#include "pages/leader/leader_profile_page.h"
#include "pages/personalize/instructions_page.h"
#include "pages/personalize/research_context_page.h"
#include "routes/rules_routes.h"
#include "routes/work_routes.h"
#include "services/cache/data_cache.h"
#include "swipe_drag.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/media/picture_avatar.h"
#include "widgets/competitors/competitors_section.h"
#include "widgets/page/form_page.h"

#include <QAction>
#include <QJsonDocument>

using namespace testsupport;

namespace {

// Runs leaderProfileOf over small JSON texts. Fields are settled one by one: in the first row the
// name "Ada" from the user beats "Old" from the profile, while the introduction "Hi" comes from
// the profile because the user has none.
TEST(LeaderProfileRules, TheCardTakesTheUsersOwnDetailsUnlessTheyAreMissing)
{
    struct Case
    {
        const char *context;
        const char *name;
        const char *email;
        const char *introduction;
    };
    const Case cases[] = {
        { R"({"user":{"name":"Ada","email":"a@x.test"},"profile":{"name":"Old","introduction":"Hi"}})", "Ada",
            "a@x.test", "Hi" },
        // A user without a name (or with a null one) keeps the profile's.
        { R"({"user":{"name":null},"profile":{"name":"Kept","email":"k@x.test"}})", "Kept", "k@x.test", "" },
        { R"({"user":{},"profile":{"name":"Kept"}})", "Kept", "", "" },
        { R"({"profile":{"introduction":"Only"}})", "", "", "Only" },
        { R"([])", "", "", "" },
    };
    for (const Case &c : cases) {
        // A document that holds an array gives an empty object here, so the last row checks that
        // input without user or profile yields no details and does not fail.
        const QJsonObject merged
            = LeaderProfilePage::leaderProfileOf(QJsonDocument::fromJson(QByteArray(c.context)).object());
        // A missing key reads as an empty string, so an expected "" covers both a field that is
        // absent and one that is empty. The streamed JSON names the failing row.
        EXPECT_EQ(merged.value("name").toString(), QString::fromUtf8(c.name)) << c.context;
        EXPECT_EQ(merged.value("email").toString(), QString::fromUtf8(c.email)) << c.context;
        EXPECT_EQ(merged.value("introduction").toString(), QString::fromUtf8(c.introduction)) << c.context;
    }
}

TEST(LeaderProfileRules, TheResearchPreviewStopsAtTwoHundredCharacters)
{
    // Sits exactly on the limit: 200 characters pass unchanged. With one more the result is the
    // first 200 and three dots, 203 in all; the added letter differs from the rest, so a cut one
    // place too late would show. Empty text gets no dots.
    const QString exact(200, u'r');
    EXPECT_EQ(LeaderProfilePage::researchPreview(exact), exact);
    EXPECT_EQ(LeaderProfilePage::researchPreview(exact + u's'), exact + QStringLiteral("..."));
    EXPECT_EQ(LeaderProfilePage::researchPreview(QString()), QString());
}

TEST(LeaderProfileRules, AMemberSeesThePrimaryTeamsLeaderElseTheFirst)
{
    // The name is derived from the id, so a mix-up of the two would give "l-2 name" where "l-2" is
    // expected.
    const auto membership = [](const char *leader, bool primary) {
        SessionTeamMembership m;
        m.leaderId = QString::fromLatin1(leader);
        m.leaderName = m.leaderId + QStringLiteral(" name");
        m.isPrimary = primary;
        return m;
    };
    // The list is optional because a session may carry no membership list at all, which is a
    // different input from an empty list.
    const auto session = [](bool own, std::optional<QList<SessionTeamMembership>> teams) {
        SessionContext s;
        s.hasOwnWorkspace = own;
        s.teamMemberships = std::move(teams);
        return std::optional<SessionContext>(std::move(s));
    };
    // In order: no session, a user with an own workspace (none chosen, even with a primary team),
    // no list, an empty list, a primary team in second place that wins over the first, and two
    // teams without a primary, where the first is taken.
    const std::pair<std::optional<SessionContext>, std::optional<QString>> cases[] = {
        { std::nullopt, std::nullopt },
        { session(true, QList { membership("l-1", true) }), std::nullopt },
        { session(false, std::nullopt), std::nullopt },
        { session(false, QList<SessionTeamMembership> {}), std::nullopt },
        { session(false, QList { membership("l-1", false), membership("l-2", true) }), QStringLiteral("l-2") },
        { session(false, QList { membership("l-1", false), membership("l-2", false) }), QStringLiteral("l-1") },
    };
    int index = 0;
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(LeaderProfilePage::chosenLeaderId(given), expected) << "case " << index++;
}

// Opens the page against the fake service with rules, work and profile routes in place, and holds
// the helpers that find a tile and walk through a prompt edit.
class LeaderProfileTest : public LeaderPagesTest
{
protected:
    // The base SetUp comes first, because the service the routes are added to is ready only after
    // it.
    void SetUp() override
    {
        LeaderPagesTest::SetUp();
        fake::installRulesRoutes(*service);
        fake::installWorkRoutes(*service);
        // This profile has neither a picture nor a research text. A test that needs one routes the
        // same path again before it opens the page, and the later route is the one that answers.
        service->route(fake::Host::Api, "GET", QStringLiteral("/user/profile"), [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "user",
                QJsonObject { { "id", "user-owner" }, { "name", "Ada Owner" },
                    { "introduction", "Councillor for the harbour district." } } } });
        });
    }

    // The width reaches the page through a function, so a test can play a compact window while the
    // real one keeps its size. A wait that runs out is recorded as a failure and the page is still
    // returned, since an ASSERT cannot be used in a function that returns a value.
    LeaderProfilePage *openPage(int windowWidth = 1280)
    {
        auto *page = open(
            new LeaderProfilePage(context, { .team = {}, .windowWidth = [windowWidth] { return windowWidth; } }));
        // Everything the page asks for has come back before a test goes on.
        EXPECT_TRUE(waitUntil([page] {
            // The section is looked up at each turn of the wait, as it may not have been built
            // yet; until it is found the page counts as loading.
            auto *competitors = page->findChild<CompetitorsSection *>(QStringLiteral("profileCompetitors"));
            return !page->isLoading() && !page->isLoadingDecisions() && competitors && !competitors->isLoading();
        }));
        return page;
    }

    // Finds a tile by its section's heading and its own accessible name. Gives null when either is
    // missing, so callers check the result before they send it a key.
    static QWidget *tile(QWidget *page, const QString &section, const QString &title)
    {
        auto *card = page->findChild<ElegantListSectionCard *>(QStringLiteral("profileSection:") + section);
        if (!card)
            return nullptr;
        for (QWidget *tile : card->rowTiles())
            if (tile->accessibleName() == title)
                return tile;
        return nullptr;
    }

    // Opens the meme prompt's editor, types into it and saves.
    void editMeme(LeaderProfilePage *page, const QString &text)
    {
        // An ASSERT that fails in this helper ends only the helper; the test that called it goes
        // on.
        QWidget *meme = tile(page, QStringLiteral("HOW SHOULD I CREATE CONTENT FOR YOU?"), QStringLiteral("Meme"));
        ASSERT_TRUE(meme);
        QTest::keyClick(meme, Qt::Key_Space);
        // Expects the first editor opened in the test, so a second call in the same test would
        // need the record cleared before it.
        ASSERT_EQ(navigator.builtPages.size(), 1);
        EXPECT_EQ(navigator.builtPages.first().location, QStringLiteral("/unified-home/profile/prompt"));
        // The hub's own prompt editor, handed the text on the card.
        auto *prompt = qobject_cast<InstructionsPage *>(navigator.builtPages.first().build());
        // The navigator only records how to build the page, so the test builds it. Giving it the
        // fixture's window as parent makes the window its owner.
        ASSERT_TRUE(prompt);
        prompt->setParent(&window);
        FormPage *editor = prompt->form();
        ASSERT_TRUE(editor->field(QStringLiteral("text")));
        // The editor has to start from the text the page holds now; otherwise saving without a
        // change would overwrite the prompt with something else.
        EXPECT_EQ(editor->field(QStringLiteral("text"))->text(), page->prompts().value("memeCreationPrompt"));
        editor->field(QStringLiteral("text"))->setText(text);
        // Saving is an action, not a button, so it is found by object name and triggered directly.
        auto *save = editor->findChild<QAction *>(QStringLiteral("formSubmitAction"));
        ASSERT_TRUE(save);
        save->trigger();
        // A pop result shows that the editor was left. It does not show that the service has
        // answered the edit, so callers wait for that on their own.
        ASSERT_TRUE(waitUntil([this] { return !navigator.popResults.isEmpty(); }));
    }
};

// Follows the texts from the service to the visible labels, then opens each tracker in turn.
TEST_F(LeaderProfileTest, ThePromptsComeFromTheServiceAndTheCardsShowThem)
{
    LeaderProfilePage *page = openPage();
    EXPECT_EQ(page->prompts().value("tweetCreationPrompt"),
        QStringLiteral("Plain words, one local fact per tweet, no more than two hashtags."));
    // As many prompts as there are known keys, so none was dropped on the way from the answer to
    // the page.
    EXPECT_EQ(page->prompts().size(), LeaderProfilePage::promptKeys().size());
    auto *relevance = shown<ElegantLabel>(page, QStringLiteral("profileRelevanceText"));
    ASSERT_TRUE(relevance);
    EXPECT_TRUE(relevance->text().startsWith(QStringLiteral("Anything about the harbour district")));
    auto *name = shown<ElegantLabel>(page, QStringLiteral("profileName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Ada Owner"));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingDecisions(); }));
    // The card is a preview: at least one decision shows, and never more than two however many the
    // service returns.
    EXPECT_FALSE(page->findChildren<QWidget *>(QStringLiteral("profileDecision")).isEmpty());
    EXPECT_LE(page->findChildren<QWidget *>(QStringLiteral("profileDecision")).size(), 2);
    EXPECT_TRUE(notices.toasts.isEmpty());
    // Without a picture the card shows the name's initial.
    auto *letter = page->findChild<LetterAvatar *>();
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->letter(), QStringLiteral("A"));
    EXPECT_TRUE(letter->isVisibleTo(page));
    // Each tracker opens the tracker list of its type.
    const struct
    {
        const char *label;
        const char *route;
    } trackers[] = {
        { "News", "/profile/track/news" },
        { "Twitter", "/profile/track/twitter" },
        { "YouTube", "/profile/track/youtube" },
        { "Facebook", "/profile/track/facebook" },
        { "Instagram", "/profile/track/instagram" },
    };
    // The record of pushes grows over the loop, so each round looks at its last entry.
    for (const auto &tracker : trackers) {
        QWidget *button
            = tile(page, QStringLiteral("WHAT DO YOU WANT ME TO TRACK FOR YOU?"), QLatin1String(tracker.label));
        ASSERT_TRUE(button) << tracker.label;
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(navigator.pushed.last(), QLatin1String(tracker.route));
    }
}

TEST_F(LeaderProfileTest, AnAboutYouEditDropsTheStoredProfileAndShowsTheSkeletonUntilTheNewOneIsRead)
{
    // The route's lambda and the test share this string through the pointer, so changing it later
    // changes what the next read is answered with, without a new route.
    auto research = std::make_shared<QString>(QStringLiteral("Harbour district, ferry timetable."));
    service->route(fake::Host::Api, "GET", QStringLiteral("/user/profile"), [research](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "user",
            QJsonObject { { "id", "user-owner" }, { "name", "Ada Owner" }, { "researchContext", *research } } } });
    });
    // Set before the page is opened, so its very first read is held and the loading state stays
    // long enough to be looked at.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/user/profile"), fake::Fault { .hold = true });
    // Opened without openPage, which waits for the loads to end; with the reply held, that wait
    // could not succeed.
    auto *page = open(new LeaderProfilePage(context, { .team = {}, .windowWidth = [] { return 1280; } }));
    // While the profile is on its way the skeleton stands in for the cards.
    ASSERT_TRUE(waitUntil([this] { return sent("GET", QStringLiteral("/user/profile")).size() == 1; }));
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(shown<QWidget>(page, QStringLiteral("profileSkeleton")));
    // Looks for the card at all, not just for a visible one: while the skeleton stands, the user
    // card has not been built.
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("profileUser")));
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && !page->isLoadingDecisions(); }));
    EXPECT_FALSE(shown<QWidget>(page, QStringLiteral("profileSkeleton")));
    auto *text = shown<ElegantLabel>(page, QStringLiteral("profileResearchText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), *research);

    // The user opens "About You" from the card; it is handed the card's text.
    auto *card = shown<QWidget>(page, QStringLiteral("profileResearch"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_EQ(navigator.builtPages.size(), 1);
    EXPECT_EQ(navigator.builtPages.first().location, QStringLiteral("/profile/research-context"));
    auto *editor = qobject_cast<ResearchContextPage *>(navigator.builtPages.first().build());
    ASSERT_TRUE(editor);
    // Built only to check its type. It was given no parent, so the test deletes it.
    delete editor;

    // The editor saved a new text on the service; when it is left the page
    // reads the profile again instead of keeping the stored one.
    *research = QStringLiteral("Harbour district, ferry timetable and the new marina.");
    // Both the new text and the hold are in place before the pop, because the pop starts the read
    // they are meant for.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/user/profile"), fake::Fault { .hold = true });
    navigator.pop();
    // A second request proves that the page went to the service; a profile taken from the cache
    // would leave the count at one.
    ASSERT_TRUE(waitUntil([this] { return sent("GET", QStringLiteral("/user/profile")).size() == 2; }));
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(shown<QWidget>(page, QStringLiteral("profileSkeleton")));
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    // Looked up again, because the reload draws the card anew and the label found earlier may be
    // gone.
    text = shown<ElegantLabel>(page, QStringLiteral("profileResearchText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), *research);
}

TEST_F(LeaderProfileTest, TheCardShowsTheUsersPictureAndKeepsTheInitialWhenItFails)
{
    InstantImages images;
    ImageLoader *previous = ImageLoader::current();
    ImageLoader::install(&images);
    // InstantImages has a grey picture for the first address and throws for the second, so the two
    // rounds cover a picture that loads and one that fails.
    for (const char *address :
        { "https://cdn.example.test/leaders/ada.png", "https://cdn.example.test/leaders/gone.png" }) {
        SCOPED_TRACE(address);
        // Without this the second round could be given the profile stored by the first, with the
        // address that loads.
        DataCache::clear(QStringLiteral("profile"));
        const QString picture = QLatin1String(address);
        service->route(fake::Host::Api, "GET", QStringLiteral("/user/profile"), [picture](const fake::Request &) {
            return fake::Response::json(QJsonObject {
                { "user", QJsonObject { { "id", "user-owner" }, { "name", "Ada Owner" }, { "avatar", picture } } } });
        });
        LeaderProfilePage *page = openPage();
        auto *avatar = page->findChild<PictureAvatar *>(QStringLiteral("profileAvatar"));
        ASSERT_TRUE(avatar);
        // The loader notes an address before it answers or throws, so this wait ends for the
        // failing picture as well.
        ASSERT_TRUE(waitUntil([&images, &picture] { return images.asked.contains(picture); }));
        // Lets events that are still queued reach the avatar before its state is checked.
        QCoreApplication::processEvents();
        const bool loads = picture.endsWith(QLatin1String("ada.png"));
        // Exactly one of the two is visible in each round: the picture when it loads, the initial
        // when it does not.
        EXPECT_EQ(avatar->showsPicture(), loads);
        EXPECT_EQ(avatar->findChild<LetterAvatar *>()->isVisibleTo(page), !loads);
        delete page;
    }
    ImageLoader::install(previous);
}

// Profile and prompts are separate reads, so a failed profile costs only its own fields: the
// prompts are complete and the name falls back to "Leader". The load counts as ended after a
// failure too, which lets openPage return.
TEST_F(LeaderProfileTest, AProfileThatFailsToLoadStillLeavesThePrompts)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/user/profile"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "down" } }, 500);
    });
    LeaderProfilePage *page = openPage();
    EXPECT_EQ(page->prompts().size(), LeaderProfilePage::promptKeys().size());
    EXPECT_FALSE(page->prompts().value("relevancePrompt").isEmpty());
    auto *name = shown<ElegantLabel>(page, QStringLiteral("profileName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Leader"));
}

TEST_F(LeaderProfileTest, AReloadThatFailsKeepsTheProfileShown)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/user/profile"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "user",
            QJsonObject {
                { "id", "user-owner" }, { "name", "Ada Owner" }, { "researchContext", "Harbour district." } } } });
    });
    LeaderProfilePage *page = openPage();
    // The user leaves "About You"; the page reads the profile again and the
    // service fails that read.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/user/profile"), fake::Fault { .status = 500 });
    auto *card = shown<QWidget>(page, QStringLiteral("profileResearch"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_EQ(navigator.builtPages.size(), 1);
    navigator.pop();
    // The second reply is awaited before the loading flag. The flag is also false before the
    // reload begins, so waiting for it alone could end too early.
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, "/user/profile") == 2; }));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    auto *name = shown<ElegantLabel>(page, QStringLiteral("profileName"));
    ASSERT_TRUE(name);
    // The name read earlier, not the "Leader" that stands in when no profile was ever read.
    EXPECT_EQ(name->text(), QStringLiteral("Ada Owner"));
    auto *text = shown<ElegantLabel>(page, QStringLiteral("profileResearchText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Harbour district."));
}

// Makes two reloads overlap and lets the older one end last. endedProfileLoads also counts reads
// whose answer is dropped: one after opening, two after the newest read, three after the late one.
TEST_F(LeaderProfileTest, TheNewestProfileReadWinsOverAnOlderOneThatEndsLater)
{
    auto research = std::make_shared<QString>(QStringLiteral("First."));
    service->route(fake::Host::Api, "GET", QStringLiteral("/user/profile"), [research](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "user",
            QJsonObject { { "id", "user-owner" }, { "name", "Ada Owner" }, { "researchContext", *research } } } });
    });
    LeaderProfilePage *page = openPage();
    // Two taps on the card open "About You" twice before either is left.
    auto *card = shown<QWidget>(page, QStringLiteral("profileResearch"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_EQ(navigator.builtPages.size(), 2);
    // Leaving the top one reads the profile again; that read is held.
    *research = QStringLiteral("Older.");
    // The fault takes one request, so it holds the first reload and leaves the next one to be
    // answered at once.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/user/profile"), fake::Fault { .hold = true });
    navigator.pop();
    // The older read has to be at the service before the newer one starts; otherwise the hold
    // could fall on the wrong one.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    // Leaving the other reads it once more, and that read is answered first.
    *research = QStringLiteral("Newest.");
    navigator.pop();
    ASSERT_TRUE(waitUntil([page] { return page->endedProfileLoads() == 2; }));
    // One read is still held here, yet the page is no longer loading: the flag follows the newest
    // read.
    EXPECT_FALSE(page->isLoading());
    // The older answer comes last and is dropped.
    EXPECT_EQ(service->releaseHeld(), 1);
    // Waits until the page has dealt with the late answer. Checked any sooner, the text would be
    // right even if that answer were about to replace it.
    ASSERT_TRUE(waitUntil([page] { return page->endedProfileLoads() == 3; }));
    EXPECT_FALSE(page->isLoading());
    auto *text = shown<ElegantLabel>(page, QStringLiteral("profileResearchText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Newest."));
}

TEST_F(LeaderProfileTest, AnEditedPromptIsSentAloneUnderItsKey)
{
    LeaderProfilePage *page = openPage();
    const QString text = QStringLiteral("Gentle humour about the ferry, never about people.");
    editMeme(page, text);
    // The count is for the path whatever the method: one reply for the read at opening and one for
    // the edit.
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, "/user/prompts") >= 2; }));
    const QList<fake::Request> puts = sent("PUT", QStringLiteral("/user/prompts"));
    ASSERT_EQ(puts.size(), 1);
    // Compares the whole body, so a request that sent the other prompts along would fail.
    EXPECT_EQ(puts.first().json().toObject(), (QJsonObject { { "memeCreationPrompt", text } }));
    EXPECT_EQ(page->prompts().value("memeCreationPrompt"), text);
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(LeaderProfileTest, ARefusedEditPutsTheOldTextBack)
{
    // Only PUT is replaced; the GET on the same path still answers, so the page opens with its
    // prompts and there is an old text to go back to.
    service->route(fake::Host::Api, "PUT", QStringLiteral("/user/prompts"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "down" } }, 500);
    });
    LeaderProfilePage *page = openPage();
    const QString before = page->prompts().value("memeCreationPrompt");
    editMeme(page, QStringLiteral("Never shown for long"));
    // The shared client announces the server error; the page says what failed.
    const auto saysSo = [this] {
        for (const auto &toast : notices.toasts)
            if (toast.title == QLatin1String("Failed to update"))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(saysSo));
    // Read after the toast, when the page has taken note of the refusal, so the edited text must
    // be gone again.
    EXPECT_EQ(page->prompts().value("memeCreationPrompt"), before);
}

TEST_F(LeaderProfileTest, AQuickSwipeToTheLeftLeadsHomeOnlyOnACompactWindow)
{
    using testsupport::DragPoint;
    // Both drags cover 80 pixels at the same height in the same steps, 300 down to 220 and 100 up
    // to 180, so direction is what sets them apart.
    const QList<DragPoint> left { { { 300, 300 }, 0 }, { { 260, 300 }, 40 }, { { 220, 300 }, 80 } };
    const QList<DragPoint> right { { { 100, 300 }, 0 }, { { 140, 300 }, 40 }, { { 180, 300 }, 80 } };
    // 600 lies under the limit of 840 and expects one navigation, 1280 lies over it and expects
    // none. The page itself has the size of the fixture's window both times; only the width it is
    // told changes.
    for (const int width : { 600, 1280 }) {
        SCOPED_TRACE(width);
        LeaderProfilePage *page = openPage(width);
        // The navigator outlives the page, so what an earlier round recorded is cleared before
        // counting.
        navigator.locations.clear();
        testsupport::dragThrough(page, right);
        EXPECT_TRUE(navigator.locations.isEmpty());
        testsupport::dragThrough(page, left);
        EXPECT_EQ(navigator.locations.size(), width < 840 ? 1 : 0);
        delete page;
    }
}

} // namespace

TEST_F(LeaderProfileTest, AMemberSeesEachSectionOnlyWithItsOwnPermissionAndItWorks)
{
    // Each gated section: what stands for it on the page, what a click on it
    // opens (none for an editor: the other tests here walk through those),
    // and the permission that shows it.
    struct Section
    {
        const char *permission;
        const char *name;
        const char *opens;
    };
    // Each entry pairs one permission with one widget. Where the last value is null, the test
    // checks only whether the section shows.
    const Section sections[] = {
        { "research_view", "profileResearch", nullptr },
        { "social_media_view", "profileSection:WHAT DO YOU WANT ME TO TRACK FOR YOU?", "/profile/track/news" },
        { "content_management", "profileSection:HOW SHOULD I CREATE CONTENT FOR YOU?", nullptr },
        { "mandates_view", "profileDecision", "/decisions/" },
        { "prompts_view", "profileRelevance", nullptr },
    };
    // Six rounds: one without a permission, then one for each section.
    std::vector<std::optional<QString>> grants { std::nullopt };
    for (const Section &section : sections)
        grants.push_back(QLatin1String(section.permission));
    for (const std::optional<QString> &grant : grants) {
        SCOPED_TRACE(grant.value_or(QStringLiteral("no permission")).toStdString());
        // The loop variable hides the fixture's method of the same name, hence the this. The empty
        // list matters: it makes a member who may see nothing, while passing no list would make
        // the workspace's own user, who is not a member.
        this->grant(grant ? QStringList { *grant } : QStringList {});
        navigator.pushed.clear();
        navigator.builtPages.clear();
        LeaderProfilePage *page = openPage();
        for (const Section &section : sections) {
            // An empty optional equals no string, so in the first round every section is expected
            // to be absent.
            const bool granted = grant == QLatin1String(section.permission);
            QWidget *shownSection = shown(page, QLatin1String(section.name));
            EXPECT_EQ(shownSection != nullptr, granted) << section.name;
            if (!granted || !shownSection || !section.opens)
                continue;
            QWidget *target = shownSection;
            // A section card is opened through its tiles, so its first one is clicked, which for
            // the trackers is News. Other widgets take the click themselves.
            if (auto *grid = qobject_cast<ElegantListSectionCard *>(shownSection))
                target = grid->rowTiles().first();
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            // A destination may be recorded as a pushed route or as a built page, so either one
            // ends the wait, and the location is taken from the list that has it.
            ASSERT_TRUE(waitUntil([&] { return !navigator.pushed.isEmpty() || !navigator.builtPages.isEmpty(); }));
            const QString opened
                = navigator.pushed.isEmpty() ? navigator.builtPages.first().location : navigator.pushed.first();
            // Compared by its start, because a decision's route goes on with the id of that
            // decision.
            EXPECT_TRUE(opened.startsWith(QLatin1String(section.opens))) << opened.toStdString();
            navigator.pushed.clear();
            navigator.builtPages.clear();
        }
        // The next round's grant replaces the member this page was given, so the page has to go
        // first.
        delete page;
    }
}

// A decisions read that fails says so under its heading, never "No
// decisions yet", while the profile, the competitors and the relevance card
// stay; a click on its Retry reads the decisions alone again.
TEST_F(LeaderProfileTest, FailedDecisionsSaySoAndRetryAloneWhileTheRestStays)
{
    // Fails a single read, so the Retry further down is answered normally.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/decisions"), fake::Fault { .status = 500 });
    LeaderProfilePage *page = openPage();
    FriendlyErrorView *error = nullptr;
    // Views that exist but are hidden are passed over; only an error the user can see counts.
    for (FriendlyErrorView *view : page->findChildren<FriendlyErrorView *>())
        if (view->isVisibleTo(page))
            error = view;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error().title, QStringLiteral("I couldn't load your decisions."));
    QStringList texts;
    // Gathers the visible texts once, so the heading can be checked as present and the empty
    // message as absent.
    for (const ElegantLabel *label : page->findChildren<ElegantLabel *>())
        if (label->isVisibleTo(page))
            texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("WHAT SHOULD I DO AUTOMATICALLY?")));
    EXPECT_FALSE(texts.contains(QStringLiteral("No decisions yet")));
    for (const char *stays : { "profileName", "profileResearch", "profileCompetitors", "profileRelevance" })
        EXPECT_TRUE(shown(page, QLatin1String(stays))) << stays;
    // Counted before the click, so the comparison afterwards shows whether Retry read anything
    // besides the decisions.
    const qsizetype profileReads = sent("GET", QStringLiteral("/user/profile")).size();
    const qsizetype promptReads = sent("GET", QStringLiteral("/user/prompts")).size();

    ASSERT_TRUE(error->button());
    QTest::mouseClick(error->button(), Qt::LeftButton, {}, error->button()->rect().center());
    ASSERT_TRUE(waitUntil([page] { return shown(page, QStringLiteral("profileDecision")) != nullptr; }));
    // The failed read and the one from Retry, with no further try in between.
    EXPECT_EQ(sent("GET", QStringLiteral("/decisions")).size(), 2);
    EXPECT_EQ(sent("GET", QStringLiteral("/user/profile")).size(), profileReads) << "nothing else is read again";
    EXPECT_EQ(sent("GET", QStringLiteral("/user/prompts")).size(), promptReads);
    QWidget *preview = shown(page, QStringLiteral("profileDecision"));
    // The preview that came with Retry has to work as well as one from a first load, so it is
    // clicked and must lead to a decision.
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    ASSERT_FALSE(navigator.pushed.isEmpty());
    EXPECT_TRUE(navigator.pushed.last().startsWith(QLatin1String("/decisions/")));
}
