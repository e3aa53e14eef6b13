/*
 * Shows shortcuts as a grid of equal tiles, each painting its own icon, attention dot and label.
 * IconGrid creates the tiles once and repositions them on every resize. Tile width follows from
 * the grid's width, while tile height depends only on the options, so the grid's height is the
 * same at any width. Sizes and positions within a tile come from the constants below and
 * IconGridOptions, shared by measuring and painting.
 */
#include "theme/ui/icon_grid.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kPadY = 8;
constexpr qreal kGap = 8;
constexpr qreal kDot = 10;
constexpr qreal kDotOffset = 4;
const QColor kOrange = QColor::fromRgba(0xFFD97548);

TextStyle labelStyle()
{
    return TextStyle { 12, 400, 0.6, 1.4, {} };
}

qreal labelHeight()
{
    return std::ceil(12 * 1.4);
}

} // namespace

qreal IconGridLayout::tileWidth(qreal width, int columns, qreal spacing)
{
    const int c = std::max(1, columns);
    // With width 400, 4 columns and spacing 16: (400 - 48) / 4 = 88.
    return std::max<qreal>(0, (width - (c - 1) * spacing) / c);
}

std::optional<QString> IconGridLayout::assetFor(const QString &name)
{
    // Slashes and dots do not match, so a name cannot add path segments.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!safe.match(name).hasMatch())
        return std::nullopt;
    return QStringLiteral("assets/icons/") + name + QStringLiteral(".svg");
}

// The base is initialised before m_item, so onTap is read while item is still intact; the move
// comes afterwards.
IconGridTile::IconGridTile(IconGridItem item, IconGridOptions options, QWidget *parent)
    : PressTile(item.onTap, parent)
    , m_item(std::move(item))
    , m_options(options)
{
    setObjectName(QStringLiteral("iconGridTile"));
    setAccessibleName(m_item.label);
    setAttribute(Qt::WA_Hover);
    // A refused name leaves m_asset empty, and the tile then falls back to its glyph, if it has
    // one.
    if (m_item.icon)
        m_asset = IconGridLayout::assetFor(*m_item.icon);
}

int IconGridTile::heightFor(const IconGridOptions &options)
{
    // Top padding, icon, gap, label and bottom padding, in the order they are painted. With the
    // default 24 px icon: 8 + 24 + 8 + 17 + 8 = 65, the label's 16.8 being rounded up to 17.
    return int(std::ceil(kPadY + options.iconSize + kGap + labelHeight() + kPadY));
}

QString IconGridTile::iconKind() const
{
    if (m_asset)
        return QStringLiteral("svg");
    return m_item.iconData ? QStringLiteral("glyph") : QStringLiteral("none");
}

QRectF IconGridTile::iconRect() const
{
    const qreal size = m_options.iconSize;
    return QRectF((width() - size) / 2, kPadY, size, size);
}

QRectF IconGridTile::dotRect() const
{
    // Over the icon's top-right corner, 4 px above and right of it: inside
    // the tile, which is wider than the icon, so it is never clipped.
    const QRectF icon = iconRect();
    // In a tile 88 wide with a 24 px icon, the icon spans 32 to 56 across and starts at 8, so the
    // dot spans 50 to 60 across and 4 to 14 down.
    return QRectF(icon.right() + kDotOffset - kDot, icon.top() - kDotOffset, kDot, kDot);
}

void IconGridTile::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // Keyboard focus gets the same faint backdrop as hover, and a press a stronger one; a tile
    // that cannot be tapped shows none.
    if (isTappable() && (isPressed() || underMouse() || hasFocus())) {
        p.fillPath(roundedRectPath(QRectF(rect()), 6), AppTheme::subtleOverlay(isPressed() ? 0.08 : 0.03));
    }
    const QColor iconColor = AppTheme::withOpacity(AppTheme::txtPrimary(), m_options.iconOpacity);
    const QRectF icon = iconRect();
    if (m_asset) {
        // Rendered for the screen's pixel ratio so the icon stays sharp on high-density displays;
        // a null image leaves the icon's place blank.
        const QImage image = tintedSvg(*m_asset, icon.size(), iconColor, devicePixelRatioF());
        if (!image.isNull())
            p.drawImage(icon, image);
    } else if (m_item.iconData) {
        Icon::paintGlyph(p, *m_item.iconData, iconColor, icon, m_options.iconSize);
    }
    if (m_item.highlighted) {
        const QRectF dot = dotRect();
        // The card-coloured ring sets the dot apart from the icon beneath it. Insetting by half
        // the 1.5 px pen keeps the ring within dotRect().
        p.setPen(QPen(AppTheme::bgCard(), 1.5));
        p.setBrush(kOrange);
        p.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    p.setFont(labelStyle().font());
    p.setPen(AppTheme::withOpacity(AppTheme::txtSecondary(), m_options.iconOpacity));
    const QRectF label(0, icon.bottom() + kGap, width(), labelHeight());
    p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(p.font()).elidedText(m_item.label, Qt::ElideRight, label.width()));
}

IconGrid::IconGrid(QList<IconGridItem> items, IconGridOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("iconGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The grid is each tile's parent and so deletes it; m_tiles only keeps the order.
    for (IconGridItem &item : items)
        m_tiles.append(new IconGridTile(std::move(item), m_options, this));
}

int IconGrid::columns() const
{
    return std::max(1, m_options.columns);
}

int IconGrid::tileHeight() const
{
    return IconGridTile::heightFor(m_options);
}

int IconGrid::heightForWidth(int) const
{
    // Rounds up to whole rows: 9 tiles in 4 columns give (9 + 3) / 4 = 3. With the default options
    // the height is then 3 * 65 + 2 * 20 = 235.
    const int rows = int((m_tiles.size() + columns() - 1) / columns());
    if (rows == 0)
        return 0;
    return int(std::ceil(rows * tileHeight() + (rows - 1) * m_options.runSpacing));
}

QSize IconGrid::sizeHint() const
{
    return { 400, heightForWidth(400) };
}

void IconGrid::resizeEvent(QResizeEvent *)
{
    const qreal w = IconGridLayout::tileWidth(width(), columns(), m_options.spacing);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / columns();
        const int column = i % columns();
        const qreal x = column * (w + m_options.spacing);
        const qreal y = row * (tileHeight() + m_options.runSpacing);
        // Positions stay fractional until this point, so rounding errors do not add up across a
        // row.
        m_tiles.at(i)->setGeometry(QRectF(x, y, w, tileHeight()).toRect());
    }
}
