/*
 * Builds a zone's page and keeps its counts fresh. A timer and one direct call start fetch, which
 * reads the metrics server, has the answer parsed into m_metrics and calls showMetrics; that
 * rebuilds the counts panel and updates the camera's title and accent. arrange is the one place
 * that puts the camera, counts and synthesis into the grid, from m_wide and m_expanded, and it
 * runs again after a resize across the limit, a toggle or a new reading. Work happens on the
 * page's own event loop, so what needs care is the page closing while a read is suspended.
 */
#include "pages/demo_floors/live_floor_page.h"

#include "pages/demo_floors/demo_page_frame.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/camera/live_camera_tile.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/composer/screen_context.h"

#include <QCoroNetworkReply>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QVBoxLayout>

namespace live_floor {
namespace {

ElegantCard *floorCard()
{
    auto *card = new ElegantCard;
    card->setElevation(ElegantElevation::Standard);
    card->setRadius(6);
    return card;
}

// A zone with someone in it shows its number in the primary text colour, an empty one in a dimmed
// secondary colour. The count is captured by value because the colour function may be called after
// this one has returned.
QWidget *zoneRow(const QString &name, qint64 count)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("zoneRow"));
    row->setProperty("zone", name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(kit::text(TextRole::BodyMedium, name, [] { return AppTheme::txtPrimary(); }), 1);
    auto *value = kit::text(
        TextRole::BodyMedium, QString::number(count),
        [count] {
            if (count >= 1)
                return AppTheme::txtPrimary();
            return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.55);
        },
        700);
    value->setObjectName(QStringLiteral("zoneCount"));
    layout->addWidget(value);
    return row;
}

// Before the first answer a default-constructed reading stands in, so the panel has the same tiles
// and rows from the start.
QWidget *statsAndZones(livefloor::Venue venue, const std::optional<livefloor::LiveMetrics> &metrics)
{
    const livefloor::LiveMetrics shown = metrics.value_or(livefloor::LiveMetrics {});
    auto [holder, column] = kit::columnBox(QStringLiteral("floorStats"), { 0, 0, 0, 0 }, 16);
    auto *people = new ElegantStatTile(
        QString::number(shown.people), livefloor::firstTileLabel(venue), livefloor::peopleTone(shown.people));
    people->setObjectName(QStringLiteral("peopleTile"));
    auto *activity = new ElegantStatTile(
        QString::number(shown.activity), QStringLiteral("Activity score"), livefloor::activityTone(shown.activity));
    activity->setObjectName(QStringLiteral("activityTile"));
    auto *alerts = new ElegantStatTile(
        QString::number(shown.alerts), QStringLiteral("Active alerts"), livefloor::alertTone(shown.alerts));
    alerts->setObjectName(QStringLiteral("alertsTile"));
    column->addWidget(new ElegantStatsRow({ people, activity, alerts }));

    auto *card = floorCard();
    QVBoxLayout *inner = card->contentLayout();
    inner->setSpacing(12);
    inner->addWidget(makeElegantSectionLabel(QStringLiteral("Where everyone is")));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    const QStringList names = livefloor::zoneNames(venue);
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            rows->addWidget(new ElegantDivider(QMargins(0, 6, 0, 6)));
        // Rows follow the venue's fixed list, not the answer: a listed zone the server left out
        // shows 0, and a zone it sent that is not on the list gets no row.
        rows->addWidget(zoneRow(names.at(i), shown.zones.value(names.at(i), 0)));
    }
    inner->addLayout(rows);
    column->addWidget(card);
    return holder;
}

QWidget *synthesis(const livefloor::ZoneConfig &config)
{
    auto [holder, column] = kit::columnBox(QStringLiteral("floorSynthesis"), { 0, 0, 0, 0 }, 12);
    column->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")));
    auto *card = floorCard();
    card->contentLayout()->setSpacing(8);
    for (const QString &bullet : config.bullets)
        card->contentLayout()->addWidget(new ElegantBulletRow(bullet));
    column->addWidget(card);
    column->addWidget(makeElegantSectionLabel(QStringLiteral("What I would do next")));
    for (const livefloor::Advisory &advisory : config.advisories) {
        column->addWidget(new ElegantAdvisoryCard(advisory.label, advisory.text, advisory.tone));
        // The spacer is 8 less the column's own spacing, so it turns negative when that spacing is
        // above 8. Taking it from spacing() keeps it in step if the column's spacing is changed.
        column->addSpacing(8 - column->spacing());
    }
    column->addStretch();
    return holder;
}

} // namespace
} // namespace live_floor

// m_config is looked up with m_zoneId because the zoneId parameter has already been moved from.
// This relies on m_zoneId being declared before m_config, as members are initialised in
// declaration order.
LiveFloorPage::LiveFloorPage(
    const PageContext &context, livefloor::Venue venue, QString zoneId, LiveFloorSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_venue(venue)
    , m_zoneId(std::move(zoneId))
    , m_setup(std::move(setup))
    , m_config(livefloor::configFor(venue, m_zoneId))
{
    setObjectName(QStringLiteral("liveFloorPage"));
    // A bare client: nothing of the service's session reaches the demo host.
    m_network = new QNetworkAccessManager(this);
    m_network->setCookieJar(nullptr);
    // A redirect is not followed; it comes back as a 3xx answer, which fetch drops for not being
    // 200.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    // The body is made by a callback, so m_grid and the widgets in it exist once that has run.
    // arrange and showMetrics test m_grid for this reason.
    m_frame = frameDemoPage(this, m_context, m_config.title, [this] { return buildBody(); });

    // Without a screen context the page works the same but publishes no snapshot. With one, the
    // path is rebuilt from venue and id, for example "/restaurant/zone/bellwick-front-floor".
    if (m_setup.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = livefloor::snapshotId(m_venue);
        config.title = QStringLiteral("This floor zone");
        config.serialize = [this]() -> std::optional<QJsonObject> { return serialize(); };
        const QString base = m_venue == livefloor::Venue::Restaurant ? QStringLiteral("/restaurant/zone/")
                                                                     : QStringLiteral("/retail/zone/");
        m_screen = std::make_unique<SingleEntityScreenContext>(
            this, m_setup.screenContext, std::move(config), base + m_zoneId);
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { detachTask(fetch(), this, "reading the floor's metrics"); });
    m_timer->start();
    // The timer first fires after a full interval, so without this call the page would show no
    // counts for 30 seconds.
    detachTask(fetch(), this, "reading the floor's metrics");
}

// The timer stops first so that no new read can begin. Aborting the pending reply ends it with an
// error, which makes fetch return before it parses anything or touches a widget.
LiveFloorPage::~LiveFloorPage()
{
    m_timer->stop();
    // A reply deleted with its manager never reports its end, so the read
    // waiting on it would stay suspended for good: end it while it can
    // still finish.
    if (m_reply)
        m_reply->abort();
    // The context holds a callback that captures this page, so it is released while the members
    // that callback reads still exist.
    m_screen.reset();
}

// Starts from the current m_metrics and m_expanded, so a body built after a reading shows that
// reading at once. The three widgets are created without a parent; adding them to the grid in
// arrange hands them to the body.
QWidget *LiveFloorPage::buildBody()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("liveFloorBody"));
    m_grid = new QGridLayout(body);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(16);
    LiveCameraTileOptions options;
    options.embedUrl = m_setup.demoHost.cameraUrl(m_venue);
    options.title = livefloor::cameraTitle(m_config, m_metrics, m_context.now());
    options.accentColor = toneColor(livefloor::statusTone(m_metrics));
    options.aspectRatio = 16.0 / 9.0;
    options.expanded = m_expanded;
    options.onToggleExpanded = [this] { toggleExpanded(); };
    m_tile = new LiveCameraTile(options);
    m_tile->setObjectName(QStringLiteral("floorCamera"));
    m_stats = live_floor::statsAndZones(m_venue, m_metrics);
    m_synthesis = live_floor::synthesis(m_config);
    m_body = body;
    arrange();
    return body;
}

void LiveFloorPage::arrange()
{
    if (!m_grid)
        return;
    // removeWidget takes a widget out of the layout without deleting or hiding it, so the same
    // widgets can be placed again below.
    for (QWidget *child : { static_cast<QWidget *>(m_tile), m_stats.data(), m_synthesis.data() })
        if (child)
            m_grid->removeWidget(child);
    // Stretch factors belong to the grid, not to the widgets, and outlast them. Left over from the
    // 3 to 2 split, the factor of column 1 would go on claiming width beside a single narrow
    // column.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, 0);
    for (int r = 0; r < 4; ++r)
        m_grid->setRowStretch(r, 0);
    if (m_wide && !m_expanded) {
        // Camera over the counts at flex 3, the synthesis at flex 2.
        m_grid->addWidget(m_tile, 0, 0);
        m_grid->addWidget(m_stats, 1, 0, Qt::AlignTop);
        // The synthesis spans both rows, so it runs beside the camera and the counts together.
        // With a grid 1000 wide, the gap of 20 leaves 980, shared 588 to 392 as long as the
        // widgets' size hints allow it.
        m_grid->addWidget(m_synthesis, 0, 1, 2, 1, Qt::AlignTop);
        m_grid->setColumnStretch(0, 3);
        m_grid->setColumnStretch(1, 2);
    } else if (m_wide) {
        // Expanded, the camera takes the full width and the other two share the row below in equal
        // halves.
        m_grid->addWidget(m_tile, 0, 0, 1, 2);
        m_grid->addWidget(m_stats, 1, 0, Qt::AlignTop);
        m_grid->addWidget(m_synthesis, 1, 1, Qt::AlignTop);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        // In a narrow page the order is the same whether expanded or not; the difference is left
        // to the tile itself through setExpanded.
        m_grid->addWidget(m_tile, 0, 0);
        m_grid->addWidget(m_stats, 1, 0);
        m_grid->addWidget(m_synthesis, 2, 0);
        m_grid->setColumnStretch(0, 1);
    }
    m_grid->setVerticalSpacing(m_wide && !m_expanded ? 16 : 20);
    m_tile->setExpanded(m_expanded);
}

void LiveFloorPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 880 counts as wide, 879 does not. The grid is laid out again just when that limit is
    // crossed, not on each step of a drag. m_wide is stored even if there is no grid yet, and
    // buildBody then arranges by it.
    const bool wide = width() >= kWideFrom;
    if (wide != m_wide) {
        m_wide = wide;
        arrange();
    }
}

void LiveFloorPage::toggleExpanded()
{
    m_expanded = !m_expanded;
    arrange();
    // Also brings the "updated … ago" text up to date, which otherwise stands still between
    // readings.
    showMetrics();
}

void LiveFloorPage::showMetrics()
{
    if (!m_grid)
        return;
    m_tile->setTitle(livefloor::cameraTitle(m_config, m_metrics, m_context.now()));
    m_tile->setAccentColor(toneColor(livefloor::statusTone(m_metrics)));
    // m_stats is about to point to the new panel, so arrange will not take the old one out of the
    // grid. Hidden, it takes up no room there, and Qt drops it from the layout when it is deleted.
    QWidget *old = m_stats;
    m_stats = live_floor::statsAndZones(m_venue, m_metrics);
    m_stats->setParent(m_body);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    arrange();
    // A widget put under a parent that is already on screen stays hidden until it is shown.
    m_stats->show();
}

QJsonObject LiveFloorPage::serialize() const
{
    return livefloor::serialize(m_zoneId, m_config, m_metrics);
}

QCoro::Task<void> LiveFloorPage::fetch()
{
    // One read at a time: a call that comes while another is waiting returns at once and starts
    // nothing.
    if (m_inFlight)
        co_return;
    m_inFlight = true;
    // The page may be destroyed while the coroutine is suspended at co_await, so self is tested
    // after it before any member is used.
    QPointer<LiveFloorPage> self(this);
    QNetworkRequest request { QUrl(m_setup.demoHost.metricsUrl()) };
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // The limit is on the whole read, not on a pause in it: a server that
    // trickles its answer is cut off like one that sends nothing.
    const std::unique_ptr<KitTimer> limit = KitTimer::create();
    limit->start(std::chrono::milliseconds(kTimeoutMs), [pending = QPointer<QNetworkReply>(reply)] {
        if (pending)
            pending->abort();
    });
    co_await reply;
    limit->stop();
    reply->deleteLater();
    if (!self)
        co_return;
    // Cleared before the answer is judged, so that none of the early returns below can block the
    // next poll.
    m_inFlight = false;
    // The status is tested as well as the error because an unfollowed redirect, or a 204 without a
    // body, reports no network error.
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return;
    // The answer is dropped for a page that is both hidden and without a parent; a hidden page
    // that still has a parent takes it.
    if (!isVisible() && !parentWidget())
        co_return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return;
    const std::optional<livefloor::LiveMetrics> metrics
        = livefloor::parseMetrics(document.object(), m_context.now().toLocalTime());
    // An answer that cannot be read leaves m_metrics as it was, so the panel is replaced after a
    // complete reading and not before.
    if (!metrics)
        co_return;
    m_metrics = metrics;
    showMetrics();
}
