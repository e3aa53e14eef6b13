/*
 * Paints a square icon button from a font glyph or an SVG asset, whichever was set last, and
 * offers focus ring and Enter key helpers that take any QAbstractButton. Colours are worked out
 * during painting, so a palette change needs only a repaint.
 */
#include "theme/ui/chrome/chrome_icon_button.h"

#include "theme/icon.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/themed_color.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

ChromeIconButton::ChromeIconButton(QWidget *parent)
    : HoverTracked(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reachable by Tab, but a click leaves the focus where the user typed.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(m_box, m_box);
}

void ChromeIconButton::setGlyph(char16_t glyph)
{
    m_glyph = glyph;
    // paintEvent() prefers the SVG, so one left over would hide the new glyph.
    m_svg.clear();
    update();
}

void ChromeIconButton::setSvg(const QString &asset)
{
    m_svg = asset;
    m_glyph = 0;
    update();
}

void ChromeIconButton::setBoxSize(int size)
{
    m_box = size;
    setFixedSize(size, size);
}

void ChromeIconButton::setIconSize(int size)
{
    m_iconSize = size;
    update();
}

void ChromeIconButton::setIconColor(std::optional<QColor> color)
{
    setIconColor(kit::fixedColor(color));
}

void ChromeIconButton::setIconColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void ChromeIconButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QColor ChromeIconButton::currentIconColor() const
{
    // An active button without a valid active colour falls through to its usual one.
    if (m_active && m_activeColor.isValid())
        return m_activeColor;
    return m_color ? m_color() : ShellLook::txtSecondary();
}

QSize ChromeIconButton::sizeHint() const
{
    return { m_box, m_box };
}

void ChromeIconButton::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    if (isHovered() && !m_active && isEnabled()) {
        painter.fillPath(roundedRectPath(QRectF(rect()), 6), ShellLook::bgCard());
    }
    QColor color = currentIconColor();
    // Replaces the colour's own alpha instead of scaling it, so a half-clear colour also ends at
    // 0.38.
    if (!isEnabled())
        color.setAlphaF(0.38f);
    if (!m_svg.isEmpty()) {
        const QPixmap icon = ShellLook::svgIcon(m_svg, m_iconSize, color, devicePixelRatioF());
        // Centres in logical pixels: a 20 px icon in a 32 px box starts at 6, whatever the
        // screen's pixel ratio.
        const QPoint at((width() - m_iconSize) / 2, (height() - m_iconSize) / 2);
        painter.drawPixmap(at, icon);
    } else if (m_glyph) {
        Icon::paintGlyph(painter, m_glyph, color, QRectF(rect()), m_iconSize);
    }
    paintChromeFocusRing(painter, *this);
}

void paintChromeFocusRing(QPainter &painter, const QAbstractButton &button)
{
    // Only the keyboard brings the focus to these buttons, so the ring
    // always shows it.
    if (!button.hasFocus())
        return;
    painter.setPen(QPen(ShellLook::accent(), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2 px pen is centred on its path, so the inset of 1 keeps the whole stroke inside the
    // widget, where it is not clipped.
    painter.drawRoundedRect(QRectF(button.rect()).adjusted(1, 1, -1, -1), 6, 6);
}

// True means the key was used, and the caller should not pass the event on.
bool clickOnEnter(QAbstractButton &button, const QKeyEvent *event)
{
    // Space is the button's own; Enter runs it too, as on every kit button.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    button.click();
    return true;
}

void ChromeIconButton::keyPressEvent(QKeyEvent *event)
{
    // The event stays accepted, so Enter does not travel on to the parent widget.
    if (clickOnEnter(*this, event))
        return;
    QAbstractButton::keyPressEvent(event);
}

void ChromeIconButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}
