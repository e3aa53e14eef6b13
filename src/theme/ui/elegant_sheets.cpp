/*
 * Builds three modal surfaces on ModalHost: a plain bottom sheet, a bottom sheet resized by
 * dragging, and a panel that slides in from the right. Each open function creates its panel, hands
 * it to the host with a placement and a close guard, and returns the overlay; the matching show
 * function awaits that overlay's result. The panels look up their overlay through ModalOverlay::of
 * when they need it. The plain sheet moves itself during a drag and has the overlay put it back,
 * while the other two change a number and ask for a new layout.
 */
#include "theme/ui/elegant_sheets.h"

#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/plain_scroll_area.h"
#include "theme/ui/smooth_painter.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr int kHandleTop = 12;
constexpr int kHandleHeight = 4;
constexpr int kHandleWidth = 36;
// Slack for comparing sizes, so a rounding error neither decides a tie nor makes a sheet at its
// largest size look smaller than that.
constexpr qreal kTieEpsilon = 1e-9;
// Our own thresholds for dragging the plain sheet away.
constexpr qreal kPlainCloseFraction = 0.30;
// In px per second, averaged over the whole drag from press to release.
constexpr qreal kPlainCloseVelocity = 700;

BoxDecoration sheetBox()
{
    BoxDecoration box;
    box.color = AppTheme::bgCard();
    box.radiusTopLeft = box.radiusTopRight = 16;
    return box;
}

// The handle is only painted, not a widget, so both sheets keep a top margin in their layouts to
// hold content clear of it.
void paintSheet(QWidget *w, qreal top = 0)
{
    SmoothPainter p(w);
    const QRectF r(0, top, w->width(), w->height() - top);
    BoxPainter::paint(p, r, sheetBox());
    paintFilledRoundedRect(p, QRectF((w->width() - kHandleWidth) / 2.0, top + kHandleTop, kHandleWidth, kHandleHeight),
        AppTheme::withOpacity(AppTheme::bdrMedium(), 0.5), 2);
}
} // namespace

// --- plain sheet ---

ElegantSheetPanel::ElegantSheetPanel(QWidget *content, const ElegantSheetOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("sheetPanel"));
    auto *column = kit::columnLayout(this, { 0, kHandleTop + kHandleHeight, 0, 0 }, 0);
    if (options.title) {
        auto *title = makeElegantSectionLabel(*options.title, this);
        title->setObjectName(QStringLiteral("sheetTitle"));
        auto *titleRow = new QVBoxLayout;
        titleRow->setContentsMargins(16, 12, 16, 12);
        titleRow->addWidget(title);
        column->addLayout(titleRow);
        column->addWidget(new ElegantDivider({}, this));
    }
    auto *slot = new QWidget(this);
    slot->setObjectName(QStringLiteral("sheetContentSlot"));
    auto *slotLayout = kit::columnLayout(slot, { 16, 16, 16, 16 });
    content->setParent(slot);
    slotLayout->addWidget(content);
    if (options.scrollable) {
        m_scroll = kit::plainScrollArea(this, QStringLiteral("sheetScroll"));
        slot->setAutoFillBackground(false);
        m_scroll->setWidget(slot);
        column->addWidget(m_scroll, 1);
    } else {
        column->addWidget(slot);
    }
}

// For a scrolling sheet the layout counts the scroll area by its size hint, so that hint is taken
// off and the slot's full height put in its place. A total of 260 with a hint of 192 leaves 68 for
// the rest; a slot of 500 then asks for 568.
int ElegantSheetPanel::heightForWidth(int width) const
{
    if (!m_scroll)
        return layout()->totalHeightForWidth(width);
    // As tall as the content wants; the overlay caps it at the window.
    QWidget *slot = m_scroll->widget();
    const int inner = slot->layout()->totalHeightForWidth(width);
    const int chrome = layout()->totalHeightForWidth(width) - m_scroll->sizeHint().height();
    return std::max(0, chrome) + inner;
}

void ElegantSheetPanel::paintEvent(QPaintEvent *)
{
    paintSheet(this);
}

void ElegantSheetPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Global coordinates, because the panel moves under the pointer during the drag and local ones
    // would shift with it.
    m_dragStart = event->globalPosition();
    m_dragOffset = 0;
    m_dragClock.start();
}

void ElegantSheetPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragStart)
        return;
    // An upward pull counts as 0, so the sheet can't be lifted above its resting place.
    m_dragOffset = std::max<qreal>(0, event->globalPosition().y() - m_dragStart->y());
    // The whole offset is added to the overlay's geometry for the panel, not to the current
    // position, so successive moves don't add up.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        move(overlay->panelGeometry().topLeft() + QPoint(0, int(m_dragOffset)));
}

void ElegantSheetPanel::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragStart)
        return;
    m_dragStart.reset();
    // At least 1 ms, so a release in the same millisecond as the press doesn't divide by zero.
    const qreal seconds = std::max<qreal>(0.001, m_dragClock.elapsed() / 1000.0);
    const qreal velocity = m_dragOffset / seconds;
    ModalOverlay *overlay = ModalOverlay::of(this);
    if (!overlay)
        return;
    // A 400 px panel closes when pulled past 120 px. A shorter pull closes it only when quick: 60
    // px in 80 ms is 750 px/s and closes, 60 px in 100 ms is 600 and doesn't. The 8 px floor keeps
    // a twitch of the hand from counting as a fling.
    if (m_dragOffset > height() * kPlainCloseFraction || (m_dragOffset > 8 && velocity > kPlainCloseVelocity)) {
        if (overlay->requestClose())
            return;
    }
    // Reached by a short, slow drag and also by a refused close; either way the sheet returns to
    // its place.
    overlay->relayout();
}

ModalOverlay *openElegantSheet(QWidget *context, QWidget *content, ElegantSheetOptions options)
{
    // The panel reads its options here, before canClose is moved out of them below.
    auto *panel = new ElegantSheetPanel(content, options);
    return ModalHost::of(context).open(context, panel,
        { .backdrop = ModalBackdrop::Blur,
            .placement = ModalPlacement::BottomSheet,
            .maxWidth = 560,
            .canClose = std::move(options.canClose) });
}

// The options are taken by value so that they live in the coroutine's own frame, not in the
// caller's.
QCoro::Task<std::optional<QVariant>> showElegantSheet(QWidget *context, QWidget *content, ElegantSheetOptions options)
{
    // A QPointer turns null if the overlay is destroyed, so no dangling address is kept across the
    // wait.
    QPointer<ModalOverlay> overlay = openElegantSheet(context, content, std::move(options));
    co_return co_await ModalHost::result(overlay);
}

// --- draggable sheet ---

qreal ElegantDraggableSheet::snapTarget(qreal s, qreal v)
{
    static constexpr qreal sizes[] = { minSize, midSize, maxSize };
    // A slow release goes to the nearest size. From 0.50 the distances are 0.15, 0.05 and 0.43, so
    // it settles at 0.55; from 0.42 the lowest size is nearest, which chromeDragEnd turns into a
    // dismissal.
    if (std::abs(v) <= 350) {
        qreal best = sizes[0];
        qreal bestDistance = std::abs(s - best);
        for (qreal candidate : sizes) {
            const qreal d = std::abs(s - candidate);
            // A tie goes to the smaller size; sizes ascend, so only a
            // clearly nearer one replaces the best.
            if (d < bestDistance - kTieEpsilon) {
                best = candidate;
                bestDistance = d;
            }
        }
        return best;
    }
    // A downward fling takes the next size below. The sizes ascend, so the last match is the
    // closest one: 0.80 goes to 0.55, and 0.55 goes to 0.35. The 0.001 margin keeps a sheet
    // resting on a size from choosing that same size again.
    if (v > 350) {
        qreal result = minSize;
        for (qreal candidate : sizes) {
            if (candidate < s - 0.001)
                result = candidate;
        }
        return result;
    }
    // An upward fling takes the first size above: 0.40 goes to 0.55, and 0.55 to 0.93. At the top
    // nothing matches and the largest size stands.
    for (qreal candidate : sizes) {
        if (candidate > s + 0.001)
            return candidate;
    }
    return maxSize;
}

ElegantDraggableSheet::ElegantDraggableSheet(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("draggableSheet"));
    kit::columnLayout(this, { 0, kHandleTop + kHandleHeight + 12, 0, 0 }, 0);
    m_animation->setEasingCurve(KitMotion::easeOutCubic());
    // Every animation step goes through setSize, so it gets the same clamping, layout and
    // dismissal check as a drag.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setSize(v.toReal()); });
    // Runs on for the sheet's lifetime; the drag samples use only differences between its
    // readings.
    m_clock.start();
}

void ElegantDraggableSheet::setContent(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    layout()->addWidget(content);
}

void ElegantDraggableSheet::attachScrollArea(QAbstractScrollArea *area)
{
    m_scroll = area;
    // Wheel events reach a scroll area through its viewport, so the filter has to sit there and
    // not on the area itself.
    area->viewport()->installEventFilter(this);
}

bool ElegantDraggableSheet::isAttached() const
{
    ModalOverlay *overlay = ModalOverlay::of(this);
    return overlay && overlay->isOpen();
}

qreal ElegantDraggableSheet::availableHeight() const
{
    const ModalOverlay *overlay = ModalOverlay::of(this);
    return overlay ? overlay->height() : 0;
}

QSize ElegantDraggableSheet::sizeHint() const
{
    // The size is a fraction of the overlay's height: 0.55 of 800 px is 440. Without an overlay
    // the height is 0.
    return QSize(560, int(std::round(m_size * availableHeight())));
}

void ElegantDraggableSheet::setSize(qreal size)
{
    const qreal next = std::clamp(size, minSize, maxSize);
    // Stored before the relayout, because sizeHint computes the height from it.
    m_size = next;
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->relayout();
    emit sizeReported(next);
    // The clamp stops at 0.35, so the check allows a little above that: 0.355 or less dismisses.
    // Further steps may land here again, which dismiss ignores while a close is under way.
    if (next <= minSize + 0.005)
        dismiss();
}

void ElegantDraggableSheet::animateTo(qreal size)
{
    m_animation->stop();
    const int duration = KitMotion::duration(250);
    // With no duration there would be no animation to carry the value, so the size is applied
    // directly.
    if (duration == 0) {
        setSize(size);
        return;
    }
    m_animation->setStartValue(m_size);
    m_animation->setEndValue(size);
    m_animation->setDuration(duration);
    m_animation->start();
}

void ElegantDraggableSheet::chromeDragUpdate(qreal dy)
{
    if (!isAttached() || m_dismissing)
        return;
    const qreal h = availableHeight();
    // Also keeps the division below from having a zero height.
    if (h <= 0)
        return;
    // A settling animation would otherwise go on setting sizes against the pointer.
    m_animation->stop();
    // Converts to pixels and back. In an 800 px window 0.55 is 440 px; dragging down 40 leaves
    // 400, which is 0.50.
    setSize((m_size * h - dy) / h);
}

void ElegantDraggableSheet::chromeDragEnd(qreal velocity)
{
    if (!isAttached() || m_dismissing)
        return;
    const qreal target = snapTarget(m_size, velocity);
    // The lowest size is no resting place: a release that snaps there closes the sheet instead of
    // animating to it.
    if (target > minSize + kTieEpsilon)
        animateTo(target);
    else
        dismiss();
}

void ElegantDraggableSheet::dismiss()
{
    if (m_dismissing)
        return;
    // Set before the close is requested, so a call that comes in during the request returns at
    // once.
    m_dismissing = true;
    ModalOverlay *overlay = ModalOverlay::of(this);
    m_animation->stop();
    // A guard that refuses leaves the sheet ready to be dismissed again.
    if (!overlay || !overlay->requestClose())
        m_dismissing = false;
}

qreal ElegantDraggableSheet::releaseVelocity() const
{
    // Over the last ~80 ms of samples.
    if (m_samples.size() < 2)
        return 0;
    const auto &last = m_samples.last();
    auto first = m_samples.first();
    // Finds the oldest sample within 80 ms of the last. With samples at 0, 50, 100 and 130 ms that
    // is the one at 50; 40 px moved since then gives 40 * 1000 / 80 = 500 px/s. The last sample
    // matches itself at the latest, and the time difference of 0 then yields a velocity of 0.
    for (const auto &sample : m_samples) {
        if (last.first - sample.first <= 80) {
            first = sample;
            break;
        }
    }
    const qint64 dt = last.first - first.first;
    return dt > 0 ? (last.second - first.second) * 1000.0 / dt : 0;
}

void ElegantDraggableSheet::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Global, since the sheet's own top edge moves as it is resized.
    m_lastY = event->globalPosition().y();
    // Each press starts a new history, so an earlier drag can't affect this one's velocity.
    m_samples = { { m_clock.elapsed(), *m_lastY } };
}

void ElegantDraggableSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_lastY)
        return;
    const qreal y = event->globalPosition().y();
    // Only the step since the last event is passed on. Movement beyond the largest size is
    // therefore forgotten, and the sheet shrinks as soon as the pointer turns back.
    chromeDragUpdate(y - *m_lastY);
    m_lastY = y;
    m_samples.append({ m_clock.elapsed(), y });
    while (m_samples.size() > 32)
        m_samples.removeFirst();
}

void ElegantDraggableSheet::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_lastY)
        return;
    // Cleared first, so later moves without a press are ignored.
    m_lastY.reset();
    chromeDragEnd(releaseVelocity());
}

bool ElegantDraggableSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint pixels = wheel->pixelDelta();
        // Touchpads report pixels; a plain wheel reports angles, where one notch is 120 and counts
        // as 48 px here. Positive means scrolling towards the top, the same sign as a downward
        // drag.
        const qreal dy = !pixels.isNull() ? pixels.y() : wheel->angleDelta().y() / 120.0 * 48.0;
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const bool atTop = bar->value() <= bar->minimum();
        // Scrolling back past the list's top shrinks the sheet; scrolling on
        // grows it to its largest size before the list moves.
        if (dy > 0 && atTop) {
            chromeDragUpdate(dy);
            // Consuming the event keeps the list from scrolling while the sheet changes size. No
            // release follows a wheel step, so the sheet stays at the size it reached and doesn't
            // snap.
            return true;
        }
        if (dy < 0 && m_size < maxSize - kTieEpsilon) {
            chromeDragUpdate(dy);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ElegantDraggableSheet::paintEvent(QPaintEvent *)
{
    paintSheet(this);
}

ModalOverlay *openElegantDraggableSheet(QWidget *context, DraggableSheetBuilder builder, std::function<bool()> canClose)
{
    auto *sheet = new ElegantDraggableSheet;
    // Opened while still empty, so the builder runs with a sheet that already has its overlay. The
    // content comes after the first layout, hence the relayout at the end.
    ModalOverlay *overlay = ModalHost::of(context).open(context, sheet,
        { .backdrop = ModalBackdrop::Blur,
            .placement = ModalPlacement::BottomSheet,
            .maxWidth = 560,
            .canClose = std::move(canClose) });
    if (!overlay)
        return nullptr;
    if (builder) {
        // A builder may return null, which leaves the sheet empty but open.
        if (QWidget *content = builder(sheet))
            sheet->setContent(content);
    }
    overlay->relayout();
    return overlay;
}

QCoro::Task<std::optional<QVariant>> showElegantDraggableSheet(
    QWidget *context, DraggableSheetBuilder builder, std::function<bool()> canClose)
{
    QPointer<ModalOverlay> overlay = openElegantDraggableSheet(context, std::move(builder), std::move(canClose));
    co_return co_await ModalHost::result(overlay);
}

// --- ElegantSidePanel ---

ElegantSidePanel::ElegantSidePanel(QWidget *content, const ElegantSidePanelOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_scroll(kit::plainScrollArea(this, QStringLiteral("sidePanelScroll")))
{
    setObjectName(QStringLiteral("sidePanel"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 12, 12);
    header->setSpacing(8);
    auto *title = new ElegantLabel(options.title.value_or(QString()), this);
    title->setObjectName(QStringLiteral("sidePanelTitle"));
    title->setStyle(TextStyle { 18, 600, 0.2, 1.4, {} });
    title->setColorFunction([] { return AppTheme::txtPrimary(); });
    title->setVisible(options.title.has_value());
    header->addWidget(title, 1);
    auto *close = new ChromeIconButton(this);
    close->setObjectName(QStringLiteral("sidePanelClose"));
    close->setGlyph(ShellLook::Glyph::Close);
    close->setBoxSize(36);
    close->setIconSize(18);
    close->setToolTip(QStringLiteral("Close"));
    close->setFocusPolicy(Qt::StrongFocus);
    connect(close, &ChromeIconButton::clicked, this, [this] {
        // Asks the overlay instead of hiding the panel, so the close can still be refused.
        if (ModalOverlay *overlay = ModalOverlay::of(this))
            overlay->requestClose();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(new ElegantDivider({}, this));
    auto *padded = new QWidget;
    auto *inner = kit::columnLayout(padded, { 20, 16, 20, 20 });
    inner->addWidget(content);
    // Takes up the spare height under short content, which keeps it at the top.
    inner->addStretch(1);
    m_scroll->setWidget(padded);
    // The scroll area fills what it holds with the window colour; the
    // panel's own card colour shows through instead.
    padded->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
}

void ElegantSidePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bgCard());
    // A hairline on the left, the edge that faces the page.
    p.fillRect(QRectF(0, 0, 0.5, height()), AppTheme::bdrLight());
}

ModalOverlay *openElegantSidePanel(QWidget *context, QWidget *content, ElegantSidePanelOptions options)
{
    auto *panel = new ElegantSidePanel(content, options);
    // How far the panel has slid in, read by the placement on every layout.
    auto shown = std::make_shared<qreal>(KitMotion::duration(250) > 0 ? 0.0 : 1.0);
    ModalOptions modal;
    modal.placement = ModalPlacement::Custom;
    modal.canClose = options.canClose;
    // A barrier label means that a click beside the panel must not close it.
    modal.barrierClickCloses = !options.barrierLabel.has_value();
    const int width = options.width;
    // The overlay keeps this callback after the function has returned, so it shares ownership of
    // the progress value and copies the width. In a 1000 px window a 420 px panel starts at x =
    // 1000, out of sight, passes 790 at half way and ends at 580. A 300 px window narrows the
    // panel to 300.
    modal.place = [shown, width](const QSize &overlay) {
        const int w = std::min(width, overlay.width());
        const int x = overlay.width() - int(std::lround(w * *shown));
        return QRect(x, 0, w, overlay.height());
    };
    ModalOverlay *overlay = ModalHost::of(context).open(context, panel, std::move(modal));
    if (!overlay)
        return nullptr;
    // The overlay is the barrier: it takes the clicks beside the panel.
    if (options.barrierLabel)
        overlay->setAccessibleName(*options.barrierLabel);
    // Without animation the progress already began at 1.0, so the first layout is the final one.
    if (const int ms = KitMotion::duration(250); ms > 0) {
        // Owned by the panel, so a panel destroyed in mid-slide takes the animation with it.
        auto *slide = new QVariantAnimation(panel);
        slide->setDuration(ms);
        slide->setEasingCurve(KitMotion::easeOutCubic());
        slide->setStartValue(0.0);
        slide->setEndValue(1.0);
        // The callback may run when the overlay is gone, so it checks a guarded pointer before
        // asking for a layout.
        QPointer<ModalOverlay> alive(overlay);
        QObject::connect(slide, &QVariantAnimation::valueChanged, panel, [shown, alive](const QVariant &v) {
            *shown = v.toReal();
            if (alive)
                alive->relayout();
        });
        // The animation deletes itself once the slide is over.
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return overlay;
}

QCoro::Task<std::optional<QVariant>> showElegantSidePanel(
    QWidget *context, QWidget *content, ElegantSidePanelOptions options)
{
    QPointer<ModalOverlay> overlay = openElegantSidePanel(context, content, std::move(options));
    co_return co_await ModalHost::result(overlay);
}
