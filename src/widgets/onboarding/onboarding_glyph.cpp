/*
 * Draws one icon, centred, over an optional filled backdrop. The setters store their value and ask
 * for a repaint; setBackdrop() also calls updateGeometry(), because under the fixed size policy
 * the size hint decides the widget's size in a layout. paintEvent() calls the stored colour
 * functions, fills the backdrop first and then draws either the SVG or the font glyph over it.
 */
#include "widgets/onboarding/onboarding_glyph.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>

OnboardingGlyph::OnboardingGlyph(char32_t glyph, std::function<QColor()> color, int glyphPx, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_color(std::move(color))
    , m_glyphPx(glyphPx)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnboardingGlyph::setGlyph(char32_t glyph)
{
    m_glyph = glyph;
    update();
}

void OnboardingGlyph::setSvgAsset(const QString &asset)
{
    m_svg = asset;
    update();
}

void OnboardingGlyph::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

QColor OnboardingGlyph::color() const
{
    return m_color ? m_color() : AppTheme::txtSecondary();
}

void OnboardingGlyph::setBackdrop(Backdrop backdrop, std::function<QColor()> fill, int size)
{
    m_backdrop = backdrop;
    m_fill = std::move(fill);
    m_size = size;
    updateGeometry();
    update();
}

QSize OnboardingGlyph::sizeHint() const
{
    // Without a backdrop the side is the glyph plus 2, so 14 gives 16 by 16; with one, only the
    // size passed to setBackdrop() counts.
    const int side = m_backdrop == Backdrop::none ? m_glyphPx + 2 : m_size;
    return { side, side };
}

void OnboardingGlyph::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_backdrop != Backdrop::none && m_fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill());
        if (m_backdrop == Backdrop::circle)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, 10, 10);
    }
    const QColor color = this->color();
    if (!m_svg.isEmpty()) {
        const QPixmap pixmap = ShellLook::svgIcon(m_svg, m_glyphPx, color, devicePixelRatioF());
        // The pixmap's size is in device pixels: 28 at a ratio of 2 is 14 logical, the unit
        // width() and height() use for the centring.
        const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
        painter.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), pixmap);
        return;
    }
    Icon::paintGlyph(painter, m_glyph, color, rect(), m_glyphPx);
}
