/*
 * Shows a model's rows as widgets in a scrolling viewport, building them near the visible part.
 * Keys, measured flags and the height tree hold one entry per row and must change together. The
 * scroll position is derived from an anchor (a row key and a pixel offset) or the stick-to-bottom
 * flag, so it survives height changes above the view. Model notices, scrolling and resizing update
 * this state and lead to layoutNow(), which builds and measures rows within a time budget,
 * releases distant ones, places the rest and reports the position. Visible rows not yet built are
 * painted as placeholder boxes.
 */
#include "widgets/transcript/transcript_list_view.h"

#include "theme/ui/filled_box.h"
#include "theme/ui/sliced_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>
#include <limits>

namespace {

// Released rows kept hidden for a quick return. They are released only
// past two viewports from what is shown, so these are far off screen
// already: a viewport's worth of short rows covers a reader turning back,
// and more would hold the laid-out text of rows read long ago (after a long
// scroll, 48 of them were most of what the transcript's rows kept).
constexpr int kSpareRows = 8;
constexpr int kFrameMs = 16;
constexpr int kWheelStep = 40;

} // namespace

TranscriptListView::TranscriptListView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kWheelStep);
    viewport()->setAutoFillBackground(false);
}

// Row widgets need no cleanup here: they are children of the viewport and are destroyed with it.
TranscriptListView::~TranscriptListView()
{
    if (m_controller)
        m_controller->detach(this);
}

// Deletes built and spare widgets at once, unlike release(), which defers it. A widget already
// destroyed elsewhere has left a null QPointer, and deleting null does nothing.
void TranscriptListView::dropRowWidgets()
{
    for (const Realised &realised : std::as_const(m_realised))
        delete realised.widget.data();
    m_realised.clear();
    for (const QPointer<QWidget> &spare : std::as_const(m_spare))
        delete spare.data();
    m_spare.clear();
    m_spareOrder.clear();
}

void TranscriptListView::setModel(TranscriptRowModel *model)
{
    dropRowWidgets();
    m_model = model;
    m_buildCount = 0;
    // A new model opens at its end; the anchor is unused until a scroll leaves the bottom.
    m_stickToBottom = true;
    m_anchorKey = 0;
    m_anchorOffset = 0;
    reloadKeys();
    scheduleLayout();
}

void TranscriptListView::setContentPadding(QMargins padding)
{
    if (padding == m_padding)
        return;
    m_padding = padding;
    scheduleLayout();
}

void TranscriptListView::setMaxContentWidth(std::optional<int> width)
{
    if (width == m_maxContentWidth)
        return;
    m_maxContentWidth = width;
    scheduleLayout();
}

void TranscriptListView::setBackgroundFill(std::function<QColor()> fill)
{
    m_backgroundFill = std::move(fill);
    // The attribute tells Qt not to clear the viewport before painting, so it may be set only
    // while paintPlaceholders() has a fill to cover the exposed area with.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, bool(m_backgroundFill));
    viewport()->update();
}

void TranscriptListView::setScrollController(TranscriptScrollController *controller)
{
    if (m_controller == controller)
        return;
    if (m_controller)
        m_controller->detach(this);
    m_controller = controller;
    if (controller)
        controller->attach(this);
}

int TranscriptListView::viewportHeight() const
{
    return viewport()->height();
}

int TranscriptListView::rowWidth() const
{
    const int available = std::max(0, viewport()->width() - m_padding.left() - m_padding.right());
    return m_maxContentWidth ? std::min(available, *m_maxContentWidth) : available;
}

// Centres the column when the maximum width is narrower than the space: a viewport of 1000 with
// side paddings of 20 and a maximum of 600 gives 20 + (960 - 600) / 2 = 200.
int TranscriptListView::rowX() const
{
    const int available = std::max(0, viewport()->width() - m_padding.left() - m_padding.right());
    return m_padding.left() + (available - rowWidth()) / 2;
}

// Negative estimates become 0, because the tree's search needs prefix sums that never fall. Needs
// a model.
int TranscriptListView::estimateFor(int row) const
{
    return std::max(0, m_model->estimateHeight(row, rowWidth()));
}

// Rebuilds the per-row lists from the model and forgets what was measured; without a model they
// end up empty. Built widgets are not touched, so callers drop them first.
void TranscriptListView::reloadKeys()
{
    m_keys.clear();
    m_measured.clear();
    QList<int> heights;
    const int count = m_model ? m_model->rowCount() : 0;
    m_keys.reserve(count);
    heights.reserve(count);
    for (int row = 0; row < count; ++row) {
        m_keys.append(m_model->rowKey(row));
        heights.append(estimateFor(row));
    }
    m_measured.fill(false, count);
    m_tree.assign(std::move(heights));
}

// Tries the remembered row first and falls back to a linear search, so a stale hint costs time but
// never gives a wrong row. Returns -1 for a key that is gone.
int TranscriptListView::rowOfKey(Key key, int hint) const
{
    if (hint >= 0 && hint < m_keys.size() && m_keys[hint] == key)
        return hint;
    return int(m_keys.indexOf(key));
}

// Keeps the remembered rows close to the truth after an insert or removal, which spares rowOfKey()
// its linear search.
void TranscriptListView::shiftHints(int from, int delta)
{
    for (Realised &realised : m_realised)
        if (realised.row >= from)
            realised.row += delta;
    if (m_anchorRow >= from)
        m_anchorRow += delta;
}

// The model must already contain the new rows, as their keys and estimates are read from it. With
// the anchor on row 3, ten rows inserted at 0 move it to row 13 and the position grows by their
// heights, so what is on screen stays put.
void TranscriptListView::rowsInserted(int first, int count)
{
    if (!m_model || count <= 0)
        return;
    QList<Key> keys;
    QList<int> heights;
    keys.reserve(count);
    heights.reserve(count);
    for (int row = first; row < first + count; ++row) {
        keys.append(m_model->rowKey(row));
        heights.append(estimateFor(row));
    }
    m_keys.insert(first, count, 0);
    m_measured.insert(first, count, false);
    std::copy(keys.cbegin(), keys.cend(), m_keys.begin() + first);
    m_tree.insert(first, heights);
    shiftHints(first, count);
    scheduleLayout();
}

void TranscriptListView::rowsRemoved(int first, int count)
{
    if (count <= 0 || first < 0 || first + count > m_keys.size())
        return;
    bool anchorGone = false;
    for (int row = first; row < first + count; ++row) {
        // Removed rows are not kept as spares, since their keys have left the list.
        release(m_keys[row], false);
        dropSpare(m_keys[row]);
        anchorGone = anchorGone || m_keys[row] == m_anchorKey;
    }
    m_keys.remove(first, count);
    m_measured.remove(first, count);
    m_tree.remove(first, count);
    shiftHints(first + count, -count);
    if (anchorGone && !m_keys.isEmpty()) {
        // The anchor passes to the row that took the removed one's place, or to the last row.
        // Removing rows 8 and 9 of ten gives min(8, 7) = 7.
        m_anchorRow = std::min(first, int(m_keys.size()) - 1);
        m_anchorKey = m_keys[m_anchorRow];
        m_anchorOffset = 0;
    }
    scheduleLayout();
}

void TranscriptListView::rowChanged(int row)
{
    if (!m_model || row < 0 || row >= m_keys.size())
        return;
    const Key key = m_keys[row];
    // A spare still shows the old content and is not refreshed, so it must not be picked up again.
    dropSpare(key);
    auto found = m_realised.find(key);
    if (found != m_realised.end()) {
        if (found->widget && m_model->refreshRow(found->widget, row)) {
            found->width = -1; // measured again at the next layout
        } else {
            // Keeps its height until the new widget is measured, so nothing
            // below it jumps for a frame.
            delete found->widget.data();
            m_realised.erase(found);
        }
    } else {
        // With no widget to measure, the old height says nothing about the new content, so the row
        // goes back to an estimate.
        m_measured[row] = false;
        m_tree.set(row, estimateFor(row));
    }
    scheduleLayout();
}

void TranscriptListView::resetRows()
{
    // Taken before the reload, while the old keys can still be searched.
    const int anchorRow = rowOfKey(m_anchorKey, m_anchorRow);
    const int fromEnd = anchorRow >= 0 ? int(m_keys.size()) - 1 - anchorRow : -1;
    dropRowWidgets();
    reloadKeys();
    // A reload that gave the rows new keys keeps the same row counted from
    // the end (temporary rows are the newest).
    m_anchorRow = rowOfKey(m_anchorKey, -1);
    if (m_anchorRow < 0 && fromEnd >= 0 && !m_keys.isEmpty()) {
        m_anchorRow = std::clamp(int(m_keys.size()) - 1 - fromEnd, 0, int(m_keys.size()) - 1);
        m_anchorKey = m_keys[m_anchorRow];
    }
    scheduleLayout();
}

// Largest scroll position, 0 when the content is shorter than the viewport.
qint64 TranscriptListView::maxPosition() const
{
    const qint64 content = m_padding.top() + m_tree.total() + m_padding.bottom();
    return std::max<qint64>(0, content - viewportHeight());
}

// Computed on each call, so it follows height changes without any correction. With a top padding
// of 16, an anchor row starting at 5000 and an offset of 30 it is 5046. The row found is stored
// back as the next hint.
qint64 TranscriptListView::position() const
{
    const qint64 max = maxPosition();
    if (m_stickToBottom)
        return max;
    const int row = rowOfKey(m_anchorKey, m_anchorRow);
    m_anchorRow = row;
    const qint64 rowTop = row >= 0 ? m_tree.offsetOf(row) : 0;
    return std::clamp<qint64>(m_padding.top() + rowTop + m_anchorOffset, 0, max);
}

qint64 TranscriptListView::rowViewportY(int row) const
{
    return m_padding.top() + m_tree.offsetOf(row) - position();
}

QWidget *TranscriptListView::rowWidget(int row) const
{
    if (row < 0 || row >= m_keys.size())
        return nullptr;
    return m_realised.value(m_keys[row]).widget.data();
}

// Turns a pixel position into an anchor. Within one pixel of the end the view sticks to the bottom
// and follows new content; the anchor is still recorded, for the time the flag is cleared.
void TranscriptListView::anchorAt(qint64 position)
{
    const qint64 max = maxPosition();
    position = std::clamp<qint64>(position, 0, max);
    m_stickToBottom = position >= max - 1;
    const qint64 y = position - m_padding.top();
    if (m_keys.isEmpty()) {
        m_anchorKey = 0;
        m_anchorOffset = y;
        return;
    }
    // Inside the top padding y is negative: row 0 becomes the anchor with a negative offset, so
    // position() gives the same value back.
    const int row = y < 0 ? 0 : m_tree.rowAt(y);
    m_anchorKey = m_keys[row];
    m_anchorRow = row;
    m_anchorOffset = y - m_tree.offsetOf(row);
}

void TranscriptListView::jumpTo(qint64 position)
{
    stopAnimation();
    setPositionInternal(position, false);
}

// Lands at the end as known now; anchorAt() then sets the stick flag, so the view stays there
// while the last rows are measured.
void TranscriptListView::jumpToEnd()
{
    stopAnimation();
    setPositionInternal(maxPosition(), false);
}

// The target is fixed here, unlike in animateToEnd(), and is clamped on each frame by anchorAt().
void TranscriptListView::animateTo(qint64 position, int durationMs, QEasingCurve curve)
{
    m_animationFrom = this->position();
    m_animationTarget = position;
    m_animationToEnd = false;
    m_animationMs = std::max(1, durationMs);
    m_animationCurve = curve;
    m_animationClock.start();
    m_animation.start(kFrameMs, Qt::PreciseTimer, this);
}

void TranscriptListView::animateToEnd(int durationMs, QEasingCurve curve)
{
    // The target is read on every frame, so a running scroll to the end
    // already follows a growing transcript: asking again changes nothing.
    if (m_animation.isActive() && m_animationToEnd)
        return;
    // Already at the end, where the stick flag does the following; any animation towards another
    // place is dropped.
    if (m_stickToBottom) {
        stopAnimation();
        return;
    }
    m_animationFrom = position();
    m_animationToEnd = true;
    m_animationMs = std::max(1, durationMs);
    m_animationCurve = curve;
    m_animationClock.start();
    m_animation.start(kFrameMs, Qt::PreciseTimer, this);
}

void TranscriptListView::stopAnimation()
{
    m_animation.stop();
}

// User scrolling cancels a running animation. Animation frames pass false, or the first one would
// stop its own timer.
void TranscriptListView::setPositionInternal(qint64 position, bool fromUser)
{
    if (fromUser)
        stopAnimation();
    anchorAt(position);
    layoutNow();
}

// Joins any number of requests into one layout on the next turn of the event loop.
void TranscriptListView::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    m_layoutTimer.start(0, this);
}

void TranscriptListView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_layoutTimer.timerId()) {
        layoutNow();
        return;
    }
    if (event->timerId() == m_animation.timerId()) {
        // Progress comes from elapsed time, not from counted ticks, so late frames skip ahead and
        // the duration holds.
        const qreal progress = std::min<qreal>(1.0, qreal(m_animationClock.elapsed()) / m_animationMs);
        const qint64 target = m_animationToEnd ? maxPosition() : m_animationTarget;
        const qint64 next
            = m_animationFrom + qRound64(qreal(target - m_animationFrom) * m_animationCurve.valueForProgress(progress));
        // Stopped before the move, because the move emits positionChanged() and a listener may
        // start another animation that must keep running.
        if (progress >= 1.0)
            m_animation.stop();
        setPositionInternal(progress >= 1.0 ? target : next, false);
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void TranscriptListView::keyPressEvent(QKeyEvent *event)
{
    // The scroll bar knows no Home and End, and its pages would run through
    // a bar range capped at int; all four keys move the position itself.
    if ((event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Home:
        jumpTo(0);
        break;
    case Qt::Key_End:
        jumpToEnd();
        break;
    case Qt::Key_PageUp:
        jumpTo(position() - viewportHeight());
        break;
    case Qt::Key_PageDown:
        jumpTo(position() + viewportHeight());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Reached when the bar's value changes. Changes made by syncScrollBar() are ignored, otherwise the
// bar's int value would be written back as the position and cancel the animation.
void TranscriptListView::scrollContentsBy(int, int)
{
    if (m_syncingBar)
        return;
    setPositionInternal(verticalScrollBar()->value(), true);
}

void TranscriptListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int width = rowWidth();
    // The first resize counts too: rows given before the view had its size
    // were estimated at the default widget width, many times too tall.
    if (m_model && width != m_lastWidth && width > 0) {
        // Measured heights scale with the width until measured again; the
        // rows on screen are measured at the next layout.
        QList<int> heights;
        heights.reserve(m_keys.size());
        for (int row = 0; row < m_keys.size(); ++row) {
            // A narrower row needs more lines: a height of 120 measured at width 600 becomes 240
            // at 300. Rows that were only estimated are estimated again.
            if (m_measured[row] && m_lastWidth > 0)
                heights.append(int(qint64(m_tree.height(row)) * m_lastWidth / width));
            else
                heights.append(estimateFor(row));
        }
        m_measured.fill(false);
        m_tree.assign(std::move(heights));
        for (const QPointer<QWidget> &spare : std::as_const(m_spare))
            delete spare.data();
        m_spare.clear();
        m_spareOrder.clear();
    }
    m_lastWidth = width;
    // Runs even when just the viewport's height changed, since the visible range and the largest
    // position depend on it.
    layoutNow();
}

// Writes the real height over the estimate and records the width it holds for; a differing width
// is what marks a row for measuring again. A row without a widget gets height 0 and counts as
// measured.
void TranscriptListView::measure(int row, Realised &realised)
{
    const int width = rowWidth();
    int height = 0;
    if (QWidget *widget = realised.widget) {
        height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
        height = std::max(0, height);
    }
    m_tree.set(row, height);
    m_measured[row] = true;
    realised.width = width;
}

// Makes sure the row has a widget measured at the current width: a built one is measured again if
// needed, then a spare is tried, then the model builds one. A key is in the built map or among the
// spares, not in both.
void TranscriptListView::realise(int row)
{
    const Key key = m_keys[row];
    auto found = m_realised.find(key);
    if (found != m_realised.end()) {
        found->row = row;
        if (found->width != rowWidth())
            measure(row, *found);
        return;
    }
    Realised realised;
    realised.row = row;
    if (auto spare = m_spare.find(key); spare != m_spare.end()) {
        realised.widget = *spare;
        m_spare.erase(spare);
        m_spareOrder.removeOne(key);
    }
    if (!realised.widget) {
        realised.widget = m_model->createRow(row, viewport());
        ++m_buildCount;
        // Geometry is set in viewport coordinates, so a widget created under another parent is
        // moved here.
        if (realised.widget && realised.widget->parentWidget() != viewport())
            realised.widget->setParent(viewport());
    }
    measure(row, m_realised.insert(key, realised).value());
}

bool TranscriptListView::hasFocusWithin(QWidget *widget) const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// Takes a row off the screen. With keepSpare the hidden widget joins the spares, and the ones
// released longest ago are deleted once there are more than kSpareRows.
void TranscriptListView::release(Key key, bool keepSpare)
{
    auto found = m_realised.find(key);
    if (found == m_realised.end())
        return;
    QPointer<QWidget> widget = found->widget;
    m_realised.erase(found);
    if (!widget)
        return;
    widget->hide();
    if (!keepSpare) {
        // Deferred, so a widget with a handler still on the stack is not destroyed under it.
        widget->deleteLater();
        return;
    }
    m_spare.insert(key, widget);
    m_spareOrder.append(key);
    while (m_spareOrder.size() > kSpareRows) {
        const Key oldest = m_spareOrder.takeFirst();
        if (QWidget *old = m_spare.take(oldest))
            old->deleteLater();
    }
}

void TranscriptListView::dropSpare(Key key)
{
    if (auto spare = m_spare.find(key); spare != m_spare.end()) {
        if (*spare)
            (*spare)->deleteLater();
        m_spare.erase(spare);
        m_spareOrder.removeOne(key);
    }
}

// Brings widgets, heights and scroll bar in line with the current position. Visible rows come
// first, then those around them as time allows; what does not fit is left to another scheduled
// layout.
void TranscriptListView::layoutNow()
{
    // Placing rows and setting the bar's range can send resize events back here, and a nested run
    // would change the map of built rows during iteration.
    if (m_inLayout)
        return;
    m_layoutTimer.stop();
    m_layoutScheduled = false;
    if (!m_model) {
        syncScrollBar(0);
        notifyPosition();
        return;
    }
    m_inLayout = true;
    m_frameClock.start();
    const qint64 viewport = viewportHeight();
    bool pending = false;
    const auto budgetLeft = [this] { return m_frameClock.nsecsElapsed() < m_buildBudgetNs; };

    // Rows on screen first. Measuring changes what fits on screen, so look
    // again until nothing new comes into view.
    const auto ready = [this](int row) {
        const auto found = m_realised.constFind(m_keys[row]);
        return found != m_realised.cend() && found->width == rowWidth();
    };
    bool builtThisFrame = false;
    bool settled = m_keys.isEmpty();
    for (int pass = 0; pass < 6 && !m_keys.isEmpty(); ++pass) {
        // Positions count the top padding and tree offsets do not, so it is taken off. This is
        // read again on each pass, because measuring moves the rows and the end.
        const qint64 top = position() - m_padding.top();
        const int first = m_tree.rowAt(top);
        const int last = m_tree.rowAt(top + viewport);
        bool built = false;
        for (int row = first; row <= last; ++row) {
            if (ready(row))
                continue;
            // At least the first missing row each frame (not each pass: a
            // jump into tall rows would build one per pass past the budget),
            // so work always moves on.
            if (builtThisFrame && !budgetLeft()) {
                pending = true;
                break;
            }
            realise(row);
            built = true;
            builtThisFrame = true;
        }
        settled = !built;
        if (!built || pending)
            break;
    }
    // Estimates far above the real heights bring a few more rows into view
    // with every pass: the rest are built next frame, not left blank.
    if (!settled && !pending) {
        const qint64 top = position() - m_padding.top();
        for (int row = m_tree.rowAt(top), last = m_tree.rowAt(top + viewport); row <= last && !pending; ++row)
            pending = !ready(row);
    }

    // Then one viewport above and below, within what is left of the frame.
    if (!pending && !m_keys.isEmpty()) {
        // With top at 5000 and a viewport of 800 this builds from 4200 to 6600, while rows are
        // kept from 3400 to 7400 below. The margin between the ranges keeps small scrolls from
        // releasing and rebuilding the same rows.
        const qint64 top = position() - m_padding.top();
        const int first = m_tree.rowAt(top - viewport);
        const int last = m_tree.rowAt(top + 2 * viewport);
        for (int row = first; row <= last; ++row) {
            const Realised current = m_realised.value(m_keys[row]);
            if (m_realised.contains(m_keys[row]) && current.width == rowWidth())
                continue;
            if (!budgetLeft()) {
                pending = true;
                break;
            }
            realise(row);
        }
    }

    // Rows past two viewports go (focused rows stay: an open editor is not
    // taken away from under the user).
    const qint64 top = position() - m_padding.top();
    const qint64 keepFrom = top - 2 * viewport;
    const qint64 keepTo = top + 3 * viewport;
    // Collected first and released afterwards, since release() erases from the map being walked.
    QList<Key> far;
    for (auto it = m_realised.cbegin(); it != m_realised.cend(); ++it) {
        const int row = rowOfKey(it.key(), it->row);
        if (row < 0) {
            far.append(it.key());
            continue;
        }
        const qint64 rowTop = m_tree.offsetOf(row);
        if ((rowTop + m_tree.height(row) < keepFrom || rowTop > keepTo) && !(it->widget && hasFocusWithin(it->widget)))
            far.append(it.key());
    }
    for (const Key key : std::as_const(far))
        release(key, true);

    placeRealised(position());
    m_inLayout = false;
    if (pending)
        scheduleLayout();
    // Sent after m_inLayout is cleared, so a listener that scrolls in response gets its layout.
    notifyPosition();
}

void TranscriptListView::placeRealised(qint64 position)
{
    const int x = rowX();
    const int width = rowWidth();
    // Positive when scrolling up. Going from 100 to 140 gives -40, which moves the pixels up.
    const qint64 dy = m_placedPosition - position;
    // A pure scroll moves the pixels already painted and repaints only the
    // band that came into view.
    if (dy != 0 && std::abs(dy) < viewportHeight())
        viewport()->scroll(0, int(dy));
    else if (dy != 0)
        viewport()->update();
    m_placedPosition = position;
    for (auto it = m_realised.cbegin(); it != m_realised.cend(); ++it) {
        QWidget *widget = it->widget;
        if (!widget)
            continue;
        const int row = rowOfKey(it.key(), it->row);
        if (row < 0)
            continue;
        const qint64 y = m_padding.top() + m_tree.offsetOf(row) - position;
        const QRect geometry(x, int(std::clamp<qint64>(y, -1000000, 1000000)), width, m_tree.height(row));
        // The scroll above has already moved the child widgets, so after a pure scroll most
        // geometries match and need no call.
        if (widget->geometry() != geometry)
            widget->setGeometry(geometry);
        // New widgets and reused spares arrive hidden. They are shown after getting their
        // geometry, so they do not flash at an old place, and rows of height 0 stay hidden.
        if (widget->isHidden() && geometry.height() > 0)
            widget->show();
    }
    syncScrollBar(position);
}

void TranscriptListView::syncScrollBar(qint64 position)
{
    m_syncingBar = true;
    QScrollBar *bar = verticalScrollBar();
    // The bar works in int and positions are 64-bit, so both range and value are capped. The flag
    // around these calls keeps scrollContentsBy() from taking them for user scrolling.
    bar->setRange(0, int(std::min<qint64>(maxPosition(), std::numeric_limits<int>::max())));
    bar->setPageStep(viewportHeight());
    bar->setValue(int(std::min<qint64>(position, std::numeric_limits<int>::max())));
    m_syncingBar = false;
}

// Reports a change of the position or of the end, so listeners also hear of content growing while
// the view stands still. The values are stored before emitting, which ends any nested call that
// finds nothing new.
void TranscriptListView::notifyPosition()
{
    const qint64 now = position();
    const qint64 max = maxPosition();
    if (now == m_lastNotifiedPosition && max == m_lastNotifiedMax)
        return;
    m_lastNotifiedPosition = now;
    m_lastNotifiedMax = max;
    emit positionChanged();
    if (m_controller)
        emit m_controller->positionChanged();
}

bool TranscriptListView::viewportEvent(QEvent *event)
{
    // The viewport's painting is done here in full; returning true keeps the base class from
    // handling the event too.
    if (event->type() == QEvent::Paint) {
        paintPlaceholders(static_cast<QPaintEvent *>(event)->rect());
        return true;
    }
    if (event->type() == QEvent::LayoutRequest) {
        // A built row changed its height from inside (a card opened, a
        // toggle): the built rows are measured again at the next layout.
        for (auto it = m_realised.begin(); it != m_realised.end(); ++it)
            it->width = -1;
        scheduleLayout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TranscriptListView::paintPlaceholders(const QRect &exposed)
{
    m_placeholdersPainted = 0;
    // Comes before the check for an empty list, because an empty transcript needs its background
    // as well.
    if (m_backgroundFill)
        QPainter(viewport()).fillRect(exposed, m_backgroundFill());
    if (m_keys.isEmpty())
        return;
    SmoothPainter painter(viewport());
    QColor fill = palette().color(QPalette::Text);
    fill.setAlphaF(0.06);
    SlicedBox::Look look;
    // The colour is part of the key, so a palette change gives the box a different key.
    look.key = QStringLiteral("transcriptPlaceholder:%1").arg(fill.rgba(), 0, 16);
    look.corner = 12 + 1;
    look.outset = QMarginsF(1, 1, 1, 1);
    const SlicedBox::Draw bubble
        = [&fill](QPainter &p, const QRectF &box) { paintFilledRoundedRect(p, box, fill, 12); };
    const qint64 position = this->position();
    const qint64 top = position - m_padding.top();
    const int first = m_tree.rowAt(top);
    const int last = m_tree.rowAt(top + viewportHeight());
    for (int row = first; row <= last; ++row) {
        const int height = m_tree.height(row);
        // Built rows paint themselves as child widgets, so boxes go just where a visible row has
        // no widget yet.
        if (height <= 0 || m_realised.contains(m_keys[row]))
            continue;
        ++m_placeholdersPainted;
        const qint64 y = m_padding.top() + m_tree.offsetOf(row) - position;
        // Leaves 4 pixels free above and below: a row 40 high at y 100 gets a box from 104 to 136.
        // The floor of 0 covers rows lower than 8.
        SlicedBox::paint(painter, QRectF(rowX(), qreal(y) + 4, rowWidth(), std::max(0, height - 8)), look, bubble);
    }
}
