// The post list's comments over loopback against the stand-in: one post's
// comments open at a time with nested replies that cannot be answered, a
// hide reads the comments again while a reply or a delete changes them in
// place, a failed reply keeps its text, a delete is asked first, and a list
// without the account's id is read-only. Also the post card's pictures, and
// its video: in the side panel on a wide window, else in the video dialog
// (the media viewer's still without a player).
#include "page_test_helpers.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "social_fixture.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "widgets/artifact_panel/viewers/media_playback.h"
#include "widgets/social/comment_tile.h"
#include "widgets/social/post_video_dialog.h"
#include "widgets/social/social_cards.h"
#include "widgets/social/social_post_list.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

using testsupport::waitUntil;

namespace {

// A player that loads until told it failed.
class ScriptedPlayback : public MediaPlayback
{
public:
    using MediaPlayback::MediaPlayback;
    // The flag is set before the signal goes out, so a slot that reads hasFailed() during
    // changed() already sees true.
    void fail()
    {
        m_failed = true;
        emit changed();
    }
    bool hasFailed() const override { return m_failed; }
    bool isInitialised() const override { return false; }
    bool isPlaying() const override { return false; }
    // Together with isInitialised() returning false this holds the player in its loading phase for
    // good; fail() is the one way its state changes.
    Processing processing() const override { return Processing::Loading; }
    std::optional<qint64> durationMs() const override { return std::nullopt; }
    qint64 positionMs() const override { return 0; }
    void play() override { }
    void pause() override { }
    void seek(qint64) override { }

private:
    bool m_failed = false;
};

class SocialPostListTest : public SocialPagesTest
{
protected:
    // An owner of nullopt gives the read-only list. The resize comes after open(), which would
    // otherwise stretch the list to the whole window.
    SocialPostList *list(const char *platform, std::optional<QString> owner)
    {
        auto *made = open(new SocialPostList(context, QString::fromLatin1(platform), std::move(owner)));
        made->resize(900, 800);
        return made;
    }

    // Two posts, so that a test can open one and then move to the other. A SocialPostItem takes a
    // typed post as here, or raw JSON as in the read-only test.
    static QList<SocialPostItem> facebookPosts()
    {
        QList<SocialPostItem> posts;
        for (const char *id : { "fb-10442_5500", "fb-10442_5501" }) {
            FacebookPost post;
            post.id = QString::fromLatin1(id);
            post.message = QStringLiteral("Oysters are in season.");
            post.commentCount = 3;
            posts.append(post);
        }
        return posts;
    }

    // Gives the top-level comments in the list's order. A nested reply such as fbc-2-1 has a tile
    // but is not counted here. The visit is needed because a Comment holds one of several platform
    // types, each with an id.
    static QStringList commentIds(SocialPostList *list)
    {
        QStringList ids;
        for (const SocialPostList::Comment &comment : list->comments())
            ids.append(std::visit([](const auto &held) { return held.id; }, comment));
        return ids;
    }

    // Looks once and gives null when the tile is not there; use shown() where the tile may still
    // be on its way.
    static CommentTile *tile(QWidget *root, const QString &id)
    {
        return root->findChild<CommentTile *>(QStringLiteral("comment:") + id);
    }

    static void click(QWidget *widget)
    {
        // A fatal assertion in a helper leaves only the helper: the test is marked failed but
        // carries on after the call.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(12, 12));
    }
    // A post card takes a tap inside its box (not the shadow around it).
    static void tapCard(QWidget *card)
    {
        ASSERT_TRUE(card);
        auto *box = card->findChild<ElegantCard *>();
        ASSERT_TRUE(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center().toPoint() + QPoint(0, 4));
    }
};

} // namespace

TEST_F(SocialPostListTest, OnePostsCommentsOpenAtATimeAndNestedRepliesCannotBeAnswered)
{
    SocialPostList *posts = list("facebook", QStringLiteral("fb-10442"));
    posts->setPosts(facebookPosts());
    tapCard(posts->findChild<QWidget *>(QStringLiteral("postCard:fb-10442_5500")));
    // The post counts as open as soon as it is tapped, before its comments have arrived; only the
    // comments need the wait below.
    ASSERT_EQ(posts->expandedId(), "fb-10442_5500");
    ASSERT_TRUE(waitUntil([posts] { return !posts->commentsLoading(); }));
    const fake::Request read = smSent(QStringLiteral("/facebook/get-comments")).last();
    EXPECT_EQ(read.query.queryItemValue("pageId"), "fb-10442");
    EXPECT_EQ(read.query.queryItemValue("postId"), "fb-10442_5500");
    // The user id is the one SocialDemoOwner reports as signed in.
    EXPECT_EQ(read.query.queryItemValue("userId"), "user-demo");
    EXPECT_EQ(commentIds(posts), (QStringList { "fbc-1", "fbc-2", "fbc-3" }));

    CommentTile *nested = shown<CommentTile>(posts, QStringLiteral("comment:fbc-2-1"));
    // A nested reply lacks the reply button alone; it can still be hidden and deleted, while its
    // top-level neighbour fbc-1 offers the reply.
    EXPECT_FALSE(nested->findChild<QWidget *>(QStringLiteral("commentReply")));
    EXPECT_TRUE(nested->findChild<QWidget *>(QStringLiteral("commentHide")));
    EXPECT_TRUE(nested->findChild<QWidget *>(QStringLiteral("commentDelete")));
    EXPECT_TRUE(tile(posts, "fbc-1")->findChild<QWidget *>(QStringLiteral("commentReply")));
    // The hidden comment offers Unhide.
    auto *unhide = tile(posts, "fbc-3")->findChild<TextActionButton *>(QStringLiteral("commentHide"));
    ASSERT_TRUE(unhide);
    EXPECT_EQ(unhide->text(), "Unhide");

    // Another post replaces the open one; tapping it again closes it.
    tapCard(posts->findChild<QWidget *>(QStringLiteral("postCard:fb-10442_5501")));
    EXPECT_EQ(posts->expandedId(), "fb-10442_5501");
    ASSERT_TRUE(waitUntil([posts] { return !posts->commentsLoading(); }));
    EXPECT_EQ(smSent(QStringLiteral("/facebook/get-comments")).last().query.queryItemValue("postId"), "fb-10442_5501");
    // The first card is looked up again by name, and its comments section must be gone, not just
    // out of step with expandedId().
    EXPECT_FALSE(posts->findChild<QWidget *>(QStringLiteral("postCard:fb-10442_5500"))
                     ->findChild<QWidget *>(QStringLiteral("commentsSection")));
    tapCard(posts->findChild<QWidget *>(QStringLiteral("postCard:fb-10442_5501")));
    EXPECT_FALSE(posts->expandedId());
    // Closing the post also drops the comments held for it, so nothing of 5501 is left for the
    // next post opened.
    EXPECT_TRUE(posts->comments().isEmpty());

    // A new list of posts closes the open post.
    posts->togglePost(QStringLiteral("fb-10442_5500"));
    // No wait between these two calls: the new list arrives while the comment read is still under
    // way. The open post must be given up and the loading flag cleared at once, even though the
    // same ids come back.
    posts->setPosts(facebookPosts());
    EXPECT_FALSE(posts->expandedId());
    EXPECT_FALSE(posts->commentsLoading());
}

TEST_F(SocialPostListTest, AHideReadsTheCommentsAgainWhileAReplyAndADeleteChangeThemInPlace)
{
    SocialPostList *posts = list("INSTAGRAM", QStringLiteral("ig-17841400"));
    InstagramPost media;
    media.id = QStringLiteral("ig-media-9100");
    media.mediaType = QStringLiteral("IMAGE");
    media.commentCount = 2;
    posts->setPosts({ media });
    posts->togglePost(media.id);
    ASSERT_TRUE(waitUntil([posts] { return !posts->commentsLoading() && !posts->comments().isEmpty(); }));
    // Instagram's read carries the post as mediaId in a JSON body, where the Facebook read above
    // uses query items.
    EXPECT_EQ(smSent(QStringLiteral("/instagram/get-comments")).last().json().toObject().value("mediaId").toString(),
        "ig-media-9100");

    // Hide: one POST, then the comments are read again.
    click(tile(posts, "igc-1")->findChild<QWidget *>(QStringLiteral("commentHide")));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Comment hidden"); }));
    // The hide names the account and the comment, and sends hidden as true because igc-1 was
    // showing. toBool() gives false for a missing key, so leaving the field out fails here too.
    const QJsonObject hide = smSent(QStringLiteral("/instagram/hide-comment")).last().json().toObject();
    EXPECT_EQ(hide.value("igUserId").toString(), "ig-17841400");
    EXPECT_EQ(hide.value("commentId").toString(), "igc-1");
    EXPECT_EQ(hide.value("hidden").toBool(), true);
    // The first read came from opening the post, the second from the hide. Seeing the request does
    // not mean its answer is in, so the next line waits for the loading to end before a tile is
    // used.
    ASSERT_TRUE(waitUntil([this] { return smSent(QStringLiteral("/instagram/get-comments")).size() == 2; }));
    ASSERT_TRUE(waitUntil([posts] { return !posts->commentsLoading(); }));

    // Reply: appended at the end as "You", no reading again.
    CommentTile *first = shown<CommentTile>(posts, QStringLiteral("comment:igc-1"));
    // The tile is fetched anew after the second read rather than kept from before it. The reply
    // box is opened first, then filled, then sent; the blanks around the text are trimmed before
    // it goes out.
    first->toggleReply();
    first->setReplyText(QStringLiteral("  Thank you!  "));
    first->sendReply();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Reply sent"); }));
    const QJsonObject reply = smSent(QStringLiteral("/instagram/reply-to-comment")).last().json().toObject();
    EXPECT_EQ(reply.value("message").toString(), "Thank you!");
    EXPECT_EQ(reply.value("commentId").toString(), "igc-1");
    // Two comments were read and the reply makes three. std::get throws if the new entry is not an
    // InstagramComment, so the type is checked as well.
    ASSERT_EQ(posts->comments().size(), 3);
    const auto &sent = std::get<InstagramComment>(posts->comments().last());
    EXPECT_EQ(sent.username, "You");
    EXPECT_EQ(sent.text, "Thank you!");
    EXPECT_TRUE(sent.id.startsWith(QLatin1String("reply_")));

    // Delete: asked first; Cancel sends nothing, Delete removes it in place.
    click(tile(posts, "igc-2")->findChild<QWidget *>(QStringLiteral("commentDelete")));
    inModal("dialogCancel")->press();
    // Gives a request time to arrive before the check that there is none; looking straight after
    // Cancel could pass too early.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(smSent(QStringLiteral("/instagram/delete-comment")).isEmpty());
    click(tile(posts, "igc-2")->findChild<QWidget *>(QStringLiteral("commentDelete")));
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Comment deleted"); }));
    EXPECT_EQ(smSent(QStringLiteral("/instagram/delete-comment")).size(), 1);
    // Three comments less the deleted one leaves two.
    EXPECT_EQ(commentIds(posts).size(), 2);
    EXPECT_FALSE(commentIds(posts).contains("igc-2"));
    // Still the two reads from opening and hiding: neither the reply nor the delete caused
    // another.
    EXPECT_EQ(smSent(QStringLiteral("/instagram/get-comments")).size(), 2);
}

TEST_F(SocialPostListTest, AFailedReplyKeepsItsTextAndFailuresAreSaid)
{
    SocialPostList *posts = list("facebook", QStringLiteral("fb-10442"));
    posts->setPosts(facebookPosts());
    posts->togglePost(QStringLiteral("fb-10442_5500"));
    // Waiting for the tile also waits for the comments, as it is drawn from them.
    CommentTile *first = shown<CommentTile>(posts, QStringLiteral("comment:fbc-1"));

    // Blank text sends nothing.
    first->toggleReply();
    first->setReplyText(QStringLiteral("   "));
    first->sendReply();
    EXPECT_FALSE(first->isSending());

    service->fault(fake::Host::Sm, "POST", "/facebook/reply-to-comment", fake::Fault { .status = 500 });
    first->setReplyText(QStringLiteral("See you Saturday"));
    first->sendReply();
    // Sending starts within the call, so the flag can be checked before the event loop has turned.
    EXPECT_TRUE(first->isSending());
    ASSERT_TRUE(waitUntil([first] { return !first->isSending(); }));
    // The shared client says a server failed its own way; the list names what failed.
    const QList<Toast> said = notices.toasts;
    const auto reply = std::find_if(said.begin(), said.end(),
        [](const Toast &toast) { return toast.title == QLatin1String("Failed to send reply: HTTP 500"); });
    ASSERT_NE(reply, said.end()) << notices.titles().join(" | ").toStdString();
    EXPECT_EQ(reply->variant, ToastVariant::Error);
    EXPECT_EQ(reply->duration, std::chrono::milliseconds(3000));
    // After the failure the box is still open with the full text, ready to be sent again, and no
    // comment was added to the three.
    EXPECT_TRUE(first->replyOpen());
    EXPECT_EQ(first->replyText(), "See you Saturday");
    EXPECT_EQ(posts->comments().size(), 3);

    struct Case
    {
        const char *path;
        const char *button;
        const char *toast;
    };
    const Case cases[] = {
        { "/facebook/hide-comment", "commentHide", "Failed to hide comment" },
        { "/facebook/delete-comment", "commentDelete", "Failed to delete comment" },
    };
    for (const Case &c : cases) {
        service->fault(fake::Host::Sm, "POST", QString::fromLatin1(c.path), fake::Fault { .status = 500 });
        // The tile is looked up on each round, which also shows that fbc-1 outlived the failure
        // before it.
        click(tile(posts, "fbc-1")->findChild<QWidget *>(QString::fromLatin1(c.button)));
        // Only the delete asks first; the hide is sent straight from the click.
        if (QLatin1String(c.button) == QLatin1String("commentDelete"))
            inModal("dialogConfirm")->press();
        ASSERT_TRUE(waitUntil([&] { return notices.titles().contains(QString::fromLatin1(c.toast)); })) << c.path;
    }
    EXPECT_EQ(commentIds(posts).size(), 3) << "a failed change keeps the comments";

    // A failed read of the comments is no comments, without a toast of the list's.
    const QStringList before = notices.titles();
    service->fault(fake::Host::Sm, "GET", "/facebook/get-comments", fake::Fault { .status = 500 });
    posts->togglePost(QStringLiteral("fb-10442_5501"));
    ASSERT_TRUE(waitUntil([posts] { return !posts->commentsLoading(); }));
    EXPECT_TRUE(posts->comments().isEmpty());
    EXPECT_TRUE(shown(posts, QStringLiteral("noComments")));
    for (const QString &title : notices.titles().mid(before.size()))
        EXPECT_FALSE(title.contains(QLatin1String("comment"))) << title.toStdString();
}

TEST_F(SocialPostListTest, WithoutTheAccountsIdTheListIsReadOnly)
{
    SocialPostList *posts = list("instagram", std::nullopt);
    int insights = 0;
    posts->setInsightsOpener([&insights](QWidget *, const SocialPost &) { ++insights; });
    // Raw JSON posts: one with comments but no metrics, one with metrics, and a bare number. The
    // number is not an object, yet it still gets a card, named unknown_2 after its position
    // counted from 0.
    posts->setPosts({ QJsonValue(QJsonObject { { "id", "plain" }, { "caption", "Plain post" }, { "commentCount", 4 } }),
        QJsonValue(QJsonObject { { "id", "measured" }, { "publicMetrics", QJsonObject { { "impressions", 40 } } } }),
        QJsonValue(7) });
    auto *plain = shown(posts, QStringLiteral("postCard:plain"));
    tapCard(plain);
    // The post has 4 comments, but without the account's id a tap does not open them.
    EXPECT_FALSE(posts->expandedId());
    EXPECT_FALSE(plain->findChild<QWidget *>(QStringLiteral("commentsSection")));
    // In this list only a post with metrics of its own offers insights: "measured" has the button,
    // "plain" does not.
    EXPECT_FALSE(plain->findChild<QWidget *>(QStringLiteral("postInsights")));
    auto *measured = shown(posts, QStringLiteral("postCard:measured"));
    click(measured->findChild<QWidget *>(QStringLiteral("postInsights")));
    EXPECT_EQ(insights, 1);
    EXPECT_TRUE(shown(posts, QStringLiteral("postCard:unknown_2")));
    // Covers the whole test: neither the tap on a card nor the insights button sent anything.
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(SocialPostListTest, ThePostCardsPicturesCountsAndComments)
{
    struct Case
    {
        int pictures;
        int cells;
        std::optional<QString> more;
        bool single;
    };
    // One picture is drawn alone, without grid cells. Three fill three cells. Seven stop at four
    // cells, and the label counts the rest: 7 - 4 = 3, shown as "+3".
    const Case cases[] = {
        { 1, 0, std::nullopt, true },
        { 3, 3, std::nullopt, false },
        { 7, 4, QStringLiteral("+3"), false },
    };
    for (const Case &c : cases) {
        SocialPost post;
        post.id = QStringLiteral("p");
        for (int i = 0; i < c.pictures; ++i)
            post.imageUrls.append(QStringLiteral("https://cdn.example.com/%1.jpg").arg(i));
        post.likes = 1500;
        // The card is built without a list and never shown; its children exist from construction,
        // so findChild works at once.
        PostCard card(PostCard::Inputs { .post = post, .now = QDateTime::currentDateTime() });
        EXPECT_EQ(card.cells().size(), c.cells) << c.pictures;
        EXPECT_EQ(card.moreLabel(), c.more) << c.pictures;
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("singlePicture")) != nullptr, c.single) << c.pictures;
        EXPECT_EQ(card.findChild<ElegantLabel *>(QStringLiteral("likesCount"))->text(), "1.5K");
        EXPECT_FALSE(card.findChild<QWidget *>(QStringLiteral("shares"))) << "no shares: no entry";
        EXPECT_FALSE(card.findChild<QWidget *>(QStringLiteral("commentsHint"))) << "no comments: no hint";
    }
    SocialPost video;
    video.id = QStringLiteral("v");
    video.isVideo = true;
    video.imageUrl = QStringLiteral("https://cdn.example.com/thumb.jpg");
    video.comments = 2;
    video.shares = 1;
    PostCard card(PostCard::Inputs { .post = video, .now = QDateTime::currentDateTime() });
    EXPECT_TRUE(card.findChild<QWidget *>(QStringLiteral("videoThumbnail")));
    EXPECT_TRUE(card.findChild<QWidget *>(QStringLiteral("shares")));
    EXPECT_TRUE(card.findChild<QWidget *>(QStringLiteral("commentsHint")));
    // No address to play: the thumbnail's tap opens nothing.
    card.openVideo();
    // Checked without a wait, since openVideo() puts up a modal within the call when it opens one,
    // as the next test relies on.
    EXPECT_EQ(ModalHost::instance().topModal(), nullptr);
    EXPECT_TRUE(card.findChild<ElegantLabel *>(QStringLiteral("postText"))->text() == "(no text)");
}

TEST_F(SocialPostListTest, AVideoPlaysInTheSidePanelOnAWideWindowAndInThePlayerElsewhere)
{
    InstagramPost reel;
    reel.id = QStringLiteral("ig-reel-1");
    reel.mediaType = QStringLiteral("REEL");
    // A link the panel refuses to fetch, so the test reaches no network.
    reel.mediaUrl = QStringLiteral("ftp://cdn.example.test/ig-reel-1.mp4");
    SocialPostList *posts = list("INSTAGRAM", QStringLiteral("17841400000001"));
    ArtifactPanelController panel(DioClient::instance());
    posts->setVideoPanel(&panel);
    posts->setPosts({ reel });
    // The list holds a single post, so the card is looked up by its type.
    auto *card = shown<PostCard>(posts, QString());
    ASSERT_TRUE(card);

    // Wide: the panel is asked; it refuses this link and the list says so.
    card->openVideo();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Could not play video"); }));
    // The refused link must not leave the panel loading.
    EXPECT_FALSE(panel.isLoading());
    EXPECT_EQ(ModalHost::instance().topModal(), nullptr) << "no player over the panel";

    // Narrow, without a player: the media viewer shows the video's still;
    // the panel is left alone.
    window.resize(560, 900);
    // The count is taken before the second try. Finding it unchanged afterwards shows that the
    // panel was not asked at all, which isLoading() alone could not tell from a quick refusal.
    const quint64 opens = panel.openGeneration();
    card->openVideo();
    ModalOverlay *viewer = ModalHost::instance().topModal();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->findChild<QWidget *>(QStringLiteral("mediaViewer")));
    EXPECT_EQ(panel.openGeneration(), opens);
    viewer->finish(std::nullopt);
    // The viewer must be gone before the next part, which looks for the video dialog in the
    // topmost modal.
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));

    // Narrow, with a player: the video dialog plays it, says when it cannot,
    // and lets the player go when it closes.
    QStringList played;
    QPointer<ScriptedPlayback> player;
    // The function captures the test's locals by reference, so they must outlive its calls. The
    // player belongs to the parent it is given, and the QPointer turns null when it is destroyed.
    posts->setVideoPlayback([&](const QString &address, QObject *parent) -> MediaPlayback * {
        played.append(address);
        player = new ScriptedPlayback(parent);
        return player;
    });
    // The card is drawn again with the player; the old one goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The lookup goes by type, so a replaced card still waiting for deletion could be found
    // instead of the new one; delivering the deferred deletes first rules that out.
    card = shown<PostCard>(posts, QString());
    card->openVideo();
    auto *dialog = inModal<PostVideoDialog>(QStringLiteral("postVideoDialog"));
    ASSERT_TRUE(dialog);
    // Exactly one entry: the dialog asked for one player, with the reel's own address.
    EXPECT_EQ(played, QStringList { *reel.mediaUrl });
    // The failure widget exists from the start and is only hidden. isVisibleTo() asks whether it
    // would show whenever the dialog does.
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("postVideoFailure"))->isVisibleTo(dialog));
    ASSERT_TRUE(player);
    player->fail();
    // fail() emits changed() directly, so the dialog has already swapped the video view for the
    // failure message and no wait is needed.
    EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("postVideoFailure"))->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("postVideoView"))->isVisibleTo(dialog));
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("postVideoClose")), Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_TRUE(waitUntil([&] {
        // Deferred deletes are sent by hand on each try, because a plain processEvents() may leave
        // them queued and the player would then never be seen to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return player.isNull();
    }));
}
