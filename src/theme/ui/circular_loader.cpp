/*
 * Draws a spinner from a looping clock: each tick stores a progress of 0 to 1 and asks for a
 * repaint, and paintEvent() turns that progress into an arc through arcFor(). Show and hide events
 * resume and pause the clock, so a hidden spinner causes no repaints.
 */
#include "theme/ui/circular_loader.h"

#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"

#include <QPainter>
#include <QVariantAnimation>

CircularLoader::CircularLoader(QWidget *parent, qreal size, qreal strokeWidth, QColor color, int periodMs)
    : QWidget(parent)
    , m_size(size)
    , m_stroke(strokeWidth)
    , m_color(color)
    , m_animation(KitMotion::loopingClock(this, 0.0, 1.0, periodMs, [this](qreal next) {
        if (next == m_progress)
            return;
        m_progress = next;
        update();
    }))
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CircularLoader::~CircularLoader()
{
    // The tick callback writes to this object's members, so it must not fire once destruction has
    // begun.
    m_animation->stop();
}

std::optional<CircularLoader::Arc> CircularLoader::arcFor(qreal progress, qreal size, qreal strokeWidth)
{
    // The pen is centred on the circle, so half a stroke is kept free on each side: size 22 and
    // stroke 2 give r = 10 and a box from 1 to 21.
    const qreal r = (size - strokeWidth) / 2;
    if (r <= 0)
        return std::nullopt;
    const qreal c = size / 2;
    // Degrees clockwise from 3 o'clock, as the design measures them.
    const qreal startClockwise = progress * 360.0 * 0.8 - 90.0;
    Arc arc;
    arc.circle = QRectF(c - r, c - r, 2 * r, 2 * r);
    // Qt counts counter-clockwise, hence the minus sign. Progress 0 gives -90 and so 1440, the
    // top; progress 0.5 gives 54 and so -864.
    arc.startAngle = qRound(-startClockwise * 16);
    arc.spanAngle = -108 * 16;
    return arc;
}

void CircularLoader::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool CircularLoader::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize CircularLoader::sizeHint() const
{
    return QSize(int(std::ceil(m_size)), int(std::ceil(m_size)));
}

void CircularLoader::paintEvent(QPaintEvent *)
{
    const auto arc = arcFor(m_progress, m_size, m_stroke);
    if (!arc)
        return;
    SmoothPainter p(this);
    QPen pen(AppTheme::withOpacity(m_color, 0.3), m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(arc->circle);
    pen.setColor(m_color);
    p.setPen(pen);
    p.drawArc(arc->circle, arc->startAngle, arc->spanAngle);
}

void CircularLoader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Resuming continues the sweep from where hideEvent() paused it, while start() would begin it
    // again.
    if (m_animation->state() == QAbstractAnimation::Paused)
        m_animation->resume();
    else if (m_animation->state() == QAbstractAnimation::Stopped)
        m_animation->start();
}

void CircularLoader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->pause();
}
