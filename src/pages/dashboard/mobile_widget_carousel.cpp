/*
 * Shows dashboard cards as pages on a sideways track and moves between them by drag, chevron or
 * arrow key. m_position is the fractional place on the track, from which layoutPages computes tile
 * geometry; m_page is the whole page nearest to it and drives the header and chevrons. Slides and
 * drags both go through setPosition, which keeps the two in step, while setInputs replaces the
 * data and runs refresh to update tiles, header and the breathing mark. Mouse input arrives
 * through an event filter on the track and the widgets below it, so a drag begun on a tile's
 * button can still turn the page.
 */
#include "pages/dashboard/mobile_widget_carousel.h"

#include "config/brand_config.h"
#include "models/dashboard/home_widget_preview.h"
#include "pages/dashboard/dashboard_rules.h"
#include "pages/dashboard/dashboard_view_parts.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_tween.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/tinted_svg.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

QWidget *carouselSkeleton(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("carouselSkeleton"));
    card->setStyleSheet(
        QStringLiteral("QFrame#carouselSkeleton { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(dashparts::rgba(AppTheme::bgCard()), dashparts::rgba(AppTheme::bdrLight())));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    // A width of 0 lets the bar stretch across the column; a positive width is fixed and
    // left-aligned.
    const auto bar = [&](int width, int height, const QColor &color) {
        auto *shape = new QFrame(card);
        shape->setFixedHeight(height);
        if (width > 0)
            shape->setFixedWidth(width);
        shape->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px; border: none;").arg(dashparts::rgba(color)));
        column->addWidget(shape, 0, width > 0 ? Qt::AlignLeft : Qt::Alignment());
    };
    const QColor faint = AppTheme::subtleOverlay(0.08);
    bar(140, 18, faint);
    bar(60, 4, AppTheme::withOpacity(QColor::fromRgba(0xFFD97548), 0.25));
    for (int i = 0; i < 3; ++i)
        bar(0, 44, faint);
    bar(90, 4, AppTheme::withOpacity(QColor::fromRgba(0xFFD97548), 0.25));
    // The stretch pushes the last bar to the bottom edge of the card.
    column->addStretch(1);
    bar(0, 36, AppTheme::withOpacity(QColor::fromRgba(0xFF3D4A94), 0.12));
    return card;
}

QToolButton *carouselChevron(const QString &glyph, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; font-size: 20px; padding: 2px 6px; }")
                              .arg(dashparts::rgba(AppTheme::txtPrimary())));
    // The chevron fades in and out instead of leaving the row.
    auto *fade = new QGraphicsOpacityEffect(button);
    // Starting at 0 means a first fadeChevron call without an action finds its target already met
    // and starts no tween.
    fade->setOpacity(0);
    button->setGraphicsEffect(fade);
    QSizePolicy policy = button->sizePolicy();
    // refreshHeader hides both chevrons while the first load runs; keeping their space stops the
    // mark and the text from shifting when they return.
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

// Builds the widgets and tweens first and calls refresh last, because refresh uses the header,
// both chevrons, the stack, the tweens and the tile set. With no cards and no load running, that
// first refresh leaves the carousel hidden.
MobileWidgetCarousel::MobileWidgetCarousel(WidgetTileServices services, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
{
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_prev = carouselChevron(QStringLiteral("\u2039"), QStringLiteral("Previous insight"), this);
    m_next = carouselChevron(QStringLiteral("\u203A"), QStringLiteral("Next insight"), this);
    // One tween per chevron, since reaching either end fades one out while the other may be fading
    // in.
    m_prevFade = new KitTween(this);
    m_nextFade = new KitTween(this);
    connect(m_prev, &QToolButton::clicked, this, &MobileWidgetCarousel::goPrevious);
    connect(m_next, &QToolButton::clicked, this, &MobileWidgetCarousel::goNext);
    m_monogram = new QLabel(this);
    m_monogram->setFixedSize(32, 32);
    m_breathEffect = new QGraphicsOpacityEffect(m_monogram);
    m_breathEffect->setOpacity(1.0);
    m_monogram->setGraphicsEffect(m_breathEffect);
    m_header = dashparts::textLabel(QString(), 12, 500, AppTheme::txtSecondary(), this);
    m_header->setObjectName(QStringLiteral("carouselHeader"));
    m_header->setWordWrap(false);
    QFont font = m_header->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    m_header->setFont(font);
    header->addStretch(1);
    header->addWidget(m_prev);
    header->addWidget(m_monogram);
    header->addWidget(m_header);
    header->addWidget(m_next);
    header->addStretch(1);
    column->addLayout(header);

    m_body = new QStackedWidget(this);
    m_skeleton = carouselSkeleton(m_body);
    // The pages lie side by side on the track, which clips them; the track
    // takes its sideways drags itself, so the page around it does not read
    // them as a swipe of its own.
    m_track = new QWidget(m_body);
    m_track->setObjectName(QStringLiteral("carouselTrack"));
    m_track->setProperty("claimsSideSwipes", true);
    m_body->addWidget(m_skeleton);
    m_body->addWidget(m_track);
    column->addWidget(m_body, 1);
    // Watching starts before the tile set exists, so widgets put on the track later are picked up
    // through their ChildAdded events.
    watch(m_track);

    m_breath = new KitTween(this);
    m_slide = new KitTween(this);
    if (m_callbacks.onPullToRefresh)
        m_pull = new PullToRefresh(this, m_callbacks.onPullToRefresh);

    // Options come through a callback, so a call made later sees the dismissing set and the track
    // height of that moment.
    m_tiles = std::make_unique<WidgetTileSet>(
        services, m_track, [this](const HomeWidget &widget) { return optionsFor(widget); });
    refresh();
}

MobileWidgetCarousel::~MobileWidgetCarousel() = default;

// Takes a whole new state at once. An empty list leaves m_page as it was, so cards that come back
// reopen on the same page if the list is long enough; the header shows a current page of 0
// meanwhile.
void MobileWidgetCarousel::setInputs(
    const QList<HomeWidget> &widgets, const QSet<QString> &dismissingIds, bool isLoading, bool isStreaming)
{
    m_widgets = widgets;
    m_dismissing = dismissingIds;
    m_loading = isLoading;
    m_streaming = isStreaming;
    // A shorter list: the last page, at once.
    if (!m_widgets.isEmpty() && m_page >= m_widgets.size()) {
        // On page 4 of five cards, a list cut to three gives page 2 and position 2.0. The slide is
        // stopped because its next tick would overwrite m_position on the way to its old target.
        m_page = int(m_widgets.size()) - 1;
        m_slide->stop();
        m_position = m_page;
    }
    refresh();
}

// Describes how one tile looks and where its actions go. The callbacks capture the card's id by
// value and not the card, which may be replaced by the next setInputs; an owner callback left
// unset makes its action do nothing.
WidgetTileOptions MobileWidgetCarousel::optionsFor(const HomeWidget &widget) const
{
    WidgetTileOptions options;
    options.size = WidgetTileSize::large;
    options.dimmed = m_dismissing.contains(widget.id);
    options.fillHeight = true;
    options.sectioned = true;
    const QString id = widget.id;
    // Read the page's card when called, not when the page was drawn.
    const auto current = [this, id]() -> std::optional<HomeWidget> {
        for (const HomeWidget &w : m_widgets) {
            if (w.id == id)
                return w;
        }
        // The card has left the list since the tile was drawn, so the tap is dropped.
        return std::nullopt;
    };
    options.onTap = [this, current] {
        if (const std::optional<HomeWidget> w = current(); w && m_callbacks.onWidgetTap)
            m_callbacks.onWidgetTap(*w);
    };
    options.onDismiss = [this, id](bool persistent) {
        if (m_callbacks.onDismiss)
            m_callbacks.onDismiss(id, persistent);
    };
    options.onReorder = [this] {
        if (m_callbacks.onReorder)
            m_callbacks.onReorder();
    };
    options.onItemTap = [this](const HomeWidgetPreviewItem &item) {
        if (item.route && !item.route->isEmpty() && m_callbacks.onOpenRoute)
            m_callbacks.onOpenRoute(*item.route);
    };
    options.onOpenRoute = [this](const QString &route) {
        if (m_callbacks.onOpenRoute)
            m_callbacks.onOpenRoute(route);
    };
    // Before the first layout the track has no height, so 600 stands in to get a usable row count.
    const int height = m_track->height() > 0 ? m_track->height() : 600;
    options.maxItems = dashrules::carouselRowsForHeight(height, HomeWidgetPreview::previewVisual(widget).has_value(),
        !HomeWidgetPreview::suggestedActions(widget).isEmpty());
    return options;
}

// Brings the whole view in line with the inputs. The tile set is synced before layoutPages, which
// places whatever tiles the set then holds.
void MobileWidgetCarousel::refresh()
{
    const int total = int(m_widgets.size());
    const bool compiling = m_loading && total == 0;
    // Without cards the carousel stays visible just while loading, to show the skeleton; otherwise
    // it hides itself entirely.
    setVisible(total > 0 || m_loading);
    refreshHeader();

    const bool breathing = m_loading || m_streaming;
    const QColor tint = breathing
        ? (AppTheme::isDark() ? AppTheme::txtSecondary() : AppTheme::withOpacity(QColor::fromRgba(0xFF3D4A94), 0.8))
        : AppTheme::withOpacity(AppTheme::txtPrimary(), 0.85);
    const qreal ratio = devicePixelRatioF();
    QPixmap mark = QPixmap::fromImage(
        tintedSvg(BrandConfig::asset(QStringLiteral("monogram.svg")), QSizeF(32, 32), tint, ratio));
    m_monogram->setPixmap(mark);
    // A breath already running is left alone, so that a burst of updates does not keep throwing it
    // back to 0.3.
    if (breathing && !m_breath->isRunning()) {
        m_breath->start(
            { .from = 0.3, .to = 1.0, .durationMs = kBreathMs, .curve = QEasingCurve::InOutQuad, .repeat = true },
            [this](double opacity) { m_breathEffect->setOpacity(opacity); });
    } else if (!breathing && m_breath->isRunning()) {
        m_breath->stop();
    }
    // The tween may have been stopped partway, say at 0.5, so the mark is put back to full opacity
    // by hand.
    if (!breathing)
        m_breathEffect->setOpacity(1.0);

    m_tiles->sync(m_widgets);
    layoutPages();
    m_body->setCurrentWidget(compiling ? m_skeleton : m_track);
}

// Works out the one-based page number and which directions have somewhere to go. With three cards,
// m_page 0 gives current 1 and just the next action; m_page 2 gives current 3 and just the
// previous one.
void MobileWidgetCarousel::refreshHeader()
{
    const int total = int(m_widgets.size());
    const bool compiling = m_loading && total == 0;
    const bool refreshing = m_streaming && total > 0;
    const int current = total > 0 ? std::clamp(m_page + 1, 1, total) : 0;
    m_header->setText(dashrules::carouselHeaderText(compiling, refreshing, current, total));
    m_prev->setVisible(!compiling);
    m_next->setVisible(!compiling);
    m_prevAction = total >= 2 && current >= 2;
    m_nextAction = total > 1 && current < total;
    fadeChevron(m_prev, m_prevFade, m_prevAction);
    fadeChevron(m_next, m_nextFade, m_nextAction);
}

void MobileWidgetCarousel::fadeChevron(QToolButton *chevron, KitTween *fade, bool hasAction)
{
    // Without an action the chevron is inert as well as invisible.
    chevron->setEnabled(hasAction);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents, !hasAction);
    // The cast holds because carouselChevron gives its buttons exactly this kind of effect.
    auto *effect = static_cast<QGraphicsOpacityEffect *>(chevron->graphicsEffect());
    // A running fade is judged by its target and a resting one by its present opacity, so repeated
    // header refreshes do not restart a fade that is already heading the right way.
    const double target = hasAction ? 0.55 : 0.0;
    if (fade->isRunning() ? fade->target() == target : effect->opacity() == target)
        return;
    // Starting from the present opacity lets a fade reverse halfway without a jump.
    fade->start({ .from = effect->opacity(),
                    .to = target,
                    .durationMs = KitMotion::duration(kChevronFadeMs),
                    .curve = QEasingCurve::Linear,
                    .repeat = false },
        [effect](double opacity) { effect->setOpacity(opacity); });
}

// Page width in whole pixels: a track 400 wide gives 368. The minimum of 1 matters before layout,
// because the drag code divides by this value.
int MobileWidgetCarousel::pageWidth() const
{
    return std::max(1, int(std::lround(m_track->width() * kPageShare)));
}

// Places the tiles by hand, since no layout manages the track. With a 400 wide track, left is 16:
// at position 0 tile 0 starts at 16 and tile 1 at 384, showing 16 pixels of itself; at position
// 0.5 they start at -168 and 200.
void MobileWidgetCarousel::layoutPages()
{
    const QList<WidgetTile *> tiles = m_tiles->tiles();
    const int width = pageWidth();
    const int left = (m_track->width() - width) / 2;
    for (int i = 0; i < tiles.size(); ++i) {
        WidgetTile *tile = tiles.at(i);
        tile->setGeometry(left + int(std::lround((i - m_position) * width)), 0, width, m_track->height());
        tile->show();
    }
}

// The shared path for slide ticks and drag moves. Clamping stops the pages at both ends, so
// pulling past the last card moves nothing, and an empty list gives 0.
void MobileWidgetCarousel::setPosition(double position)
{
    const int total = int(m_widgets.size());
    m_position = std::clamp(position, 0.0, double(std::max(0, total - 1)));
    layoutPages();
    // The header follows the page nearest the centre.
    const int nearest = int(std::lround(m_position));
    // The header is rebuilt when the nearest page changes, not on each tick. Halves round up here,
    // so at 0.5 page 1 already counts as nearest.
    if (nearest != m_page && total > 0) {
        m_page = nearest;
        refreshHeader();
    }
}

void MobileWidgetCarousel::slideTo(int page)
{
    const int total = int(m_widgets.size());
    if (total == 0)
        return;
    // Callers may ask for a page beyond either end; a fling from page 0 can ask for -1, which
    // becomes 0.
    page = std::clamp(page, 0, total - 1);
    // Starting from m_position lets a new slide take over from a drag or an unfinished slide where
    // the pages stand.
    m_slide->start({ .from = m_position,
                       .to = double(page),
                       .durationMs = KitMotion::duration(kSlideMs),
                       .curve = QEasingCurve::OutCubic,
                       .repeat = false },
        [this](double position) { setPosition(position); });
}

bool MobileWidgetCarousel::isSliding() const
{
    return m_slide->isRunning() || m_dragging;
}

double MobileWidgetCarousel::previousOpacity() const
{
    return static_cast<QGraphicsOpacityEffect *>(m_prev->graphicsEffect())->opacity();
}

double MobileWidgetCarousel::nextOpacity() const
{
    return static_cast<QGraphicsOpacityEffect *>(m_next->graphicsEffect())->opacity();
}

double MobileWidgetCarousel::breathOpacity() const
{
    return m_breathEffect->opacity();
}

QString MobileWidgetCarousel::headerText() const
{
    return m_header->text();
}

// Reads the action flag and not the opacity, so the answer is right at once while the fade is
// still running.
bool MobileWidgetCarousel::previousShown() const
{
    return m_prevAction && !m_prev->isHidden();
}

bool MobileWidgetCarousel::nextShown() const
{
    return m_nextAction && !m_next->isHidden();
}

bool MobileWidgetCarousel::isBreathing() const
{
    return m_breath->isRunning();
}

bool MobileWidgetCarousel::showsPlaceholder() const
{
    return m_body->currentWidget() == m_skeleton;
}

// Gives null when the page has no tile, since value() on a list returns a default-made entry for
// an index out of range.
WidgetTile *MobileWidgetCarousel::currentTile() const
{
    return m_tiles->tiles().value(m_page);
}

// While a slide runs, the step counts from the tween's rounded value instead of m_page. On the
// last page nothing happens.
void MobileWidgetCarousel::goNext()
{
    const int from = m_slide->isRunning() ? int(std::lround(m_slide->value())) : m_page;
    if (from + 1 < m_widgets.size())
        slideTo(from + 1);
}

void MobileWidgetCarousel::goPrevious()
{
    const int from = m_slide->isRunning() ? int(std::lround(m_slide->value())) : m_page;
    if (from > 0)
        slideTo(from - 1);
}

// Installs this object as filter on a widget and, recursively, on its child widgets. Children that
// are not widgets, such as layouts and effects, are skipped. A widget reached a second time still
// has the filter just once.
void MobileWidgetCarousel::watch(QObject *object)
{
    if (!object->isWidgetType())
        return;
    object->removeEventFilter(this);
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool MobileWidgetCarousel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Qt sends this event while the child may be only partly constructed, so watch uses
        // nothing beyond its QObject side. Children it gains later are caught by the filter
        // installed here.
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    // The tiles have fixed geometry and do not follow the track by themselves.
    case QEvent::Resize:
        if (watched == m_track)
            layoutPages();
        break;
    // The press is noted but passed on, so the control under it still works as a tap if no drag
    // follows.
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_widgets.isEmpty())
            break;
        m_pressed = true;
        m_dragging = false;
        m_start = m_recent = m_last = { mouse->globalPosition(), qint64(mouse->timestamp()) };
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Sample now { mouse->globalPosition(), qint64(mouse->timestamp()) };
        // m_recent trails the pointer: once it is more than 100 ms old it moves up to the previous
        // sample. With moves at 0, 60 and 120 ms, the last one shifts it to the sample at 60.
        if (now.ms - m_recent.ms > 100)
            m_recent = m_last;
        m_last = now;
        const QPointF moved = now.at - m_start.at;
        if (!m_dragging) {
            // A drag more sideways than up or down, past a small slop, pages.
            if (std::abs(moved.x()) < 10 || std::abs(moved.x()) <= std::abs(moved.y()))
                break;
            // From here on the gesture is paging: 12 pixels across and 5 down gets here, 12 across
            // and 15 down does not. A running slide is stopped before m_dragFrom is read, so the
            // drag takes over from where it stood.
            m_dragging = true;
            m_slide->stop();
            m_dragFrom = m_position;
            // The control the press began on lets go of it: a drag is no tap.
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                button->setDown(false);
        }
        // Moving left raises the position: with pages 368 wide, 92 pixels to the left from page 1
        // gives 1.25. Returning true keeps the move from the widget under the pointer.
        setPosition(m_dragFrom - moved.x() / pageWidth());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || mouse->button() != Qt::LeftButton)
            break;
        // Cleared before the drag test, so a plain tap ends here too and its release goes on to
        // the control.
        m_pressed = false;
        if (!m_dragging)
            break;
        m_dragging = false;
        const Sample end { mouse->globalPosition(), qint64(mouse->timestamp()) };
        // After a pause the older sample would spread the movement over too long a time, so the
        // last move is used; a pointer held still before release then comes out slow.
        const Sample from = end.ms - m_recent.ms > 100 ? m_last : m_recent;
        const qint64 ms = end.ms - from.ms;
        // 60 pixels to the left in 100 ms is -600, beyond the fling limit of 400. With no time
        // between the samples the speed counts as 0.
        const double speed = ms > 0 ? (end.at.x() - from.at.x()) * 1000.0 / double(ms) : 0.0;
        // A slow release settles on the nearest page, so 1.4 returns to 1. A fling goes to the
        // next whole page in its direction: from 1.4, leftward gives 2 and rightward gives 1. The
        // 1e-9 makes a position a hair off a whole page count as that page, so a fling from there
        // still turns a full page.
        int target = int(std::lround(m_position));
        if (speed < -kFlingSpeed)
            target = int(std::floor(m_position + 1e-9)) + 1;
        else if (speed > kFlingSpeed)
            target = int(std::ceil(m_position - 1e-9)) - 1;
        slideTo(target);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The arrow keys are consumed even at the first or last page, so they do not travel on to the
// parent there.
void MobileWidgetCarousel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right) {
        goNext();
        return;
    }
    if (event->key() == Qt::Key_Left) {
        goPrevious();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MobileWidgetCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows a card shows follow its height.
    if (!m_widgets.isEmpty())
        m_tiles->sync(m_widgets);
}
