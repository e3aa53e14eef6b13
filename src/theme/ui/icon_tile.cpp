/*
 * Shows one glyph at a size fixed in the constructor, with or without a tinted square behind it.
 * Each paint calls the colour function afresh, so it must be callable for as long as the widget
 * lives.
 */
#include "theme/ui/icon_tile.h"

#include "theme/app_theme.h"
#include "theme/icon.h"

#include <QPainter>

namespace {

// The square leaves the glyph 8 px of tint on every side.
constexpr int kSquarePadding = 8;
constexpr qreal kSquareRadius = 8;

} // namespace

IconTile::IconTile(char32_t glyph, int glyphPx, std::function<QColor()> color, Backing backing, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_glyphPx(glyphPx)
    , m_color(std::move(color))
    , m_backing(backing)
{
    setObjectName(QStringLiteral("iconTile"));
    // A 20 px glyph gives a side of 20 + 2 * 8 = 36 px on the square and 20 px alone.
    const int side = backing == Backing::TintedSquare ? glyphPx + 2 * kSquarePadding : glyphPx;
    setFixedSize(side, side);
    // Clicks pass through to what lies beneath, such as a button holding the tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color();
    if (m_backing == Backing::TintedSquare) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withOpacity(color, 0.1));
        painter.drawRoundedRect(QRectF(rect()), kSquareRadius, kSquareRadius);
    }
    Icon::paintGlyph(painter, m_glyph, color, QRectF(rect()), m_glyphPx);
}
