/*
 * Paints a placeholder block whose light band is moved by a looping clock that exists only while
 * the widget is shown. The clock stores the band's position and requests a repaint; paintEvent()
 * turns that position into a gradient over the block's shape. Period and curve are kept in
 * members, so they carry over from one clock to the next. With animations disabled no clock is
 * made and the band rests where it is.
 */
#include "theme/ui/shimmer_loader.h"

#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

ShimmerLoader::ShimmerLoader(std::optional<qreal> width, qreal height, qreal radius, ShimmerShape shape,
    std::optional<QMargins> margin, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
    , m_height(height)
    , m_radius(radius)
    , m_shape(shape)
    , m_margin(margin.value_or(QMargins()))
{
    // An absent width and the infinite fill value are treated alike: both expand. Only a finite
    // width is fixed.
    const bool fixedWidth = m_width && std::isfinite(*m_width);
    setSizePolicy(fixedWidth ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool ShimmerLoader::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

QSize ShimmerLoader::sizeHint() const
{
    // An expanding block asks for its margins only, since infinity cannot be rounded to a pixel
    // count.
    const int w = m_width && std::isfinite(*m_width) ? qRound(*m_width) : 0;
    return { w + m_margin.left() + m_margin.right(), qRound(m_height) + m_margin.top() + m_margin.bottom() };
}

QSize ShimmerLoader::minimumSizeHint() const
{
    return sizeHint();
}

void ShimmerLoader::setSweep(int periodMs, const QEasingCurve &curve)
{
    m_periodMs = std::max(1, periodMs);
    m_curve = curve;
    if (m_animation) {
        m_animation->setDuration(m_periodMs);
        m_animation->setEasingCurve(m_curve);
    }
}

void ShimmerLoader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The second test keeps a repeated show event from starting another clock.
    if (!KitMotion::animationsEnabled() || m_animation)
        return;
    // At -2 the band spans -3 to -1 and at 2 it spans 1 to 3, both outside the block, so the jump
    // back is not seen.
    m_animation = KitMotion::loopingClock(this, -2.0, 2.0, m_periodMs, [this](qreal position) {
        m_position = position;
        update();
    });
    m_animation->setEasingCurve(m_curve);
    m_animation->start();
}

void ShimmerLoader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
}

void ShimmerLoader::paintEvent(QPaintEvent *)
{
    QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(m_margin));
    // A parent may grant more than the finite width; the surplus on the right stays unpainted.
    if (m_width && std::isfinite(*m_width))
        box.setWidth(qMin(box.width(), *m_width));
    if (box.isEmpty())
        return;
    QPainterPath shape;
    if (m_shape == ShimmerShape::Circle) {
        const qreal d = qMin(box.width(), box.height());
        shape.addEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
    } else {
        shape.addRoundedRect(box, m_radius, m_radius);
    }
    SmoothPainter painter(this);
    painter.fillPath(shape, AppTheme::shimmerBg());

    // Positions run from -1 at the left edge to 1 at the right; the band
    // spans v - 1 .. v + 1 with its peak at v.
    const auto xAt = [&box](qreal position) { return box.left() + (position + 1) / 2 * box.width(); };
    // In a box 200 px wide starting at 0, position 0 puts the band from 0 to 200 with its peak at
    // 100; position 1 moves it to 100 to 300.
    QLinearGradient band(QPointF(xAt(m_position - 1), 0), QPointF(xAt(m_position + 1), 0));
    const QColor clear = QColor::fromRgba(0x00F5F5F2);
    band.setColorAt(0, clear);
    band.setColorAt(0.5, AppTheme::shimmerHl());
    band.setColorAt(1, clear);
    // Padding continues the transparent end colours, so the fill below shows unchanged outside the
    // band.
    band.setSpread(QGradient::PadSpread);
    painter.fillPath(shape, band);
}
