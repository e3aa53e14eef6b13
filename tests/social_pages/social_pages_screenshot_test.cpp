#include "page_screenshots.h"
#include "pages/social/account_detail_page.h"
#include "social_fixture.h"
#include "widgets/social/post_insights_sheet.h"
#include "widgets/social/social_post_list.h"

using testsupport::shootPageLightDarkWideNarrow;

namespace {

class SocialPagesScreenshot : public SocialPagesTest
{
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
            if (!posts->expandedId())
                posts->togglePost(posts->posts().first().id);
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
    shootPageLightDarkWideNarrow(
        QStringLiteral("social_post_insights"),
        [] {
            return new PostInsightsView(PostInsightsRequest { .platform = "facebook",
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
