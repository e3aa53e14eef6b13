// The trackers: the cards' reading of the loose items the tracking service
// sends, the add form's address rule and bodies, and the pages over
// loopback: a list of one type whose removal is asked first and reloads,
// the add form sent once that hands true back so the list reloads, and a
// tracked page read-only with its public posts.
#include "page_test_helpers.h"
#include "pages/trackers/tracked_page_detail_page.h"
#include "pages/trackers/tracker_cards.h"
#include "pages/trackers/tracker_form_page.h"
#include "pages/trackers/tracker_list_page.h"
#include "routes/tracking_routes.h"
#include "services/personalize_client.h"
#include "shown_labels.h"
#include "social_fixture.h"
#include "state/active_screen_context.h"
#include "theme/ui/button.h"
#include "theme/ui/pull_to_refresh.h"
#include "utils/detached_task.h"
#include "widgets/page/sections_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using testsupport::waitUntil;

namespace {

// Builds expected bodies as well as items. Comparing objects leaves key order out of it, but text
// that does not parse becomes an empty object.
QJsonObject itemJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

class TrackersTest : public SocialPagesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the next line dereferences the service that the
        // base class provides.
        SocialPagesTest::SetUp();
        fake::installTrackingRoutes(*service);
    }

    // The service is asked by path, so the method is filtered here; a GET and a POST to the same
    // path would otherwise be counted together. The result is a copy, so a size taken earlier can
    // be compared with a later one.
    QList<fake::Request> apiSent(const QByteArray &method, const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &request : service->requests(fake::Host::Api, path))
            if (request.method == method)
                out.append(request);
        return out;
    }

    // Answers any page asked for with the same single page, and goes on doing so after a removal,
    // so a reload brings back the same rows. The path is /tracking/ plus the type, which does not
    // fit news, whose list is read at /tracking/news/feeds.
    void serveItems(const QString &type, const QJsonArray &items)
    {
        // The items are captured by value because the handler runs long after this call has
        // returned.
        service->route(fake::Host::Api, "GET", QStringLiteral("/tracking/") + type, [items](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data",
                    QJsonObject { { "items", items },
                        { "pagination",
                            QJsonObject { { "page", 1 }, { "limit", 20 }, { "total", items.size() },
                                { "totalPages", 1 }, { "hasNext", false }, { "hasPrevious", false } } } } } });
        });
    }

    // True once a load has ended in any way. Error counts too, so a failed load ends the wait at
    // once and shows in the checks that follow, instead of running into the time limit. A caller
    // that needs rows must still check for them.
    static bool settled(TrackerListPage *page)
    {
        const ResourceState state = page->resource()->state();
        return state == ResourceState::Ready || state == ResourceState::Empty || state == ResourceState::Error;
    }
};

} // namespace

TEST(TrackerRules, TitlesIdsAndNames)
{
    EXPECT_EQ(TrackerListPage::titleFor("youtube"), "Youtube Tracker");
    EXPECT_EQ(TrackerFormPage::titleFor("youtube"), "Add Youtube Tracker");
    struct Case
    {
        const char *item;
        const char *id;
        const char *name;
    };
    // The rows fix the order of keys: id goes before _id, a number becomes text, and title goes
    // before feedName. The last row has a handle, which is not read as a name, so the fixed words
    // "this item" stand in; a missing id is an empty text.
    const Case cases[] = {
        { R"({"id":"a","_id":"b","name":"Gazette"})", "a", "Gazette" },
        { R"({"_id":42,"screen_name":"northside"})", "42", "northside" },
        { R"({"title":"Coastal Kitchen","feedName":"x"})", "", "Coastal Kitchen" },
        { R"({"handle":"@nobody"})", "", "this item" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TrackerListPage::itemId(itemJson(c.item)), QLatin1String(c.id)) << c.item;
        EXPECT_EQ(TrackerListPage::itemName(itemJson(c.item)), QLatin1String(c.name)) << c.item;
    }
}

TEST(TrackerRules, AnAddressNeedsASchemeOrAnAbsolutePath)
{
    // No problem is nullopt. The host alone is refused while the same host with a closing slash
    // passes, so it is the path that decides there. A path alone, such as /rss.xml, passes without
    // a scheme or host.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        { "https://example.com/rss.xml", std::nullopt },
        { "https://x.com/a", std::nullopt },
        { "/rss.xml", std::nullopt },
        { "https://example.com/", std::nullopt },
        { "https://example.com", QStringLiteral("Please enter a valid URL") },
        { "example.com/rss", QStringLiteral("Please enter a valid URL") },
        { "handle", QStringLiteral("Please enter a valid URL") },
        { "   ", QStringLiteral("RSS Feed URL is required") },
    };
    // The label goes into the "is required" message alone; the message for a malformed address is
    // the same for any label.
    for (const auto &[text, problem] : cases)
        EXPECT_EQ(TrackerFormPage::addressProblem(QLatin1String(text), QStringLiteral("RSS Feed URL")), problem)
            << text;
}

TEST(TrackerRules, EachTypeSendsItsOwnBodyAndAnUnknownWordNone)
{
    // The blanks around the values are there on purpose: the expected bodies below hold the
    // trimmed words.
    const personalize::TrackerFields fields { QStringLiteral(" Gazette "), QStringLiteral(" https://x.example/a "),
        QStringLiteral(" daily ") };
    struct Case
    {
        const char *type;
        const char *path;
        const char *body;
    };
    // News sends all three fields, and the other types send the address alone, under a key of
    // their own. For twitter and instagram that key is username, even when what was typed is a
    // full address.
    const Case cases[] = {
        { "news", "/tracking/news/feeds", R"({"description":"daily","name":"Gazette","url":"https://x.example/a"})" },
        { "twitter", "/tracking/twitter", R"({"username":"https://x.example/a"})" },
        { "youtube", "/tracking/youtube", R"({"channelUrl":"https://x.example/a"})" },
        { "facebook", "/tracking/facebook", R"({"pageUrl":"https://x.example/a"})" },
        { "instagram", "/tracking/instagram", R"({"username":"https://x.example/a"})" },
        { "reddit", "/tracking/reddit", R"({"communityUrl":"https://x.example/a"})" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(personalize::trackerAddPath(QLatin1String(c.type)), QLatin1String(c.path)) << c.type;
        // QJsonObject keeps its keys sorted, so the compact text has a fixed order and the
        // expected bodies must be written alphabetically: description, name, url.
        EXPECT_EQ(
            QJsonDocument(personalize::trackerAddBody(QLatin1String(c.type), fields)).toJson(QJsonDocument::Compact),
            QByteArray(c.body))
            << c.type;
    }
    // An unknown type has no path, which leaves a caller nothing to send to. The match is exact in
    // case, so "News" is as unknown as "mastodon".
    EXPECT_FALSE(personalize::trackerAddPath(QStringLiteral("mastodon")));
    EXPECT_FALSE(personalize::trackerAddPath(QStringLiteral("News")));
}

TEST(TrackerRules, TheCardsReadEachPlatformsKeys)
{
    using trackercards::profileOf;
    // Instagram puts the handle in the title and the name below it, so its count moves to the
    // extra line; the platforms that title by name show the count as subtitle.
    const trackercards::Profile instagram = profileOf(
        itemJson(R"({"username":"northside","name":"Northside","followerCount":8900})"), SocialPlatform::instagram);
    EXPECT_EQ(instagram.title, "@northside");
    EXPECT_EQ(instagram.subtitle, "Northside");
    EXPECT_EQ(instagram.extraLine, "Followers: 8900");
    // Without a username the "@" is left standing alone; there is no fallback wording.
    EXPECT_EQ(profileOf(QJsonObject(), SocialPlatform::instagram).title, "@");

    // An empty name counts as no name here, so there is no subtitle line rather than a blank one.
    const trackercards::Profile twitter
        = profileOf(itemJson(R"({"name":"","screen_name":"northside"})"), SocialPlatform::twitter);
    EXPECT_EQ(twitter.title, "@northside");
    EXPECT_FALSE(twitter.subtitle);

    // One item is read in two ways: the card writes the count in full, 12345, and the detail
    // header shortens it to 12.3K. A likeCount of 0 is still shown, under the name Fans.
    const QJsonObject page = itemJson(R"({"name":"Northside","followerCount":12345,"likeCount":0})");
    EXPECT_EQ(profileOf(page, SocialPlatform::facebook).subtitle, "Followers: 12345");
    EXPECT_EQ(trackercards::headerStats(page, SocialPlatform::facebook),
        (QList<ProfileStat> { { "Followers", "12.3K" }, { "Fans", "0" } }));
    // A count that arrives as text is shown as it came, without being parsed or shortened again.
    EXPECT_EQ(trackercards::statValue(QJsonValue(QStringLiteral("1.2K"))), "1.2K");
    // Converting a double that does not fit the integer type is undefined in C++, so a number this
    // large has to stay in its floating form.
    EXPECT_EQ(trackercards::statValue(QJsonValue(1e300)), "1e+300") << "never cast past the integer range";
    EXPECT_EQ(profileOf(itemJson(R"({"title":"Coastal","subscriberCount":2100})"), SocialPlatform::youtube).subtitle,
        "Subscribers: 2100");

    // Up to and including 120 characters the description stays unfolded. A line break folds it at
    // any length, as the nine characters of the last case show.
    EXPECT_FALSE(trackercards::foldsDescription(QString(120, u'a')));
    EXPECT_TRUE(trackercards::foldsDescription(QString(121, u'a')));
    EXPECT_TRUE(trackercards::foldsDescription(QStringLiteral("two\nlines")));

    const trackercards::NewsItem named = trackercards::newsOf(itemJson(R"({"name":"Gazette","feedType":"","type":"rss",
        "language":"en","url":"https://g.example/rss"})"));
    EXPECT_EQ(named.name, "Gazette");
    EXPECT_FALSE(named.kind) << "an empty kind is no chip, not the next key";
    // The language code is raised to capitals for display, en to EN.
    EXPECT_EQ(named.language, "EN");
    EXPECT_EQ(named.address, "https://g.example/rss");
    // A feed without a name gets fixed words, so the card has a title even for an empty item.
    EXPECT_EQ(trackercards::newsOf(QJsonObject()).name, "Unknown Feed");
}

// The pages whose line under the title is a count each read their own keys
// for the name, the count and the picture.
TEST(TrackerRules, ACountedProfileReadsItsPlatformsKeys)
{
    // The item carries rival keys with different values, so the result tells which key was read.
    // For youtube "By title", 34 and t.png show that title, subscriberCount and thumbnailUrl were
    // used, though name, followerCount and profileImageUrl are there as well.
    const QJsonObject item = itemJson(R"({"name":"By name","title":"By title","followerCount":12,
        "subscriberCount":34,"description":"About","profileImageUrl":"p.png","thumbnailUrl":"t.png",
        "iconImg":"i.png"})");
    const struct
    {
        SocialPlatform platform;
        const char *title;
        const char *subtitle;
        const char *image;
    } cases[] = {
        { SocialPlatform::facebook, "By name", "Followers: 12", "p.png" },
        { SocialPlatform::youtube, "By title", "Subscribers: 34", "t.png" },
        { SocialPlatform::reddit, "By name", "Subscribers: 34", "i.png" },
    };
    for (const auto &c : cases) {
        const trackercards::Profile profile = trackercards::profileOf(item, c.platform);
        EXPECT_EQ(profile.title, c.title) << c.subtitle;
        EXPECT_EQ(profile.subtitle, QString::fromLatin1(c.subtitle));
        EXPECT_EQ(profile.description, "About") << c.subtitle;
        EXPECT_EQ(profile.imageUrl, c.image) << c.subtitle;
        EXPECT_FALSE(profile.extraLine) << c.subtitle;
    }
    EXPECT_FALSE(trackercards::profileOf(QJsonObject(), SocialPlatform::reddit).subtitle) << "no count, no line";
}

TEST(TrackerRules, ATrackedPageTellsTheAssistantWhatItIs)
{
    // Without an id the username stands in for it, and keys such as bio are left out of what the
    // assistant gets.
    EXPECT_EQ(TrackedPageDetailPage::serialize("instagram", itemJson(R"({"username":"northside","bio":"x"})")),
        itemJson(R"({"id":"northside","platform":"instagram","username":"northside"})"));
    // The id is turned into text, 77 to "77", while followerCount stays a number.
    EXPECT_EQ(
        TrackedPageDetailPage::serialize("facebook", itemJson(R"({"id":77,"url":"https://f/p","followerCount":3})")),
        itemJson(R"({"id":"77","platform":"facebook","url":"https://f/p","followerCount":3})"));
    // With nothing in the item to name the page, the title falls back to words that depend on the
    // platform.
    EXPECT_EQ(TrackedPageDetailPage::titleFor("facebook", QJsonObject()), "Facebook Page");
    EXPECT_EQ(TrackedPageDetailPage::titleFor("instagram", QJsonObject()), "Instagram Account");
}

TEST_F(TrackersTest, ARemovalIsAskedFirstAndReloadsAndAFailureKeepsTheRow)
{
    // The first item has just a numeric _id and no name, which is why its notice says "this item".
    // The second is the row whose removal is expected to fail at the end.
    serveItems(
        "reddit", { QJsonObject { { "_id", 42 } }, QJsonObject { { "id", "fail-500-r" }, { "name", "r/food" } } });
    auto *page = open(new TrackerListPage(context, QStringLiteral("reddit")));
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    ASSERT_EQ(page->items().size(), 2);
    // Taken after the list has settled, so the reload after a removal shows as exactly one more
    // read.
    const qsizetype reads = apiSent("GET", "/tracking/reddit").size();

    // Cancel sends nothing.
    detachTask(page->remove(page->items().first()), page, "test");
    // The removal was started detached because it waits for the dialog; awaiting it would stop the
    // test before a button could be pressed.
    auto *cancel = inModal("dialogCancel");
    ASSERT_TRUE(cancel);
    cancel->press();
    // Without this wait the empty list of DELETE requests could just mean that none had arrived
    // yet.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(apiSent("DELETE", "/tracking/reddit/42").isEmpty());

    // The row's remove control and the confirm, with the mouse.
    const QList<TextActionButton *> removes = page->findChildren<TextActionButton *>("trackerRemove");
    ASSERT_EQ(removes.size(), 2);
    // The cancel part called remove() directly; the click also covers the way from the row's
    // control to it.
    QTest::mouseClick(removes.first(), Qt::LeftButton);
    auto *confirm = inModal("dialogConfirm");
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(shows(ModalHost::instance().topModal(), QStringLiteral("Remove \"this item\" from tracking?")));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Removed \"this item\" from tracking"); }));
    EXPECT_EQ(apiSent("DELETE", "/tracking/reddit/42").size(), 1) << "removed by its _id, a number as text";
    ASSERT_TRUE(waitUntil([this, reads] { return apiSent("GET", "/tracking/reddit").size() == reads + 1; }));

    // The list is read afresh before the next removal, so last() comes from the reloaded rows.
    // There are still two because the served answer does not change after a DELETE.
    ASSERT_TRUE(waitUntil([page] { return settled(page) && page->items().size() == 2; }));
    detachTask(page->remove(page->items().last()), page, "test");
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to remove \"r/food\""); }));
    // The row is still there after the failure notice; a removal that took it out ahead of the
    // answer would have to put it back.
    EXPECT_EQ(page->items().size(), 2);
}

TEST_F(TrackersTest, TheListDrawsEachTypesCardsAndOnlyPagesOpen)
{
    struct Case
    {
        const char *type;
        const char *card;
        bool opens;
    };
    const Case cases[] = {
        { "news", "newsCard", false },
        { "twitter", "socialProfileCard", false },
        { "facebook", "socialProfileCard", true },
        { "instagram", "socialProfileCard", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The navigator is shared by the rows, so the pages built earlier are dropped before the
        // count below.
        navigator.builtPages.clear();
        auto *page = open(new TrackerListPage(context, QString::fromLatin1(c.type)));
        ASSERT_TRUE(waitUntil([page] { return settled(page); }));
        // Being settled includes Empty and Error, and first() below needs at least one item.
        ASSERT_EQ(page->resource()->state(), ResourceState::Ready);
        ASSERT_FALSE(page->findChildren<QWidget *>(QString::fromLatin1(c.card)).isEmpty());
        // Called for every type, the ones that do not open included: for news and twitter the call
        // must leave the navigator untouched.
        page->open(page->items().first());
        EXPECT_EQ(navigator.builtPages.size(), c.opens ? 1 : 0);
        if (c.opens) {
            // The navigator recorded a builder and not a widget, so the test builds the page to
            // learn its type and deletes it itself.
            QWidget *opened = navigator.builtPages.first().build();
            EXPECT_TRUE(dynamic_cast<TrackedPageDetailPage *>(opened));
            delete opened;
            // Takes the opened page off again, with an empty result, before the list that opened
            // it is deleted.
            navigator.popWith({});
        }
        delete page;
    }
}

TEST_F(TrackersTest, AnEmptyTypeSaysSoAndAnUnknownOneFails)
{
    serveItems("reddit", {});
    auto *page = open(new TrackerListPage(context, QStringLiteral("reddit")));
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    // The type word is put into both sentences as it is, in lower case, unlike the capitalised
    // titles.
    EXPECT_TRUE(shows(page, QStringLiteral("No reddit tracked")));
    EXPECT_TRUE(shows(page, QStringLiteral("Start tracking reddit accounts to see them here")));

    auto *unknown = open(new TrackerListPage(context, QStringLiteral("mastodon")));
    // The unknown type goes through the same load and must come to an end; a page that kept
    // loading would fail this wait.
    ASSERT_TRUE(waitUntil([unknown] { return settled(unknown); }));
    EXPECT_EQ(unknown->resource()->state(), ResourceState::Error) << "an error with Retry, never an empty list";
}

TEST_F(TrackersTest, AnAddedTrackerIsSentOnceAndTheListReloads)
{
    auto *list = open(new TrackerListPage(context, QStringLiteral("news")));
    ASSERT_TRUE(waitUntil([list] { return settled(list); }));
    const qsizetype reads = apiSent("GET", "/tracking/news/feeds").size();
    bool added = false;
    // add() does not end until the form it pushed is popped, so it runs detached and the callback
    // marks its end.
    detachTask(list->add(), list, "test", [&added] { added = true; });
    ASSERT_EQ(navigator.pushed.last(), "/profile/track/news/add");

    // Building the form from the pushed address also proves that the address leads to the form,
    // which constructing it directly would not.
    auto *form = dynamic_cast<TrackerFormPage *>(route(navigator.pushed.last()));
    ASSERT_TRUE(form);
    // A bad address sends nothing.
    form->field("name")->setText(QStringLiteral("Harbour Gazette"));
    // There is no scheme and no leading slash, so the address rule refuses it; the name is filled
    // in, leaving the address as the one thing wrong.
    form->field("url")->setText(QStringLiteral("harbour-gazette.example/rss"));
    EXPECT_FALSE(testsupport::await(form->submit()));
    EXPECT_EQ(form->field("url")->errorText(), "Please enter a valid URL");
    EXPECT_TRUE(apiSent("POST", "/tracking/news/feeds").isEmpty());

    // The same form is used again after the refusal, so an earlier error must not block the next
    // submit.
    form->field("url")->setText(QStringLiteral("https://harbour-gazette.example/rss"));
    form->field("description")->setText(QStringLiteral("Local news"));
    EXPECT_TRUE(testsupport::await(form->submit()));
    ASSERT_EQ(apiSent("POST", "/tracking/news/feeds").size(), 1);
    EXPECT_EQ(apiSent("POST", "/tracking/news/feeds").first().json().toObject(),
        itemJson(
            R"({"name":"Harbour Gazette","url":"https://harbour-gazette.example/rss","description":"Local news"})"));
    EXPECT_TRUE(notices.titles().contains("Tracker added"));
    ASSERT_TRUE(waitUntil([&added] { return added; }));
    // The true handed back by the form is what tells the waiting add() to reload. A plain pop, as
    // at the end of this test, hands back no such value.
    EXPECT_EQ(navigator.popResults, (QVariantList { true }));
    ASSERT_TRUE(waitUntil([this, reads] { return apiSent("GET", "/tracking/news/feeds").size() == reads + 1; }));
    // The reload has to ask for page 1, since continuing from a later page would miss a tracker
    // placed at the top.
    EXPECT_EQ(apiSent("GET", "/tracking/news/feeds").last().query.queryItemValue("page"), "1")
        << "the list starts again from its first page";
    delete form;

    // Back without saving reloads nothing.
    added = false;
    detachTask(list->add(), list, "test", [&added] { added = true; });
    navigator.pop();
    ASSERT_TRUE(waitUntil([&added] { return added; }));
    // Looked at after the second add() has ended, because before that a reload could still be to
    // come. The count stays at the one reload of the first round.
    EXPECT_EQ(apiSent("GET", "/tracking/news/feeds").size(), reads + 1);
}

// The form says what it adds above its fields, and an address typed as
// blanks is refused, on a click of the button, in the wide form's words.
TEST_F(TrackersTest, TheFormSaysWhatItAddsAndRefusesABlankAddress)
{
    navigator.stack = { "/profile/track/news" };
    auto *form = open(new TrackerFormPage(context, QStringLiteral("news")));
    EXPECT_TRUE(testsupport::showsLabel(form, QStringLiteral("Track news content")));
    EXPECT_TRUE(
        testsupport::showsLabel(form, QStringLiteral("Add a news source to track for relevant content and updates.")));

    QLineEdit *name = form->field("name")->lineEdit();
    // The click gives the field the focus, and the keys then go through the line edit as typed
    // input rather than through setText.
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, QStringLiteral("Gazette"));
    QLineEdit *url = form->field("url")->lineEdit();
    QTest::mouseClick(url, Qt::LeftButton);
    QTest::keyClicks(url, QStringLiteral("   "));
    auto *add = form->findChild<PrimaryButton *>(QStringLiteral("formSubmitButton"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), "Add Tracker");
    QTest::mouseClick(add, Qt::LeftButton);
    // A click hands back no task to await, so the error under the field is what shows that the
    // submit has run.
    ASSERT_TRUE(waitUntil([form] { return form->field("url")->errorText().has_value(); }));
    EXPECT_EQ(form->field("url")->errorText(), "URL is required");
    EXPECT_TRUE(apiSent("POST", "/tracking/news/feeds").isEmpty());
}

TEST_F(TrackersTest, AFailedAddKeepsTheFormAndAnUnknownTypeSendsNothing)
{
    navigator.stack = { "/profile/track/facebook" };
    auto *form = open(new TrackerFormPage(context, QStringLiteral("facebook")));
    form->field("name")->setText(QStringLiteral("Northside"));
    // The address is well formed and passes the form's own rule, so the request is really sent and
    // the failure comes from the answer.
    form->field("url")->setText(QStringLiteral("https://facebook.example/fail-500"));
    EXPECT_FALSE(testsupport::await(form->submit()));
    EXPECT_TRUE(notices.titles().contains("Failed to add tracker"));
    EXPECT_EQ(apiSent("POST", "/tracking/facebook").first().json().toObject(),
        itemJson(R"({"pageUrl":"https://facebook.example/fail-500"})"))
        << "a page tracker sends its address alone";
    EXPECT_EQ(form->field("name")->text(), "Northside");
    // Nothing is popped on failure, so the form stays open with what was typed and add() on the
    // list side would go on waiting.
    EXPECT_TRUE(navigator.popResults.isEmpty());

    // An empty address is named plainly on the wide form and by its label on the compact one.
    const qsizetype posts = apiSent("POST", "/tracking/facebook").size();
    form->field("url")->setText(QStringLiteral("  "));
    EXPECT_FALSE(testsupport::await(form->submit()));
    // Blanks count as empty: the problem is the missing address, not a malformed one.
    EXPECT_EQ(form->field("url")->errorText(), "URL is required");
    // The wording is chosen at submit time from the current width, so the same open form changes
    // from "URL" to "Facebook Page URL" after the resize.
    window.resize(600, 900);
    form->resize(window.size());
    EXPECT_FALSE(testsupport::await(form->submit()));
    EXPECT_EQ(form->field("url")->errorText(), "Facebook Page URL is required");
    // Neither of the two refused submits has added a request to the one that failed above.
    EXPECT_EQ(apiSent("POST", "/tracking/facebook").size(), posts);

    service->clearRequests();
    auto *unknown = open(new TrackerFormPage(context, QStringLiteral("mastodon")));
    // Both fields are filled in properly, so it is the type that stops the submit and not a field
    // rule.
    unknown->field("name")->setText(QStringLiteral("Somewhere"));
    unknown->field("url")->setText(QStringLiteral("https://mastodon.example/@a"));
    EXPECT_FALSE(testsupport::await(unknown->submit()));
    // No single field is to blame for an unknown type, so the message goes to the form's banner.
    ASSERT_TRUE(unknown->banner());
    // Lets queued work run first, so a request that was about to go out would be seen by the loop
    // below. The loop looks at all paths, since an unknown type has none of its own to check.
    QCoreApplication::processEvents();
    for (const fake::Request &request : service->requests())
        EXPECT_NE(request.method, "POST") << request.path.toStdString();
}

TEST_F(TrackersTest, ATrackedPageShowsItsPublicPostsReadOnly)
{
    // The address is under pageUrl here, while other items in these tests use url; the posts must
    // be found from either key.
    auto *page = open(new TrackedPageDetailPage(context, QStringLiteral("facebook"),
        itemJson(R"({"id":"fb-freshfields","name":"Freshfields Market","pageUrl":"https://facebook.example/freshfields",
            "followerCount":4200})")));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_FALSE(page->error());
    const fake::Request read = smSent(QStringLiteral("/facebook/get-user-posts")).last();
    // Full decoding undoes the percent-encoding, so the comparison does not depend on how the
    // address was escaped in the query.
    EXPECT_EQ(read.query.queryItemValue("url", QUrl::FullyDecoded), "https://facebook.example/freshfields");
    ASSERT_TRUE(page->postList());
    EXPECT_FALSE(page->postList()->posts().isEmpty());
    // The public posts use the same list widget, so moderation has to be reported as off for the
    // page to be read-only.
    EXPECT_FALSE(page->postList()->canModerate());
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("stat:Followers"))->text(), "4.2K");

    // Neither address nor handle: the failure, and nothing asked.
    service->clearRequests();
    // An id alone is not enough to ask for posts. The page still has to stop loading and show the
    // failure in place of the posts.
    auto *bare = open(new TrackedPageDetailPage(context, QStringLiteral("instagram"), itemJson(R"({"id":"x"})")));
    ASSERT_TRUE(waitUntil([bare] { return !bare->isLoading(); }));
    EXPECT_EQ(bare->error(), "Could not load posts");
    EXPECT_EQ(shown<ElegantLabel>(bare, QStringLiteral("postsText"))->text(), "Could not load posts");
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(TrackersTest, ATrackedPageShowsItsNewestReadWhenAnOlderOneEndsLater)
{
    // Shared because the handler is stored in the service and keeps its own copy of the pointer; a
    // reference to a local counter would tie it to this function's lifetime.
    auto reads = std::make_shared<int>(0);
    service->route(fake::Host::Sm, "GET", QStringLiteral("/facebook/get-user-posts"), [reads](const fake::Request &) {
        // The first read has one post, every later one three.
        QJsonArray posts;
        // The count goes up before it is compared, so the first request gives 1 and one post, and
        // later ones give three. The number of posts on screen thus tells which answer is shown.
        const int count = ++*reads == 1 ? 1 : 3;
        for (int i = 0; i < count; ++i)
            posts.append(QJsonObject { { "id", QStringLiteral("post-%1").arg(i) }, { "message", "Fresh bread" } });
        return fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "posts", posts } } } });
    });
    // The hold catches the first reply; the second read is answered while that one is still kept
    // back.
    service->fault(fake::Host::Sm, "GET", QStringLiteral("/facebook/get-user-posts"), fake::Fault { .hold = true });
    auto *page = open(new TrackedPageDetailPage(context, QStringLiteral("facebook"),
        itemJson(R"({"id":"fb-freshfields","name":"Freshfields Market","pageUrl":"https://facebook.example/fresh"})")));
    // The first request must have reached the service before the refresh, or the refresh could
    // become the held one and the order would be reversed.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    // Pulled again while the first read is on its way; the second is answered first.
    detachTask(page->refresh(), page, "test");
    ASSERT_TRUE(waitUntil([page] { return page->endedReads() == 1; }));
    // The page no longer counts as loading although the older read is still open: the newest read
    // decides.
    EXPECT_FALSE(page->isLoading());
    ASSERT_TRUE(page->postList());
    EXPECT_EQ(page->postList()->posts().size(), 3);
    // The first answer comes last and changes nothing.
    EXPECT_EQ(service->releaseHeld(), 1);
    // endedReads also counts a read whose answer is dropped. Waiting for 2 proves the late answer
    // has been dealt with, so the three posts below are not just the state before it came.
    ASSERT_TRUE(waitUntil([page] { return page->endedReads() == 2; }));
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->postList()->posts().size(), 3);
}

// Without the address or handle its platform reads by, the page fails
// without a request; a platform with neither shows no posts and asks
// nothing. The header card shows in every case.
TEST_F(TrackersTest, ATrackedPageWithoutItsAddressAsksNothing)
{
    // Facebook is given a username and instagram an address, each the key that the other platform
    // reads by, so neither may fall back to it. Youtube has an address and still asks nothing.
    const struct
    {
        const char *platform;
        const char *item;
        // Unset means the page ends without a failure, and the loop then expects an empty list of
        // posts.
        std::optional<QString> error;
    } cases[] = {
        { "facebook", R"({"id":"fb-1","name":"Freshfields","username":"freshfields"})", "Could not load posts" },
        { "instagram", R"({"id":"ig-1","name":"Freshfields","url":"https://instagram.example/f"})",
            "Could not load posts" },
        { "youtube", R"({"id":"yt-1","name":"Freshfields","url":"https://youtube.example/f"})", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.platform);
        service->clearRequests();
        auto *page = open(new TrackedPageDetailPage(context, QLatin1String(c.platform), itemJson(c.item)));
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        EXPECT_EQ(page->error(), c.error);
        EXPECT_TRUE(service->requests().isEmpty());
        EXPECT_TRUE(shows(page, QStringLiteral("Freshfields")));
        // The list widget exists after a failure too, where it carries the failure sentence
        // instead of posts.
        ASSERT_TRUE(page->postList());
        if (c.error)
            EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("postsText"))->text(), *c.error);
        else
            EXPECT_TRUE(page->postList()->posts().isEmpty());
    }
}

// F5 while the failure shows clears it and shows the placeholder until the
// posts come; F5 over the posts shows the placeholder again as well. The
// assistant is told of the page from the start, before any posts.
TEST_F(TrackersTest, F5ReadsThePostsAgainBehindThePlaceholder)
{
    auto reads = std::make_shared<int>(0);
    service->route(fake::Host::Sm, "GET", QStringLiteral("/facebook/get-user-posts"), [reads](const fake::Request &) {
        // The first read fails and later ones give a single post with the read's number in its id,
        // so one failure and two good reads cover the whole test.
        if (++*reads == 1)
            return fake::Response::json(QJsonObject { { "message", "Down" } }, 500);
        const QJsonArray posts { QJsonObject {
            { "id", QStringLiteral("post-%1").arg(*reads) }, { "message", "Fresh bread" } } };
        return fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "posts", posts } } } });
    });
    ActiveScreenContext screen;
    // A copy of the fixture's context, so the screen context is set for this page and not for the
    // others.
    PageContext told = context;
    told.screenContext = &screen;
    // The address must be the same one the snapshot is asked for below.
    navigator.current = QStringLiteral("/profile/track/facebook");
    // Holding the first reply keeps the page without posts while the snapshot is taken.
    service->fault(fake::Host::Sm, "GET", QStringLiteral("/facebook/get-user-posts"), fake::Fault { .hold = true });
    auto *page = open(new TrackedPageDetailPage(told, QStringLiteral("facebook"),
        itemJson(R"({"id":"fb-fresh","name":"Freshfields Market","url":"https://facebook.example/fresh"})")));
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    ASSERT_TRUE(waitUntil([&screen] { return screen.hasBuilder(); }));
    const std::optional<ScreenSnapshot> snapshot = screen.snapshotForRoute(QStringLiteral("/profile/track/facebook"));
    ASSERT_TRUE(snapshot);
    // The entity is the item's own id, known before any answer has come.
    EXPECT_EQ(snapshot->targetEntityId, "fb-fresh");
    ASSERT_EQ(snapshot->modules.size(), 1);
    EXPECT_EQ(snapshot->modules.first().moduleId, "tracked_pages.detail");
    EXPECT_EQ(snapshot->modules.first().title, "This tracked page");
    EXPECT_EQ(snapshot->modules.first().envelope.value("platform"), "facebook");
    // The kept reply is the status 500 one, so releasing it brings the page to the failure the
    // first round of the loop starts from.
    EXPECT_EQ(service->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([page] { return page->error().has_value(); }));
    EXPECT_EQ(page->view()->shownKeys().count(QStringLiteral("posts:state:error")), 1);

    // The rounds build on each other: the first starts from the failure and leaves the posts on
    // screen, which the second then starts from.
    for (const char *shownBefore : { "the failure", "the posts" }) {
        SCOPED_TRACE(shownBefore);
        // Set anew in each round, because a held reply is what makes the placeholder last long
        // enough to be checked.
        service->fault(fake::Host::Sm, "GET", QStringLiteral("/facebook/get-user-posts"), fake::Fault { .hold = true });
        auto *area = page->findChild<QScrollArea *>();
        ASSERT_TRUE(area);
        // The key goes to the scroll area, so it needs the focus; the refresh is then reached from
        // inside the page, as it would be while reading.
        area->setFocus();
        QTest::keyClick(area, Qt::Key_F5);
        ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
        // The old failure is cleared when the read starts, not when its answer comes.
        EXPECT_FALSE(page->error());
        EXPECT_TRUE(page->isLoading());
        EXPECT_EQ(page->view()->shownKeys().count(QStringLiteral("posts:state:loading")), 1);
        // The header does not depend on the posts and stays drawn once while they are read again.
        EXPECT_EQ(page->view()->shownKeys().count(QStringLiteral("header:card")), 1);
        EXPECT_EQ(service->releaseHeld(), 1);
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        EXPECT_FALSE(page->error());
        ASSERT_TRUE(page->postList());
        // Still one post in the second round: a new answer replaces the posts before it and does
        // not add to them.
        EXPECT_EQ(page->postList()->posts().size(), 1);
        ASSERT_TRUE(page->view()->pull());
        // The pull indicator ends on its own after the read, so the next round waits for it and
        // starts from a page at rest.
        ASSERT_TRUE(waitUntil([page] { return !page->view()->pull()->isRefreshing(); }));
    }
}
