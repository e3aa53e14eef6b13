/*
 * Shows one tracked page as a scrolling column: a header card drawn from the JSON handed in, and
 * below it a posts section that is fetched. The constructor describes both to the section view,
 * which then calls back for the fetch, the placeholder, the failure view and the rows. The page
 * JSON is not changed after construction, so title and snapshot are worked out once. The section's
 * resource, kept in m_read, is what isLoading, error and refresh consult.
 */
#include "pages/trackers/tracked_page_detail_page.h"

#include "pages/trackers/tracker_cards.h"
#include "services/navigator.h"
#include "services/social/sm_account_service.h"
#include "utils/exception_text.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QDebug>

namespace {

// Skips values that are not strings as well as empty ones: { "name": "", "username": "ana" } gives
// "ana", and a numeric name is passed over. Empty when no key qualifies.
QString firstText(const QJsonObject &page, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = page.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return {};
}

// Shared by the failure view and error(), so both say the same. The exception's own text goes only
// to the debug log in readPosts.
const QString kPostsFailed = QStringLiteral("Could not load posts");

} // namespace

TrackedPageDetailPage::TrackedPageDetailPage(
    // clang-tidy 16 takes this constructor's parameters for a coroutine's.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const PageContext &context, QString platform, QJsonObject page, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_platform(std::move(platform))
    , m_page(std::move(page))
{
    setObjectName(QStringLiteral("trackedPageDetailPage"));
    SectionsPage::Spec spec;
    spec.title = [title = titleFor(m_platform, m_page)] { return title; };
    spec.onBack = pagehost::backPops(m_context);
    spec.maxWidth = 848;
    spec.padding = QMargins(24, 20, 24, 20);
    spec.pullToRefresh = true;
    SingleEntityScreenContext::Config screen;
    screen.moduleId = QStringLiteral("tracked_pages.detail");
    screen.title = QStringLiteral("This tracked page");
    // The envelope is copied into the callback, so a snapshot needs nothing from this widget; only
    // the time is taken anew at each call.
    screen.serialize = [envelope = serialize(m_platform, m_page)]() -> std::optional<QJsonObject> { return envelope; };
    spec.screenSnapshot
        = [screen] { return SingleEntityScreenContext::build(screen, QDateTime::currentDateTimeUtc()); };
    // Read once here, so the route stays the one current at construction even if the navigator
    // moves on. Without a navigator it is empty.
    spec.screenRoute = m_context.navigator ? m_context.navigator->currentLocation() : QString();
    m_view = new SectionsPage(m_context, std::move(spec));
    pagehost::fill(this, m_view);

    const SocialPlatform shown
        = m_platform == QLatin1String("facebook") ? SocialPlatform::facebook : SocialPlatform::instagram;
    // Needs no fetch, so the header does not wait for the posts or vanish when they fail.
    m_view->addRows(QStringLiteral("header"), [this, shown]() -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("card"), {},
            [this, shown](QWidget *) { return new SocialProfileCard(m_page, shown, {}, {}, true); }, {} } };
    });
    SectionsPage::Section<QList<SocialPostItem>> posts;
    posts.key = QStringLiteral("posts");
    // readPosts is a member coroutine, so its frame holds the page pointer itself and does not
    // depend on this lambda's captures.
    posts.fetch = [this] { return readPosts(); };
    // The post list says "No posts yet" itself.
    posts.isEmpty = [](const QList<SocialPostItem> &) { return false; };
    posts.skeleton = [this] { return postList([](SocialPostList *list) { list->setLoading(); }); };
    posts.failureView = [this](std::function<void()> retry) {
        return postList([retry](SocialPostList *list) { list->setError(kPostsFailed, retry); });
    };
    // The row builder keeps its own copy of the items because it can run after this callback has
    // returned. The inner lambda may borrow that copy, since postList calls it before returning.
    posts.rows = [this](const QList<SocialPostItem> &items) -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("list"), {},
            [this, items](QWidget *) { return postList([&items](SocialPostList *list) { list->setPosts(items); }); },
            {} } };
    };
    posts.reloadShowsPlaceholder = true;
    m_read = m_view->addSection(std::move(posts));
}

TrackedPageDetailPage::~TrackedPageDetailPage() = default;

QString TrackedPageDetailPage::titleFor(const QString &platform, const QJsonObject &page)
{
    QString title = firstText(page, { "name", "username" });
    if (!title.isEmpty())
        return title;
    // Any platform other than "facebook" gets the Instagram wording, matching the header card's
    // choice.
    return platform == QLatin1String("facebook") ? QStringLiteral("Facebook Page")
                                                 : QStringLiteral("Instagram Account");
}

QJsonObject TrackedPageDetailPage::serialize(const QString &platform, const QJsonObject &page)
{
    QString id;
    // The first key that is present and not null decides, even if it has no plain text: an object
    // under "id" gives an empty id and "username" is not tried. A numeric id 42 becomes "42".
    for (const char *key : { "id", "username", "url" }) {
        const QJsonValue value = page.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull()) {
            id = trackercards::plainText(value).value_or(QString());
            break;
        }
    }
    QJsonObject envelope { { QStringLiteral("id"), id }, { QStringLiteral("platform"), platform } };
    // These keep their JSON type, unlike the id: a followerCount of 1200 stays a number. Absent
    // and null keys are left out.
    for (const char *key : { "name", "username", "handle", "url", "followerCount" }) {
        const QJsonValue value = page.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            envelope.insert(QLatin1String(key), value);
    }
    return envelope;
}

bool TrackedPageDetailPage::isLoading() const
{
    return m_read->state() == ResourceState::Loading || m_read->isRefreshing();
}

std::optional<QString> TrackedPageDetailPage::error() const
{
    if (m_read->state() != ResourceState::Error)
        return std::nullopt;
    return kPostsFailed;
}

// Every list the posts section shows is built here. The list has no parent yet, so whoever
// receives it must place it. m_posts changes only after show has run, and as a QPointer it turns
// null once that list is deleted.
SocialPostList *TrackedPageDetailPage::postList(const std::function<void(SocialPostList *)> &show) const
{
    auto *list = new SocialPostList(m_context, m_platform, std::nullopt);
    show(list);
    m_posts = list;
    return list;
}

QCoro::Task<void> TrackedPageDetailPage::refresh()
{
    // The guard lives in the coroutine frame, so nothing of this page is touched after the wait
    // begins. The reload has to come first, or the wait would look at the previous read.
    QPointer<ResourceBase> read = m_read;
    m_view->reload();
    co_await untilSettled(read);
}

QCoro::Task<QList<SocialPostItem>> TrackedPageDetailPage::readPosts()
{
    // The page can be destroyed while the request is under way. After the co_await, members may be
    // reached only through this guard.
    QPointer<TrackedPageDetailPage> self(this);
    QList<SocialPostItem> loaded;
    // Held until after the try block so that success and failure both pass through the counting
    // below.
    std::exception_ptr failure;
    try {
        SMAccountService service(m_context.http);
        QList<QJsonObject> posts;
        if (m_platform == QLatin1String("facebook")) {
            // With neither key usable the throw lands in the catch below, so no request is sent
            // and the section fails like any other read.
            const QString address = firstText(m_page, { "url", "pageUrl" });
            if (address.isEmpty())
                throw std::runtime_error("No page URL available");
            posts = co_await service.getPublicFacebookPosts(address);
        } else if (m_platform == QLatin1String("instagram")) {
            const QString handle = firstText(m_page, { "username", "handle" });
            if (handle.isEmpty())
                throw std::runtime_error("No handle available");
            posts = co_await service.getPublicInstagramPosts(handle);
        }
        for (const QJsonObject &post : posts)
            loaded.append(QJsonValue(post));
    } catch (...) {
        failure = std::current_exception();
    }
    // Counted before the result or the exception leaves, so whoever receives it already sees the
    // new count.
    if (self)
        ++self->m_endedReads;
    if (failure) {
        qDebug().noquote() << QStringLiteral("[TrackedPageDetail] Posts load error: ") + exceptionText(failure);
        // Rethrown so that the section learns of the failure; returning the empty list instead
        // would read as a page without posts.
        std::rethrow_exception(failure);
    }
    co_return loaded;
}
