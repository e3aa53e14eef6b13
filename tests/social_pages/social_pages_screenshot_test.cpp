/*
 * Draws the social account, post insights, video dialog and tracker pages for pictures, against
 * the loopback service. Each test hands shootPageLightDarkWideNarrow a name, a function that makes
 * a new widget and a function that says whether that widget is ready. Pages that read from the
 * service are mostly ready once their loading flags clear or their resource is Ready; the tracker
 * form and the linkedin account page count as ready at once.
 */
#include "page_screenshots.h"
#include "pages/social/account_detail_page.h"
#include "pages/trackers/tracked_page_detail_page.h"
#include "pages/trackers/tracker_form_page.h"
#include "pages/trackers/tracker_list_page.h"
#include "routes/tracking_routes.h"
#include "social_fixture.h"
#include "widgets/social/post_insights_sheet.h"
#include "widgets/social/post_video_dialog.h"
#include "widgets/social/social_post_list.h"

using testsupport::shootPageLightDarkWideNarrow;

namespace {

class SocialPagesScreenshot : public SocialPagesTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it sets up the fake service and its social routes, and the tracking
        // routes are then added to that same service.
        SocialPagesTest::SetUp();
        fake::installTrackingRoutes(*service);
    }
};

} // namespace

TEST_F(SocialPagesScreenshot, AccountPagesLightDarkWideNarrow)
{
    // A Facebook page with its first post's comments open.
    shootPageLightDarkWideNarrow(
        QStringLiteral("social_account_facebook"),
        [this] { return new AccountDetailPage(context, QStringLiteral("facebook"), QStringLiteral("fb-10442")); },
        [](QWidget *widget) {
            auto *page = static_cast<AccountDetailPage *>(widget);
            if (page->profileLoading() || page->postsLoading() || !page->postList())
                return false;
            SocialPostList *posts = page->postList();
            if (posts->posts().isEmpty())
                return false;
            // The readiness check may run again for the same widget, and togglePost on an open
            // post closes it, so the first post is toggled only while none is open.
            if (!posts->expandedId())
                posts->togglePost(posts->posts().first().id);
            // A failed comment read also ends the loading but leaves no comments, so asking for a
            // non-empty list keeps an empty section from passing as ready.
            return !posts->commentsLoading() && !posts->comments().isEmpty();
        });
    shootPageLightDarkWideNarrow(
        QStringLiteral("social_account_instagram"),
        [this] { return new AccountDetailPage(context, QStringLiteral("instagram"), QStringLiteral("ig-17841400")); },
        [](QWidget *widget) {
            auto *page = static_cast<AccountDetailPage *>(widget);
            return !page->profileLoading() && !page->postsLoading();
        });
    shootPageLightDarkWideNarrow(
        QStringLiteral("social_account_unsupported"),
        [this] { return new AccountDetailPage(context, QStringLiteral("linkedin"), QStringLiteral("li-88120")); },
        [](QWidget *) { return true; });
}

TEST_F(SocialPagesScreenshot, PostInsightsLightDarkWideNarrow)
{
    // A facebook request with an account id makes the view fetch, so isLoading() starts true and
    // the picture waits for the answer. The like, comment and share counts come from the request
    // itself.
    shootPageLightDarkWideNarrow(
        QStringLiteral("social_post_insights"),
        [this] {
            return new PostInsightsView(context.http,
                PostInsightsRequest { .platform = "facebook",
                    .platformUserId = QStringLiteral("fb-10442"),
                    .postId = "fb-10442_5500",
                    .postText = QStringLiteral("Meet Lena, our new pastry chef."),
                    .likeCount = 88,
                    .commentCount = 7,
                    .shareCount = 3 },
                true);
        },
        [](QWidget *widget) { return !static_cast<PostInsightsView *>(widget)->isLoading(); });
}

TEST_F(SocialPagesScreenshot, PostVideoDialogLightDarkWideNarrow)
{
    // Without a player it says it cannot play the video.
    shootPageLightDarkWideNarrow(
        QStringLiteral("social_post_video"),
        [] { return new PostVideoDialog(QStringLiteral("https://cdn.example.com/reel.mp4"), {}); },
        [](QWidget *widget) { return static_cast<PostVideoDialog *>(widget)->failed(); });
}

TEST_F(SocialPagesScreenshot, TrackerPagesLightDarkWideNarrow)
{
    for (const char *type : { "news", "facebook" }) {
        shootPageLightDarkWideNarrow(
            QStringLiteral("trackers_") + QLatin1String(type),
            [this, type] { return new TrackerListPage(context, QString::fromLatin1(type)); },
            [](QWidget *widget) {
                // Only Ready counts: a list whose read ended in another state is not taken for a
                // finished page.
                const ResourceState state = static_cast<TrackerListPage *>(widget)->resource()->state();
                return state == ResourceState::Ready;
            });
    }
    shootPageLightDarkWideNarrow(
        QStringLiteral("trackers_add_instagram"),
        [this] { return new TrackerFormPage(context, QStringLiteral("instagram")); }, [](QWidget *) { return true; });
    shootPageLightDarkWideNarrow(
        QStringLiteral("trackers_page_facebook"),
        [this] {
            // The page gets these details as JSON when it is made but still has a loading phase of
            // its own, hence the wait on isLoading().
            return new TrackedPageDetailPage(context, QStringLiteral("facebook"),
                QJsonObject { { "id", "fb-northside" }, { "name", "Northside Oyster Bar" },
                    { "url", "https://facebook.example/northside" }, { "followerCount", 12345 }, { "likeCount", 11800 },
                    { "description",
                        "Oysters, natural wine and a terrace over the marina. Open Tuesday to Sunday, with live music "
                        "on "
                        "Fridays and a raw bar that changes with the tide." } });
        },
        [](QWidget *widget) { return !static_cast<TrackedPageDetailPage *>(widget)->isLoading(); });
}
