#include "pages/trackers/tracked_page_detail_page.h"

#include "pages/trackers/tracker_cards.h"
#include "services/navigator.h"
#include "services/social/sm_account_service.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/pull_to_refresh.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QDebug>

namespace {

QString firstText(const QJsonObject &page, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = page.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return {};
}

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
    PageFrameSpec spec;
    spec.title = titleFor(m_platform, m_page);
    spec.onBack = pagehost::backPops(m_context);
    spec.maxWidth = 848;
    spec.padding = QMargins(24, 20, 24, 20);
    spec.content = [this]() -> QList<KeyedColumn::Entry> {
        const SocialPlatform platform
            = m_platform == QLatin1String("facebook") ? SocialPlatform::facebook : SocialPlatform::instagram;
        return {
            { QStringLiteral("header"), {},
                [this, platform](QWidget *) { return new SocialProfileCard(m_page, platform, {}, {}, true); }, {} },
            { QStringLiteral("posts"), {},
                [this](QWidget *) -> QWidget * {
                    m_posts = new SocialPostList(m_context, m_platform, std::nullopt);
                    showState();
                    return m_posts;
                },
                {} },
        };
    };
    m_frame = pagehost::fillWithFrame(this, spec, nullptr);
    m_frame->refresh();
    m_pull = new PullToRefresh(
        m_frame, [this] { return refresh(); }, this);
    if (m_context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("tracked_pages.detail");
        config.title = QStringLiteral("This tracked page");
        config.serialize = [this]() -> std::optional<QJsonObject> { return serialize(m_platform, m_page); };
        m_screen = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, std::move(config),
            m_context.navigator ? m_context.navigator->currentLocation() : QString());
    }
    detachTask(loadPosts(), this, "loading a tracked page's posts");
}

TrackedPageDetailPage::~TrackedPageDetailPage() = default;

QString TrackedPageDetailPage::titleFor(const QString &platform, const QJsonObject &page)
{
    QString title = firstText(page, { "name", "username" });
    if (!title.isEmpty())
        return title;
    return platform == QLatin1String("facebook") ? QStringLiteral("Facebook Page")
                                                 : QStringLiteral("Instagram Account");
}

QJsonObject TrackedPageDetailPage::serialize(const QString &platform, const QJsonObject &page)
{
    QString id;
    for (const char *key : { "id", "username", "url" }) {
        const QJsonValue value = page.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull()) {
            id = trackercards::plainText(value).value_or(QString());
            break;
        }
    }
    QJsonObject envelope { { QStringLiteral("id"), id }, { QStringLiteral("platform"), platform } };
    for (const char *key : { "name", "username", "handle", "url", "followerCount" }) {
        const QJsonValue value = page.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            envelope.insert(QLatin1String(key), value);
    }
    return envelope;
}

QCoro::Task<void> TrackedPageDetailPage::refresh()
{
    m_loading = true;
    m_error.reset();
    showState();
    co_await loadPosts();
}

QCoro::Task<void> TrackedPageDetailPage::loadPosts()
{
    QPointer<TrackedPageDetailPage> self(this);
    const quint64 sequence = ++m_sequence;
    QList<SocialPostItem> loaded;
    std::exception_ptr failure;
    try {
        SMAccountService service(m_context.http);
        QList<QJsonObject> posts;
        if (m_platform == QLatin1String("facebook")) {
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
    if (!self)
        co_return;
    ++m_endedReads;
    if (sequence != m_sequence)
        co_return;
    m_loading = false;
    if (failure) {
        qDebug().noquote() << QStringLiteral("[TrackedPageDetail] Posts load error: ") + exceptionText(failure);
        m_error = QStringLiteral("Could not load posts");
    } else if (m_posts) {
        m_posts->setPosts(loaded);
    }
    showState();
}

void TrackedPageDetailPage::showState()
{
    if (!m_posts)
        return;
    if (m_loading)
        m_posts->setLoading();
    else if (m_error)
        m_posts->setError(*m_error, [this] { detachTask(refresh(), this, "loading a tracked page's posts"); });
}
