/*
 * Draws a single icon glyph in a fixed square, resolving its colour at paint time. The
 * fixed-colour constructor wraps its colour in a function and delegates to the other one, so both
 * share one paint path.
 */
#include "theme/ui/glyph_view.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>

GlyphView::GlyphView(char32_t glyph, qreal px, std::function<QColor()> color, int side, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_px(px)
    , m_color(std::move(color))
{
    setFixedSize(side, side);
}

GlyphView::GlyphView(char32_t glyph, int size, QColor color, QWidget *parent)
    : GlyphView(
        glyph, size,
        [color] {
            // Evaluated on each paint rather than once, so the choice between the colour and its
            // dark variant follows the current theme.
            if (!color.isValid())
                return AppTheme::txtSecondary();
            return AppTheme::isDark() ? AppTheme::accentAdapted(color) : color;
        },
        size, parent)
{ }

void GlyphView::setGlyph(char32_t glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void GlyphView::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    Icon::paintGlyph(painter, m_glyph, m_color ? m_color() : AppTheme::txtSecondary(), QRectF(rect()), m_px);
}
