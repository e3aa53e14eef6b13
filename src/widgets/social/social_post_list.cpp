/*
 * Shows one account's posts as a column of cards and runs the work behind them: loading,
 * answering, hiding and deleting comments, playing videos and opening insights. Each change sets
 * the members first and then calls redraw, which has entries() describe every row by key,
 * fingerprint and builder and hands the result to the keyed column. Work that awaits the service
 * runs in coroutines that hold the list by QPointer and look at it again after each await, since
 * it can be destroyed meanwhile. Answers to comment loads are also matched against m_sequence, so
 * a late one cannot land under another post.
 */
#include "widgets/social/social_post_list.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/social/sm_account_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "widgets/page/page_context.h"
#include "widgets/social/comment_tile.h"
#include "widgets/social/post_insights_sheet.h"
#include "widgets/social/social_cards.h"

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

namespace {

constexpr QRgb kListAccent = 0xFFD97548;

QWidget *postSkeleton()
{
    auto *card = new ElegantCard;
    card->setRadius(16);
    card->contentLayout()->addWidget(new SkeletonColumn({ SkeletonBar { SkeletonBar::Width::Column, 0, 14, 8 },
        SkeletonBar { SkeletonBar::Width::Fixed, 200, 14, 0 } }));
    return card;
}

// Both comment types have an id member, so one generic visitor serves the two.
QString commentId(const SocialPostList::Comment &comment)
{
    return std::visit([](const auto &held) { return held.id; }, comment);
}

} // namespace

SocialPostList::SocialPostList(
    const PageContext &context, QString platform, std::optional<QString> platformUserId, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_platform(std::move(platform))
    , m_platformUserId(std::move(platformUserId))
{
    setObjectName(QStringLiteral("socialPostList"));
    m_layout = kit::columnLayout(this, { 0, 0, 0, 0 }, 16);
    // Has to exist before the redraw at the end of the constructor, which syncs its rows through
    // it.
    m_column = std::make_unique<KeyedColumn>(this, m_layout);
    // The default opener, used until setInsightsOpener replaces it. It passes on the counts and
    // metrics the post already carries along with its id.
    m_insights = [this](QWidget *where, const SocialPost &post) {
        PostInsightsSheet::show(where, m_context.http,
            PostInsightsRequest { .platform = m_platform,
                .platformUserId = m_platformUserId,
                .postId = post.id,
                .postText = post.text,
                .contentType = post.type,
                .localMetrics = post.metrics,
                .likeCount = post.likes,
                .commentCount = post.comments,
                .shareCount = post.shares });
    };
    redraw();
}

SocialPostList::~SocialPostList() = default;

// Letter case does not matter. Every platform other than Facebook takes the Instagram calls and
// comment type in the methods below.
bool SocialPostList::isFacebook() const
{
    return m_platform.toUpper() == QLatin1String("FACEBOOK");
}

// Only the state shown changes: the posts, the open post and its comments are kept, and a comment
// load under way may still finish. entries() draws none of them until setPosts is called.
void SocialPostList::setLoading()
{
    m_shown = Shown::Loading;
    redraw();
}

void SocialPostList::setError(const QString &message, std::function<void()> onRetry)
{
    m_shown = Shown::Error;
    m_error = message;
    m_onRetry = std::move(onRetry);
    redraw();
}

void SocialPostList::setPosts(const QList<SocialPostItem> &posts)
{
    m_shown = Shown::Posts;
    m_posts.clear();
    // The position goes along because SocialPost makes an id from it for JSON that has none, and
    // the list needs ids to key its rows and to know the open post.
    for (int i = 0; i < posts.size(); ++i)
        m_posts.append(SocialPost::of(posts.at(i), i));
    // A new list closes the open post and drops its comments on their way.
    closePost();
}

void SocialPostList::closePost()
{
    m_expanded.reset();
    m_comments.clear();
    m_commentsLoading = false;
    // The new number makes a load still under way fail the check in loadComments. It is also part
    // of every card's fingerprint, so after setPosts a post whose id is unchanged still gets a new
    // fingerprint, and with it its new content.
    ++m_sequence;
    ++m_commentsRevision;
    redraw();
}

void SocialPostList::setInsightsOpener(InsightsOpener opener)
{
    m_insights = std::move(opener);
    // The fingerprint of an open card holds no flag for the opener, the panel or the playback,
    // unlike that of a closed one. Raising the revision is what makes the open card notice the
    // change; the two setters below do it for the same reason.
    ++m_commentsRevision;
    redraw();
}

void SocialPostList::setVideoPanel(ArtifactPanelController *panel)
{
    m_videoPanel = panel;
    ++m_commentsRevision;
    redraw();
}

void SocialPostList::setVideoPlayback(PostVideoDialog::Playback playback)
{
    m_playback = std::move(playback);
    ++m_commentsRevision;
    redraw();
}

// Static, with both objects held by QPointer, because the list or the panel may go while the video
// is opening. A failure closes the panel's loading state if the panel is still there, and is told
// to the user if the list is.
QCoro::Task<void> SocialPostList::playInPanel(
    QPointer<SocialPostList> self, QPointer<ArtifactPanelController> panel, QString url)
{
    if (!panel)
        co_return;
    panel->beginLoading(QUrl(url).fileName());
    // Read after beginLoading and before the await, so that it stands for this opening. Read
    // later, it could be that of a newer one, which the failure path would then close.
    const quint64 generation = panel->openGeneration();
    ArtifactOpenRequest request;
    request.url = url;
    request.format = DocumentFormat::Video;
    bool failed = false;
    try {
        co_await panel->openFromUrl(std::move(request));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SocialPostList] playing a video failed:" << error.what();
        failed = true;
    }
    if (!failed)
        co_return;
    // Only the panel's own loading state goes; a newer open stays.
    if (panel)
        panel->closeIfStillOnGeneration(generation);
    if (self)
        self->snack(QStringLiteral("Could not play video"), true);
}

void SocialPostList::togglePost(const QString &postId)
{
    if (!canModerate())
        return;
    // A tap on the open post closes it. A tap on another goes straight on: m_expanded is replaced
    // and startComments clears the former post's comments, so closePost is not needed in between.
    if (m_expanded == postId) {
        closePost();
        return;
    }
    m_expanded = postId;
    startComments(postId);
}

// Used both to open a post and to reload it after a comment was hidden or shown. The redraw comes
// before the load so that the spinner stands in for the old comments. Each call takes a new
// sequence number, which makes any earlier load out of date.
void SocialPostList::startComments(const QString &postId)
{
    if (!canModerate())
        return;
    m_commentsLoading = true;
    m_comments.clear();
    ++m_commentsRevision;
    redraw();
    detachTask(loadComments(QPointer<SocialPostList>(this), postId, ++m_sequence), this, "loading post comments");
}

// self must be alive and have a user id on entry; startComments sees to both. What the calls need
// is read before the first await, and the id is a copy, so nothing here leans on the list while it
// waits.
QCoro::Task<void> SocialPostList::loadComments(QPointer<SocialPostList> self, QString postId, quint64 sequence)
{
    const QString owner = *self->m_platformUserId;
    const bool facebook = self->isFacebook();
    SMAccountService service(self->m_context.http);
    QList<Comment> loaded;
    try {
        if (facebook) {
            for (FacebookComment &comment : co_await service.getFacebookComments(owner, postId))
                loaded.append(std::move(comment));
        } else {
            for (InstagramComment &comment : co_await service.getInstagramComments(owner, postId))
                loaded.append(std::move(comment));
        }
    } catch (...) {
        // The section shows "No comments"; the service has logged the cause.
        loaded.clear();
    }
    // Another post opened (or the list changed) since: this answer is not its.
    if (!self || self->m_sequence != sequence || self->m_expanded != postId)
        co_return;
    self->m_comments = std::move(loaded);
    self->m_commentsLoading = false;
    ++self->m_commentsRevision;
    self->redraw();
}

QCoro::Task<void> SocialPostList::reply(QString commentId, QString text)
{
    if (!canModerate())
        co_return;
    // This is a member coroutine, so the members may be used only up to the await and, after it,
    // once self has been checked. The owner and the platform are copied beforehand for the same
    // reason.
    QPointer<SocialPostList> self(this);
    const QString owner = *m_platformUserId;
    const bool facebook = isFacebook();
    SMAccountService service(m_context.http);
    try {
        if (facebook)
            co_await service.replyToFacebookComment(owner, commentId, text);
        else
            co_await service.replyToInstagramComment(owner, commentId, text);
    } catch (...) {
        if (self)
            self->snack(QStringLiteral("Failed to send reply: ") + exceptionText(std::current_exception()), true);
        // Thrown on so that the caller sees the failure as well; the message above goes only to
        // the user.
        throw;
    }
    if (!self)
        co_return;
    const QDateTime now = m_context.now();
    // The sent reply is shown at once without asking the service again, so it gets an id made here
    // from the clock. It is added at the end of the top level, not under the comment it answers; a
    // later load replaces it with what the service returns.
    const QString id = QStringLiteral("reply_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (facebook) {
        FacebookComment sent;
        sent.id = id;
        sent.message = text;
        sent.createdTime = now;
        sent.fromName = QStringLiteral("You");
        m_comments.append(sent);
    } else {
        InstagramComment sent;
        sent.id = id;
        sent.text = text;
        sent.timestamp = now;
        sent.username = QStringLiteral("You");
        m_comments.append(sent);
    }
    ++m_commentsRevision;
    redraw();
    snack(QStringLiteral("Reply sent"), false);
}

// Turns every exception into false, so that the callers need only one test and word the failure
// themselves. The call is taken by value: the closure, with the ids it captured, then lives in
// this coroutine for as long as the service's task runs. self must be alive on entry.
QCoro::Task<bool> SocialPostList::moderate(QPointer<SocialPostList> self, ModerationCall call)
{
    const QString owner = *self->m_platformUserId;
    const bool facebook = self->isFacebook();
    SMAccountService service(self->m_context.http);
    bool done = false;
    try {
        co_await call(service, owner, facebook);
        done = true;
    } catch (...) {
        done = false;
    }
    co_return done;
}

void SocialPostList::setHidden(const QString &commentId, bool hidden)
{
    if (!canModerate())
        return;
    detachTask(runHide(QPointer<SocialPostList>(this), commentId, hidden), this, "hiding a comment");
}

QCoro::Task<void> SocialPostList::runHide(QPointer<SocialPostList> self, QString commentId, bool hidden)
{
    // Not a coroutine: it hands back the service's own task, which holds copies.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    ModerationCall hide = [commentId, hidden](SMAccountService &service, QString owner, bool facebook) {
        return facebook ? service.hideFacebookComment(std::move(owner), commentId, hidden)
                        : service.hideInstagramComment(std::move(owner), commentId, hidden);
    };
    const bool done = co_await moderate(self, std::move(hide));
    if (!self)
        co_return;
    if (!done) {
        self->snack(QStringLiteral("Failed to ") + (hidden ? QStringLiteral("hide") : QStringLiteral("unhide"))
                + QStringLiteral(" comment"),
            true);
        co_return;
    }
    // The comments are fetched again rather than changed in place, so the tiles show the hidden
    // state the service reports. If the post was closed meanwhile there is nothing to reload, but
    // the user still gets the message.
    if (self->m_expanded)
        self->startComments(*self->m_expanded);
    self->snack(hidden ? QStringLiteral("Comment hidden") : QStringLiteral("Comment visible"), false);
}

void SocialPostList::remove(const QString &commentId)
{
    if (!canModerate())
        return;
    detachTask(runDelete(QPointer<SocialPostList>(this), commentId), this, "deleting a comment");
}

QCoro::Task<void> SocialPostList::runDelete(QPointer<SocialPostList> self, QString commentId)
{
    ElegantConfirmOptions ask;
    ask.title = QStringLiteral("Delete comment?");
    ask.body = QStringLiteral("This cannot be undone.");
    ask.confirmLabel = QStringLiteral("Delete");
    ask.destructive = true;
    const std::optional<bool> confirmed = co_await showElegantConfirm(self, ask);
    // The answer is optional: both none and false stop here, and only an explicit true deletes.
    // The list is checked first, as it may have gone while the dialog was open.
    if (!self || confirmed != true)
        co_return;
    // Not a coroutine: it hands back the service's own task, which holds copies.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    ModerationCall remove = [commentId](SMAccountService &service, QString owner, bool facebook) {
        return facebook ? service.deleteFacebookComment(std::move(owner), commentId)
                        : service.deleteInstagramComment(std::move(owner), commentId);
    };
    const bool done = co_await moderate(self, std::move(remove));
    if (!self)
        co_return;
    if (!done) {
        self->snack(QStringLiteral("Failed to delete comment"), true);
        co_return;
    }
    // The closure beside the coroutine takes the id by value.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    self->m_comments.removeIf([commentId](const Comment &comment) { return ::commentId(comment) == commentId; });
    ++self->m_commentsRevision;
    self->redraw();
    self->snack(QStringLiteral("Comment deleted"), false);
}

void SocialPostList::showInsights(const SocialPost &post)
{
    if (m_insights)
        m_insights(this, post);
}

void SocialPostList::snack(const QString &message, bool isError)
{
    // Notices are optional in the context; without them the message is dropped.
    if (!m_context.notices)
        return;
    m_context.notices->showToast(Toast { message, std::nullopt, isError ? ToastVariant::Error : ToastVariant::Success,
        std::chrono::milliseconds(isError ? 3000 : 2000), {} });
}

// The one way to the screen: each method that changes what is shown ends up here, and the host
// hears changed after the rows have been synced.
void SocialPostList::redraw()
{
    m_column->sync(entries());
    emit changed();
}

// Loading, error and the empty list each return early with rows of their own; the heading and the
// cards come only when there are posts. The key prefixes "state:" and "post:" keep a post's id
// from matching a state row.
QList<KeyedColumn::Entry> SocialPostList::entries()
{
    QList<KeyedColumn::Entry> rows;
    if (m_shown == Shown::Loading) {
        for (int i = 0; i < 3; ++i)
            rows.append(
                { QStringLiteral("state:loading:%1").arg(i), {}, [](QWidget *) { return postSkeleton(); }, {} });
        return rows;
    }
    if (m_shown == Shown::Error) {
        // The message is the fingerprint, so a second failure with the same words looks unchanged.
        // The button still runs the newest retry, because m_onRetry is read when it is pressed and
        // not when the card is built.
        rows.append({ QStringLiteral("state:error"), m_error.toUtf8(),
            [this](QWidget *) {
                return socialRetryCard(QStringLiteral("posts"), m_error, [this] {
                    if (m_onRetry)
                        m_onRetry();
                });
            },
            {} });
        return rows;
    }
    if (m_posts.isEmpty()) {
        rows.append({ QStringLiteral("state:empty"), {},
            [](QWidget *) { return new ElegantEmptyState(socialglyph::kNoPosts, QStringLiteral("No posts yet")); },
            {} });
        return rows;
    }
    rows.append({ QStringLiteral("heading"), {},
        [](QWidget *) {
            auto *heading = kit::text(
                TextRole::LabelLarge, QStringLiteral("Recent Posts"), [] { return AppTheme::txtSecondary(); }, 700);
            TextStyle style = AppTheme::textStyle(TextRole::LabelLarge);
            style.letterSpacing = 0.5;
            style.weight = 700;
            heading->setStyle(style);
            heading->setColorFunction([] { return AppTheme::txtSecondary(); });
            return static_cast<QWidget *>(heading);
        },
        {} });
    // m_sequence also grows with each comment load, so opening a post changes the fingerprint of
    // the closed cards too.
    const QByteArray listRevision = QByteArray::number(m_sequence);
    for (const SocialPost &post : m_posts) {
        const bool expanded = m_expanded == post.id;
        // With sequence 4 and only an insights opener set, a closed card reads "4|100"; an open
        // one at revision 7 reads "4|open|7". Anything new that changes a card's look or its
        // callbacks must find its way into this value.
        const QByteArray fingerprint = expanded ? listRevision + "|open|" + QByteArray::number(m_commentsRevision)
                                                : listRevision + "|" + QByteArray::number(m_insights ? 1 : 0)
                + QByteArray::number(m_videoPanel ? 1 : 0) + QByteArray::number(m_playback ? 1 : 0);
        // The post is captured by value: the builder and the callbacks made in it must not point
        // into m_posts, which setPosts empties.
        rows.append({ QStringLiteral("post:") + post.id, fingerprint,
            [this, post, expanded](QWidget *) -> QWidget * {
                PostCard::Inputs in;
                in.post = post;
                in.expanded = expanded;
                in.now = m_context.now();
                const QString id = post.id;
                if (canModerate())
                    in.onTap = [this, id] { togglePost(id); };
                // Insights need an opener and something to show: either the account's user id or
                // metrics that came with the post itself.
                if (m_insights && (canModerate() || post.metrics))
                    in.onInsights = [this, post] { showInsights(post); };
                // Whether the card gets this callback is settled when it is built, but the panel
                // itself is read at the moment of playing, through the QPointer, and playInPanel
                // returns at once if it is gone.
                if (m_videoPanel)
                    in.playInPanel = [this](const QString &url) {
                        detachTask(playInPanel(this, m_videoPanel, url), this, "playing a post's video");
                    };
                if (m_playback)
                    in.playInDialog = [this](const QString &url) {
                        PostVideoDialog::open(m_context.modals, this, url, m_playback);
                    };
                if (expanded)
                    in.comments = commentsSection();
                return new PostCard(std::move(in));
            },
            {} });
    }
    return rows;
}

// Shows the spinner, "No comments" or the tiles, in that order of precedence. A failed load leaves
// the list empty with the loading flag off, so it ends in the second case.
QWidget *SocialPostList::commentsSection()
{
    auto [section, column] = kit::columnBox(QStringLiteral("commentsSection"), { 0, 0, 0, 0 }, 4);
    if (m_commentsLoading) {
        auto *spinner = new CircularLoader(nullptr, 18, 2, QColor::fromRgba(kListAccent));
        spinner->setObjectName(QStringLiteral("commentsLoading"));
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        return section;
    }
    if (m_comments.isEmpty()) {
        auto *none
            = kit::text(TextRole::BodySmall, QStringLiteral("No comments"), [] { return AppTheme::txtTertiary(); });
        none->setObjectName(QStringLiteral("noComments"));
        column->addWidget(none);
        return section;
    }
    // Taken once so that the ages of all tiles are reckoned from the same moment.
    const QDateTime now = m_context.now();
    // Builds the tile for either platform's comment. Callbacks capture the id by value, since
    // m_comments may be replaced while the tile is still there. Only a top-level comment gets
    // onReply, so nested replies cannot be answered, but they can be hidden and deleted.
    const auto tile = [this, now](const QString &id, std::optional<QString> author, std::optional<QString> text,
                          std::optional<QDateTime> time, qint64 likes, bool hidden, bool topLevel) {
        CommentTile::Inputs in;
        in.author = std::move(author);
        in.text = text.value_or(QString());
        in.timestamp = time;
        in.likeCount = likes;
        in.hidden = hidden;
        in.now = now;
        if (topLevel)
            in.onReply = [this, id](QString typed) { return reply(id, std::move(typed)); };
        in.onDelete = [this, id] { remove(id); };
        // Asks for the opposite of the state the tile was drawn with: a hidden comment is shown
        // again, a visible one hidden.
        in.onToggleHide = [this, id, hidden] { setHidden(id, !hidden); };
        auto *made = new CommentTile(std::move(in));
        made->setObjectName(QStringLiteral("comment:") + id);
        return made;
    };
    for (const Comment &comment : m_comments) {
        if (const auto *facebook = std::get_if<FacebookComment>(&comment)) {
            column->addWidget(tile(facebook->id, facebook->fromName, facebook->message, facebook->createdTime,
                facebook->likeCount, facebook->isHidden, true));
            // Replies to a Facebook comment sit in a row inset by 32 on the left. Instagram
            // comments are drawn flat.
            for (const FacebookComment &nested : facebook->replies) {
                auto *indent = new QWidget;
                auto *inset = kit::rowLayout(indent, { 32, 0, 0, 0 });
                inset->addWidget(tile(nested.id, nested.fromName, nested.message, nested.createdTime, nested.likeCount,
                    nested.isHidden, false));
                column->addWidget(indent);
            }
        } else if (const auto *instagram = std::get_if<InstagramComment>(&comment)) {
            column->addWidget(tile(instagram->id, instagram->username, instagram->text, instagram->timestamp,
                instagram->likeCount, instagram->hidden, true));
        }
    }
    return section;
}
