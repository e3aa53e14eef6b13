#pragma once

#include "models/social/sm_account.h"
#include "theme/ui/keyed_column.h"
#include "widgets/social/post_video_dialog.h"
#include "widgets/social/social_post.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ArtifactPanelController;
struct PageContext;
class QVBoxLayout;
class SMAccountService;

// The recent posts of one social account as cards, whatever their source.
// Given the account's platform user id, the user opens one post's comments
// at a time and replies to, hides, unhides or deletes them; without one the
// list is read-only. The host says what it is loading and hands every new
// list of posts, which closes the open post.
class SocialPostList : public QWidget
{
    Q_OBJECT
public:
    using Comment = std::variant<FacebookComment, InstagramComment>;
    // Opens a post's insights (the insights sheet unless set otherwise); the
    // list offers the glyph only when one is set.
    using InsightsOpener = std::function<void(QWidget *context, const SocialPost &post)>;

    SocialPostList(
        const PageContext &context, QString platform, std::optional<QString> platformUserId, QWidget *parent = nullptr);
    ~SocialPostList() override;

    // The host's states: loading (three placeholder cards), a failure with
    // Retry, or the posts.
    void setLoading();
    void setError(const QString &message, std::function<void()> onRetry);
    void setPosts(const QList<SocialPostItem> &posts);
    void setInsightsOpener(InsightsOpener opener);
    // Where a post's video plays on a wide layout; none: the video player.
    void setVideoPanel(ArtifactPanelController *panel);
    // Makes the player a video dialog plays with; none: the media viewer.
    void setVideoPlayback(PostVideoDialog::Playback playback);

    bool isFacebook() const;
    bool canModerate() const { return m_platformUserId.has_value(); }
    const QList<SocialPost> &posts() const { return m_posts; }
    std::optional<QString> expandedId() const { return m_expanded; }
    bool commentsLoading() const { return m_commentsLoading; }
    const QList<Comment> &comments() const { return m_comments; }

    // Opens the post's comments (closing another's), or closes them.
    void togglePost(const QString &postId);
    // Throws after telling the user when the reply failed, so the tile keeps the text.
    QCoro::Task<void> reply(QString commentId, QString text);
    void setHidden(const QString &commentId, bool hidden);
    // Asks first; deletes only on "Delete".
    void remove(const QString &commentId);
    void showInsights(const SocialPost &post);

signals:
    // After every change of what the list shows.
    void changed();

private:
    static QCoro::Task<void> loadComments(QPointer<SocialPostList> self, QString postId, quint64 sequence);
    // One moderation call to the platform the list shows; true when it was taken.
    using ModerationCall = std::function<QCoro::Task<void>(SMAccountService &service, QString owner, bool facebook)>;
    static QCoro::Task<bool> moderate(QPointer<SocialPostList> self, ModerationCall call);
    static QCoro::Task<void> runHide(QPointer<SocialPostList> self, QString commentId, bool hidden);
    static QCoro::Task<void> runDelete(QPointer<SocialPostList> self, QString commentId);
    static QCoro::Task<void> playInPanel(
        QPointer<SocialPostList> self, QPointer<ArtifactPanelController> panel, QString url);
    void startComments(const QString &postId);
    // Closes the open post; an answer still on its way for it is dropped.
    void closePost();
    void snack(const QString &message, bool isError);
    void redraw();
    QList<KeyedColumn::Entry> entries();
    QWidget *commentsSection();

    const PageContext &m_context;
    QString m_platform;
    std::optional<QString> m_platformUserId;
    enum class Shown { Loading, Error, Posts } m_shown = Shown::Loading;
    QString m_error;
    std::function<void()> m_onRetry;
    QList<SocialPost> m_posts;
    InsightsOpener m_insights;
    QPointer<ArtifactPanelController> m_videoPanel;
    PostVideoDialog::Playback m_playback;
    std::optional<QString> m_expanded;
    QList<Comment> m_comments;
    bool m_commentsLoading = false;
    // Numbers every comment load (and every new list of posts), so a slow
    // answer for a post closed since is dropped.
    quint64 m_sequence = 0;
    // Bumped whenever the open post's comments change, so only its card is drawn again.
    quint64 m_commentsRevision = 0;
    QVBoxLayout *m_layout = nullptr;
    std::unique_ptr<KeyedColumn> m_column;
};
