#pragma once

#include "models/social/sm_account.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"
#include "widgets/social/social_cards.h"
#include "widgets/social/social_post.h"
#include "widgets/social/social_post_list.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <variant>

class ArtifactPanelController;
class PageFrame;
class PullToRefresh;

// One connected account: its profile header with counts over its recent
// posts, whose comments the user moderates. Only Facebook pages and
// Instagram accounts have this view; other platforms say it is coming and
// ask for nothing. The profile and the posts load, fail and retry apart.
class AccountDetailPage : public QWidget
{
    Q_OBJECT
public:
    using Profile = std::variant<FacebookProfile, InstagramProfile>;

    AccountDetailPage(const PageContext &context, QString platform, QString platformUserId, QWidget *parent = nullptr);
    ~AccountDetailPage() override;

    // "Facebook", "Twitter / X", ... for the platform in any case; any other
    // platform's own text.
    static QString platformLabel(const QString &platform);
    // The icon under assets/icons; "activity" for an unlisted platform.
    static QString platformIcon(const QString &platform);
    // The profile's failure as the user reads it: the reason when it is
    // short enough to read, else the sentence alone.
    static QString profileFailure(const QString &reason);
    // The header's name and counts.
    static QString profileName(const Profile &profile);
    static QList<ProfileStat> profileStats(const Profile &profile);

    bool isFacebook() const;
    bool isSupported() const;
    bool profileLoading() const { return m_profileLoading; }
    bool postsLoading() const { return m_postsLoading; }
    const std::optional<QString> &profileError() const { return m_profileError; }
    const std::optional<QString> &postsError() const { return m_postsError; }
    const std::optional<Profile> &profile() const { return m_profile; }
    SocialPostList *postList() const { return m_posts; }
    PageFrame *frame() const { return m_frame; }

    // Where a post's video plays on a wide layout; none: the video player.
    void setDocumentPanel(ArtifactPanelController *panel);
    // Makes the player of a video dialog on narrow windows.
    void setVideoPlayback(PostVideoDialog::Playback playback);

    // Both parts again at once; done when both are.
    QCoro::Task<void> refresh();
    void retryProfile();
    void retryPosts();

private:
    QCoro::Task<void> loadProfile();
    QCoro::Task<void> loadPosts();
    void redraw();
    QList<KeyedColumn::Entry> content();
    QWidget *profileSection();

    const PageContext &m_context;
    QString m_platform;
    QString m_platformUserId;
    bool m_profileLoading = true;
    bool m_postsLoading = true;
    std::optional<QString> m_profileError;
    std::optional<QString> m_postsError;
    std::optional<Profile> m_profile;
    // Only the newest load of each part applies (a pull and a Retry may overlap).
    quint64 m_profileSequence = 0;
    quint64 m_postsSequence = 0;
    quint64 m_profileRevision = 0;
    PageFrame *m_frame = nullptr;
    QPointer<SocialPostList> m_posts;
    QPointer<ArtifactPanelController> m_videoPanel;
    PostVideoDialog::Playback m_playback;
    PullToRefresh *m_pull = nullptr;
};
