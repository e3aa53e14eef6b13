/*
 * Draws the composer's round action button from the look and accent it was last given. setAction()
 * stores them and sizes, places and shows a child spinner, while paintEvent() draws the gradient
 * and a glyph, leaving the middle empty for the spinner looks. The glyph functions use the pen and
 * brush already set on the painter, so the caller must set both first.
 */
#include "widgets/composer/composer_action_button.h"

#include "theme/ui/circular_loader.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

ComposerActionButton::ComposerActionButton(QSize size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_spinner(new CircularLoader(this, 16, 2, Qt::white))
{
    setObjectName(QStringLiteral("composerActionButton"));
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    m_spinner->hide();
}

void ComposerActionButton::setAction(const InputBar::Action &action)
{
    // An unchanged action costs no repaint. The initial members match a plain Mic action with no
    // tooltip, and the spinner starts hidden, so skipping that as the first action is correct too.
    if (action.look == m_look && action.accent == m_accent && action.tooltip == toolTip())
        return;
    m_look = action.look;
    m_accent = action.accent;
    setToolTip(action.tooltip);
    const bool spinning = m_look == InputBar::Look::SendingSpinner || m_look == InputBar::Look::UploadSpinner
        || m_look == InputBar::Look::DictationSpinner;
    const int px = m_look == InputBar::Look::SendingSpinner ? 18 : 16;
    m_spinner->setFixedSize(px, px);
    // Centres the spinner by hand: in a 40 px button the 18 px one sits at 11. The button's size
    // is fixed, so no resize has to repeat this.
    m_spinner->move((width() - px) / 2, (height() - px) / 2);
    m_spinner->setColor(m_look == InputBar::Look::UploadSpinner ? QColor(255, 255, 255, 150) : QColor(Qt::white));
    m_spinner->setVisible(spinning);
    update();
}

void ComposerActionButton::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(m_accent ? 0xFF3D4A94 : 0xFFBDBDBD));
    fill.setColorAt(1, QColor::fromRgba(m_accent ? 0xFF6A3D94 : 0xFF9E9E9E));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Half the height gives a circle for a square button and a pill for a wider one.
    const qreal radius = r.height() / 2;
    p.drawRoundedRect(r, radius, radius);

    const QPointF c = r.center();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The gradient brush must be cleared before the glyphs, or drawRoundedRect() and drawPath()
    // would fill the microphone's body and cup with it.
    p.setBrush(Qt::NoBrush);
    switch (m_look) {
    case InputBar::Look::Stop:
        paintFilledRoundedRect(p, QRectF(c - QPointF(5, 5), QSizeF(10, 10)), Qt::white, 2);
        break;
    case InputBar::Look::StopDictation:
        paintFilledRoundedRect(p, QRectF(c - QPointF(6, 6), QSizeF(12, 12)), Qt::white, 3);
        // The inner square has the end colour of the accented gradient and leaves a white frame 3
        // px wide.
        p.setBrush(QColor::fromRgba(0xFF6A3D94));
        p.drawRoundedRect(QRectF(c - QPointF(3, 3), QSizeF(6, 6)), 1, 1);
        break;
    case InputBar::Look::Send:
        composerglyphs::paintSend(p, c, 16);
        break;
    case InputBar::Look::Mic:
        composerglyphs::paintMic(p, c, 16);
        break;
    case InputBar::Look::SendingSpinner:
    case InputBar::Look::UploadSpinner:
    case InputBar::Look::DictationSpinner:
        break;
    }
}

void composerglyphs::paintSend(QPainter &p, QPointF centre, qreal size)
{
    // The coordinates are laid out for a height of 16. At size 24 the factor is 1.5, and the 14
    // unit shaft becomes 21 px long.
    const qreal k = size / 16;
    QPainterPath arrow;
    arrow.moveTo(centre + QPointF(0, 7 * k));
    arrow.lineTo(centre + QPointF(0, -7 * k));
    arrow.moveTo(centre + QPointF(-6 * k, -1 * k));
    arrow.lineTo(centre + QPointF(0, -7 * k));
    arrow.lineTo(centre + QPointF(6 * k, -1 * k));
    p.drawPath(arrow);
}

void composerglyphs::paintMic(QPainter &p, QPointF centre, qreal size)
{
    const qreal k = size / 16;
    // The corner radius is half of the 7 unit width, so the ends of the body are full half
    // circles.
    p.drawRoundedRect(QRectF(centre.x() - 3.5 * k, centre.y() - 8 * k, 7 * k, 11 * k), 3.5 * k, 3.5 * k);
    QPainterPath cup;
    cup.moveTo(centre + QPointF(-6.5 * k, -1 * k));
    cup.cubicTo(centre + QPointF(-6.5 * k, 6 * k), centre + QPointF(6.5 * k, 6 * k), centre + QPointF(6.5 * k, -1 * k));
    p.drawPath(cup);
    // The cup's curve is lowest at 4.25 units below the centre, so a stem starting at 4.5 joins it
    // under the bar's 2 px pen.
    p.drawLine(centre + QPointF(0, 4.5 * k), centre + QPointF(0, 8 * k));
}
