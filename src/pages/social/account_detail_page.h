#pragma once

#include "models/social/sm_account.h"
#include "widgets/page/sections_page.h"
#include "widgets/social/social_cards.h"
#include "widgets/social/social_post.h"
#include "widgets/social/social_post_list.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>
#include <variant>

class ArtifactPanelController;

// One connected account: its profile header with counts over its recent
// posts, whose comments the user moderates. Only Facebook pages and
// Instagram accounts have this view; other platforms say it is coming and
// ask for nothing. The profile and the posts are two sections that load,
// fail and retry apart; a pull reads both again.
class AccountDetailPage : public SectionsPage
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
    // A read of the part is on its way (a pull's included).
    bool profileLoading() const;
    bool postsLoading() const;
    std::optional<QString> profileError() const;
    std::optional<QString> postsError() const;
    std::optional<Profile> profile() const;
    SocialPostList *postList() const { return m_posts; }

    // Where a post's video plays on a wide layout; none: the video player.
    void setDocumentPanel(ArtifactPanelController *panel);
    // Makes the player of a video dialog on narrow windows.
    void setVideoPlayback(PostVideoDialog::Playback playback);

    void retryProfile();
    void retryPosts();

private:
    // The profile as its section holds it: the profiles have no equality,
    // so every answer counts as new.
    struct ProfileRead
    {
        Profile profile;
    };

    static Spec spec(const PageContext &context, const QString &platform);
    QCoro::Task<ProfileRead> readProfile();
    QCoro::Task<QList<SocialPostItem>> readPosts();
    QWidget *profileHeader(const Profile &profile) const;
    // The post list in one of its states, as the posts section shows it.
    SocialPostList *postListFor(const std::function<void(SocialPostList *)> &state);

    const PageContext &m_context;
    QString m_platform;
    QString m_platformUserId;
    Resource<ProfileRead> *m_profileRead = nullptr;
    Resource<QList<SocialPostItem>> *m_postsRead = nullptr;
    // The newest profile read's failure in the user's words, and its number.
    QString m_profileFailure;
    quint64 m_profileReads = 0;
    QPointer<SocialPostList> m_posts;
    QPointer<ArtifactPanelController> m_videoPanel;
    PostVideoDialog::Playback m_playback;
};
