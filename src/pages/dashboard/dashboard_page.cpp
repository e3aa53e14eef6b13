/*
 * Keeps the dashboard page in step with its DashboardPageSource. The source's change signals are
 * gathered into one reload per turn of the event loop, which reads the widgets, puts them in
 * render order, publishes them to the screen context registry and calls syncViews to choose and
 * fill the view. User actions go the other way, as calls on the source, and their results come
 * back through the same signals. m_widgets is the order shared by tiles, drag indexes and
 * registry, so a change to it has to be followed by syncRegistry and syncViews. Theme changes are
 * followed separately, by restyling the fixed parts and rebuilding those with colours drawn in.
 */
#include "pages/dashboard/dashboard_page.h"

#include "config/env_config.h"
#include "models/dashboard/home_widget_preview.h"
#include "pages/dashboard/dashboard_briefing_view.h"
#include "pages/dashboard/dashboard_masonry.h"
#include "pages/dashboard/dashboard_page_chrome.h"
#include "pages/dashboard/dashboard_rules.h"
#include "pages/dashboard/dashboard_tile_drag.h"
#include "pages/dashboard/dashboard_view_parts.h"
#include "pages/dashboard/digest_audio_player.h"
#include "pages/dashboard/mobile_widget_carousel.h"
#include "state/screen_context_registry.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/caption_room.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/zoom_scope.h"
#include "utils/detached_task.h"
#include "widgets/composer/screen_context.h"
#include "widgets/dashboard/config/add_widget_dialog.h"
#include "widgets/dashboard/sections/dashboard_section_factory.h"
#include "widgets/dashboard/tile/tile_state_store.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Limit for the single column of list mode. On a 1000 px grid the masonry has 952 px inside its
// margins, so it moves the tile in by a further (952 - 820) / 2 = 66 px to centre it.
constexpr int kListMaxWidth = 820;

// Gives the sign of the mode in use, not of the one the button switches to.
QString viewModeGlyph(DashboardViewMode mode)
{
    switch (mode) {
    case DashboardViewMode::briefing:
        return QStringLiteral("\u2637");
    case DashboardViewMode::grid:
        return QStringLiteral("\u25A6");
    case DashboardViewMode::list:
        return QStringLiteral("\u2630");
    }
    return {};
}

// The tiles and the source have separate size enums; this is the bridge from the first to the
// second, with medium for a value outside the three.
WidgetSizeOption toSizeOption(WidgetTileSize size)
{
    switch (size) {
    case WidgetTileSize::small:
        return WidgetSizeOption::small;
    case WidgetTileSize::medium:
        return WidgetSizeOption::medium;
    case WidgetTileSize::large:
        return WidgetSizeOption::large;
    }
    return WidgetSizeOption::medium;
}

} // namespace

// Builds all the views up front and switches between them later. m_tileServices holds pointers to
// m_state and m_sections, so both must exist before it and stay alive as long as tiles use it.
DashboardPage::DashboardPage(DashboardPageSource &source, DioClient &http, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome { std::nullopt, {}, std::nullopt, {}, true }))
    , m_state(std::make_unique<TileStateStore>())
    , m_sections(http)
    , m_tileServices { m_state.get(), &m_sections, source.widgetSettingsApi() }
{
    setObjectName(QStringLiteral("dashboardPage"));
    // The page paints the theme's background itself (see paintEvent), so a
    // switch to dark takes the page along with the cards.

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Top bar: add, edit, view mode, refresh, more. On a compact window it is
    // the window's top row, and keeps clear of the caption buttons.
    auto *barRow = new QWidget(this);
    barRow->setObjectName(QStringLiteral("dashboardTopBar"));
    auto *barRoom = new QHBoxLayout(barRow);
    barRoom->setContentsMargins(0, 0, 0, 0);
    CaptionRoom::keepClear(barRow, 0);
    auto *bar = new QHBoxLayout;
    barRoom->addLayout(bar);
    dashparts::zoomedLayout(this, bar, QMargins(24, 10, 16, 6), 4);
    bar->addStretch(1);
    // "Add a widget" opens the chat in which the assistant sets one up; when
    // it closes through its buttons the page fetches every card again, so a
    // widget just made shows up.
    m_add = new AddWidgetEntryPoint(
        [self = QPointer<DashboardPage>(this)] {
            // The chat may close after the page is gone, so the page is held through a QPointer.
            if (self)
                self->m_source.refreshAll();
        },
        this);
    m_add->setObjectName(QStringLiteral("addWidgetButton"));
    Theme::followZoom(m_add,
        [add = m_add](qreal zoom) { add->setFixedSize(dashparts::scaled(34, zoom), dashparts::scaled(34, zoom)); });
    m_edit = dashchrome::iconButton(QStringLiteral("\u270E"), QStringLiteral("Edit widgets"), this);
    m_edit->setObjectName(QStringLiteral("editWidgetsButton"));
    connect(m_edit, &QToolButton::clicked, this, [this] { m_source.editRequested(); });
    m_viewButton = dashchrome::iconButton(QString(), QString(), this);
    m_viewButton->setObjectName(QStringLiteral("viewModeButton"));
    connect(m_viewButton, &QToolButton::clicked, this, [this] { setViewMode(nextViewMode(m_viewMode)); });
    m_refresh = new DashboardRefreshButton(this);
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_source.refreshAll(); });
    m_overflow = dashchrome::iconButton(QStringLiteral("\u22EF"), QStringLiteral("More dashboard options"), this);
    connect(m_overflow, &QToolButton::clicked, this, &DashboardPage::openOverflow);
    for (QWidget *button : std::initializer_list<QWidget *> { m_add, m_edit, m_viewButton, m_refresh, m_overflow })
        bar->addWidget(button);
    root->addWidget(barRow);

    // The focus breadcrumb takes no room without a focused subject.
    m_breadcrumb = new QWidget(this);
    auto *crumb = new QHBoxLayout(m_breadcrumb);
    crumb->setContentsMargins(24, 0, 24, 6);
    m_breadcrumbText = dashparts::textLabel(QString(), 13, 500, AppTheme::txtSecondary(), m_breadcrumb);
    m_breadcrumbText->setObjectName(QStringLiteral("focusBreadcrumb"));
    m_breadcrumbText->setWordWrap(false);
    auto *clear = new QPushButton(QStringLiteral("Clear"), m_breadcrumb);
    clear->setFlat(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setStyleSheet(QStringLiteral("QPushButton { color: #D97548; border: none; background: transparent; }"));
    connect(clear, &QPushButton::clicked, this, [this] { m_source.clearFocusedSubject(); });
    crumb->addWidget(m_breadcrumbText);
    crumb->addWidget(clear);
    crumb->addStretch(1);
    root->addWidget(m_breadcrumb);

    // What a dropped stream leaves: the tiles, and this line.
    m_bannerRow = new QWidget(this);
    m_bannerRow->setObjectName(QStringLiteral("streamBanner"));
    auto *bannerLine = new QHBoxLayout(m_bannerRow);
    bannerLine->setContentsMargins(14, 8, 8, 8);
    m_banner = dashparts::textLabel(QString(), 13, 500, AppTheme::warningClr(), m_bannerRow);
    m_bannerRetry = new QPushButton(QStringLiteral("Try again"), m_bannerRow);
    m_bannerRetry->setFlat(true);
    m_bannerRetry->setCursor(Qt::PointingHandCursor);
    connect(m_bannerRetry, &QPushButton::clicked, this, [this] { m_source.refreshAll(); });
    bannerLine->addWidget(m_banner, 1);
    bannerLine->addWidget(m_bannerRetry);
    auto *bannerHost = new QHBoxLayout;
    bannerHost->setContentsMargins(24, 0, 24, 6);
    bannerHost->addWidget(m_bannerRow);
    root->addLayout(bannerHost);

    m_stack = new QStackedWidget(this);
    m_compiling = dashchrome::compilingView(m_stack);
    m_errorHost = new QWidget(m_stack);
    auto *errorLayout = new QVBoxLayout(m_errorHost);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    m_empty = dashchrome::emptyView(m_stack);
    // The briefing never sees the source itself, only these functions and the route callback.
    const auto fetchReport = [this](QString window, QString module, QString subject) {
        return m_source.activityReport(std::move(window), std::move(module), std::move(subject));
    };
    const auto fetchLatest = [this](QString subject) { return m_source.latestReportIdForSubject(std::move(subject)); };
    m_briefing = new DashboardBriefingView(
        [this](const HomeWidget &widget, QWidget *parent) { return buildTodayTile(widget, parent); }, fetchReport,
        fetchLatest, [this](const QString &route) { openRoute(route); }, m_stack);
    m_gridScroll = new QScrollArea(m_stack);
    m_gridScroll->setWidgetResizable(true);
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_grid = new DashboardMasonry;
    m_gridScroll->setWidget(m_grid);
    m_gridScroll->viewport()->setAutoFillBackground(false);
    // Comes after setWidget, which switches the automatic background on. Left on, it would cover
    // the background the page paints.
    m_grid->setAutoFillBackground(false);
    MobileWidgetCarousel::Callbacks callbacks;
    callbacks.onWidgetTap = [this](const HomeWidget &widget) { m_source.openModule(widget.id); };
    callbacks.onDismiss = [this](const QString &id, bool persistent) { dismissFromCarousel(id, persistent); };
    callbacks.onReorder = [this] { m_source.reorderSheetRequested(); };
    callbacks.onOpenRoute = [this](const QString &route) { openRoute(route); };
    m_carousel = new MobileWidgetCarousel(m_tileServices, callbacks, m_stack);
    for (QWidget *view : { m_compiling, m_errorHost, m_empty, static_cast<QWidget *>(m_briefing),
             static_cast<QWidget *>(m_gridScroll), static_cast<QWidget *>(m_carousel) })
        m_stack->addWidget(view);
    root->addWidget(m_stack, 1);

    // Grid tiles are created with m_grid as their parent and take options that allow dragging; the
    // briefing's tiles are made apart, in buildTodayTile.
    m_tiles = std::make_unique<WidgetTileSet>(
        m_tileServices, m_grid, [this](const HomeWidget &widget) { return optionsFor(widget, true); });

    // A source without a player leaves m_audio null, and optionsFor then leaves the audio state of
    // the tiles unset.
    if (std::unique_ptr<AudioPlaybackSink> sink = m_source.createDigestPlayer()) {
        m_audio = std::make_unique<DigestAudioPlayer>(
            std::move(sink), [this](QString itemId) { return m_source.digestAudioUrl(std::move(itemId)); });
        connect(m_audio.get(), &DigestAudioPlayer::changed, this, &DashboardPage::audioChanged);
    }

    // Belongs to no layout: it floats above the views, and showNotice works out its place each
    // time.
    m_notice = dashparts::textLabel(QString(), 14, 500, AppTheme::onPrimary(), this);
    m_notice->setObjectName(QStringLiteral("dashboardNotice"));
    m_notice->setStyleSheet(
        QStringLiteral("QLabel#dashboardNotice { color: %1; background: %2; border-radius: 8px; padding: 10px 14px; }")
            .arg(dashparts::rgba(QColor(Qt::white)), dashparts::rgba(QColor(0x2D, 0x29, 0x23, 235))));
    m_notice->hide();
    // Needs the breadcrumb and banner widgets, so it cannot move further up. It also records the
    // theme that later checks compare with.
    restyle();

    // Signals about content only ask for a reload, so many at once cost one. A change of focus
    // touches just the breadcrumb and needs no new widgets.
    connect(&m_source, &DashboardPageSource::moduleChanged, this, &DashboardPage::scheduleReload);
    connect(&m_source, &DashboardPageSource::modulesReset, this, &DashboardPage::scheduleReload);
    connect(&m_source, &DashboardPageSource::configChanged, this, &DashboardPage::scheduleReload);
    connect(&m_source, &DashboardPageSource::streamStateChanged, this, &DashboardPage::scheduleReload);
    connect(&m_source, &DashboardPageSource::focusChanged, this, &DashboardPage::updateChrome);
    connect(&m_source, &DashboardPageSource::notice, this, &DashboardPage::showNotice);

    // Set directly, because setViewMode would write the value just read back to the source. The
    // reload then fills the first view before the constructor returns.
    m_viewMode = dashboardViewModeFromStored(m_source.storedViewMode());
    reload();
}

DashboardPage::~DashboardPage()
{
    // The tiles go with their parents; the set must not outlive them.
    m_tiles.reset();
    // What the dashboard showed is not on screen any more.
    ScreenContextRegistry::dashboard().clearAll();
}

// A width of 0 does not count as compact.
bool DashboardPage::isCompact() const
{
    return width() > 0 && width() < kCompactWidth;
}

// Needs no reload, as the widgets stay the same and only their presentation changes. Choosing the
// current mode again stores nothing.
void DashboardPage::setViewMode(DashboardViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    syncViews();
    m_source.storeViewMode(toWire(mode));
}

QWidget *DashboardPage::currentView() const
{
    return m_stack->currentWidget();
}

WidgetTile *DashboardPage::tileFor(const QString &widgetId) const
{
    return m_tiles->tileFor(widgetId);
}

QList<WidgetTile *> DashboardPage::gridTiles() const
{
    return m_tiles->tiles();
}

// Runs a waiting reload at once. The timer already queued finds the flag cleared and does nothing.
void DashboardPage::flush()
{
    if (m_reloadPending)
        reload();
}

void DashboardPage::scheduleReload()
{
    // A burst of streamed modules costs one rebuild per turn of the loop.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_reloadPending)
            reload();
    });
}

// The shape id in the widget's own metadata wins over the one the source knows for the module.
// Neither may exist, so callers have to cope with none.
std::optional<QString> DashboardPage::shapeIdFor(const HomeWidget &widget) const
{
    if (std::optional<QString> shapeId = dashrules::metadataShapeId(widget))
        return shapeId;
    return m_source.shapeIdForModule(widget.id);
}

void DashboardPage::reload()
{
    // Cleared before any work, so a change signalled during the reload can schedule another one.
    m_reloadPending = false;
    QList<HomeWidget> widgets;
    for (const QString &id : m_source.moduleOrder()) {
        // An id in the order whose widget the source cannot give is skipped, without leaving a
        // hole.
        if (std::optional<HomeWidget> widget = m_source.widget(id))
            widgets.append(*widget);
    }
    m_widgets = dashrules::orderForRender(
        widgets, m_source.customizations(), [this](const HomeWidget &widget) { return shapeIdFor(widget); });
    syncRegistry();
    syncViews();
}

void DashboardPage::syncRegistry()
{
    // One module per card, in the order shown, under its shape (else its id).
    ScreenContextRegistry &registry = ScreenContextRegistry::dashboard();
    // Starts from empty each time, so cards that have gone do not linger in the registry.
    registry.clearAll();
    for (const HomeWidget &widget : std::as_const(m_widgets)) {
        const QString key = shapeIdFor(widget).value_or(widget.id);
        if (key.isEmpty())
            continue;
        ScreenContextScope::Tile tile;
        tile.id = key;
        tile.title = widget.title;
        tile.previewItems = qint64(HomeWidgetPreview::previewItems(widget).size());
        const QJsonObject metadata = widget.metadata.value_or(QJsonObject());
        // Without such a key this is an undefined JSON value, which stays distinct from an
        // explicit null.
        tile.previewRemainder = metadata.value(QStringLiteral("previewRemainder"));
        tile.subtitle = widget.subtitle.value_or(QString());
        tile.metadata = metadata;
        registry.registerModule(key, ScreenContextScope::moduleFor(tile));
    }
}

// Shows the new order first and then asks the source to keep it. A move the rules refuse returns
// false before anything has changed.
bool DashboardPage::moveTile(int from, int to)
{
    if (!dashrules::moveTile(m_widgets, from, to))
        return false;
    syncRegistry();
    syncViews();
    QStringList shapeIds;
    // The source orders shapes, not cards, so cards without a shape id are left out: from A, a
    // card without shape, and B it is sent A and B. If no card has one, nothing is sent and the
    // move stays on this page.
    for (const HomeWidget &widget : std::as_const(m_widgets))
        if (const std::optional<QString> shapeId = shapeIdFor(widget))
            shapeIds.append(*shapeId);
    // The same path as the reorder sheet: the layout model shows the order
    // at once and rolls it back (with a notice) when the server refuses.
    if (!shapeIds.isEmpty())
        m_source.reorderRequested(shapeIds);
    return true;
}

// Keeps one handle per widget id, so a tile gets the same handle on each sync. The QPointer turns
// null when a handle is destroyed, and the next call makes a new one.
DashboardDragHandle *DashboardPage::dragHandleFor(const QString &widgetId) const
{
    QPointer<DashboardDragHandle> &handle = m_handles[widgetId];
    if (!handle) {
        QPointer<const DashboardPage> self(this);
        // Looks the position up when asked instead of storing it, since each move or reload can
        // shift it. The answer is -1 once the page or the card is gone.
        auto index = [self, widgetId]() -> int {
            if (!self)
                return -1;
            for (int i = 0; i < self->m_widgets.size(); ++i)
                if (self->m_widgets.at(i).id == widgetId)
                    return i;
            return -1;
        };
        // Without a parent until the tile puts it in its header, which shows
        // it; one hidden here would stay hidden there.
        handle = new DashboardDragHandle(index, nullptr);
    }
    return handle;
}

// Takes a snapshot of sizes, refresh and audio state, so it has to be called again whenever one of
// these changes.
WidgetTileOptions DashboardPage::optionsFor(const HomeWidget &widget, bool draggable) const
{
    const std::optional<QString> shapeId = shapeIdFor(widget);
    WidgetTileOptions options;
    options.size = dashrules::sizeFor(widget, shapeId, m_source.customizations());
    options.isRefreshing = m_source.isRefreshing(widget.id);
    const QString id = widget.id;
    // These callbacks hold the source and a copied id, not the page, so the source has to outlive
    // the tiles.
    DashboardPageSource *source = &m_source;
    options.onTap = [source, id] { source->openModule(id); };
    options.onDismiss = [source, id](bool persistent) { source->dismissModule(id, persistent); };
    // Sizes are stored per shape, so a card without a shape id gets no size callback.
    if (shapeId) {
        const QString &shape = *shapeId;
        options.onSizeChanged
            = [source, shape](WidgetTileSize size) { source->resizeShape(shape, toSizeOption(size)); };
    }
    if (widget.supportsResync())
        options.onRefresh = [source, id, shapeId] { source->refreshModule(id, shapeId); };
    // This method is const, so the guarded pointer is too; the const_cast below is what lets a tap
    // call openRoute, which is not.
    QPointer<const DashboardPage> self(this);
    options.onItemTap = [self](const HomeWidgetPreviewItem &item) {
        if (self && item.route && !item.route->isEmpty())
            const_cast<DashboardPage *>(self.data())->openRoute(*item.route);
    };
    options.onOpenRoute = [self](const QString &route) {
        if (self)
            const_cast<DashboardPage *>(self.data())->openRoute(route);
    };
    if (m_audio)
        options.audio = m_audio->state();
    // Briefing tiles are not part of the movable grid, so they get no handle.
    if (draggable && m_viewMode != DashboardViewMode::briefing)
        options.dragHandle = dragHandleFor(widget.id);
    return options;
}

QWidget *DashboardPage::buildTodayTile(const HomeWidget &widget, QWidget *parent)
{
    // The same services as the grid's tiles: the briefing's module shows its
    // real queue, review and health sections and its settings button.
    auto *tile = new WidgetTile(m_tileServices, parent);
    tile->setWidget(widget, optionsFor(widget, false));
    // Tiles vanish with the briefing's expanded view without telling the page. Dropping the null
    // entries here keeps the list from growing with each module opened.
    m_todayTiles.removeIf([](const QPointer<WidgetTile> &held) { return held.isNull(); });
    m_todayTiles.append(tile);
    return tile;
}

void DashboardPage::audioChanged()
{
    // Every tile takes the new snapshot; only its audio parts follow it.
    if (m_stack->currentWidget() == m_gridScroll)
        m_tiles->sync(m_widgets);
    // Each living briefing tile is given its own widget again, only to carry the new options. A
    // grid that is not on screen is passed over above and gets its options at the next syncViews
    // that shows it.
    for (const QPointer<WidgetTile> &tile : std::as_const(m_todayTiles))
        if (tile)
            tile->setWidget(tile->widget(), optionsFor(tile->widget(), false));
}

void DashboardPage::dismissFromCarousel(const QString &id, bool persistent)
{
    // The card fades out first (the carousel dims what is being dismissed),
    // then it is asked to go; a second dismiss while it fades is the same one.
    // The views follow after this turn: the tile's own menu is running now.
    if (m_dismissing.contains(id))
        return;
    // The order is mark, redraw, wait, then ask. The scheduled reload hands m_dismissing to the
    // carousel, which fades the card, and the source hears of the dismissal only after the fade.
    m_dismissing.insert(id);
    scheduleReload();
    QTimer::singleShot(KitMotion::duration(kDismissFadeMs), this, [this, id, persistent] {
        // Unmarked before the request, so a card the source keeps is drawn at full strength by the
        // following reload.
        m_dismissing.remove(id);
        m_source.dismissModule(id, persistent);
        scheduleReload();
    });
}

// Picks the view by the first condition that holds: session failure, session being resolved,
// failed stream, compact window, no widgets, and last the chosen view mode. Only the picked view
// is given data, so the others may hold old content until their turn.
void DashboardPage::syncViews()
{
    const DashboardPageSource::StreamState state = m_source.streamState();
    const bool loading = state == DashboardPageSource::StreamState::loading;
    updateChrome();
    QWidget *target = nullptr;
    const std::optional<QString> sessionFailure = m_source.sessionFailure();
    if (sessionFailure) {
        // The error view is made anew so that it carries the current text and theme. The old one
        // is deleted later because one of its own events may still be running.
        if (m_error)
            m_error->deleteLater();
        m_error = dashchrome::errorView(*sessionFailure, m_errorHost);
        m_errorHost->layout()->addWidget(m_error);
        target = m_errorHost;
    } else if (m_source.isResolvingSession()) {
        target = m_compiling;
    } else if (state == DashboardPageSource::StreamState::failed) {
        if (m_error)
            m_error->deleteLater();
        const QString text = m_source.streamError().isEmpty() ? QStringLiteral("Couldn't load your dashboard")
                                                              : m_source.streamError();
        m_error = dashchrome::errorView(text, m_errorHost);
        m_errorHost->layout()->addWidget(m_error);
        target = m_errorHost;
    } else if (isCompact() && (loading || !m_widgets.isEmpty())) {
        // On a compact window the carousel stands in for all view modes, and it also shows loading
        // while there are no cards yet. A compact page that is empty and not loading goes on to
        // the next branch.
        m_carousel->setInputs(m_widgets, m_dismissing, loading, m_source.isStreaming());
        target = m_carousel;
    } else if (m_widgets.isEmpty()) {
        target = loading ? m_compiling : m_empty;
    } else if (m_viewMode == DashboardViewMode::briefing) {
        m_briefing->setWidgets(m_widgets);
        target = m_briefing;
    } else {
        // Forgets the handles of cards that are no longer shown. A handle that still sits with a
        // tile is only dropped from the map, since it goes with that tile; one without a tile has
        // no owner and is deleted here.
        for (auto it = m_handles.begin(); it != m_handles.end();) {
            const QString id = it.key();
            const bool shown = std::any_of(
                m_widgets.cbegin(), m_widgets.cend(), [&id](const HomeWidget &widget) { return widget.id == id; });
            if (!shown && it.value() && !m_tiles->tileFor(id))
                it.value()->deleteLater();
            it = shown ? std::next(it) : m_handles.erase(it);
        }
        // Comes before the loop because it creates missing tiles and, through optionsFor, their
        // handles, which the loop then connects.
        m_tiles->sync(m_widgets);
        const QList<WidgetTile *> tiles = m_tiles->tiles();
        QList<QWidget *> views;
        for (WidgetTile *tile : tiles) {
            tile->setFocusPolicy(Qt::StrongFocus);
            // Repeating this on each sync is harmless: Qt moves a filter that is already installed
            // instead of adding it twice.
            tile->installEventFilter(this);
            tile->setAcceptDrops(true);
            // Tiles are reused between syncs, so the highlight is added only where there is none
            // yet.
            if (!tile->findChild<DashboardDropHighlight *>(QString(), Qt::FindDirectChildrenOnly))
                new DashboardDropHighlight(tile);
            if (DashboardDragHandle *handle = m_handles.value(tile->widget().id))
                handle->setTile(tile);
            views.append(tile);
        }
        // List mode is the same masonry with one fixed column and a width limit; zeros let it
        // choose its columns from the width, with no limit.
        m_grid->setFixedColumns(
            m_viewMode == DashboardViewMode::list ? 1 : 0, m_viewMode == DashboardViewMode::list ? kListMaxWidth : 0);
        m_grid->setTiles(views);
        target = m_gridScroll;
    }
    if (m_stack->currentWidget() != target)
        m_stack->setCurrentWidget(target);
}

// Only reads the source and writes to the bars, so a change of focus can call it without touching
// the views.
void DashboardPage::updateChrome()
{
    const auto state = m_source.streamState();
    m_viewButton->setText(viewModeGlyph(m_viewMode));
    m_viewButton->setToolTip(viewModeSwitchTooltip(m_viewMode));
    m_viewButton->setAccessibleName(viewModeSwitchTooltip(m_viewMode));
    m_refresh->setRefreshing(state == DashboardPageSource::StreamState::loading);
    const bool dropped = state == DashboardPageSource::StreamState::dropped;
    m_banner->setText(
        QStringLiteral("Live updates stopped. These tiles show what arrived before the connection dropped."));
    // Shown for a dropped stream, where the tiles stay; a failed one replaces them with the error
    // view in syncViews.
    m_bannerRow->setVisible(dropped);
    const std::optional<QString> focused = m_source.focusedSubjectName();
    m_breadcrumb->setVisible(focused.has_value());
    if (focused)
        m_breadcrumbText->setText(QStringLiteral("Focused on ") + *focused);
}

void DashboardPage::openRoute(const QString &route)
{
    if (route.isEmpty())
        return;
    m_source.openRoute(route);
}

void DashboardPage::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->adjustSize();
    // Leaves 24 px on each side: on a page 500 px wide a notice that wants 600 gets 452. The
    // height is then asked for that width, so wrapped text still ends 24 px above the bottom edge.
    const int width = std::min(m_notice->sizeHint().width(), this->width() - 48);
    m_notice->setGeometry(24, height() - 24 - m_notice->heightForWidth(width), width, m_notice->heightForWidth(width));
    m_notice->raise();
    m_notice->show();
    QTimer::singleShot(4000, m_notice, &QLabel::hide);
}

QList<dashrules::OverflowEntry> DashboardPage::overflowEntries() const
{
    return dashrules::overflowEntries(m_source.isDemoWorkspace(), EnvConfig::isProduction());
}

// The strings have to match the values in the overflow entries; an unknown one does nothing. The
// reset asks for confirmation first.
void DashboardPage::chooseOverflowEntry(const QString &value)
{
    if (value == QLatin1String("reset"))
        detachTask(confirmReset(), this, "dashboard reset");
    else if (value == QLatin1String("setup-lab"))
        m_source.openSetupLab();
    else if (value == QLatin1String("why-dunmir"))
        m_source.openPitchDocument();
}

void DashboardPage::openOverflow()
{
    // Built at the press, so it follows a switch into or out of a
    // demonstration workspace.
    QList<ElegantPopupItem<QString>> items;
    for (const dashrules::OverflowEntry &entry : overflowEntries())
        items.append({ .value = entry.value, .label = entry.label });
    showElegantPopup<QString>(m_overflow, items, [this](const QString &value) { chooseOverflowEntry(value); },
        { .align = PopupAlign::end, .menuWidth = 240 });
}

// Suspends while the dialog is open, and the page can be destroyed in that time.
QCoro::Task<void> DashboardPage::confirmReset()
{
    QPointer<DashboardPage> self(this);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Reset dashboard?");
    options.body
        = QStringLiteral("Resets your layout to the default for this account. Your customizations will be discarded.");
    options.confirmLabel = QStringLiteral("Reset");
    options.cancelLabel = QStringLiteral("Cancel");
    auto dialog = showElegantConfirm(this, options);
    const std::optional<bool> answer = co_await std::move(dialog);
    // The page is tested before m_source is reached. The comparison is true only for a confirmed
    // answer, so both cancelling and an empty answer leave the layout as it is.
    if (self && answer == true)
        m_source.resetRequested();
}

void DashboardPage::resizeEvent(QResizeEvent *event)
{
    // The carousel being on screen stands for "was compact", so crossing the width limit in either
    // direction picks the view again.
    const bool wasCompact = m_stack->currentWidget() == m_carousel;
    QWidget::resizeEvent(event);
    if (isCompact() != wasCompact)
        syncViews();
}

// The theme check leaves followTheme to the event loop, because it replaces child widgets and must
// not do so in the middle of painting. If several paints queue it, the first run updates
// m_styledDark and the rest return early.
void DashboardPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
    // A theme switch that reached the page as no event is caught here.
    if (AppTheme::isDark() != m_styledDark)
        QTimer::singleShot(0, this, &DashboardPage::followTheme);
}

void DashboardPage::changeEvent(QEvent *event)
{
    // These events also come for reasons other than a theme switch; followTheme compares the dark
    // flag and ignores them then.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange)
        followTheme();
    QWidget::changeEvent(event);
}

void DashboardPage::followTheme()
{
    if (AppTheme::isDark() == m_styledDark)
        return;
    restyle();
    // The briefing and the state views draw the theme's colours into their
    // parts; they are built again in the new ones.
    const bool wasCompiling = m_stack->currentWidget() == m_compiling;
    // Both flags are read before the swap, since taking the current widget out of the stack makes
    // it choose another.
    const bool wasEmpty = m_stack->currentWidget() == m_empty;
    for (QWidget **view : { &m_compiling, &m_empty }) {
        QWidget *next = view == &m_compiling ? dashchrome::compilingView(m_stack) : dashchrome::emptyView(m_stack);
        // The new view goes in at the old one's index, which pushes the old one along by one and
        // keeps the stack's order. removeWidget does not delete, so the old view is disposed of
        // separately.
        m_stack->insertWidget(m_stack->indexOf(*view), next);
        m_stack->removeWidget(*view);
        (*view)->deleteLater();
        *view = next;
    }
    if (wasCompiling)
        m_stack->setCurrentWidget(m_compiling);
    else if (wasEmpty)
        m_stack->setCurrentWidget(m_empty);
    update();
    // The reload reaches the parts that are filled by syncViews: the briefing has the dark flag in
    // its fingerprints, and an error view is built again.
    scheduleReload();
}

void DashboardPage::restyle()
{
    // Records the theme these styles are made for, which ends the checks in followTheme and
    // paintEvent until the next switch.
    m_styledDark = AppTheme::isDark();
    m_breadcrumbText->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;")
            .arg(dashparts::rgba(AppTheme::txtSecondary()), dashparts::rgba(AppTheme::subtleOverlay(0.06))));
    m_bannerRow->setStyleSheet(QStringLiteral("QWidget#streamBanner { background: %1; border-radius: 6px; }")
                                   .arg(dashparts::rgba(AppTheme::warningBg())));
    m_banner->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(dashparts::rgba(AppTheme::warningClr())));
    m_bannerRetry->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-weight: 600; }")
            .arg(dashparts::rgba(AppTheme::warningClr())));
}

// Deals with the four drag events of a grid tile and returns true on each path, so the tile itself
// never sees them.
bool DashboardPage::handleTileDrag(WidgetTile *tile, QEvent *event)
{
    auto *highlight = tile->findChild<DashboardDropHighlight *>(QString(), Qt::FindDirectChildrenOnly);
    // Handled before the cast below: a leave event is not a QDropEvent, while enter, move and drop
    // all are.
    if (event->type() == QEvent::DragLeave) {
        if (highlight)
            highlight->setActive(false);
        return true;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    // Both positions refer to m_widgets. A negative one means the drag carries no usable card or
    // the tile's widget is no longer in the list, and the drop is then refused.
    const int from = DashboardDragHandle::draggedIndex(drop->source(), drop->mimeData(), this);
    const int to = int(m_widgets.indexOf(tile->widget()));
    // Any tile of this page but the dragged one takes the drop.
    const bool acceptable = from >= 0 && to >= 0 && from != to && from < m_widgets.size();
    if (event->type() == QEvent::Drop) {
        // Qt sends no leave event after a drop, so the highlight has to be switched off here.
        if (highlight)
            highlight->setActive(false);
        if (!acceptable) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // After the drag's own loop has ended, since the move rebuilds views.
        QTimer::singleShot(0, this, [this, from, to] { moveTile(from, to); });
        return true;
    }
    // On enter and move the highlight follows the verdict, so the dragged tile does not light up
    // over itself.
    if (highlight)
        highlight->setActive(acceptable);
    if (acceptable) {
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
    } else {
        drop->ignore();
    }
    return true;
}

bool DashboardPage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        // Only the tile that the set currently holds for this id takes part; a replaced one that
        // still exists is left to its default handling.
        if (auto *tile = qobject_cast<WidgetTile *>(watched); tile && m_tiles->tileFor(tile->widget().id) == tile)
            return handleTileDrag(tile, event);
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A key that a child of the tile ignores also arrives at the tile and so at this
            // filter. The focus test keeps Enter on such a child from opening the module.
            if (auto *tile = qobject_cast<WidgetTile *>(watched); tile && tile->hasFocus()) {
                m_source.openModule(tile->widget().id);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
