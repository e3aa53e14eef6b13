// The Personalize hub against the stand-in: the profile card and the
// sections in each layout's order, a prompt edited in its editor saved with
// its key and put back when the service refuses, an edit that an older
// reply never undoes, a failed reload that keeps what was shown, and links
// to pages this build lacks drawn as not available.
#include "pages/personalize/instructions_page.h"
#include "pages/personalize/profile_page.h"
#include "personalize_pages_fixture.h"
#include "routes/playbook_routes.h"
#include "services/http/dio_client.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/picture_avatar.h"
#include "widgets/competitors/competitors_section.h"

using testsupport::waitUntil;

namespace {

// The navigator only records what the hub pushes, so the helpers here play the rest: they click a
// card or row, build the recorded page themselves, submit its form and wait for the result that is
// popped back to the hub. The hub is opened without a client, which leaves the competitors as a
// plain row.
class ProfilePageTest : public PersonalizePagesTest
{
protected:
    ProfilePage *openHub(std::function<bool(const QString &)> opens = {})
    {
        // An empty function is passed on when the test does not care which links open. The wait is
        // an EXPECT, so the page is returned even when the profile never appears.
        auto *page = open(new ProfilePage(context, std::move(opens)));
        EXPECT_TRUE(waitUntil([page] { return shows(page->frame(), QStringLiteral("profile")); }));
        return page;
    }
    static qsizetype previews(QWidget *page)
    {
        // The colon in the pattern keeps "hubDecisionsFooter" from being counted. The answer is -1
        // when the card is not shown, which a test can tell from 0, a card without rows.
        ElegantCard *card = shown<ElegantCard>(page, QStringLiteral("hubDecisions"));
        return card ? card->findChildren<CleanTapRow *>(QRegularExpression("^hubDecision:")).size() : -1;
    }
    static QString labelText(QWidget *root, const QString &name)
    {
        // A missing label gives a marker text, so a comparison fails with a readable message and
        // no null pointer is followed.
        ElegantLabel *label = shown<ElegantLabel>(root, name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Opens a prompt's editor from its card or row and hands it text.
    void editPrompt(ProfilePage *page, QWidget *opener, const QString &key, const QString &text)
    {
        // Both counts are taken before the click, so the helper can be used several times in one
        // test: each call waits for one more page and one more result than it found.
        const qsizetype before = navigator.builtPages.size();
        const qsizetype results = navigator.popResults.size();
        QTest::mouseClick(opener, Qt::LeftButton);
        // An ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return navigator.builtPages.size() == before + 1; }));
        EXPECT_EQ(navigator.builtPages.last().location, "/profile/instructions/" + key);
        auto *editor = qobject_cast<InstructionsPage *>(navigator.builtPages.last().build());
        ASSERT_TRUE(editor);
        // The window now owns the editor, so it is still deleted if the wait below gives up and
        // returns early.
        editor->setParent(&window);
        // There is no wait for the field, so an editor opened from the hub must have its form
        // ready as soon as it is built.
        editor->form()->field(QStringLiteral("text"))->setText(text);
        EXPECT_TRUE(testsupport::await(editor->form()->submit()));
        // The popped result is how the edit reaches the hub. The PUT may come later, so callers
        // wait for it themselves.
        ASSERT_TRUE(waitUntil([&] { return navigator.popResults.size() == results + 1; }));
        // Deletion is left to the event loop, so the editor outlives any of its handlers still
        // running.
        editor->deleteLater();
    }
    void editRelevance(ProfilePage *page, const QString &text)
    {
        // This prompt opens from its card; the others open from a "hubRow:" row, which the caller
        // passes in.
        editPrompt(page, shown<ElegantCard>(page, QStringLiteral("hubRelevanceCard")), "relevancePrompt", text);
    }
};

} // namespace

// The limit counts characters, and the dots come on top of it: 301 letters at a limit of 300 give
// 303. In the third case 199 letters and two emoji are 201 characters but 203 UTF-16 units; a cut
// at 200 units would split the first emoji, while a cut at 200 characters keeps it whole.
TEST(ProfilePageTexts, TextsAreCutAtTheirLimitByWholeCharacters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\x9E"); // one character, two UTF-16 units
    const struct
    {
        QString text;
        int limit;
        QString expected;
    } cases[] = {
        { QString(300, 'a'), 300, QString(300, 'a') },
        { QString(301, 'a'), 300, QString(300, 'a') + "..." },
        { QString(199, 'a') + emoji + emoji, 200, QString(199, 'a') + emoji + "..." },
        { QString(), 200, QString() },
    };
    // The size printed on a failure is in UTF-16 units, 300, 301, 203 or 0, which is enough to
    // tell the cases apart.
    for (const auto &c : cases)
        EXPECT_EQ(ProfilePage::clipped(c.text, c.limit), c.expected) << c.text.size();
}

// A reply does not simply replace a local edit: shown() weighs the number of the read against the
// edit on that prompt. A read that began before the save was settled may carry the text from
// before it, so the edit wins; a read that began afterwards is believed.
TEST(PromptEditsRules, AnEditStaysOverOlderRepliesAndAFailureRestoresOnlyTheNewestEdit)
{
    // Each case: the steps on one prompt, then what a read numbered `read` shows for it.
    struct Case
    {
        const char *name;
        // Returns the number of the read whose reply is then judged, because the outcome depends
        // on when that read began.
        std::function<quint64(PromptEdits &)> steps;
        QString expected;
    };
    const QString key = QStringLiteral("relevancePrompt");
    const Case cases[] = {
        { "saving, over a read that began earlier",
            [&](PromptEdits &e) {
                const quint64 read = e.readStarted();
                e.begin(key, "new");
                return read;
            },
            "new" },
        { "saved, over a read that began before the save ended",
            [&](PromptEdits &e) {
                const quint64 edit = e.begin(key, "new");
                // This read begins after the edit but before its save is settled, so the service
                // may have answered it with the old text. The edit is still what shows.
                const quint64 read = e.readStarted();
                e.settle(key, edit, true, "old");
                return read;
            },
            "new" },
        { "saved, under a read that began after",
            [&](PromptEdits &e) {
                // begin() runs first, as an argument of settle(), so the edit is over before the
                // read starts and the reply counts as the newest text.
                e.settle(key, e.begin(key, "new"), true, "old");
                return e.readStarted();
            },
            "server" },
        { "failed, the text before it comes back",
            [&](PromptEdits &e) {
                const quint64 read = e.readStarted();
                // The last argument is the text to go back to. It shows in place of "server"
                // because this read too began before the edit failed.
                e.settle(key, e.begin(key, "new"), false, "old");
                return read;
            },
            "old" },
        { "an older edit failing after a newer one began",
            [&](PromptEdits &e) {
                const quint64 read = e.readStarted();
                const quint64 first = e.begin(key, "first");
                e.begin(key, "second");
                // The false says that this edit is no longer the newest, so its failure must not
                // put "old" over the "second" text still being saved.
                EXPECT_FALSE(e.settle(key, first, false, "old"));
                return read;
            },
            "second" },
        { "no edit", [](PromptEdits &e) { return e.readStarted(); }, "server" },
    };
    for (const Case &c : cases) {
        // Each case gets its own object, so neither read numbers nor edits carry over from the one
        // before.
        PromptEdits edits;
        const quint64 read = c.steps(edits);
        EXPECT_EQ(edits.shown(key, "server", read), c.expected) << c.name;
        // Edits are kept by key: another prompt shows the service's text whatever happened to this
        // one.
        EXPECT_EQ(edits.shown(QStringLiteral("tweetCreationPrompt"), "other", read), "other") << c.name;
    }
}

TEST_F(ProfilePageTest, TheHubShowsTheProfileAndItsSectionsInEachLayoutsOrder)
{
    ProfilePage *page = openHub();
    EXPECT_EQ(labelText(page, "hubProfileName"), "Ada Owner");
    EXPECT_TRUE(labelText(page, "hubIntroduction").startsWith("Owner and head chef"));
    EXPECT_TRUE(labelText(page, "hubResearchText").startsWith("I run Harbour Table"));
    EXPECT_EQ(labelText(page, "hubResearchLink"), "Edit");
    EXPECT_TRUE(labelText(page, "hubRelevanceText").startsWith("Anything about restaurants"));
    // The hub asks for a single page of five rules, more than either layout shows, which is how it
    // can tell that there are more to view.
    const fake::Request rules = sent("GET", "/decisions").first();
    EXPECT_EQ(rules.query.queryItemValue("page"), "1");
    EXPECT_EQ(rules.query.queryItemValue("limit"), "5");
    // Five rules read: three shown wide, and more to see.
    EXPECT_EQ(previews(page), 3);
    EXPECT_EQ(shown<TextActionButton>(page, "hubDecisionsFooter")->text(), "View all decisions");
    EXPECT_EQ(page->frame()->shownKeys(),
        (QStringList { "profile", "trackers", "prompts", "research", "matters", "decisions", "competitors", "archived",
            "relevance" }));

    // The layout follows the window's width.
    window.resize(600, 900);
    page->resize(600, 900);
    ASSERT_TRUE(waitUntil([page] { return !page->isWide(); }));
    // In the narrow order "research" moves up from fourth place to directly below the profile. The
    // order is waited for apart from isWide(), since the frame may be rearranged a little later.
    ASSERT_TRUE(waitUntil([page] { return page->frame()->shownKeys().indexOf("research") == 1; }));
    // The narrow layout shows one preview fewer, and with five rules read the footer still offers
    // the rest.
    EXPECT_TRUE(waitUntil([page] { return previews(page) == 2; })) << previews(page);
    EXPECT_EQ(shown<TextActionButton>(page, "hubDecisionsFooter")->text(), "View all decisions");
}

// Answers each address with a plain picture and records what it was asked for.
class RecordingPictures : public ImageLoader
{
public:
    QList<QUrl> asked;
    // The address is taken by value, so the coroutine holds its own copy for as long as it runs.
    QCoro::Task<QImage> load(QUrl url, QSize target) override
    {
        asked.append(url);
        // A default QSize is invalid, and an image made from it would be null, so 64 by 64 stands
        // in and the avatar gets a real picture.
        QImage image(target.isValid() ? target : QSize(64, 64), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGreen);
        co_return image;
    }
    // Not recorded in the list: that holds only what was asked of load().
    QCoro::Task<QByteArray> fetch(QUrl) override { co_return QByteArray(); }
};

TEST_F(ProfilePageTest, TheProfileCardShowsThePictureAndTheInitialOnlyWithoutOne)
{
    RecordingPictures pictures;
    ImageLoader::install(&pictures);
    // A usable address, an empty one and a text that is no address. The last must be treated like
    // the empty one and not be tried.
    const struct
    {
        const char *avatar;
        bool picture;
    } cases[] = { { "https://images.example.test/ada.png", true }, { "", false }, { "not a picture", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.avatar);
        // The record and the cache are emptied for each case. With the cache left full, the hub
        // could show the profile, and so the avatar, of the case before.
        pictures.asked.clear();
        DataCache::clearAll();
        // Answers the profile with this case's avatar. The handler outlives the statement, so it
        // holds its own copy of the text.
        service->route(
            fake::Host::Api, "GET", "/user/profile", [avatar = QString::fromLatin1(c.avatar)](const fake::Request &) {
                return fake::Response::json(QJsonObject { { "id", "user-owner" }, { "email", "owner@example.com" },
                    { "name", "Ada Owner" }, { "avatar", avatar } });
            });
        ProfilePage *page = openHub();
        auto *avatar = shown<PictureAvatar>(page, "hubProfileAvatar");
        ASSERT_TRUE(avatar);
        if (c.picture) {
            ASSERT_TRUE(waitUntil([avatar] { return avatar->showsPicture(); }));
            // Equality with a list of one also rules out a second load of the same picture.
            EXPECT_EQ(pictures.asked, QList<QUrl> { QUrl(QString::fromLatin1(c.avatar)) });
        } else {
            EXPECT_FALSE(avatar->showsPicture());
            EXPECT_TRUE(pictures.asked.isEmpty()) << "nothing to load";
        }
        delete page;
    }
    ImageLoader::install(nullptr);
}

TEST_F(ProfilePageTest, AnEditedPromptIsSavedWithItsKeyAndPutBackWhenTheServiceRefuses)
{
    ProfilePage *page = openHub();
    editRelevance(page, QStringLiteral("Only the harbour."));
    ASSERT_TRUE(waitUntil([this] { return sent("PUT", "/user/prompts").size() == 1; }));
    // The body holds the edited key alone, so saving one prompt sends nothing about the others.
    EXPECT_EQ(sent("PUT", "/user/prompts").first().json().toObject(),
        (QJsonObject { { "relevancePrompt", "Only the harbour." } }));
    EXPECT_EQ(page->promptText("relevancePrompt"), "Only the harbour.");
    ASSERT_TRUE(waitUntil([page] { return labelText(page, "hubRelevanceText") == "Only the harbour."; }));
    editPrompt(page, shown<CleanTapRow>(page, QStringLiteral("hubRow:tweetCreationPrompt")), "tweetCreationPrompt",
        QStringLiteral("Short, warm, no hashtags."));
    ASSERT_TRUE(waitUntil([this] { return sent("PUT", "/user/prompts").size() == 2; }));
    EXPECT_EQ(sent("PUT", "/user/prompts").last().json().toObject(),
        (QJsonObject { { "tweetCreationPrompt", "Short, warm, no hashtags." } }));
    EXPECT_EQ(page->promptText("tweetCreationPrompt"), "Short, warm, no hashtags.");

    // The fault applies to the next PUT only; the two saves above have already gone through.
    service->fault(fake::Host::Api, "PUT", "/user/prompts", fake::Fault { .status = 500 });
    editRelevance(page, QStringLiteral("Everything."));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to update"); }));
    // The text put back is the last saved edit, not the one the service first sent. The single GET
    // counted below shows that it came from what the hub held and not from a new read.
    EXPECT_EQ(page->promptText("relevancePrompt"), "Only the harbour.");
    EXPECT_EQ(sent("GET", "/user/prompts").size(), 1);
    EXPECT_EQ(labelText(page, "hubRelevanceText"), "Only the harbour.");

    // Leaving the editor without a text sends nothing.
    const qsizetype puts = sent("PUT", "/user/prompts").size();
    QTest::mouseClick(shown<ElegantCard>(page, QStringLiteral("hubRelevanceCard")), Qt::LeftButton);
    // The earlier editors were popped when they were submitted, so a page to pop means that the
    // click has opened a new one.
    ASSERT_TRUE(waitUntil([this] { return navigator.canPop(); }));
    navigator.pop();
    // Gives a save wrongly started by the pop a chance to show itself before the requests are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(sent("PUT", "/user/prompts").size(), puts);
}

TEST_F(ProfilePageTest, APromptReopenedAfterASavedEditShowsTheSavedText)
{
    ProfilePage *page = openHub();
    // The text the editor opens with, from the card or row that opens it.
    const auto reopened = [&](QWidget *opener) -> QString {
        const qsizetype before = navigator.builtPages.size();
        QTest::mouseClick(opener, Qt::LeftButton);
        // A function that returns a value cannot use ASSERT, so a failed wait comes back as a
        // marker text and fails the caller's comparison.
        if (!waitUntil([&] { return navigator.builtPages.size() == before + 1; }))
            return QStringLiteral("<not opened>");
        // The editor is only built and read, never submitted, so it is deleted here and not by the
        // navigator.
        std::unique_ptr<QWidget> built(navigator.builtPages.last().build());
        auto *editor = qobject_cast<InstructionsPage *>(built.get());
        QString text = editor ? editor->form()->field(QStringLiteral("text"))->text() : QStringLiteral("<none>");
        // Popped without a result, which leaves the prompt as it was and lets the next call open
        // its page.
        navigator.pop();
        return text;
    };
    editRelevance(page, QStringLiteral("Only the harbour."));
    ASSERT_TRUE(waitUntil([page] { return labelText(page, "hubRelevanceText") == "Only the harbour."; }));
    EXPECT_EQ(reopened(shown<ElegantCard>(page, QStringLiteral("hubRelevanceCard"))), "Only the harbour.");

    QWidget *tweetRow = shown<CleanTapRow>(page, QStringLiteral("hubRow:tweetCreationPrompt"));
    editPrompt(page, tweetRow, "tweetCreationPrompt", QStringLiteral("Short, warm, no hashtags."));
    // The first PUT came from the relevance edit, so this one makes two.
    ASSERT_TRUE(waitUntil([this] { return sent("PUT", "/user/prompts").size() == 2; }));
    // The request being seen does not mean that the hub has taken over its outcome, so the hub's
    // own text is waited for too.
    ASSERT_TRUE(waitUntil([page] { return page->promptText("tweetCreationPrompt") == "Short, warm, no hashtags."; }));
    EXPECT_EQ(
        reopened(shown<CleanTapRow>(page, QStringLiteral("hubRow:tweetCreationPrompt"))), "Short, warm, no hashtags.");

    // Read again from the service, the saved texts stay what opens.
    const qsizetype reads = sent("GET", "/user/prompts").size();
    page->refreshAll();
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/user/prompts").size() == reads + 1; }));
    // The count above rises when the request arrives, before its reply is handled. Reopening the
    // editor then could still show the text from before the reload and prove nothing.
    ASSERT_TRUE(waitUntil(
        [page] { return page->resource()->state() == ResourceState::Ready && !page->resource()->isRefreshing(); }));
    EXPECT_EQ(reopened(shown<ElegantCard>(page, QStringLiteral("hubRelevanceCard"))), "Only the harbour.");
}

TEST_F(ProfilePageTest, AFailedReloadKeepsWhatWasShownAndAFirstFailureOffersRetry)
{
    ProfilePage *page = openHub();
    service->fault(fake::Host::Api, "GET", "/user/profile", fake::Fault { .status = 500 });
    // Earlier reads are counted in, so the wait below is for exactly one reply more.
    const int before = service->count(fake::Host::Api, "/user/profile");
    page->refreshAll();
    ASSERT_TRUE(waitUntil([&] { return service->repliesSent(fake::Host::Api, "/user/profile") == before + 1; }));
    ASSERT_TRUE(waitUntil([page] { return !page->resource()->isRefreshing(); }));
    EXPECT_FALSE(shows(page->frame(), "state:error"));
    EXPECT_EQ(labelText(page, "hubProfileName"), "Ada Owner");
    delete page;

    // With the cache empty, the new page has no earlier profile to fall back on, which is what
    // turns the same failure into an error state.
    DataCache::clearAll();
    service->fault(fake::Host::Api, "GET", "/user/profile", fake::Fault { .status = 500 });
    // Not opened through openHub(), which would wait for a profile that does not come.
    auto *fresh = open(new ProfilePage(context, {}));
    ASSERT_TRUE(waitUntil([fresh] { return shows(fresh->frame(), "state:error"); }));
    // The fault was spent on the first read, so this one gets the usual reply.
    fresh->resource()->retry();
    ASSERT_TRUE(waitUntil([fresh] { return shows(fresh->frame(), "profile"); }));
}

TEST_F(ProfilePageTest, WithAClientTheCompetitorsAreTheirOwnSectionReadAgainOnRefresh)
{
    fake::installCompetitorRoutes(*service);
    // The client is what makes the section; the pages that openHub() builds have none.
    auto *page = open(new ProfilePage(context, {}, &DioClient::instance()));
    ASSERT_TRUE(waitUntil([page] { return shows(page->frame(), QStringLiteral("profile")); }));
    CompetitorsSection *section = page->competitors();
    ASSERT_TRUE(section);
    EXPECT_TRUE(shown<CompetitorsSection>(page, "hubCompetitors"));
    EXPECT_FALSE(shown<CleanTapRow>(page, "hubRow:competitors")) << "the section, not a link to the page";
    ASSERT_TRUE(waitUntil([section] { return !section->isLoading(); }));
    EXPECT_FALSE(section->competitors().isEmpty());
    EXPECT_EQ(sent("GET", "/competitors").size(), 1);

    page->refreshAll();
    // One reply from the first load and one from the refresh: refreshing the hub reads the section
    // again as well.
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, "/competitors") == 2; }));
    ASSERT_TRUE(waitUntil([page] { return !page->resource()->isRefreshing(); }));
    // The same pointer means that the section was reused, along with anything it holds.
    EXPECT_EQ(page->competitors(), section) << "kept across the reload, not made again";
}

TEST_F(ProfilePageTest, LinksToPagesThisBuildLacksAreNotAvailable)
{
    // One location alone is allowed to open. There is no client here, so the competitors are a row
    // that can be checked like the trackers.
    ProfilePage *page = openHub([](const QString &location) { return location == "/profile/track/news"; });
    CleanTapRow *news = shown<CleanTapRow>(page, "hubRow:news");
    CleanTapRow *youtube = shown<CleanTapRow>(page, "hubRow:youtube");
    CleanTapRow *competitors = shown<CleanTapRow>(page, "hubRow:competitors");
    ASSERT_TRUE(news && youtube && competitors);
    EXPECT_TRUE(news->isEnabled());
    EXPECT_FALSE(youtube->isEnabled());
    EXPECT_FALSE(competitors->isEnabled());
    // The row that is not available is clicked first, so its click has been dealt with by the time
    // the second is pushed, and the list below would show both had it opened anything.
    QTest::mouseClick(youtube, Qt::LeftButton);
    QTest::mouseClick(news, Qt::LeftButton);
    EXPECT_EQ(navigator.pushed, (QStringList { "/profile/track/news" }));
}
