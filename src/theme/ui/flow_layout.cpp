/*
 * Lays items out left to right and wraps them onto further lines. Both measuring and placing go
 * through arrange(), so the height promised by heightForWidth() matches what setGeometry() uses at
 * the same width. Items that report themselves empty, such as hidden widgets, take neither room
 * nor a gap.
 */
#include "theme/ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int itemGap, int lineGap)
    : QLayout(parent)
    , m_itemGap(itemGap)
    , m_lineGap(lineGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items but not the widgets inside them; takeAt() returns null once the
    // list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Wide enough for the widest single item, since everything else can wrap below it.
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line: as wide as everything side by side.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++visible;
    }
    if (visible > 1)
        width += (visible - 1) * m_itemGap;
    const QMargins m = contentsMargins();
    return { width + m.left() + m.right(), height + m.top() + m.bottom() };
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed
    {
        QLayoutItem *item;
        QSize size;
        int x;
    };
    // Items wait here until their line is complete, because vertical centring needs the final line
    // height and horizontal centring the final line width.
    QList<Placed> line;
    int lineHeight = 0;
    int y = area.y();
    int x = area.x();
    const auto flush = [&] {
        // A centred run shares the line's free width out on both sides.
        const int used = line.isEmpty() ? 0 : line.last().x + line.last().size.width() - area.x();
        const int shift = m_centered ? std::max(0, area.width() - used) / 2 : 0;
        if (apply)
            for (const Placed &p : line)
                p.item->setGeometry(QRect(QPoint(p.x + shift, y + (lineHeight - p.size.height()) / 2), p.size));
        y += lineHeight;
        line.clear();
        lineHeight = 0;
        x = area.x();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to the area's width, so it cannot stick out.
        const QSize size = item->sizeHint().boundedTo(QSize(std::max(area.width(), 0), QWIDGETSIZE_MAX));
        // QRect::right() is one less than the true edge, hence the + 1. With width 100 and gap 8,
        // two items 46 wide fit exactly: the second starts at 54 and ends at 100. The first item
        // of a line never wraps, which avoids empty lines.
        if (!line.isEmpty() && x + size.width() > area.right() + 1) {
            flush();
            // Added only when another line follows, so no gap trails the last one.
            y += m_lineGap;
        }
        line.append({ item, size, x });
        x += size.width() + m_itemGap;
        lineHeight = std::max(lineHeight, size.height());
    }
    if (!line.isEmpty())
        flush();
    const QMargins m = contentsMargins();
    return y - area.y() + m.top() + m.bottom();
}
