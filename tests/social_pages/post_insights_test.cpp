// A post's insights: the metric keys as the user reads them, the metrics of
// each platform's shape, and the sheet over loopback: the post's own
// metrics shown without asking, the platform's insights fetched once, a
// failure said below the engagement counts that stay; the wide window's
// panel that a click beside it leaves open.
#include "social_fixture.h"
#include "theme/ui/elegant_sheets.h"
#include "widgets/social/post_insights_sheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

using testsupport::waitUntil;

namespace {

QJsonObject insightsJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

using Metrics = QList<QPair<QString, qint64>>;

class PostInsightsSheetTest : public SocialPagesTest
{
protected:
    PostInsightsView *sheet(PostInsightsRequest request)
    {
        auto *made = open(new PostInsightsView(context.http, std::move(request), true));
        made->resize(380, 800);
        return made;
    }
};

} // namespace

TEST(PostInsightsRules, MetricKeysAsTheUserReadsThem)
{
    const std::pair<const char *, const char *> cases[] = {
        { "post_clicks", "Clicks" },
        { "total_video_avg_time_watched", "Avg Watch Time" },
        { "membersReached", "Reach" },
        { "post_impressions_unique", "Impressions (Unique)" },
        { "post_video_avg_time_watched", "Video Avg Time Watched" },
        { "comments", "Comments" },
        { "shareCount", "ShareCount" },
        { "post_reactions_like_by_type_total", "Reactions Like Breakdown" },
        { "blue_reels_replay_count", "Replay" },
    };
    for (const auto &[key, label] : cases)
        EXPECT_EQ(postinsights::metricLabel(QLatin1String(key)), QLatin1String(label)) << key;
}

TEST(PostInsightsRules, EachPlatformsShape)
{
    struct Case
    {
        const char *platform;
        const char *insights;
        Metrics shows;
    };
    const Case cases[] = {
        // Numbers above 0 only, truncated, in the keys' order (a JSON object
        // here holds its keys sorted).
        { "twitter",
            R"({"like_count":12,"retweet_count":0,"reply_count":-1,"quote_count":"3","impression_count":40.9})",
            { { "Impressions", 40 }, { "Likes", 12 } } },
        { "INSTAGRAM", R"({"reach":5,"insights":{"saved":3,"reach":9}})", { { "Reach", 9 }, { "Saves", 3 } } },
        { "youtube", R"({"viewCount":1500,"likeCount":2})", { { "Likes", 2 }, { "Views", 1500 } } },
        // Milliseconds to rounded seconds; a breakdown summed, left out at 0.
        { "facebook",
            R"({"data":[{"name":"total_video_avg_time_watched","values":[{"value":15400}]},
                        {"name":"post_reactions_by_type_total","values":[{"value":{"like":0,"love":0}}]},
                        {"name":"post_clicks","values":[{"value":{"a":2.7,"b":1}}]},
                        {"name":"post_media_view","values":[]},
                        {"name":"post_media_view","values":[{"value":"12"}]},
                        {"name":"reach","values":[{"value":0.4}]},
                        "not a metric"]})",
            { { "Avg Watch Time", 15 }, { "Clicks", 3 } } },
        { "facebook", R"({"data":[{"name":"total_video_avg_time_watched","values":[{"value":1500}]}]})",
            { { "Avg Watch Time", 2 } } },
        // A later key of the same label replaces the value in the first place.
        { "linkedin", R"({"impressions":10,"membersReached":4,"reach":7})", { { "Impressions", 10 }, { "Reach", 7 } } },
        { "facebook", R"({"data":{"name":"x"}})", {} },
        { "mastodon", R"({"views":3})", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(postinsights::parse(QLatin1String(c.platform), insightsJson(c.insights)), c.shows) << c.insights;
    // A number past the integer range is held at its end, not cast.
    const Metrics huge = postinsights::parse(QStringLiteral("twitter"), insightsJson(R"({"like_count":1e300})"));
    ASSERT_EQ(huge.size(), 1);
    EXPECT_EQ(huge.first().second, std::numeric_limits<qint64>::max());
}

TEST_F(PostInsightsSheetTest, APostsOwnMetricsShowWithoutAsking)
{
    PostInsightsView *shown = sheet({ .platform = "TWITTER",
        .platformUserId = QStringLiteral("tw-1"),
        .postId = "t-1",
        .postText = QStringLiteral("Oysters are back"),
        .localMetrics = insightsJson(R"({"like_count":12,"retweet_count":0})"),
        .likeCount = 1500,
        .commentCount = 0,
        .shareCount = 0 });
    EXPECT_FALSE(shown->isLoading());
    EXPECT_TRUE(shows(shown, QStringLiteral("Public Metrics")));
    EXPECT_EQ(shown->findChild<ElegantLabel *>(QStringLiteral("insight:LikesValue"))->text(), "12");
    EXPECT_EQ(shown->findChild<ElegantLabel *>(QStringLiteral("engagement:LikesValue"))->text(), "1.5K");
    EXPECT_EQ(shown->findChild<ElegantLabel *>(QStringLiteral("engagement:CommentsValue"))->text(), "0");
    EXPECT_FALSE(shown->findChild<QWidget *>(QStringLiteral("engagement:Shares")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(PostInsightsSheetTest, ThePlatformsInsightsAreFetchedOnceAndAFailureIsSaid)
{
    PostInsightsView *facebook = sheet({ .platform = "facebook",
        .platformUserId = QStringLiteral("fb-10442"),
        .postId = "fb-10442_5500",
        .contentType = QStringLiteral("video_inline"),
        .shareCount = 3 });
    EXPECT_TRUE(facebook->isLoading());
    ASSERT_TRUE(waitUntil([facebook] { return !facebook->isLoading(); }));
    const fake::Request asked = smSent(QStringLiteral("/facebook/get-post-insights")).last();
    EXPECT_EQ(asked.query.queryItemValue("pageId"), "fb-10442");
    EXPECT_EQ(asked.query.queryItemValue("postId"), "fb-10442_5500");
    // What the answer draws shows on a later turn of the event loop: Qt
    // shows a widget laid into a visible one then.
    EXPECT_TRUE(waitUntil([facebook] { return shows(facebook, QStringLiteral("Performance")); }));
    EXPECT_EQ(facebook->findChild<ElegantLabel *>(QStringLiteral("insight:Avg Watch TimeValue"))->text(), "15s");
    EXPECT_EQ(facebook->findChild<ElegantLabel *>(QStringLiteral("insight:ReactionsValue"))->text(), "171");
    EXPECT_TRUE(facebook->findChild<QWidget *>(QStringLiteral("engagement:Shares")));

    service->fault(fake::Host::Sm, "POST", "/instagram/get-post-insights", fake::Fault { .status = 500 });
    PostInsightsView *instagram
        = sheet({ .platform = "INSTAGRAM", .platformUserId = QStringLiteral("ig-1"), .postId = "m-1", .likeCount = 4 });
    ASSERT_TRUE(waitUntil([instagram] { return !instagram->isLoading(); }));
    EXPECT_EQ(instagram->error(), "Could not load insights");
    EXPECT_TRUE(waitUntil([instagram] { return shows(instagram, QStringLiteral("Could not load insights")); }));
    EXPECT_EQ(instagram->findChild<ElegantLabel *>(QStringLiteral("engagement:LikesValue"))->text(), "4");

    // No account, or a platform without insights: the engagement alone, nothing asked.
    service->clearRequests();
    for (const PostInsightsRequest &request : { PostInsightsRequest { .platform = "facebook", .postId = "p" },
             PostInsightsRequest { .platform = "youtube", .platformUserId = QStringLiteral("yt-1"), .postId = "v" } }) {
        PostInsightsView *bare = sheet(request);
        EXPECT_FALSE(bare->isLoading()) << request.platform.toStdString();
        EXPECT_FALSE(bare->findChild<QWidget *>(QStringLiteral("insightsHeading")));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(service->requests().isEmpty());
}

// On a wide window the insights slide in from the right over a barrier named
// "Close insights" that a click leaves alone: only the close button or
// Escape closes them.
TEST_F(PostInsightsSheetTest, TheWidePanelStaysOpenOnAClickBesideIt)
{
    const PostInsightsRequest post {
        .platform = "TWITTER", .postId = "t-1", .localMetrics = insightsJson(R"({"like_count":12})"), .likeCount = 3
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const bool byButton : { true, false }) {
        SCOPED_TRACE(byButton ? "close button" : "Escape");
        QPointer<ModalOverlay> barrier = PostInsightsSheet::show(&window, context.http, post);
        ASSERT_TRUE(barrier);
        auto *panel = barrier->findChild<ElegantSidePanel *>(QStringLiteral("sidePanel"));
        ASSERT_TRUE(panel) << "the side panel, not the sheet, on a wide window";
        EXPECT_EQ(panel->width(), 380);
        EXPECT_EQ(barrier->accessibleName(), QStringLiteral("Close insights"));
        EXPECT_TRUE(shows(panel, QStringLiteral("Public Metrics")));

        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(200, 400));
        QCoreApplication::processEvents();
        ASSERT_TRUE(barrier && barrier->isOpen()) << "a click beside the panel leaves it open";

        QSignalSpy closed(barrier.data(), &ModalOverlay::finished);
        if (byButton)
            QTest::mouseClick(barrier->findChild<QWidget *>(QStringLiteral("sidePanelClose")), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : barrier.data(), Qt::Key_Escape);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(ModalHost::instance().topModal(), nullptr);
    }
}
