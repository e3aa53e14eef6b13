// One connected account over loopback against the stand-in: the account
// card of "/your-activity" opens this page, which shows the profile header
// over the account's posts for Facebook and Instagram, asks nothing for
// other platforms, and lets the profile and the posts fail and retry apart.
#include "finished_replies.h"
#include "pages/messages/your_activity_page.h"
#include "pages/social/account_detail_page.h"
#include "served_images.h"
#include "social_fixture.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/pull_to_refresh.h"
#include "widgets/social/social_post_list.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>

using testsupport::waitUntil;

namespace {

class AccountDetailPageTest : public SocialPagesTest
{
protected:
    // True once neither load is running, whether it succeeded or failed, so the tests check
    // content or errors separately afterwards.
    static bool settled(AccountDetailPage *page) { return !page->profileLoading() && !page->postsLoading(); }

    // The prefix "postCard:" is 9 characters long, so "postCard:fb-older-1" gives "fb-older-1".
    // Hidden cards are left out, and isVisibleTo() judges a card relative to the page, so the page
    // itself need not be on screen. Sorting makes two readings comparable whatever order the
    // widgets are found in.
    static QStringList postCards(QWidget *page)
    {
        QStringList ids;
        for (QWidget *card : page->findChildren<QWidget *>()) {
            if (card->objectName().startsWith(QLatin1String("postCard:")) && card->isVisibleTo(page))
                ids.append(card->objectName().mid(9));
        }
        ids.sort();
        return ids;
    }

    // F5 where the user's focus is, on the page's scroll area.
    static void pressF5(AccountDetailPage *page)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(page->pull());
        auto *area = qobject_cast<QScrollArea *>(page->pull()->parent());
        ASSERT_TRUE(area);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_F5);
    }
};

} // namespace

TEST_F(AccountDetailPageTest, TheAccountCardOpensTheAccountsPageWithItsProfileAndPosts)
{
    testsupport::ServedImages images;
    // Served before any page opens, so the picture is available whenever the avatar asks for it.
    images.serve(QStringLiteral("https://cdn.example.com/fb/avatar.jpg"));
    auto *list = dynamic_cast<YourActivityPage *>(route(QStringLiteral("/your-activity")));
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([list] { return list->resource()->state() == ResourceState::Ready; }));
    auto *card = list->findChild<QWidget *>(QStringLiteral("listRow:sm-fb-1"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(navigator.pushed, QStringList { "/your-activity/facebook/fb-10442" });

    // The navigator records the pushed location, and the test then resolves it itself. This ties
    // the card's link to the route table: a location that the routes do not know would fail here.
    auto *page = dynamic_cast<AccountDetailPage *>(route(navigator.pushed.last()));
    ASSERT_TRUE(page) << "the account's page, not the missing page";
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("profileName"))->text(), "Harbour Kitchen & Bar");
    // The page's picture in the round avatar, the initial only until it is in.
    auto *avatar = shown<PictureAvatar>(page, QStringLiteral("profileAvatar"));
    ASSERT_TRUE(avatar);
    // The picture has its own wait because the loading flags cover the profile and the posts, not
    // the image.
    ASSERT_TRUE(waitUntil([avatar] { return avatar->showsPicture(); }));
    EXPECT_TRUE(images.asked.contains("https://cdn.example.com/fb/avatar.jpg"));
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("stat:Followers"))->text(), "8.4K");
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("stat:Fans"))->text(), "8.1K");
    EXPECT_TRUE(shows(page, QStringLiteral("Recent Posts")));
    EXPECT_EQ(postCards(page).size(), 5);

    const fake::Request profile = smSent(QStringLiteral("/facebook/get-user-profile")).last();
    // The page id comes from the location and the user id from the session, and both must reach
    // the service.
    EXPECT_EQ(profile.query.queryItemValue("pageId"), "fb-10442");
    EXPECT_EQ(profile.query.queryItemValue("userId"), "user-demo");
    const fake::Request posts = smSent(QStringLiteral("/facebook/get-user-posts")).last();
    EXPECT_EQ(posts.query.queryItemValue("pageId"), "fb-10442");
    EXPECT_EQ(posts.query.queryItemValue("limit"), "25");
}

TEST_F(AccountDetailPageTest, EachPlatformAsksItsOwnRoutesAndOthersAskNothing)
{
    struct Case
    {
        const char *location;
        const char *title;
        const char *profilePath;
        const char *postsPath;
    };
    // The upper-case FACEBOOK must still find its platform. A platform without a known title, such
    // as mastodon, is shown as it was written. Null paths mark the platforms that must send
    // nothing.
    const Case cases[] = {
        { "/your-activity/FACEBOOK/fb-10442", "Facebook", "/facebook/get-user-profile", "/facebook/get-user-posts" },
        { "/your-activity/instagram/ig-17841400", "Instagram", "/instagram/profiles", "/instagram/media" },
        { "/your-activity/linkedin/li-88120", "LinkedIn", nullptr, nullptr },
        { "/your-activity/mastodon/m-1", "mastodon", nullptr, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        // Cleared for each case, so the counts of one request below belong to this page alone.
        service->clearRequests();
        auto *page = dynamic_cast<AccountDetailPage *>(route(QString::fromLatin1(c.location)));
        ASSERT_TRUE(page);
        if (!c.profilePath) {
            EXPECT_FALSE(page->isSupported());
            EXPECT_TRUE(shows(page, QString::fromLatin1(c.title) + QStringLiteral(" details")));
            EXPECT_TRUE(shows(page, QStringLiteral("Detail view coming soon")));
            // Lets work queued by the page run first; a request sent a moment later would
            // otherwise slip past the check.
            QCoreApplication::processEvents();
            EXPECT_TRUE(service->requests().isEmpty()) << "nothing is asked for an unsupported platform";
            delete page;
            continue;
        }
        ASSERT_TRUE(waitUntil([page] { return settled(page); }));
        EXPECT_EQ(smSent(QString::fromLatin1(c.profilePath)).size(), 1);
        EXPECT_EQ(smSent(QString::fromLatin1(c.postsPath)).size(), 1);
        EXPECT_FALSE(postCards(page).isEmpty());
        // The page goes before the next case starts, so it cannot add requests to the next count.
        delete page;
    }
}

TEST_F(AccountDetailPageTest, InstagramSendsTheAccountInItsBodies)
{
    auto *page = dynamic_cast<AccountDetailPage *>(route(QStringLiteral("/your-activity/instagram/ig-17841400")));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    // Instagram's ids travel in a JSON body where Facebook's are in the query, and the handle is
    // sent as an array even when there is just one.
    const QJsonObject profile = smSent(QStringLiteral("/instagram/profiles")).last().json().toObject();
    EXPECT_EQ(profile.value("handles").toArray(), QJsonArray { "ig-17841400" });
    EXPECT_EQ(profile.value("accountId").toString(), "ig-17841400");
    EXPECT_EQ(profile.value("userId").toString(), "user-demo");
    const QJsonObject media = smSent(QStringLiteral("/instagram/media")).last().json().toObject();
    EXPECT_EQ(media.value("accountId").toString(), "ig-17841400");
    EXPECT_EQ(media.value("limit").toInt(), 25);
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("stat:Following"))->text(), "312");
}

TEST_F(AccountDetailPageTest, AnIdThatCannotBeOneSegmentOpensNothing)
{
    // "%2E%2E" decodes to ".." and "%2E" to ".", which in a path mean the parent and the current
    // level rather than a name. The route must yield no page, and nothing may be asked on the way.
    for (const char *location : { "/your-activity/facebook/%2E%2E", "/your-activity/%2E/fb-1" }) {
        service->clearRequests();
        EXPECT_EQ(route(QString::fromLatin1(location)), nullptr) << location;
        EXPECT_TRUE(service->requests().isEmpty()) << location;
    }
    // A "/" inside the id stays inside it.
    auto *page = dynamic_cast<AccountDetailPage *>(route(QStringLiteral("/your-activity/facebook/fb%2F1%3Fx")));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    // The id "fb%2F1%3Fx" must arrive as "fb/1?x", with neither the slash nor the question mark
    // splitting it. Full decoding is asked for because the default form may keep some characters
    // escaped.
    EXPECT_EQ(
        smSent(QStringLiteral("/facebook/get-user-profile")).last().query.queryItemValue("pageId", QUrl::FullyDecoded),
        "fb/1?x");
}

TEST_F(AccountDetailPageTest, TheProfileAndThePostsFailAndRetryApart)
{
    // Each fault is used up by one request, which is why the retries below get through and the
    // profile's fault has to be set again before the pull.
    service->fault(fake::Host::Sm, "GET", "/facebook/get-user-profile", fake::Fault { .status = 500 });
    service->fault(fake::Host::Sm, "GET", "/facebook/get-user-posts", fake::Fault { .status = 502 });
    auto *page = open(new AccountDetailPage(context, QStringLiteral("facebook"), QStringLiteral("fb-10442")));
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    ASSERT_TRUE(page->profileError());
    EXPECT_TRUE(page->profileError()->startsWith(QLatin1String("Could not load profile: ")))
        << page->profileError()->toStdString();
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("profileText"))->text(), *page->profileError());
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("postsText"))->text(), "Could not load posts");
    // With both loads failed, the posts area has to show its error and not the text for an account
    // without posts.
    EXPECT_TRUE(postCards(page).isEmpty()) << "a failed load is never an empty list";
    EXPECT_FALSE(shows(page, QStringLiteral("No posts yet")));

    // The profile comes back; the posts keep their failure until their own Retry.
    QTest::mouseClick(shown<KitButtonBase>(page, QStringLiteral("profileRetry")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>(QStringLiteral("profileHeader")) != nullptr; }));
    // Still one posts request: the profile's Retry must not ask for the posts again.
    EXPECT_EQ(smSent(QStringLiteral("/facebook/get-user-posts")).size(), 1);
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("postsText"))->text(), "Could not load posts");

    QTest::mouseClick(shown<KitButtonBase>(page, QStringLiteral("postsRetry")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return postCards(page).size() == 5; }));
    // The first load and its Retry make two profile requests; the posts' Retry adds none.
    EXPECT_EQ(smSent(QStringLiteral("/facebook/get-user-profile")).size(), 2);
    EXPECT_FALSE(page->postsError());

    // A profile that fails on a pull says so in its place; the posts shown stay.
    service->fault(fake::Host::Sm, "GET", "/facebook/get-user-profile", fake::Fault { .status = 500 });
    pressF5(page);
    // Waits on the pull itself, since the failing profile and the succeeding posts both have to
    // answer before it ends.
    ASSERT_TRUE(waitUntil([page] { return !page->pull()->isRefreshing(); }));
    // Three of each: the first load, its own Retry, and the pull, which asks for both.
    EXPECT_EQ(smSent(QStringLiteral("/facebook/get-user-profile")).size(), 3);
    EXPECT_EQ(smSent(QStringLiteral("/facebook/get-user-posts")).size(), 3);
    ASSERT_TRUE(page->profileError());
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("profileText"))->text(), *page->profileError());
    // The profile's failure must not clear the posts beside it.
    EXPECT_EQ(postCards(page).size(), 5);
}

TEST_F(AccountDetailPageTest, ARefreshAsksBothAgainAndNoPostsIsSaidSo)
{
    // Replaces the usual answer with a successful but empty one, so the text below comes from an
    // empty list and not from an error.
    service->route(fake::Host::Sm, "POST", QStringLiteral("/instagram/media"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonArray {} } });
    });
    auto *page = open(new AccountDetailPage(context, QStringLiteral("INSTAGRAM"), QStringLiteral("ig-17841400")));
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    EXPECT_TRUE(shows(page, QStringLiteral("No posts yet")));
    pressF5(page);
    // Read straight after the key with no wait in between, so the refresh has to raise both flags
    // as it starts.
    EXPECT_TRUE(page->profileLoading());
    EXPECT_TRUE(page->postsLoading());
    ASSERT_TRUE(waitUntil([page] { return !page->pull()->isRefreshing(); }));
    // Checked without another wait: a pull that ended after the first of the two answers would
    // fail here.
    EXPECT_TRUE(settled(page)) << "the pull ends when both have answered";
    EXPECT_TRUE(shows(page, QStringLiteral("No posts yet")));
    EXPECT_EQ(smSent(QStringLiteral("/instagram/profiles")).size(), 2);
    EXPECT_EQ(smSent(QStringLiteral("/instagram/media")).size(), 2);
}

// The first read of the posts is held while a refresh (F5) reads them again;
// the first answer, a failure or another set of posts, lands after the
// second: the second's posts stay.
TEST_F(AccountDetailPageTest, AnOlderPostsLoadAnsweringLastLeavesTheNewerPosts)
{
    struct Case
    {
        const char *name;
        bool olderFails;
    };
    for (const Case c : { Case { "an older failure", true }, Case { "older posts", false } }) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/facebook/get-user-posts");
        // Counts the requests that reach the route below, which holds it by reference; the route
        // therefore has to be gone before this variable is.
        int asked = 0;
        service->route(fake::Host::Sm, "GET", path, [&asked, c](const fake::Request &) {
            // Only the first request gets the older answer; later ones pass through to the usual
            // route with its five posts.
            if (++asked > 1)
                return fake::Response::pass();
            if (c.olderFails)
                return fake::Response::json(QJsonObject {}, 502);
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data", QJsonArray { QJsonObject { { "id", "fb-older-1" }, { "message", "From before" } } } } });
        });
        // Keeps the first reply back until releaseHeld(), so the second request can overtake it.
        service->fault(fake::Host::Sm, "GET", path, fake::Fault { .hold = true });
        // Made before the page opens, so that the held first reply is counted too when it
        // finishes.
        const testsupport::FinishedReplies finished(context.http.networkAccessManager());
        auto *page = open(new AccountDetailPage(context, QStringLiteral("facebook"), QStringLiteral("fb-10442")));
        // The first request has to be held before F5 is pressed; otherwise the refresh could be
        // the one held back and the order would be reversed.
        ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
        EXPECT_TRUE(page->postsLoading());

        pressF5(page);
        ASSERT_TRUE(waitUntil([page] { return postCards(page).size() == 5; }));
        // The newer answer settles the posts even though the older request is still out.
        EXPECT_FALSE(page->postsLoading());
        const QStringList newer = postCards(page);

        ASSERT_EQ(service->releaseHeld(), 1);
        // Two finished replies prove that the late one has arrived. Without this wait the checks
        // below could pass before it had any chance to do harm.
        ASSERT_TRUE(waitUntil([&] { return finished.count(path) == 2; }));
        // The older answer would leave either an error or the single card "fb-older-1"; the five
        // ids must be unchanged instead.
        EXPECT_EQ(postCards(page), newer);
        EXPECT_FALSE(page->postsError());
        EXPECT_FALSE(page->postsLoading());
        // The late answer must not set off a third request either.
        EXPECT_EQ(asked, 2);
        delete page;
        // Drops the route that refers to this round's counter, then puts the usual routes back for
        // the next case.
        service->clearRoutes();
        fake::installSocialRoutes(*service);
    }
}
