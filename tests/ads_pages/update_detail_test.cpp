// One update: drawn from the item the feed handed over without asking, or
// fetched by its platform id as one encoded segment; an unusable id asks
// nothing and an update that is not found says so with Retry.
#include "app/routes/ads_routes.h"
#include "config/routing/route_tree.h"
#include "pages/updates/update_detail_page.h"
#include "pages/updates/updates_page.h"
#include "served_images.h"
#include "shown_labels.h"
#include "state/active_screen_context.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/media/cover_picture.h"
#include "updates_test_fixture.h"

#include <QAction>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testsupport;

namespace {

// Pages are made through the real route tree, so a test covers how the address is parsed, matched
// and refused as well as what the page draws.
class UpdateDetailTest : public updatestest::UpdatesFixture
{
protected:
    void SetUp() override
    {
        UpdatesFixture::SetUp();
        addAdsRoutes(tree, *context);
    }

    // Opens an address the way a router would: the path is matched, its parameters and the
    // handed-over item go into the route state, and the last route of the matched chain makes the
    // page. Null means that no route matched or that the route refused the address; the test of
    // unusable ids depends on the second.
    UpdateDetailPage *build(const QString &location, QVariant extra = {})
    {
        const Location parsed = Location::parse(location);
        const std::optional<RouteMatch> match = tree.match(parsed.path);
        if (!match)
            return nullptr;
        RouteState state;
        state.location = parsed;
        state.params = match->params;
        state.extra = std::move(extra);
        // The page is built from the state alone, so params and extra have to be filled in before
        // this call.
        QWidget *built = match->chain.back()->page(state);
        if (!built)
            return nullptr;
        auto *detail = dynamic_cast<UpdateDetailPage *>(built);
        EXPECT_TRUE(detail) << location.toStdString();
        return show(detail);
    }

    static QString shownTitle(UpdateDetailPage *detail) { return detail->shownTitle(); }

    // Counts by prefix because the id is part of the path. Adding the bool counts 1 for a match
    // and 0 otherwise, and other requests the fixture may cause do not disturb the number.
    qsizetype postReads() const
    {
        qsizetype reads = 0;
        for (const fake::Request &request : service->requests())
            reads += request.path.startsWith(QStringLiteral("/content/post/"));
        return reads;
    }

    RouteTree tree;
};

TEST_F(UpdateDetailTest, AHandedOverUpdateIsDrawnAsLoadedWithoutAsking)
{
    // The item goes along as the route's extra, and no /content/post/ route is set up in this
    // test. The record can therefore come only from the item itself.
    SocialUpdate update = SocialUpdate::fromJson(QJsonObject { { "id", "1734500000000" }, { "title", "Quay market" },
        { "content", "Stalls open on Saturday." }, { "platform", "news" }, { "relevanceScore", 8 },
        { "relevanceReason", "Near the restaurant" }, { "url", "https://news.example.com/quay" },
        { "engagement", QJsonObject { { "likes", 12 }, { "shares", 3 } } } });
    UpdateDetailPage *detail = build("/updates/1734500000000?platform=news", QVariant::fromValue(update));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([detail] { return detail->record() != nullptr; }));
    EXPECT_EQ(postReads(), 0);
    EXPECT_TRUE(waitUntil([detail] { return showsLabel(detail, "Quay market"); }));
    // The page title names the platform, while the update's own title is drawn as a label in the
    // body.
    EXPECT_EQ(shownTitle(detail), "News");
    EXPECT_TRUE(detail->findChild<QWidget *>("updateLink"));
    QStringList chips;
    for (ElegantToneChip *chip : detail->findChildren<ElegantToneChip *>("engagementChip"))
        chips.append(chip->label());
    // Each engagement entry gets one chip reading "name: count", and the list is compared as a
    // whole, so a missing, extra or reordered chip fails.
    EXPECT_EQ(chips, QStringList({ "likes: 12", "shares: 3" }));
}

// The header's platform tile and source line, and the picture: across the
// column, no higher than 240, left out when it cannot be had.
TEST_F(UpdateDetailTest, TheHeaderShowsThePlatformTileAndSourceAndThePictureWhenItLoads)
{
    // Only quay.jpg is served, so gone.jpg is the picture that fails. The asked list records the
    // addresses requested, which is how the third case can show that no request was made.
    ServedImages images;
    images.serve("https://cdn.example.com/quay.jpg", QSize(1600, 1200));
    // The picture flag says whether a picture is expected to load, and source whether the source
    // icon should be there. Only the first item names a source.
    struct Case
    {
        const char *what;
        QJsonObject item;
        const char *icon;
        bool picture;
        bool source;
    };
    // The address is given once as "imageUrl" and once as "image_url", and both must be read. A
    // platform without an icon of its own, here "mastodon", gets the article icon.
    const Case cases[] = {
        { "a loaded picture",
            { { "platform", "news" }, { "source", "Quay Times" }, { "imageUrl", "https://cdn.example.com/quay.jpg" } },
            "assets/icons/newspaper.svg", true, true },
        { "a picture that fails", { { "platform", "reddit" }, { "image_url", "https://cdn.example.com/gone.jpg" } },
            "assets/icons/reddit.svg", false, false },
        { "an address that is no picture's", { { "platform", "mastodon" }, { "imageUrl", "file:///etc/passwd" } },
            "assets/icons/article.svg", false, false },
    };
    for (const Case &c : cases) {
        QJsonObject item = c.item;
        item.insert("id", "u-1");
        item.insert("title", "Quay market");
        item.insert("content", "Stalls open.");
        const SocialUpdate update = SocialUpdate::fromJson(item);
        // The list is emptied for each case, or the first case's request would still be counted
        // and the later check for exactly one would fail.
        images.asked.clear();
        UpdateDetailPage *detail = build("/updates/u-1", QVariant::fromValue(update));
        ASSERT_TRUE(detail) << c.what;
        detail->show();
        ASSERT_TRUE(waitUntil([detail] { return detail->findChild<QWidget *>("updatePlatformTile") != nullptr; }))
            << c.what;
        EXPECT_EQ(detail->findChild<QWidget *>("updatePlatformTile")->property("iconAsset").toString(), c.icon)
            << c.what;
        EXPECT_EQ(detail->findChild<QWidget *>("updateSourceIcon") != nullptr, c.source) << c.what;
        auto *picture = detail->findChild<CoverPicture *>();
        // An address that is not fit for a picture creates no picture widget at all. A picture
        // that fails to load does have a widget, which is hidden once the failure is known, so the
        // two cases need different checks.
        if (QLatin1String(c.what) == QLatin1String("an address that is no picture's")) {
            EXPECT_FALSE(picture) << c.what;
            EXPECT_TRUE(images.asked.isEmpty()) << "nothing asked for " << c.what;
            continue;
        }
        ASSERT_TRUE(picture) << c.what;
        ASSERT_TRUE(waitUntil([&] { return images.asked.size() == 1; })) << c.what;
        if (c.picture) {
            // At 1600 by 1200, a column 600 wide would ask for a height of 450, so 240 shows that
            // the limit was applied. Both conditions are waited for because the height settles
            // only after the picture has arrived and been laid out.
            ASSERT_TRUE(waitUntil([picture] { return picture->showsPicture() && picture->height() == 240; }))
                << "a 4:3 picture across the column is cut to 240, not " << picture->height();
            EXPECT_GT(picture->width(), 600) << "across the column";
        } else {
            ASSERT_TRUE(waitUntil([picture] { return picture->isHidden(); })) << c.what;
            // Being hidden is not enough: the height must be 0 as well, so that the failed picture
            // keeps no gap in the column.
            EXPECT_EQ(picture->height(), 0) << c.what;
        }
    }
}

TEST_F(UpdateDetailTest, AnIdIsFetchedAsOneSegmentAndUnusableIdsAskNothing)
{
    // The reply repeats the id and platform it was asked with, so the page ends up showing what
    // really travelled in the request.
    service->route(fake::Host::Api, "GET", "/content/post/:id", [](const fake::Request &request) {
        return fake::Response::json(QJsonObject { { "id", request.params.value("id") }, { "title", "Found it" },
            { "content", "Body" }, { "platform", request.query.queryItemValue("platform") } });
    });
    // In the address %20 is a space and %2F a slash, so the id is "a b/c". It has to be encoded
    // again for the request: a bare slash would split it into two segments, and the one-segment
    // route would not match.
    UpdateDetailPage *detail = build("/updates/a%20b%2Fc?platform=reddit");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([detail] { return detail->record() != nullptr; }));
    const fake::Request read = service->requests().last();
    EXPECT_EQ(read.params.value("id"), "a b/c") << "one segment, decoded once";
    // The address says "reddit", the service is asked for "REDDIT", and the title reads "Reddit":
    // the platform word is written differently for the query and for the reader.
    EXPECT_EQ(read.query.queryItemValue("platform"), "REDDIT");
    EXPECT_EQ(shownTitle(detail), "Reddit");
    EXPECT_FALSE(detail->findChild<QWidget *>("updateLink")) << "no address, no link";

    // Dot segments have a meaning of their own in a URL path: resolving "/content/post/.." leads
    // to "/content/". The route therefore makes no page for them, and the encoded forms are
    // refused too because they decode to the same ids.
    for (const char *location : { "/updates/.", "/updates/..", "/updates/%2E%2E", "/updates/%2E" })
        EXPECT_EQ(build(QString::fromLatin1(location)), nullptr) << location;
    // The one read is from the fetch above, so the four refused addresses added none.
    EXPECT_EQ(postReads(), 1);
}

// A post the service does not have and a read that fails read apart: the
// one is not in the library, the other could not be loaded; Retry (clicked)
// asks again and shows the post once it comes.
TEST_F(UpdateDetailTest, AnUpdateNotFoundOrNotLoadedIsUnavailableInItsOwnWordsWithRetry)
{
    // The words are what tells the cases apart; the title "Post unavailable" and the Retry button
    // are common to all of them.
    struct Case
    {
        const char *what;
        int status;
        QJsonValue body;
        QString words;
    };
    // Not found covers a 404 and also a 200 whose body is an array and so holds no post. The other
    // refusals, 409 as well as 500, say that loading failed, so a refused read is not mistaken for
    // a missing post.
    const Case cases[] = {
        { "not there", 404, QJsonObject { { "message", "gone" } }, QStringLiteral("Post not found in your library.") },
        { "a reply that is no post", 200, QJsonArray {}, QStringLiteral("Post not found in your library.") },
        { "the service failed", 500, QJsonObject { { "message", "boom" } }, QStringLiteral("Couldn't load the post.") },
        { "refused", 409, QJsonObject { { "message", "busy" } }, QStringLiteral("Couldn't load the post.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is shared with the handler, which the service keeps after this round of the
        // loop has ended. A reference to a local bool would then point at nothing. Each round
        // makes a new flag, so every case starts out failing.
        auto found = std::make_shared<bool>(false);
        // The body and status are copied into the handler for the same reason. It reads the flag
        // on every request, which lets one route fail at first and answer once the flag is set.
        service->route(fake::Host::Api, "GET", "/content/post/:id",
            [body = c.body, status = c.status, found](const fake::Request &request) {
                if (*found)
                    return fake::Response::json(
                        QJsonObject { { "id", request.params.value("id") }, { "title", "Back" } });
                return fake::Response::json(body, status);
            });
        UpdateDetailPage *detail = build("/updates/cu-1");
        ASSERT_TRUE(detail);
        ASSERT_TRUE(waitUntil([detail] { return detail->findChild<FriendlyErrorView *>() != nullptr; }));
        auto *failure = detail->findChild<FriendlyErrorView *>();
        EXPECT_EQ(shownTitle(detail), "Post unavailable");
        EXPECT_TRUE(showsLabel(failure, c.words)) << failure->error().message.toStdString();
        // The address has no platform here, and none may be made up for the request;
        // queryItemValue gives an empty string for a key that is absent.
        EXPECT_EQ(service->requests().last().query.queryItemValue("platform"), "") << "no platform asked";
        EXPECT_FALSE(detail->record());

        *found = true;
        // Asserted before the click because the button comes back as a pointer, and a null one
        // would crash the test instead of failing it.
        ASSERT_TRUE(failure->button());
        QTest::mouseClick(failure->button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([detail] { return detail->record() != nullptr; }));
        EXPECT_EQ(detail->record()->title, "Back");
    }
}

} // namespace

// Shown, handed over or fetched, the update is what the assistant is told,
// on the update's own route; a post that is not found tells nothing.
TEST_F(UpdateDetailTest, TheShownUpdateIsWhatTheAssistantIsTold)
{
    // The routes were added in SetUp with this same context, so the holder has to be put in place
    // before a page is built for the page to report to it.
    ActiveScreenContext holder;
    context->screenContext = &holder;
    SocialUpdate update = SocialUpdate::fromJson(QJsonObject { { "id", "u-9" }, { "title", "Quay market" },
        { "content", "Stalls open on Saturday." }, { "type", "VIDEO" }, { "relevanceScore", 8 },
        { "published_at", "2025-03-05T09:07:00.000Z" }, { "url", "https://news.example.com/quay" } });
    UpdateDetailPage *detail = build("/updates/u-9?platform=news", QVariant::fromValue(update));
    ASSERT_TRUE(detail);
    // The page was opened with "?platform=news", yet the snapshot is looked up by the path alone:
    // the query is not part of the route the update is told under.
    ASSERT_TRUE(waitUntil([&holder] { return holder.snapshotForRoute("/updates/u-9").has_value(); }));
    const ScreenSnapshot snapshot = *holder.snapshotForRoute("/updates/u-9");
    EXPECT_EQ(snapshot.source, "updates.detail");
    EXPECT_EQ(snapshot.targetEntityId, "u-9");
    ASSERT_EQ(snapshot.modules.size(), 1);
    EXPECT_EQ(snapshot.modules.first().title, "This update");
    // The whole object is compared, so a further key would fail too. The content and type given
    // above are left out, and the time is passed on exactly as it was received. The platform is
    // taken from the update because the item names none.
    EXPECT_EQ(snapshot.modules.first().envelope,
        (QJsonObject { { "id", "u-9" }, { "title", "Quay market" }, { "platform", update.platform() },
            { "publishedAt", "2025-03-05T09:07:00.000Z" }, { "url", "https://news.example.com/quay" },
            { "relevanceScore", 8 } }));

    service->route(fake::Host::Api, "GET", "/content/post/:id", [](const fake::Request &request) {
        if (request.params.value("id") == QLatin1String("gone"))
            return fake::Response::json(QJsonObject { { "message", "Not found" } }, 404);
        return fake::Response::json(
            QJsonObject { { "id", request.params.value("id") }, { "title", "Found it" }, { "content", "Body" } });
    });
    detail = build("/updates/p-1?platform=reddit");
    // Waiting on the new route matters because the holder still knows the first page's snapshot; a
    // check for just any snapshot could pass before p-1 was fetched.
    ASSERT_TRUE(waitUntil([&holder] { return holder.snapshotForRoute("/updates/p-1").has_value(); }));
    const QJsonObject fetched = holder.snapshotForRoute("/updates/p-1")->modules.first().envelope;
    EXPECT_EQ(fetched.value("id"), "p-1");
    EXPECT_FALSE(fetched.contains("url")) << "no address, no url";
    // A value the post does not have is left out of the envelope and not sent as zero or empty
    // text, so the assistant cannot take a missing score for a score of 0.
    EXPECT_FALSE(fetched.contains("relevanceScore"));

    detail = build("/updates/gone?platform=reddit");
    // Both conditions are needed for the last check to mean anything. Before the read has failed,
    // or before the page has registered its builder, a missing snapshot would prove nothing. Here
    // the builder is present and still gives none for the failed post.
    ASSERT_TRUE(waitUntil(
        [detail, &holder] { return detail->resource()->state() == ResourceState::Error && holder.hasBuilder(); }));
    EXPECT_FALSE(holder.snapshotForRoute("/updates/gone"));
}
