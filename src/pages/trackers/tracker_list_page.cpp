/*
 * Lists the trackers of one type and starts adding, removing and opening from there. specFor and
 * rowsFor hand the base class closures: fetch reads a page of 20 JSON items, row makes the card
 * for one, and the card's callbacks come back to remove and open. add and remove are coroutines
 * that detachTask runs; they hold a QPointer to the page because it can be closed while they wait,
 * and both call reload after a change has gone through.
 */
#include "pages/trackers/tracker_list_page.h"

#include "pages/trackers/tracked_page_detail_page.h"
#include "pages/trackers/tracker_cards.h"
#include "services/navigator.h"
#include "services/tracking_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The icon is the asset's file name without its folder and last suffix, so "icons/youtube.svg"
// would give "youtube". With no asset for the type it is "newspaper" for news and "activity" for
// the rest.
QWidget *emptyTrackers(const QString &type)
{
    auto [box, column] = kit::columnBox(QStringLiteral("trackersEmpty"), { 32, 32, 32, 32 }, 12);
    const std::optional<QString> asset = AppTheme::providerIconAsset(type);
    QString icon = asset ? QFileInfo(*asset).completeBaseName() : QString();
    if (icon.isEmpty())
        icon = type == QLatin1String("news") ? QStringLiteral("newspaper") : QStringLiteral("activity");
    column->addWidget(new PlatformMark(icon, 64, 64), 0, Qt::AlignHCenter);
    auto *title = kit::text(
        TextRole::HeadlineSmall, QStringLiteral("No ") + type + QStringLiteral(" tracked"),
        [] { return AppTheme::txtSecondary(); }, 600);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *line = kit::text(
        TextRole::BodyMedium, QStringLiteral("Start tracking ") + type + QStringLiteral(" accounts to see them here"),
        [] { return AppTheme::txtTertiary(); }, 300);
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    return box;
}

// One page of the type's trackers; the service lives as long as the read.
QCoro::Task<PaginatedResponse<QJsonObject>> trackedItems(DioClient *http, PaginationParams params, QString type)
{
    TrackingService tracking(*http);
    PaginatedResponse<QJsonObject> page = co_await tracking.getTrackedItems(params, std::move(type));
    co_return page;
}

} // namespace

// The base is built before m_type takes the type by move, so specFor and rowsFor read it whole,
// and their closures keep copies of their own.
TrackerListPage::TrackerListPage(const PageContext &context, QString type, QWidget *parent)
    // The rows reach back to the page only once it is built (a tap, a removal).
    : ListPage<QJsonObject>(context, specFor(type), rowsFor(this, type), parent)
    , m_type(std::move(type))
{
    setObjectName(QStringLiteral("trackerListPage"));
    auto *addAction = kit::action(this, QStringLiteral("Add"), QStringLiteral("trackerAdd"),
        [this] { detachTask(add(), this, "adding a tracker"); });
    addAction->setToolTip(QStringLiteral("Add ") + m_type);
    setActions({ addAction });
}

QString TrackerListPage::titleFor(const QString &type)
{
    if (type.isEmpty())
        return QStringLiteral(" Tracker");
    return type.left(1).toUpper() + type.mid(1) + QStringLiteral(" Tracker");
}

// A key that is missing, null, a list or an object is passed over: {"id": null, "_id": 7} gives
// "7". An empty text under "id" does count and is returned as it is.
QString TrackerListPage::itemId(const QJsonObject &item)
{
    for (const char *key : { "id", "_id" }) {
        if (const std::optional<QString> id = trackercards::plainText(item.value(QLatin1String(key))))
            return *id;
    }
    return {};
}

// The first key with a non-null value decides, even when that value has no plain text: a list
// under "name" gives "", and "title" is not tried then.
QString TrackerListPage::itemName(const QJsonObject &item)
{
    for (const char *key : { "name", "screen_name", "title", "feedName" }) {
        const QJsonValue value = item.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            return trackercards::plainText(value).value_or(QString());
    }
    return QStringLiteral("this item");
}

ListPageBase::Spec TrackerListPage::specFor(const QString &type)
{
    Spec spec;
    spec.title = titleFor(type);
    spec.skeletonRows = 5;
    spec.skeletonRow = [] { return new TrackerItemSkeleton; };
    spec.pullToRefresh = true;
    spec.loadMoreAt = 0.8;
    spec.padding = QMargins(16, 16, 16, 24);
    spec.empty = [type](const ListQuery &) { return emptyTrackers(type); };
    return spec;
}

ListPage<QJsonObject>::Rows TrackerListPage::rowsFor(TrackerListPage *page, const QString &type)
{
    Rows rows;
    rows.pageSize = 20;
    rows.fetch = [page, type](
                     PaginationParams params, ListQuery) { return trackedItems(&page->m_context.http, params, type); };
    rows.id = [](const QJsonObject &item) {
        const QString id = itemId(item);
        return id.isEmpty() ? itemName(item) : id;
    };
    // The whole item as compact JSON, so a change in any field changes the fingerprint.
    rows.fingerprint = [](const QJsonObject &item) { return QJsonDocument(item).toJson(QJsonDocument::Compact); };
    // The callbacks capture the item by value, so they don't depend on the reference passed in. A
    // type without a platform, "news" or an unknown word, gets a NewsCard; tap stays empty except
    // for the two platforms that open accepts.
    rows.row = [page, type](const QJsonObject &item, ListRowState) -> QWidget * {
        const auto remove = [page, item] { detachTask(page->remove(item), page, "removing a tracker"); };
        const std::optional<SocialPlatform> platform = trackercards::platformOf(type);
        if (!platform)
            return new NewsCard(item, remove);
        std::function<void()> tap;
        if (*platform == SocialPlatform::facebook || *platform == SocialPlatform::instagram)
            tap = [page, item] { page->open(item); };
        return new SocialProfileCard(item, *platform, tap, remove, false);
    };
    return rows;
}

// Ends quietly without a navigator or when the type gives no location. The page may be gone by the
// time the form returns, so self is tested before reload.
QCoro::Task<void> TrackerListPage::add()
{
    if (!m_context.navigator)
        co_return;
    QPointer<TrackerListPage> self(this);
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/profile/track"), m_type);
    if (!location)
        co_return;
    const QString locationText = *location + QStringLiteral("/add");
    const QVariant saved = co_await m_context.navigator->pushForResult(locationText);
    // The type is tested before toBool because a QVariant would also turn a number or a text into
    // true; only a real bool, as popWith(true) passes, reloads.
    if (self && saved.typeId() == QMetaType::Bool && saved.toBool())
        self->reload();
}

// Waits twice, for the dialog and for the deletion, and tests self after each before using a
// member again. The failure is kept as an exception_ptr and handled after the try, so the test for
// a closed page comes first and a failure after closing shows nothing.
QCoro::Task<void> TrackerListPage::remove(QJsonObject item)
{
    QPointer<TrackerListPage> self(this);
    const QString name = itemName(item);
    const QString title = QStringLiteral("Remove tracker");
    const QString body = QStringLiteral("Remove ") + quoted(name) + QStringLiteral(" from tracking?");
    const QString confirmLabel = QStringLiteral("Remove");
    const bool agreed = co_await confirmDestructive(this, title, body, confirmLabel);
    if (!self || !agreed)
        co_return;
    std::exception_ptr failure;
    try {
        const QString idText = itemId(item);
        TrackingService tracking(m_context.http);
        co_await tracking.deleteTrackedItem(idText, m_type);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_context.toast(
            ToastVariant::Error, QStringLiteral("Failed to remove ") + quoted(name), friendlyErrorMessage(failure));
        co_return;
    }
    m_context.toast(
        ToastVariant::Success, QStringLiteral("Removed ") + quoted(name) + QStringLiteral(" from tracking"));
    reload();
}

// rowsFor gives a tap only to these two types, yet the guard repeats the test because open is
// public and can be called for a page of another type.
void TrackerListPage::open(const QJsonObject &item)
{
    if (!m_context.navigator || (m_type != QLatin1String("facebook") && m_type != QLatin1String("instagram")))
        return;
    const PageContext *context = &m_context;
    const QString type = m_type;
    detachTask(
        m_context.navigator->pushPage([context, type, item] { return new TrackedPageDetailPage(*context, type, item); },
            QStringLiteral("/profile/track/") + type + QStringLiteral("/page")),
        this, "opening a tracked page");
}
