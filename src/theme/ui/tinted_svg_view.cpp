/*
 * Paints a tinted icon from a cached pixmap and falls back to a ring when there is no picture; a
 * failed render leaves the cache null, so it is tried again on the next paint.
 */
#include "theme/ui/tinted_svg_view.h"

#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/smooth_painter.h"

TintedSvgView::TintedSvgView(QString asset, int side, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent)
    , m_asset(std::move(asset))
    , m_side(side)
    , m_color(std::move(color))
{
    setFixedSize(side, side);
}

void TintedSvgView::paintEvent(QPaintEvent *)
{
    const QColor color = m_color ? m_color() : QColor();
    const qreal ratio = devicePixelRatioF();
    if (!m_asset.isEmpty() && (m_rendered.isNull() || m_renderedColor != color.rgba() || m_renderedRatio != ratio)) {
        m_rendered = ShellLook::svgIcon(m_asset, m_side, color, ratio);
        m_renderedColor = color.rgba();
        m_renderedRatio = ratio;
    }
    SmoothPainter painter(this);
    if (!m_rendered.isNull()) {
        painter.drawPixmap(0, 0, m_rendered);
        return;
    }
    painter.setPen(QPen(color, 1.5));
    // The 1.5-pixel pen reaches 0.75 beyond the ellipse, so the inset of 2 keeps the stroke inside
    // the widget.
    painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}
