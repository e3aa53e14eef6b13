/*
 * Keeps a record for every row but widgets only for the stretch around the view. Row heights are
 * summed into m_tops, where a binary search turns a scroll position into a row. Changes to the row
 * count, padding, view size or scroll position end in layoutRows(), which builds, measures, places
 * and releases widgets. Code that changes heights or the count must bring m_tops up to date first,
 * because the layout reads it throughout.
 */
#include "theme/ui/lazy_widget_list.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

LazyWidgetList::LazyWidgetList(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("lazyWidgetList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) { emit scrolled(value, verticalScrollBar()->maximum()); });
    // Holds one entry even without rows: m_tops is one longer than m_rows, and contentHeight()
    // reads its last entry.
    m_tops.assign(1, 0);
}

// Lays nothing out by itself: rows set before there was a builder appear at the next layout.
void LazyWidgetList::setBuilder(Builder builder)
{
    m_builder = std::move(builder);
}

void LazyWidgetList::reset(int count)
{
    for (int i = 0; i < int(m_rows.size()); ++i)
        releaseRow(i);
    m_rows.assign(std::size_t(std::max(0, count)), Row { nullptr, m_estimate, false });
    // Forgets the old range, or layoutRows() would apply its indices to the new rows.
    m_builtFirst = m_builtLast = -1;
    recomputeTops(0);
    {
        // A new list starts at the top; that is no scroll of the user's.
        const QSignalBlocker block(verticalScrollBar());
        // The blocker also keeps scrollContentsBy() from running, so the layoutRows() below has to
        // place the rows.
        verticalScrollBar()->setValue(0);
    }
    updateScrollRange();
    layoutRows();
}

void LazyWidgetList::append(int count)
{
    if (count <= 0)
        return;
    const int from = int(m_rows.size());
    m_rows.resize(m_rows.size() + std::size_t(count), Row { nullptr, m_estimate, false });
    // The old end becomes the top of the first new row, so earlier entries stand. Three rows of 56
    // have tops 0, 56, 112, 168; two more add 224 and 280.
    recomputeTops(from);
    updateScrollRange();
    layoutRows();
}

void LazyWidgetList::setCount(int count)
{
    count = std::max(0, count);
    if (count >= this->count()) {
        append(count - this->count());
        return;
    }
    for (int i = count; i < this->count(); ++i)
        releaseRow(i);
    m_rows.resize(std::size_t(count));
    // With rows 4 to 9 built, a count of 6 leaves the range 4 to 5, and a count of 3 leaves none.
    m_builtLast = std::min(m_builtLast, count - 1);
    if (m_builtLast < m_builtFirst)
        m_builtFirst = m_builtLast = -1;
    recomputeTops(count);
    // A smaller range can lower the scroll value and so run layoutRows() at once; m_rows and
    // m_tops must agree by here.
    updateScrollRange();
    layoutRows();
}

// The row keeps its old height until a new widget is measured. Outside the built range it is
// simply left unbuilt.
void LazyWidgetList::rebuild(int index)
{
    if (index < 0 || index >= count())
        return;
    releaseRow(index);
    layoutRows();
}

void LazyWidgetList::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateScrollRange();
    layoutRows();
}

void LazyWidgetList::setColumnWidth(std::function<int(int)> columnWidth)
{
    m_columnWidth = std::move(columnWidth);
    for (Row &row : m_rows)
        row.measured = false;
    layoutRows();
}

// Applies to rows added from now on; existing ones keep the height they have.
void LazyWidgetList::setEstimatedRowHeight(int height)
{
    m_estimate = std::max(1, height);
}

void LazyWidgetList::setOverscan(int pixels)
{
    m_overscan = std::max(0, pixels);
    layoutRows();
}

QWidget *LazyWidgetList::rowWidget(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_rows.at(std::size_t(index)).widget;
}

int LazyWidgetList::builtCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.widget != nullptr; }));
}

// The index is clamped, and count() itself gives the bottom of the last row.
int LazyWidgetList::rowTop(int index) const
{
    return m_padding.top() + m_tops.at(std::size_t(std::clamp(index, 0, count())));
}

int LazyWidgetList::contentHeight() const
{
    return m_padding.top() + m_tops.back() + m_padding.bottom();
}

int LazyWidgetList::rowWidth() const
{
    const int available = std::max(0, viewport()->width() - m_padding.left() - m_padding.right());
    if (!m_columnWidth)
        return available;
    return std::clamp(m_columnWidth(viewport()->width()), 0, available);
}

// The row lands below the view's edge by the top padding, unless the scroll range ends first.
// Unbuilt rows above it count with their estimates, so the target can shift once they are
// measured.
void LazyWidgetList::scrollToRow(int index)
{
    verticalScrollBar()->setValue(rowTop(index) - m_padding.top());
}

// Entries up to and including from must already be right; the sums build on them.
void LazyWidgetList::recomputeTops(int from)
{
    from = std::clamp(from, 0, count());
    m_tops.resize(m_rows.size() + 1);
    if (from == 0)
        m_tops[0] = 0;
    for (std::size_t i = std::size_t(from); i < m_rows.size(); ++i)
        m_tops[i + 1] = m_tops[i] + m_rows[i].height;
}

// With tops 0, 56, 112 and the end at 168, y = 60 gives row 1. The end entry is left out of the
// search, so a y past the content gives the last row. An empty list gives 0, which is no valid
// row, so callers check count() first.
int LazyWidgetList::firstRowAt(int y) const
{
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::max(0, int(it - m_tops.begin()) - 1);
}

int LazyWidgetList::measure(QWidget *widget, int width) const
{
    // A row with a fixed or bounded height keeps to it, whatever it hints.
    const int hint = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return std::clamp(hint, widget->minimumHeight(), std::max(widget->minimumHeight(), widget->maximumHeight()));
}

// Deletion is deferred because the call may come from within one of the row's own events. The
// filter goes first, so the dying widget no longer reaches eventFilter(). The record keeps its
// height, and the scroll position holds.
void LazyWidgetList::releaseRow(int index)
{
    Row &row = m_rows.at(std::size_t(index));
    if (!row.widget)
        return;
    row.widget->removeEventFilter(this);
    row.widget->hide();
    row.widget->deleteLater();
    row.widget = nullptr;
}

void LazyWidgetList::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int viewportHeight = viewport()->height();
    bar->setPageStep(std::max(1, viewportHeight));
    bar->setRange(0, std::max(0, contentHeight() - viewportHeight));
}

void LazyWidgetList::layoutRows()
{
    // Building, placing and range changes can call back in here through scrollContentsBy() or
    // eventFilter(); a nested run would alter the rows under the loops below.
    if (m_laying || !m_builder)
        return;
    m_laying = true;
    const int width = rowWidth();
    const int left = m_padding.left() + (viewport()->width() - m_padding.left() - m_padding.right() - width) / 2;
    // Two passes: measuring a row can shift everything below it, and the
    // scroll position is corrected for changes above the first visible row.
    for (int pass = 0; pass < 2; ++pass) {
        const int scroll = verticalScrollBar()->value();
        // Both bounds are in the coordinates of m_tops, which leave out the padding. Scroll 1000,
        // overscan 400, top padding 16 and a view 600 high give 584 to 1984.
        const int top = scroll - m_overscan - m_padding.top();
        const int bottom = scroll + viewport()->height() + m_overscan - m_padding.top();
        // The anchor is the row at the view's top edge; how far its top moves is how far the
        // scroll position must follow.
        const int anchor = count() > 0 ? firstRowAt(std::max(0, scroll - m_padding.top())) : 0;
        const int anchorTop = count() > 0 ? m_tops[std::size_t(anchor)] : 0;
        int first = count() > 0 ? firstRowAt(std::max(0, top)) : 0;
        int last = first;
        bool changed = false;
        // The tops are read afresh on each turn: rows that measure shorter than estimated let the
        // loop build more, taller ones end it sooner.
        for (int i = first; i < count() && m_tops[std::size_t(i)] <= bottom; ++i) {
            Row &row = m_rows[std::size_t(i)];
            if (!row.widget) {
                // The builder must return a widget, as the result is used at once. It may ignore
                // the parent it is given, since the next line sets it.
                row.widget = m_builder(viewport(), i);
                row.widget->setParent(viewport());
                row.widget->installEventFilter(this);
                row.measured = false;
            }
            if (!row.measured) {
                const int h = measure(row.widget, width);
                if (h != row.height) {
                    row.height = h;
                    recomputeTops(i);
                    changed = true;
                }
                row.measured = true;
            }
            last = i;
        }
        // Rows that left the range go; their measured height stays.
        for (int i = std::max(0, m_builtFirst); i <= m_builtLast && i < count(); ++i)
            if (i < first || i > last)
                releaseRow(i);
        m_builtFirst = first;
        m_builtLast = count() > 0 ? last : -1;
        if (changed) {
            // The range grows first, or the corrected value could be cut off at the old maximum.
            updateScrollRange();
            // If a row above the anchor grows from 56 to 80, the shift is 24 and scroll 1000
            // becomes 1024. At scroll 0 the list stays at its top. Signals are blocked because
            // this is no scroll by the user; the next pass picks up the new position.
            const int shift = m_tops[std::size_t(anchor)] - anchorTop;
            if (shift != 0 && scroll > 0) {
                const QSignalBlocker block(verticalScrollBar());
                verticalScrollBar()->setValue(scroll + shift);
            }
        }
        const int offset = verticalScrollBar()->value();
        for (int i = first; i <= last && i < count(); ++i) {
            Row &row = m_rows[std::size_t(i)];
            if (!row.widget)
                continue;
            row.widget->setGeometry(left, m_padding.top() + m_tops[std::size_t(i)] - offset, width, row.height);
            row.widget->show();
        }
        if (!changed)
            break;
    }
    m_laying = false;
}

void LazyWidgetList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Heights can depend on the width, so built rows are measured again; unbuilt ones keep their
    // last height as an estimate.
    for (Row &row : m_rows)
        row.measured = false;
    updateScrollRange();
    layoutRows();
}

// The deltas are not needed: rows are placed from the scroll bar's absolute value.
void LazyWidgetList::scrollContentsBy(int, int)
{
    layoutRows();
}

void LazyWidgetList::wheelEvent(QWheelEvent *event)
{
    if (verticalScrollBar()->maximum() == 0 && event->angleDelta().y() != 0) {
        emit scrollAttempted();
        // Accepted, so the wheel does not go on to a parent widget.
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool LazyWidgetList::viewportEvent(QEvent *event)
{
    // A drag on a list that fits its view still counts as a scroll attempt.
    if (event->type() == QEvent::MouseButtonPress)
        m_dragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (event->type() == QEvent::MouseMove && verticalScrollBar()->maximum() == 0) {
        auto *move = static_cast<QMouseEvent *>(event);
        if ((move->buttons() & Qt::LeftButton) && std::abs(move->position().toPoint().y() - m_dragStart.y()) > 8) {
            // Measuring restarts here, so a long drag reports again after more than 8 further
            // pixels: pressed at 100, it reports at 109 and next at 118.
            m_dragStart = move->position().toPoint();
            emit scrollAttempted();
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool LazyWidgetList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        for (Row &row : m_rows) {
            if (row.widget == watched) {
                // The row's contents asked for a new layout, so its height may differ even at the
                // same width.
                row.measured = false;
                layoutRows();
                break;
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
