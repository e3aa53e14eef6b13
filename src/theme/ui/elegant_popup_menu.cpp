/*
 * Draws a popup menu of fixed-height rows, hosts it in a popup layer and reports the chosen row
 * through a callback or an awaitable result. The show functions check the widget, build the menu,
 * place it by an estimated height and pass it to openMenu, which caps the box, opens the layer and
 * connects the taps. The choose functions take the same path through awaitPick, which suspends
 * until the layer closes. Painting, hit testing and key handling share one geometry built on
 * boxOffset, rowsTop and m_scroll, and mouse and keyboard share m_hovered as the single highlight.
 */
#include "theme/ui/elegant_popup_menu.h"

#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/popup_layer.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"

#include <QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kPadding = 6;
constexpr int kRowHeight = 36;
constexpr int kRowInset = 4;
constexpr int kRowPadding = 12;
constexpr int kIconBox = 16;
constexpr int kIconGap = 10;
constexpr char32_t kCheckGlyph = 0xE06C;

QColor accent()
{
    return QColor::fromRgba(AppTheme::isDark() ? AppTheme::accentRgb : AppTheme::primaryRgb);
}

// Geometry depends on this too: boxOffset and sizeHint derive their margins from its shadows, and
// the dark theme adds none.
BoxDecoration boxDecoration()
{
    BoxDecoration box;
    box.color = AppTheme::bgCard();
    box.borderColor = AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.15);
    box.borderWidth = 0.5;
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = 10;
    if (!AppTheme::isDark())
        box.shadows = { { QColor(0, 0, 0, int(0.12 * 255)), QPointF(0, 4), 12, 0 } };
    return box;
}

struct RowColors
{
    QColor label;
    QColor icon;
};

// The order of the tests is the precedence: a disabled row stays muted even when selected, and a
// selected destructive row takes the accent, not the warning color.
RowColors colorsFor(const ElegantPopupRow &row, bool selected)
{
    if (!row.enabled)
        return { AppTheme::txtTertiary(), AppTheme::txtTertiary() };
    if (selected)
        return { accent(), accent() };
    if (row.destructive)
        return { AppTheme::warningClr(), AppTheme::warningClr() };
    return { AppTheme::txtPrimary(), AppTheme::txtSecondary() };
}

} // namespace

// --- handle ---

ElegantPopupHandle::ElegantPopupHandle()
    : m_state(std::make_shared<State>())
{
    // Makes dismiss() return early and isDismissed() true, so callers need no separate check for a
    // menu that never opened.
    m_state->dismissed = true;
}

ElegantPopupHandle::ElegantPopupHandle(PopupLayer *layer)
    : m_state(std::make_shared<State>())
{
    m_state->layer = layer;
    // An outside press, a hidden anchor or a gone page closes the layer
    // itself; the handle then reads as dismissed too.
    std::weak_ptr<State> weak = m_state;
    // The slot holds the state weakly, so the layer's connection does not keep it alive once the
    // last handle copy is gone.
    QObject::connect(layer, &PopupLayer::closed, layer, [weak] {
        if (auto state = weak.lock())
            state->dismissed = true;
    });
}

PopupLayer *ElegantPopupHandle::layer() const
{
    return m_state->layer;
}

void ElegantPopupHandle::dismiss()
{
    if (m_state->dismissed)
        return;
    // Set before the layer is told to close, so a second call made while it is closing returns at
    // the check above.
    m_state->dismissed = true;
    // The QPointer turns null when the layer is destroyed, so a handle may outlive its layer.
    if (m_state->layer)
        m_state->layer->dismiss();
}

// --- placement ---

qreal ElegantPopupMenu::estimatedHeight(int rowCount)
{
    return 48.0 * std::max(rowCount, 0) + 16;
}

// --- menu ---

ElegantPopupMenu::ElegantPopupMenu(QList<ElegantPopupRow> rows, const ElegantPopupOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_options(options)
{
    setObjectName(QStringLiteral("elegantPopupMenu"));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // One selected row marks its whole group, so in a multi-select menu rows with equal values
    // start out checked together.
    for (const ElegantPopupRow &row : m_rows)
        if (row.selected)
            m_selectedGroups.insert(row.group);
    if (m_options.header) {
        m_options.header->setParent(this);
        const int h = m_options.header->hasHeightForWidth() ? m_options.header->heightForWidth(m_options.menuWidth)
                                                            : m_options.header->sizeHint().height();
        // The header needs its final height before the resize below, because rowsTop() and through
        // it sizeHint() read that height.
        m_options.header->setGeometry(QRect(boxOffset() + QPoint(0, kPadding), QSize(m_options.menuWidth, h)));
    }
    resize(sizeHint());
}

QPoint ElegantPopupMenu::boxOffset() const
{
    const QMargins m = BoxPainter::shadowMargins(boxDecoration().shadows);
    return { m.left(), m.top() };
}

// Top of the first row before scrolling. The extra pixel is the divider's, added only when there
// are both a header and rows to separate.
int ElegantPopupMenu::rowsTop() const
{
    int y = boxOffset().y() + kPadding;
    if (m_options.header) {
        y += m_options.header->height();
        if (!m_rows.isEmpty())
            y += 1;
    }
    return y;
}

// Height with every row showing. Ten rows without a header take 6 + 360 + 6 = 372.
int ElegantPopupMenu::naturalBoxHeight() const
{
    return rowsTop() - boxOffset().y() + kRowHeight * int(m_rows.size()) + kPadding;
}

QRect ElegantPopupMenu::boxRect() const
{
    // Capped, but never below the header and one row.
    const int floor = std::min(naturalBoxHeight(), rowsTop() - boxOffset().y() + kRowHeight + kPadding);
    // With ten rows and no header, a cap of 200 gives a box of 200, while a cap of 20 is raised to
    // the floor of 48. The outer min keeps a short menu from being stretched to the cap.
    const int h = std::min(naturalBoxHeight(), std::max(m_maxBoxHeight, floor));
    return QRect(boxOffset(), QSize(m_options.menuWidth, h));
}

// The largest valid m_scroll: 372 - 200 = 172 for ten rows capped at 200, and 0 when everything
// fits.
int ElegantPopupMenu::overflow() const
{
    return naturalBoxHeight() - boxRect().height();
}

QRect ElegantPopupMenu::rowsViewport() const
{
    const QRect box = boxRect();
    // QRect::bottom() is top + height - 1, hence the + 1 to reach the true lower edge before
    // taking off the padding.
    return QRect(box.left(), rowsTop(), box.width(), box.bottom() + 1 - kPadding - rowsTop());
}

void ElegantPopupMenu::setMaxBoxHeight(int height)
{
    m_maxBoxHeight = height;
    // A new cap changes overflow(), so the old scroll offset is clamped again; otherwise a taller
    // box could show blank space below the last row.
    m_scroll = std::clamp(m_scroll, 0, std::max(overflow(), 0));
    resize(sizeHint());
    update();
}

void ElegantPopupMenu::wheelEvent(QWheelEvent *event)
{
    // Accepted even when nothing can scroll, so the wheel does not pass on to the parent widget.
    event->accept();
    const int steps = event->angleDelta().y() / 120;
    const int scroll = std::clamp(m_scroll - steps * kRowHeight, 0, std::max(overflow(), 0));
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    // The rows moved under a still pointer, so the highlight is looked up again, after m_scroll is
    // stored because rowAt() depends on it.
    setHovered(rowAt(event->position().toPoint()));
    update();
}

QSize ElegantPopupMenu::sizeHint() const
{
    const QMargins m = BoxPainter::shadowMargins(boxDecoration().shadows);
    return boxRect().size().grownBy(m);
}

// Includes the scroll offset, so the result can lie outside rowsViewport(); painting clips to the
// viewport and rowAt() tests it first.
QRect ElegantPopupMenu::rowRect(int index) const
{
    return QRect(boxOffset().x() + kRowInset, rowsTop() + index * kRowHeight - m_scroll,
        m_options.menuWidth - 2 * kRowInset, kRowHeight);
}

bool ElegantPopupMenu::isRowSelected(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return false;
    // Multi-select reads the live set that tap() toggles; single-select keeps the flag the row was
    // given and does not change it on a tap.
    return m_options.multiSelect ? m_selectedGroups.contains(m_rows.at(index).group) : m_rows.at(index).selected;
}

void ElegantPopupMenu::setEntryProgress(qreal progress)
{
    m_entry = std::clamp(progress, 0.0, 1.0);
    update();
}

int ElegantPopupMenu::rowAt(QPoint pos) const
{
    // Rows scrolled out of view still have rectangles under the header or padding, so this test
    // keeps them from being hit there.
    if (!rowsViewport().contains(pos))
        return -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowRect(i).contains(pos))
            return i;
    return -1;
}

void ElegantPopupMenu::setHovered(int index)
{
    // Disabled rows never become the highlight, which is why handleKey() can tap m_hovered without
    // checking it again.
    if (index >= 0 && !m_rows.at(index).enabled)
        index = -1;
    if (index == m_hovered)
        return;
    m_hovered = index;
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ElegantPopupMenu::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(rowAt(event->position().toPoint()));
}

void ElegantPopupMenu::leaveEvent(QEvent *)
{
    setHovered(-1);
}

void ElegantPopupMenu::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = rowAt(event->position().toPoint());
}

void ElegantPopupMenu::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const int index = rowAt(event->position().toPoint());
    // A tap needs press and release on the same enabled row, so dragging off a row cancels it.
    const bool tapped = index >= 0 && index == m_pressed && m_rows.at(index).enabled;
    m_pressed = -1;
    // Comes last because a tap can close the menu; the pressed row has already been reset.
    if (tapped)
        tap(index);
}

bool ElegantPopupMenu::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With no highlight, Enter is reported as unused and left to the layer.
        if (m_hovered < 0)
            return false;
        tap(m_hovered);
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int step = key == Qt::Key_Down ? 1 : -1;
    const int count = int(m_rows.size());
    int index = m_hovered;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative: with five rows, Up from row 0
        // gives (0 - 1 + 5) % 5 = 4. Disabled rows are stepped over, and the loop limit ends the
        // search when none is enabled.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (m_rows.at(index).enabled)
            break;
    }
    // With no enabled row, or no rows, the arrow key still counts as used but changes nothing.
    if (index < 0 || !m_rows.at(index).enabled)
        return true;
    // Keep the highlighted row inside the scrolled viewport.
    const QRect viewport = rowsViewport();
    const QRect row = rowRect(index);
    // Scrolls just far enough. With a viewport from 6 to 193 and a row from 186 to 221, m_scroll
    // grows by 28 and the row ends exactly at the lower edge.
    if (row.top() < viewport.top())
        m_scroll -= viewport.top() - row.top();
    else if (row.bottom() > viewport.bottom())
        m_scroll += row.bottom() - viewport.bottom();
    m_scroll = std::clamp(m_scroll, 0, std::max(overflow(), 0));
    setHovered(index);
    // setHovered() skips repainting when the index is unchanged, yet the scroll offset may have
    // moved.
    update();
    return true;
}

void ElegantPopupMenu::tap(int index)
{
    if (m_options.multiSelect) {
        const int group = m_rows.at(index).group;
        // remove() returns false when the group was absent, so this pair toggles it. It happens
        // before the signal, so a slot that asks isRowSelected() gets the new state.
        if (!m_selectedGroups.remove(group))
            m_selectedGroups.insert(group);
        update();
    }
    emit rowTapped(index);
}

void ElegantPopupMenu::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QRectF box = boxRect();
    if (m_entry < 1) {
        // Grows out of the anchor-side top corner.
        const QPointF origin = m_options.align == PopupAlign::start ? box.topLeft() : box.topRight();
        const qreal scale = 0.95 + 0.05 * m_entry;
        p.setOpacity(m_entry);
        // Moving the origin to zero, scaling and moving back keeps that corner fixed. A box 240
        // wide starts at 228 and grows away from the corner.
        p.translate(origin);
        p.scale(scale, scale);
        p.translate(-origin);
    }
    BoxPainter::paint(p, box, boxDecoration());

    if (m_options.header && !m_rows.isEmpty()) {
        // The middle of the one pixel that rowsTop() reserves for the divider.
        const qreal y = rowsTop() - 0.5;
        p.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.2), 0.5));
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }

    // Set after the box and divider are drawn, so only the rows are cut off at the viewport.
    p.setClipRect(rowsViewport());
    const TextStyle normal { 14, 500, 0.25, 1.4, {} };
    const QFont normalFont = normal.font();
    const QFont selectedFont = normal.withWeight(600).font();
    for (int i = 0; i < m_rows.size(); ++i) {
        const ElegantPopupRow &row = m_rows.at(i);
        const bool selected = isRowSelected(i);
        const RowColors colors = colorsFor(row, selected);
        const QRectF r = rowRect(i);
        if (i == m_hovered) {
            paintFilledRoundedRect(p, r, AppTheme::subtleOverlay(0.06), 6);
        }
        // The icon's space is kept even when a row has no icon, so all labels start at the same x.
        const QRectF iconBox(r.left() + kRowPadding, r.center().y() - kIconBox / 2.0, kIconBox, kIconBox);
        if (!row.svgAsset.isEmpty())
            p.drawImage(iconBox.topLeft(), tintedSvg(row.svgAsset, iconBox.size(), colors.icon, devicePixelRatioF()));
        else if (row.icon)
            Icon::paintGlyph(p, row.icon, colors.icon, iconBox, 14);
        qreal labelRight = r.right() - kRowPadding;
        if (selected) {
            const QRectF check(labelRight - 14, r.center().y() - 7, 14, 14);
            Icon::paintGlyph(p, kCheckGlyph, accent(), check, 14);
            // The check mark takes 14 plus a gap of 8 from the label, so a selected row's text is
            // elided 22 pixels sooner.
            labelRight = check.left() - 8;
        }
        const QRectF labelRect(
            iconBox.right() + kIconGap, r.top(), labelRight - iconBox.right() - kIconGap, r.height());
        p.setFont(selected ? selectedFont : normalFont);
        p.setPen(colors.label);
        const QString text = p.fontMetrics().elidedText(row.label, Qt::ElideRight, int(labelRect.width()));
        p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

// --- opening ---

namespace {

// Opens a built menu with its box's corner at a point of the window and
// wires its taps; `follow` closes it when hidden or destroyed.
ElegantPopupHandle openMenu(QWidget *context, QWidget *follow, ElegantPopupMenu *menu, QPointF boxTopLeft,
    int windowHeight, std::function<void(int index)> onSelected, const ElegantPopupOptions &options)
{
    // Ends the box a window margin above the window's bottom edge. Placement used only an estimate
    // without the header, so this cap handles a menu that turns out taller.
    menu->setMaxBoxHeight(int(windowHeight - PopupPlacement::kWindowMargin - boxTopLeft.y()));
    // The widget is larger than its box by the shadow margins, so it is shifted back to put the
    // box's corner, not the widget's, at the requested point.
    PopupLayer *layer = PopupLayer::open(context, menu, (boxTopLeft - menu->boxOffset()).toPoint());
    if (!layer)
        return ElegantPopupHandle();
    layer->closeWith(follow);
    layer->setKeyHandler([menu](QKeyEvent *event) { return menu->handleKey(event); });
    ElegantPopupHandle handle(layer);
    // Copied out because the tap handler runs long after the options reference has ended.
    const bool multiSelect = options.multiSelect;
    const bool dismissOnSelect = options.dismissOnSelect;
    QObject::connect(menu, &ElegantPopupMenu::rowTapped, layer,
        [handle, onSelected, multiSelect, dismissOnSelect](int index) mutable {
            // Closes before the callback runs, so the callback already finds the handle dismissed.
            if (!multiSelect && dismissOnSelect)
                handle.dismiss();
            if (onSelected)
                onSelected(index);
        });
    // With a zero duration no animation is made and m_entry keeps its initial 1, showing the menu
    // complete at once.
    if (const int ms = KitMotion::duration(120); ms > 0) {
        auto *entry = new QVariantAnimation(menu);
        entry->setDuration(ms);
        entry->setEasingCurve(KitMotion::easeOut());
        entry->setStartValue(0.0);
        entry->setEndValue(1.0);
        QObject::connect(entry, &QVariantAnimation::valueChanged, menu,
            [menu](const QVariant &v) { menu->setEntryProgress(v.toReal()); });
        // Set before the start so that the menu is not painted at full size first.
        menu->setEntryProgress(0);
        entry->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return handle;
}

using MenuOpener = std::function<ElegantPopupHandle(std::function<void(int)>, ElegantPopupOptions)>;

// What a pick waits on. The layer deletes itself right after it closes,
// and a wake queued on an object already deleted never arrives, so the
// wait is on this object, which lives as long as the waiting frame.
class PickWaiter : public QObject
{
    Q_OBJECT
signals:
    void done();
};

// One pick from a menu: the row's index, or nothing when it closed without
// one (outside press, Escape, the anchor or window gone).
QCoro::Task<std::optional<int>> awaitPick(MenuOpener open, ElegantPopupOptions options)
{
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct Pick
    {
        std::optional<int> index;
        ElegantPopupHandle handle;
    };
    // Shared between this coroutine and the tap callback, since the menu holds the callback on its
    // own.
    auto pick = std::make_shared<Pick>();
    // The pick is recorded before the menu closes, so the wait below never
    // wakes to a close that hides a choice.
    options.multiSelect = false;
    // Stops the tap handler from closing the menu first. A tap on row 2 stores index 2, then
    // dismisses the handle, and the close wakes the wait, which returns 2.
    options.dismissOnSelect = false;
    pick->handle = open(
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [pick](int index) {
            // The first pick wins; a later tap cannot replace it.
            if (pick->index)
                return;
            pick->index = index;
            pick->handle.dismiss();
        },
        options);
    QPointer<PopupLayer> layer = pick->handle.layer();
    // When nothing opened, or the menu has already closed, no closed signal is still to come, so
    // waiting would never end.
    if (layer && layer->isOpen()) {
        PickWaiter waiter;
        QObject::connect(layer, &PopupLayer::closed, &waiter, &PickWaiter::done);
        co_await qCoro(&waiter, &PickWaiter::done);
    }
    co_return pick->index;
}

} // namespace

ElegantPopupHandle showElegantPopupRows(QWidget *anchor, QList<ElegantPopupRow> rows,
    std::function<void(int index)> onSelected, ElegantPopupOptions options)
{
    if (!anchor || !anchor->isVisible() || anchor->width() <= 0 || anchor->height() <= 0) {
        // No menu is built on this path to take ownership of the header, so it is deleted here; a
        // null header is fine.
        delete options.header;
        return ElegantPopupHandle();
    }
    QWidget *window = anchor->window();
    const QRectF anchorRect(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
    // Read before the rows are moved into the menu, which leaves the list without dependable
    // contents.
    const int rowCount = int(rows.size());
    auto *menu = new ElegantPopupMenu(std::move(rows), options);
    const QPointF boxTopLeft(
        PopupPlacement::anchoredLeft(anchorRect, window->width(), options.menuWidth, options.align),
        PopupPlacement::anchoredTop(anchorRect, window->height(), ElegantPopupMenu::estimatedHeight(rowCount)));
    return openMenu(anchor, anchor, menu, boxTopLeft, window->height(), std::move(onSelected), options);
}

ElegantPopupHandle showElegantPopupRowsAt(QWidget *context, QPoint globalPos, QList<ElegantPopupRow> rows,
    std::function<void(int index)> onSelected, ElegantPopupOptions options)
{
    QWidget *window = context ? context->window() : nullptr;
    // Only the window has to be visible, since the menu is placed by the pointer and not by the
    // context's rectangle.
    if (!window || !window->isVisible()) {
        delete options.header;
        return ElegantPopupHandle();
    }
    const int rowCount = int(rows.size());
    auto *menu = new ElegantPopupMenu(std::move(rows), options);
    // The estimate is roomier than the rows need: three rows count as 160, against 120 in the box
    // without a header.
    const QSize box(options.menuWidth, int(std::ceil(ElegantPopupMenu::estimatedHeight(rowCount))));
    const QPoint boxTopLeft = PopupPlacement::atPointer(window->mapFromGlobal(globalPos), window->size(), box);
    return openMenu(context, context, menu, boxTopLeft, window->height(), std::move(onSelected), options);
}

QCoro::Task<std::optional<int>> chooseElegantPopupRows(
    QWidget *anchor, QList<ElegantPopupRow> rows, ElegantPopupOptions options)
{
    // If the widget is destroyed before the opener runs, the pointer reads null, the show function
    // returns a dismissed handle and the pick comes back empty.
    QPointer<QWidget> target(anchor);
    return awaitPick(
        [target, rows = std::move(rows)](std::function<void(int)> picked, ElegantPopupOptions opened) {
            return showElegantPopupRows(target, rows, std::move(picked), opened);
        },
        options);
}

QCoro::Task<std::optional<int>> chooseElegantPopupRowsAt(
    QWidget *context, QPoint globalPos, QList<ElegantPopupRow> rows, ElegantPopupOptions options)
{
    QPointer<QWidget> target(context);
    return awaitPick(
        [target, globalPos, rows = std::move(rows)](std::function<void(int)> picked, ElegantPopupOptions opened) {
            return showElegantPopupRowsAt(target, globalPos, rows, std::move(picked), opened);
        },
        options);
}

#include "elegant_popup_menu.moc"
