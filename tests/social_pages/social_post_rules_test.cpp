// How a post of any source is brought into the one shape the card draws,
// the age a post or comment shows, and the account page's platform words,
// failure sentence and header counts.
#include "pages/social/account_detail_page.h"
#include "widgets/social/social_post.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Text that does not parse, or whose root is not an object, gives an empty object, so a typo in a
// row shows up as a post without keys and not as a parse error.
QJsonValue postJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

TEST(SocialPostShape, APostOfAnotherPageReadsItsFirstKeyAndCountsOnlyWholeNumbers)
{
    struct Case
    {
        const char *item;
        // The place of the item in its list. It reaches the id just when the item has none, as in
        // the second row, where place 3 gives scraped_3.
        int index;
        QString id;
        std::optional<QString> text;
        // Zero stands both for a missing count and for one that is refused: the text "12" and the
        // fraction 2.5 both end as 0.
        qint64 likes;
        qint64 comments;
        bool isVideo;
        bool hasMetrics;
    };
    // The fourth row after the reading goes: the number 7 becomes the id "7", the null text is
    // passed over for the caption, and likeCount 5 is taken before likes 99. In the last video row
    // the nested like_count 2 fills the metrics but leaves likes at 0, and a videoUrl alone is
    // enough to make it a video.
    const Case cases[] = {
        { R"({"id":"p1","caption":"Hello","likes":12,"commentCount":3})", 0, "p1", QStringLiteral("Hello"), 12, 3,
            false, false },
        // Without an id the place names it; a numeric text and a list count nothing.
        { R"({"text":"","likes":"12","comments":[1,2]})", 3, "scraped_3", std::nullopt, 0, 0, false, false },
        // The first key that is not null wins, even when a later one has a value.
        { R"({"id":7,"text":null,"caption":"Second","likeCount":5,"likes":99})", 1, "7", QStringLiteral("Second"), 5, 0,
            false, false },
        { R"({"id":"v","postType":"video","statistics":{"viewCount":40}})", 0, "v", std::nullopt, 0, 0, true, true },
        { R"({"id":"w","videoUrl":"https://cdn.example.com/a.mp4","public_metrics":{"like_count":2}})", 0, "w",
            std::nullopt, 0, 0, true, true },
        { R"({"id":"x","likes":2.5})", 0, "x", std::nullopt, 0, 0, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const SocialPost post = SocialPost::fromJson(postJson(c.item), c.index);
        EXPECT_EQ(post.id, c.id);
        EXPECT_EQ(post.text, c.text);
        EXPECT_EQ(post.likes, c.likes);
        EXPECT_EQ(post.comments, c.comments);
        EXPECT_EQ(post.isVideo, c.isVideo);
        EXPECT_EQ(post.metrics.has_value(), c.hasMetrics);
    }
    // Anything but an object is an empty post named by its place.
    const SocialPost unknown = SocialPost::of(QJsonValue(QStringLiteral("not a post")), 0);
    // A value that is no object gets the unknown_ prefix, while an object without an id gets
    // scraped_, so the two can be told apart by id.
    EXPECT_EQ(unknown.id, "unknown_0");
    EXPECT_FALSE(unknown.text);
    EXPECT_FALSE(unknown.isVideo);
}

TEST(SocialPostShape, ATimestampIsAnIsoTextOrSecondsSinceTheEpoch)
{
    const SocialPost seconds = SocialPost::fromJson(postJson(R"({"timestamp":1700000000})"), 0);
    ASSERT_TRUE(seconds.timestamp);
    // Pins the unit: read as milliseconds, the same number would come back as 1700000 seconds.
    EXPECT_EQ(seconds.timestamp->toSecsSinceEpoch(), 1700000000);
    // The instant is the same in any zone, so the local time spec needs a check of its own.
    EXPECT_EQ(seconds.timestamp->timeSpec(), Qt::LocalTime);
    const SocialPost text = SocialPost::fromJson(postJson(R"({"created_time":"2025-03-07T09:05:00Z"})"), 0);
    ASSERT_TRUE(text.timestamp);
    // The Z is honoured, so the instant is 09:05 UTC whatever zone the tests run in.
    EXPECT_EQ(text.timestamp->toUTC(), QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
    // Words that are no date, and a boolean, leave the timestamp unset instead of turning into the
    // epoch or the current time.
    EXPECT_FALSE(SocialPost::fromJson(postJson(R"({"timestamp":"last tuesday"})"), 0).timestamp);
    EXPECT_FALSE(SocialPost::fromJson(postJson(R"({"timestamp":true})"), 0).timestamp);
}

TEST(SocialPostShape, AnInstagramVideoPlaysItsMediaAndShowsItsThumbnail)
{
    // The same reel is shaped twice, first without and then with a thumbnail, so the picture is
    // seen to switch from the media to the thumbnail.
    InstagramPost reel;
    reel.id = QStringLiteral("r1");
    reel.mediaType = QStringLiteral("REEL");
    reel.mediaUrl = QStringLiteral("https://cdn.example.com/r1.mp4");
    SocialPost shaped = SocialPost::fromInstagram(reel);
    EXPECT_TRUE(shaped.isVideo);
    EXPECT_EQ(shaped.imageUrl, reel.mediaUrl) << "no thumbnail: the media itself";
    EXPECT_EQ(shaped.videoUrl, reel.mediaUrl);

    reel.thumbnailUrl = QStringLiteral("https://cdn.example.com/r1.jpg");
    EXPECT_EQ(SocialPost::fromInstagram(reel).imageUrl, reel.thumbnailUrl);

    InstagramPost image;
    image.mediaType = QStringLiteral("IMAGE");
    image.mediaUrl = QStringLiteral("https://cdn.example.com/i.jpg");
    shaped = SocialPost::fromInstagram(image);
    EXPECT_FALSE(shaped.isVideo);
    EXPECT_FALSE(shaped.videoUrl);
    // The dereference is valid because mediaUrl was set above; the one picture comes back as a
    // list of one.
    EXPECT_EQ(shaped.pictures(), QStringList { *image.mediaUrl });
}

TEST(SocialPostShape, ThePicturesAreTheListElseTheOnePicture)
{
    SocialPost post;
    EXPECT_TRUE(post.pictures().isEmpty());
    post.imageUrl = QStringLiteral("https://a/1.jpg");
    EXPECT_EQ(post.pictures(), QStringList { "https://a/1.jpg" });
    // The single picture is still set here, yet 1.jpg is missing from the result: the list
    // replaces it and is not added to it.
    post.imageUrls = { QStringLiteral("https://a/2.jpg"), QStringLiteral("https://a/3.jpg") };
    EXPECT_EQ(post.pictures(), post.imageUrls);
}

TEST(SocialPostShape, TheAgeOfAPostOrComment)
{
    // The current time is passed in, so the ages do not depend on the clock. Noon leaves room for
    // a daylight saving shift: 44 days back lands on 7 March even if the hour moves by one.
    const QDateTime now(QDate(2025, 4, 20), QTime(12, 0));
    struct Case
    {
        // A negative value puts the post in the future; two hours ahead still shows as "Just now".
        qint64 secondsAgo;
        const char *shows;
    };
    // Ages round down: 90 seconds is 1m, 10859 seconds is 3h, and 30 days and 5 hours is 30d. By
    // 44 days the age has given way to the date, month first and without leading zeros.
    const Case cases[] = {
        { 90, "1m ago" },
        { 59, "Just now" },
        { -7200, "Just now" },
        { 3 * 3600 + 59, "3h ago" },
        { 30 * 86400 + 5 * 3600, "30d ago" },
        { 44 * 86400, "3/7/2025" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(socialtext::ago(now.addSecs(-c.secondsAgo), now), QLatin1String(c.shows)) << c.secondsAgo;
}

TEST(AccountDetailRules, PlatformWordsInAnyCase)
{
    struct Case
    {
        const char *platform;
        const char *label;
        const char *icon;
    };
    // A platform without words of its own keeps its given name as label and gets the general
    // "activity" icon.
    const Case cases[] = {
        { "facebook", "Facebook", "facebook" },
        { "FACEBOOK", "Facebook", "facebook" },
        { "twitter", "Twitter / X", "x" },
        { "LinkedIn", "LinkedIn", "linkedin" },
        { "mastodon", "mastodon", "activity" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AccountDetailPage::platformLabel(QLatin1String(c.platform)), QLatin1String(c.label)) << c.platform;
        EXPECT_EQ(AccountDetailPage::platformIcon(QLatin1String(c.platform)), QLatin1String(c.icon)) << c.platform;
    }
}

TEST(AccountDetailRules, AProfileFailureNamesItsReasonOnlyWhenShort)
{
    EXPECT_EQ(AccountDetailPage::profileFailure(QStringLiteral("HTTP 500")), "Could not load profile: HTTP 500");
    // The limit is inclusive: a reason of 100 characters is shown whole, and one of 101 is left
    // out altogether, not cut short.
    EXPECT_EQ(AccountDetailPage::profileFailure(QString(100, u'x')), "Could not load profile: " + QString(100, u'x'));
    EXPECT_EQ(AccountDetailPage::profileFailure(QString(101, u'x')), "Could not load profile");
}

TEST(AccountDetailRules, TheHeaderNamesAndCounts)
{
    FacebookProfile page;
    page.name = QString();
    page.followerCount = 1234;
    EXPECT_EQ(AccountDetailPage::profileName(page), "Facebook Page");
    // The fan count was not set and still gets its entry, as "0"; 1234 is shortened to 1.2K.
    EXPECT_EQ(AccountDetailPage::profileStats(page), (QList<ProfileStat> { { "Followers", "1.2K" }, { "Fans", "0" } }));

    InstagramProfile account;
    // The name is tried first, then the username, then these fixed words. A name that is set but
    // empty still wins below, unlike the Facebook page above, whose empty name falls back.
    EXPECT_EQ(AccountDetailPage::profileName(account), "Instagram User");
    account.username = QStringLiteral("harbourkitchen");
    EXPECT_EQ(AccountDetailPage::profileName(account), "harbourkitchen");
    account.name = QString();
    EXPECT_EQ(AccountDetailPage::profileName(account), "") << "an empty name stays empty";
    account.followersCount = 2500000;
    account.mediaCount = 486;
    EXPECT_EQ(AccountDetailPage::profileStats(account),
        (QList<ProfileStat> { { "Followers", "2.5M" }, { "Following", "0" }, { "Posts", "486" } }));
}
