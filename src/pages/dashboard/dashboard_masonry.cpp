#include "pages/dashboard/dashboard_masonry.h"

#include "pages/dashboard/dashboard_rules.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {
constexpr int kMasonryGap = 24;
constexpr int kMasonrySide = 24;
constexpr int kMasonryTop = 20;
constexpr int kMasonryBottom = 20;
} // namespace

DashboardMasonry::DashboardMasonry(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DashboardMasonry::setTiles(const QList<QWidget *> &tiles)
{
    for (const QPointer<QWidget> &tile : std::as_const(m_tiles)) {
        if (tile && !tiles.contains(tile.data()))
            tile->removeEventFilter(this);
    }
    QList<QPointer<QWidget>> next;
    for (QWidget *tile : tiles) {
        bool known = false;
        for (const QPointer<QWidget> &held : std::as_const(m_tiles))
            known = known || held.data() == tile;
        if (!known)
            tile->installEventFilter(this);
        if (tile->parentWidget() != this)
            tile->setParent(this);
        tile->show();
        // Parts a tile just added to its layout are shown at the next turn
        // of the loop; show them now so the tile measures what it will draw.
        for (QWidget *part : tile->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (part->isHidden() && !part->testAttribute(Qt::WA_WState_ExplicitShowHide) && !part->isWindow())
                part->show();
        }
        next.append(tile);
    }
    m_tiles = next;
    scheduleRelayout();
}

void DashboardMasonry::scheduleRelayout()
{
    // A tile that just rebuilt shows its new parts at the next turn of the
    // loop; measured before that it would look empty and shuffle the columns.
    if (m_relayoutPending)
        return;
    m_relayoutPending = true;
    QTimer::singleShot(0, this, [this] {
        m_relayoutPending = false;
        relayout();
    });
}

void DashboardMasonry::setFixedColumns(int columns, int maxTileWidth)
{
    if (m_fixedColumns == columns && m_maxTileWidth == maxTileWidth)
        return;
    m_fixedColumns = columns;
    m_maxTileWidth = maxTileWidth;
    scheduleRelayout();
}

int DashboardMasonry::columnsFor(int width) const
{
    return m_fixedColumns > 0 ? m_fixedColumns : dashrules::gridColumns(width);
}

int DashboardMasonry::columns() const
{
    return columnsFor(width());
}

QSize DashboardMasonry::sizeHint() const
{
    const int width = std::max(this->width(), 320);
    return { width, heightForWidth(width) };
}

int DashboardMasonry::heightForWidth(int width) const
{
    return place(width, false);
}

int DashboardMasonry::place(int width, bool apply) const
{
    const int columns = std::max(1, columnsFor(width));
    int inner = std::max(0, width - 2 * kMasonrySide);
    int left = kMasonrySide;
    if (m_maxTileWidth > 0 && columns == 1 && inner > m_maxTileWidth) {
        left += (inner - m_maxTileWidth) / 2;
        inner = m_maxTileWidth;
    }
    const int columnWidth = std::max(1, (inner - (columns - 1) * kMasonryGap) / columns);
    // A tile paints its card inside room for the card's shadow; the tile
    // reaches into the gap around its column by that room, so the cards
    // stand exactly the gap apart. The room is at most half the gap: tiles
    // that overlapped would repaint each other.
    const QMargins room = WidgetTile::cardRoom();
    const int tileWidth = columnWidth + room.left() + room.right();
    std::vector<int> heights(std::size_t(columns), kMasonryTop);
    for (const QPointer<QWidget> &tile : m_tiles) {
        if (!tile)
            continue;
        const auto shortest = std::min_element(heights.begin(), heights.end());
        const int column = int(shortest - heights.begin());
        const int height = tile->hasHeightForWidth() ? tile->heightForWidth(tileWidth) : tile->sizeHint().height();
        const int cardHeight = std::max(height - room.top() - room.bottom(), 1);
        if (apply) {
            const QRect target(left + column * (columnWidth + kMasonryGap) - room.left(), *shortest - room.top(),
                tileWidth, std::max(height, 1));
            if (tile->geometry() != target)
                tile->setGeometry(target);
        }
        *shortest += cardHeight + kMasonryGap;
    }
    const int tallest = *std::max_element(heights.begin(), heights.end());
    return tallest - (m_tiles.isEmpty() ? 0 : kMasonryGap) + kMasonryBottom;
}

void DashboardMasonry::relayout()
{
    const int height = place(width(), true);
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

void DashboardMasonry::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool DashboardMasonry::event(QEvent *event)
{
    // A tile whose size hint changed posts this to its parent.
    if (event->type() == QEvent::LayoutRequest)
        scheduleRelayout();
    return QWidget::event(event);
}

bool DashboardMasonry::eventFilter(QObject *watched, QEvent *event)
{
    // A tile whose content changed its height asks for layout.
    if (event->type() == QEvent::LayoutRequest && watched->parent() == this)
        scheduleRelayout();
    return QWidget::eventFilter(watched, event);
}
