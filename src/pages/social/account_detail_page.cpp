#include "pages/social/account_detail_page.h"

#include "pages/messages/your_activity_page.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/navigator.h"
#include "services/social/sm_account_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/format_utils.h"
#include "widgets/page/page_host.h"
#include "widgets/social/social_post_list.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

namespace {

constexpr int kReadableFailure = 100;

QString countText(const std::optional<qint64> &count)
{
    return formatCount(count.value_or(0));
}

QWidget *profileSkeleton()
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("profileSkeleton"));
    card->setRadius(16);
    auto *line = new QHBoxLayout;
    line->setSpacing(16);
    line->addWidget(new SkeletonColumn({ SkeletonBar { SkeletonBar::Width::Fixed, 56, 56, 0 } }));
    line->addWidget(new SkeletonColumn({ SkeletonBar { SkeletonBar::Width::Fixed, 140, 16, 8 },
                        SkeletonBar { SkeletonBar::Width::Fixed, 200, 12, 0 } }),
        1);
    card->contentLayout()->addLayout(line);
    return card;
}

} // namespace

AccountDetailPage::AccountDetailPage(
    // clang-tidy 16 takes this constructor's parameters for a coroutine's.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const PageContext &context, QString platform, QString platformUserId, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_platform(std::move(platform))
    , m_platformUserId(std::move(platformUserId))
{
    setObjectName(QStringLiteral("accountDetailPage"));
    PageFrameSpec spec;
    spec.title = platformLabel(m_platform);
    spec.onBack = pagehost::backPops(m_context);
    spec.maxWidth = 848;
    spec.padding = QMargins(24, 20, 24, 20);
    spec.content = [this] { return content(); };
    m_frame = pagehost::fillWithFrame(this, spec, nullptr);
    if (!isSupported()) {
        m_profileLoading = m_postsLoading = false;
        m_frame->refresh();
        return;
    }
    m_pull = new PullToRefresh(
        m_frame, [this] { return refresh(); }, this);
    m_frame->refresh();
    detachTask(loadProfile(), this, "loading an account's profile");
    detachTask(loadPosts(), this, "loading an account's posts");
}

AccountDetailPage::~AccountDetailPage() = default;

QString AccountDetailPage::platformLabel(const QString &platform)
{
    return YourActivityPage::accountLabel(platform);
}

QString AccountDetailPage::platformIcon(const QString &platform)
{
    return YourActivityPage::platforms().contains(platform.toUpper()) ? YourActivityPage::platformIcon(platform)
                                                                      : QStringLiteral("activity");
}

QString AccountDetailPage::profileFailure(const QString &reason)
{
    if (reason.size() <= kReadableFailure)
        return QStringLiteral("Could not load profile: ") + reason;
    return QStringLiteral("Could not load profile");
}

QString AccountDetailPage::profileName(const Profile &profile)
{
    if (const auto *facebook = std::get_if<FacebookProfile>(&profile))
        return facebook->name && !facebook->name->isEmpty() ? *facebook->name : QStringLiteral("Facebook Page");
    const auto &instagram = std::get<InstagramProfile>(profile);
    if (instagram.name)
        return *instagram.name;
    if (instagram.username)
        return *instagram.username;
    return QStringLiteral("Instagram User");
}

QList<ProfileStat> AccountDetailPage::profileStats(const Profile &profile)
{
    if (const auto *facebook = std::get_if<FacebookProfile>(&profile))
        return { { QStringLiteral("Followers"), countText(facebook->followerCount) },
            { QStringLiteral("Fans"), countText(facebook->fanCount) } };
    const auto &instagram = std::get<InstagramProfile>(profile);
    return { { QStringLiteral("Followers"), countText(instagram.followersCount) },
        { QStringLiteral("Following"), countText(instagram.followsCount) },
        { QStringLiteral("Posts"), countText(instagram.mediaCount) } };
}

bool AccountDetailPage::isFacebook() const
{
    return m_platform.toUpper() == QLatin1String("FACEBOOK");
}

bool AccountDetailPage::isSupported() const
{
    return isFacebook() || m_platform.toUpper() == QLatin1String("INSTAGRAM");
}

QCoro::Task<void> AccountDetailPage::refresh()
{
    if (!isSupported())
        co_return;
    m_profileLoading = m_postsLoading = true;
    m_profileError.reset();
    m_postsError.reset();
    redraw();
    QCoro::Task<void> profile = loadProfile();
    QCoro::Task<void> posts = loadPosts();
    co_await std::move(profile);
    co_await std::move(posts);
}

void AccountDetailPage::retryProfile()
{
    m_profileLoading = true;
    m_profileError.reset();
    redraw();
    detachTask(loadProfile(), this, "loading an account's profile");
}

void AccountDetailPage::retryPosts()
{
    m_postsLoading = true;
    m_postsError.reset();
    redraw();
    detachTask(loadPosts(), this, "loading an account's posts");
}

QCoro::Task<void> AccountDetailPage::loadProfile()
{
    QPointer<AccountDetailPage> self(this);
    const quint64 sequence = ++m_profileSequence;
    const QString id = m_platformUserId;
    SMAccountService service(m_context.http);
    std::optional<Profile> loaded;
    std::exception_ptr failure;
    try {
        if (isFacebook())
            loaded = co_await service.getFacebookProfile(id);
        else
            loaded = co_await service.getInstagramProfile(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || sequence != m_profileSequence)
        co_return;
    if (failure) {
        const QString reason = exceptionText(failure);
        qWarning().noquote() << QStringLiteral("[AccountDetail] Profile load error: ") + reason;
        m_profileError = profileFailure(reason);
    } else {
        m_profile = std::move(loaded);
    }
    m_profileLoading = false;
    ++m_profileRevision;
    redraw();
}

QCoro::Task<void> AccountDetailPage::loadPosts()
{
    QPointer<AccountDetailPage> self(this);
    const quint64 sequence = ++m_postsSequence;
    const QString id = m_platformUserId;
    SMAccountService service(m_context.http);
    QList<SocialPostItem> loaded;
    std::exception_ptr failure;
    try {
        if (isFacebook()) {
            for (FacebookPost &post : co_await service.getFacebookPosts(id))
                loaded.append(std::move(post));
        } else {
            for (InstagramPost &post : co_await service.getInstagramPosts(id))
                loaded.append(std::move(post));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || sequence != m_postsSequence)
        co_return;
    m_postsLoading = false;
    if (failure) {
        qWarning().noquote() << QStringLiteral("[AccountDetail] Posts load error: ") + exceptionText(failure);
        m_postsError = QStringLiteral("Could not load posts");
    } else {
        m_postsError.reset();
        if (m_posts)
            m_posts->setPosts(loaded);
    }
    redraw();
}

void AccountDetailPage::redraw()
{
    if (m_posts) {
        if (m_postsLoading)
            m_posts->setLoading();
        else if (m_postsError)
            m_posts->setError(*m_postsError, [this] { retryPosts(); });
    }
    m_frame->refresh();
}

QList<KeyedColumn::Entry> AccountDetailPage::content()
{
    if (!isSupported()) {
        return { { QStringLiteral("unsupported"), {},
            [this](QWidget *) -> QWidget * {
                auto *box = new QWidget;
                box->setObjectName(QStringLiteral("unsupportedPlatform"));
                auto *column = new QVBoxLayout(box);
                column->setContentsMargins(0, 80, 0, 0);
                column->setSpacing(12);
                auto *tile = new ElegantCard;
                tile->setRadius(16);
                tile->setPadding({ 0, 0, 0, 0 });
                tile->setFixedSize(64, 64);
                tile->contentLayout()->addWidget(new PlatformMark(platformIcon(m_platform), 64, 32));
                column->addWidget(tile, 0, Qt::AlignHCenter);
                auto *title = kit::text(
                    TextRole::HeadlineSmall, platformLabel(m_platform) + QStringLiteral(" details"), {}, 700);
                title->setAlignment(Qt::AlignHCenter);
                column->addWidget(title);
                auto *soon = kit::text(TextRole::BodyMedium, QStringLiteral("Detail view coming soon"),
                    [] { return AppTheme::txtSecondary(); });
                soon->setAlignment(Qt::AlignHCenter);
                column->addWidget(soon);
                return box;
            },
            {} } };
    }
    const QByteArray profileState = QByteArray::number(m_profileRevision) + (m_profileLoading ? "|loading" : "")
        + (m_profileError ? "|error" : "");
    return {
        { QStringLiteral("profile"), profileState, [this](QWidget *) { return profileSection(); }, {} },
        { QStringLiteral("posts"), {},
            [this](QWidget *) -> QWidget * {
                auto *list = new SocialPostList(m_context, m_platform, m_platformUserId);
                m_posts = list;
                list->setVideoPanel(m_videoPanel);
                list->setVideoPlayback(m_playback);
                if (m_postsLoading)
                    list->setLoading();
                else if (m_postsError)
                    list->setError(*m_postsError, [this] { retryPosts(); });
                return list;
            },
            {} },
    };
}

void AccountDetailPage::setDocumentPanel(ArtifactPanelController *panel)
{
    m_videoPanel = panel;
    if (m_posts)
        m_posts->setVideoPanel(panel);
}

void AccountDetailPage::setVideoPlayback(PostVideoDialog::Playback playback)
{
    m_playback = std::move(playback);
    if (m_posts)
        m_posts->setVideoPlayback(m_playback);
}

QWidget *AccountDetailPage::profileSection()
{
    if (m_profileLoading)
        return profileSkeleton();
    if (m_profileError) {
        return socialRetryCard(QStringLiteral("profile"), *m_profileError, [this] { retryProfile(); });
    }
    if (!m_profile)
        return nullptr;
    if (const auto *facebook = std::get_if<FacebookProfile>(&*m_profile))
        return new ProfileHeader(
            facebook->profilePicture, profileName(*m_profile), facebook->bio, profileStats(*m_profile));
    const auto &instagram = std::get<InstagramProfile>(*m_profile);
    return new ProfileHeader(
        instagram.profilePictureUrl, profileName(*m_profile), instagram.biography, profileStats(*m_profile));
}
