/*
 * Shows one social account as two independently loaded sections, the profile header and the post
 * list, or a placeholder box for a platform without a detail view. The constructor describes each
 * section by closures for reading, drawing, waiting and failing, and the base class drives them;
 * the two read coroutines ask the account service and rethrow what fails. A profile answer makes a
 * new header, while posts read again go into the list already on screen. For an unsupported
 * platform neither section is added, so both resource pointers stay null and the accessors check
 * for that.
 */
#include "pages/social/account_detail_page.h"

#include "pages/messages/your_activity_page.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/social/sm_account_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/skeletons.h"
#include "utils/exception_text.h"
#include "utils/format_utils.h"
#include "widgets/page/page_host.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

namespace {

// The longest failure reason, in QString's UTF-16 units, that is still shown to the user.
constexpr int kReadableFailure = 100;

// A count the service left out reads as 0, the same as a real zero.
QString countText(const std::optional<qint64> &count)
{
    return formatCount(count.value_or(0));
}

// Stands in for the header while the first read runs: a 56 by 56 block for the picture beside two
// bars, with the bars' column taking the spare width.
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

// What a platform without a detail view shows in place of the sections.
QWidget *unsupportedPlatformBox(const QString &platform)
{
    auto [box, column] = kit::columnBox(QStringLiteral("unsupportedPlatform"), { 0, 80, 0, 0 }, 12);
    auto *tile = new ElegantCard;
    tile->setRadius(16);
    tile->setPadding({ 0, 0, 0, 0 });
    tile->setFixedSize(64, 64);
    // The mark is as large as the tile, 64, which fits because the tile's padding was set to zero
    // above.
    tile->contentLayout()->addWidget(new PlatformMark(AccountDetailPage::platformIcon(platform), 64, 32));
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto *title = kit::text(
        TextRole::HeadlineSmall, AccountDetailPage::platformLabel(platform) + QStringLiteral(" details"), {}, 700);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *soon = kit::text(
        TextRole::BodyMedium, QStringLiteral("Detail view coming soon"), [] { return AppTheme::txtSecondary(); });
    soon->setAlignment(Qt::AlignHCenter);
    column->addWidget(soon);
    return box;
}

// Ignores case, so "facebook" and "Facebook" both pass. It is a free function because spec() needs
// the answer while the base class is being constructed, before m_platform exists.
bool accountHasDetailView(const QString &platform)
{
    const QString upper = platform.toUpper();
    return upper == QLatin1String("FACEBOOK") || upper == QLatin1String("INSTAGRAM");
}

} // namespace

AccountDetailPage::AccountDetailPage(
    // clang-tidy 16 takes this constructor's parameters for a coroutine's.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const PageContext &context, QString platform, QString platformUserId, QWidget *parent)
    : SectionsPage(context, spec(context, platform), parent)
    , m_context(context)
    , m_platform(std::move(platform))
    , m_platformUserId(std::move(platformUserId))
{
    setObjectName(QStringLiteral("accountDetailPage"));
    // Leaves m_profileRead and m_postsRead null, so nothing is fetched and the retries do nothing.
    if (!isSupported())
        return;

    Section<ProfileRead> profile;
    profile.key = QStringLiteral("profile");
    profile.fetch = [this] { return readProfile(); };
    // A profile that arrived is never treated as empty, even when its fields are missing;
    // profileName() and countText() fill the gaps.
    profile.isEmpty = [](const ProfileRead &) { return false; };
    profile.rows = [this](const ProfileRead &read) {
        const Profile &shown = read.profile;
        // The print gathers what the header draws: name, counts, picture and text, one per line. A
        // field added to the header belongs here too, or its change would leave the print as it
        // was. The counts enter as formatted text, so two numbers that format alike give the same
        // print.
        QStringList print { profileName(shown) };
        for (const ProfileStat &stat : profileStats(shown))
            print.append(stat.label + u'=' + stat.value);
        if (const auto *facebook = std::get_if<FacebookProfile>(&shown))
            print << facebook->profilePicture.value_or(QString()) << facebook->bio.value_or(QString());
        else if (const auto *instagram = std::get_if<InstagramProfile>(&shown))
            print << instagram->profilePictureUrl.value_or(QString()) << instagram->biography.value_or(QString());
        return QList<KeyedColumn::Entry> { { QStringLiteral("header"), print.join(u'\n').toUtf8(),
            [this, shown](QWidget *) { return profileHeader(shown); }, {} } };
    };
    profile.skeleton = [] { return profileSkeleton(); };
    // Reads m_profileFailure when the view is made, which works because readProfile() stores the
    // text before it rethrows.
    profile.failureView = [this](std::function<void()> retry) {
        return socialRetryCard(QStringLiteral("profile"), m_profileFailure, std::move(retry));
    };
    m_profileRead = addSection(std::move(profile));

    // The post list draws its own placeholder, failure and empty list, and
    // keeps the open post while a pull reads the posts again.
    Section<QList<SocialPostItem>> posts;
    posts.key = QStringLiteral("posts");
    posts.fetch = [this] { return readPosts(); };
    posts.isEmpty = [](const QList<SocialPostItem> &) { return false; };
    posts.rows = [this](const QList<SocialPostItem> &shown) {
        // The print is empty for every answer, so it cannot tell new posts from old ones; the
        // changed handler below hands them over instead. The inner closure may take the posts by
        // reference because postListFor() runs it before returning.
        return QList<KeyedColumn::Entry> { { QStringLiteral("list"), {},
            [this, shown](QWidget *) { return postListFor([&shown](SocialPostList *list) { list->setPosts(shown); }); },
            {} } };
    };
    posts.skeleton = [this] { return postListFor([](SocialPostList *list) { list->setLoading(); }); };
    posts.failureView = [this](std::function<void()> retry) {
        return postListFor([&retry](SocialPostList *list) {
            list->setError(QStringLiteral("Could not load posts"), std::move(retry));
        });
    };
    m_postsRead = addSection(std::move(posts));
    // Acts on a settled answer only: while a refresh runs, the value may still be the earlier one.
    // Before the first list is made m_posts is null, and that list gets its posts from the rows
    // closure.
    connect(m_postsRead, &ResourceBase::changed, this, [this] {
        // A pull's answer lands in the list shown, whose row stays.
        if (m_posts && m_postsRead->state() == ResourceState::Ready && !m_postsRead->isRefreshing()
            && m_postsRead->value())
            m_posts->setPosts(*m_postsRead->value());
    });
}

AccountDetailPage::~AccountDetailPage() = default;

// Static, since it runs in the base class's initialiser, when no member of this class is ready.
// The closures copy the platform because they outlive the constructor's argument, whose text is
// moved into m_platform afterwards. Pulling to refresh is turned on only where there are sections
// to read again.
SectionsPage::Spec AccountDetailPage::spec(const PageContext &context, const QString &platform)
{
    Spec made;
    made.title = [platform] { return platformLabel(platform); };
    made.onBack = pagehost::backPops(context);
    made.maxWidth = 848;
    made.padding = QMargins(24, 20, 24, 20);
    if (accountHasDetailView(platform)) {
        made.pullToRefresh = true;
    } else {
        made.header = [platform] {
            return QList<KeyedColumn::Entry> { { QStringLiteral("unsupported"), {},
                [platform](QWidget *) { return unsupportedPlatformBox(platform); }, {} } };
        };
    }
    return made;
}

QString AccountDetailPage::platformLabel(const QString &platform)
{
    return YourActivityPage::accountLabel(platform);
}

QString AccountDetailPage::platformIcon(const QString &platform)
{
    return YourActivityPage::platforms().contains(platform.toUpper()) ? YourActivityPage::platformIcon(platform)
                                                                      : QStringLiteral("activity");
}

// A reason of 100 units is appended to the sentence, one of 101 is dropped from it. The full
// reason is still in the log line that readProfile() writes.
QString AccountDetailPage::profileFailure(const QString &reason)
{
    if (reason.size() <= kReadableFailure)
        return QStringLiteral("Could not load profile: ") + reason;
    return QStringLiteral("Could not load profile");
}

// A Facebook name that is missing or empty gives way to "Facebook Page". An Instagram profile
// without a name falls back to its username, then to "Instagram User".
QString AccountDetailPage::profileName(const Profile &profile)
{
    if (const auto *facebook = std::get_if<FacebookProfile>(&profile))
        return facebook->name && !facebook->name->isEmpty() ? *facebook->name : QStringLiteral("Facebook Page");
    // The variant has two alternatives, so a failed get_if leaves Instagram. With a third type
    // added to Profile, this std::get would throw for it; the same holds in profileStats() and
    // profileHeader().
    const auto &instagram = std::get<InstagramProfile>(profile);
    if (instagram.name)
        return *instagram.name;
    if (instagram.username)
        return *instagram.username;
    return QStringLiteral("Instagram User");
}

// The order is the order handed to the header, and the labels go into the print that tells one
// header from another.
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

// The reads take everything that is not Facebook for Instagram. That holds because they are set up
// only after isSupported() has let one of the two through.
bool AccountDetailPage::isFacebook() const
{
    return m_platform.toUpper() == QLatin1String("FACEBOOK");
}

bool AccountDetailPage::isSupported() const
{
    return accountHasDetailView(m_platform);
}

bool AccountDetailPage::profileLoading() const
{
    return m_profileRead && (m_profileRead->state() == ResourceState::Loading || m_profileRead->isRefreshing());
}

bool AccountDetailPage::postsLoading() const
{
    return m_postsRead && (m_postsRead->state() == ResourceState::Loading || m_postsRead->isRefreshing());
}

// The state is checked first because m_profileFailure keeps its text after a later read succeeds.
std::optional<QString> AccountDetailPage::profileError() const
{
    if (m_profileRead && m_profileRead->state() == ResourceState::Error)
        return m_profileFailure;
    return std::nullopt;
}

std::optional<QString> AccountDetailPage::postsError() const
{
    if (m_postsRead && m_postsRead->state() == ResourceState::Error)
        return QStringLiteral("Could not load posts");
    return std::nullopt;
}

// Returns a copy whenever the resource holds a value, whatever its state.
std::optional<AccountDetailPage::Profile> AccountDetailPage::profile() const
{
    if (m_profileRead && m_profileRead->value())
        return m_profileRead->value()->profile;
    return std::nullopt;
}

void AccountDetailPage::retryProfile()
{
    if (m_profileRead)
        m_profileRead->retry();
}

void AccountDetailPage::retryPosts()
{
    if (m_postsRead)
        m_postsRead->retry();
}

QCoro::Task<AccountDetailPage::ProfileRead> AccountDetailPage::readProfile()
{
    QPointer<AccountDetailPage> self(this);
    // Numbers the reads so that a late failure cannot replace a newer one's text. With reads 1 and
    // 2 under way the counter stands at 2; if 1 then fails, 1 == 2 is false and the stored text
    // stays.
    const quint64 read = ++m_profileReads;
    // The id and the platform are taken before the first suspension, because the page may be gone
    // when the answer comes. After that the page's members are touched only behind the guard.
    const QString id = m_platformUserId;
    const bool facebook = isFacebook();
    SMAccountService service(m_context.http);
    try {
        if (facebook) {
            FacebookProfile loaded = co_await service.getFacebookProfile(id);
            co_return ProfileRead { Profile(std::move(loaded)) };
        }
        InstagramProfile loaded = co_await service.getInstagramProfile(id);
        co_return ProfileRead { Profile(std::move(loaded)) };
    } catch (...) {
        const QString reason = exceptionText(std::current_exception());
        qWarning().noquote() << QStringLiteral("[AccountDetail] Profile load error: ") + reason;
        // Only the newest read's failure is shown.
        if (self && read == m_profileReads)
            m_profileFailure = profileFailure(reason);
        // Passes the failure on to the section's resource, which would otherwise take the read for
        // a success.
        throw;
    }
}

// Turns either platform's posts into one list of SocialPostItem, returned only when complete. It
// needs no read number like the profile's, since a failure here has one fixed sentence and stores
// nothing in the page.
QCoro::Task<QList<SocialPostItem>> AccountDetailPage::readPosts()
{
    const QString id = m_platformUserId;
    const bool facebook = isFacebook();
    SMAccountService service(m_context.http);
    QList<SocialPostItem> loaded;
    try {
        if (facebook) {
            for (FacebookPost &post : co_await service.getFacebookPosts(id))
                loaded.append(std::move(post));
        } else {
            for (InstagramPost &post : co_await service.getInstagramPosts(id))
                loaded.append(std::move(post));
        }
    } catch (...) {
        qWarning().noquote() << QStringLiteral("[AccountDetail] Posts load error: ")
                + exceptionText(std::current_exception());
        throw;
    }
    co_return loaded;
}

// Makes a new list each time, without a parent, for the section to take over. The video panel and
// playback are set before the state, so the first posts shown already have them. The state closure
// runs once, before the return, which lets callers capture by reference.
SocialPostList *AccountDetailPage::postListFor(const std::function<void(SocialPostList *)> &state)
{
    auto *list = new SocialPostList(m_context, m_platform, m_platformUserId);
    list->setVideoPanel(m_videoPanel);
    list->setVideoPlayback(m_playback);
    state(list);
    // From here on the changed handler and the two video setters reach this list and no earlier
    // one. The pointer clears itself when the list is deleted.
    m_posts = list;
    return list;
}

// Kept for lists made later and passed to the one on screen, so it may be called before or after
// the posts load.
void AccountDetailPage::setDocumentPanel(ArtifactPanelController *panel)
{
    m_videoPanel = panel;
    if (m_posts)
        m_posts->setVideoPanel(panel);
}

void AccountDetailPage::setVideoPlayback(PostVideoDialog::Playback playback)
{
    m_playback = std::move(playback);
    // Passes on the member, as the parameter has just been moved from.
    if (m_posts)
        m_posts->setVideoPlayback(m_playback);
}

QWidget *AccountDetailPage::profileHeader(const Profile &profile) const
{
    if (const auto *facebook = std::get_if<FacebookProfile>(&profile))
        return new ProfileHeader(facebook->profilePicture, profileName(profile), facebook->bio, profileStats(profile));
    const auto &instagram = std::get<InstagramProfile>(profile);
    return new ProfileHeader(
        instagram.profilePictureUrl, profileName(profile), instagram.biography, profileStats(profile));
}
