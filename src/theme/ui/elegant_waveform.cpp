/*
 * Draws rings of small stars turning around a pulsing monogram. Two looping clocks store a
 * rotation and a pulse phase and ask for a repaint; paintEvent then draws the stars from the
 * rotation and the monogram, scaled, on top. The ring layout is computed afresh from the area on
 * each paint, while the blurred glows are kept in a cache shared by all paints. Pausing the clocks
 * freezes the picture without losing the phase.
 */
#include "theme/ui/elegant_waveform.h"

#include "config/brand_config.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kStarRgb = 0xFF6A3D94;
constexpr int kMonogramBox = 200;
constexpr int kMonogramPadding = 40;

// Joins eight points that alternate between the full size and 0.4 of it, 45 degrees apart, giving
// four tips. With size 10 it starts at (10, 0), dips to about (2.83, 2.83) and rises to (0, 10).
// It is centred on the origin, so a plain translation places it.
QPainterPath starPath(qreal size)
{
    QPainterPath path;
    for (int k = 0; k < 8; ++k) {
        const qreal angle = k * M_PI / 4;
        const qreal distance = k % 2 == 0 ? size : 0.4 * size;
        const QPointF point(std::cos(angle) * distance, std::sin(angle) * distance);
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// One blurred glow per ring size, colour and pixel ratio: blurring 640
// circles on every frame would cost far more than the frame has.
const QImage &glowSprite(qreal size, const QColor &color, qreal dpr)
{
    // The returned reference is good only until the next call, which may clear or regrow the
    // cache. The painter keeps to this by fetching one sprite for a ring and finishing that ring
    // before fetching another.
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(size).arg(color.rgba()).arg(dpr);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const qreal radius = 1.2 * size;
    const qreal margin = 3 * 2; // three sigma of blur
    // Sized in device pixels with room for the blur on every side, or the glow would be cut
    // square. A star size of 3 at ratio 2 gives (3.6 + 6) * 2 * 2 = 38.4, rounded up to 39.
    const int side = int(std::ceil((radius + margin) * 2 * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        SmoothPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), radius * dpr, radius * dpr);
    }
    BoxPainter::blur(image, 2 * dpr);
    // Set only after drawing and blurring, which work in raw pixels; from here on the image is
    // drawn at its logical size.
    image.setDevicePixelRatio(dpr);
    if (cache.size() > 64)
        cache.clear();
    return *cache.insert(key, image);
}

} // namespace

// The shorter side decides, so the rings stay round in any area. For 200 by 300 the outer radius
// is 80 and the inner 32; a negative side counts as 0.
DonutWaveformPainter::Geometry DonutWaveformPainter::geometryFor(QSizeF area)
{
    Geometry g;
    g.centre = QPointF(area.width() / 2, area.height() / 2);
    const qreal side = std::max(std::min(area.width(), area.height()), 0.0);
    g.outerRadius = side / 2.5;
    g.innerRadius = 0.4 * g.outerRadius;
    return g;
}

// t runs from 0 at the inner ring to 1 at the outer, which needs at least two rings. The sine
// makes the middle strongest: b is 0.2 at both ends, where opacity 0.16 is raised to 0.3 and the
// star size is 2.2, and up to 1 halfway, with opacity 0.8 and size 3. Neighbouring rings turn in
// opposite directions.
QList<DonutWaveformPainter::Ring> DonutWaveformPainter::rings(QSizeF area)
{
    const Geometry g = geometryFor(area);
    QList<Ring> out;
    for (int i = 0; i < kRings; ++i) {
        const qreal t = qreal(i) / (kRings - 1);
        const qreal b = std::sin(t * M_PI) * 0.8 + 0.2;
        Ring ring;
        ring.opacity = std::clamp(b * 0.8, 0.3, 0.8);
        ring.radius = g.innerRadius + (g.outerRadius - g.innerRadius) * t;
        ring.starSize = (b * 0.5 + 1) * 2;
        ring.speed = (0.3 + 0.2 * t) * (i % 2 == 0 ? 1 : -1);
        ring.glows = ring.opacity > 0.5;
        out.append(ring);
    }
    return out;
}

void DonutWaveformPainter::paint(QPainter &painter, QSizeF area, qreal v, const QColor &color)
{
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const Geometry g = geometryFor(area);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Ring &ring : rings(area)) {
        QColor star = color;
        star.setAlphaF(ring.opacity);
        QColor glow = color;
        glow.setAlphaF(ring.opacity * 0.3);
        const QPainterPath shape = starPath(ring.starSize);
        const QImage *sprite = ring.glows ? &glowSprite(ring.starSize, glow, dpr) : nullptr;
        const qreal offset = v * 2 * M_PI * ring.speed;
        for (int j = 0; j < kStarsPerRing; ++j) {
            const qreal angle = qreal(j) / kStarsPerRing * 2 * M_PI + offset;
            const QPointF at = g.centre + QPointF(std::cos(angle), std::sin(angle)) * ring.radius;
            if (sprite) {
                // The image's size is in pixels, so it is divided by the ratio before halving;
                // otherwise the glow would sit off its star on dense screens.
                const QSizeF half = QSizeF(sprite->size()) / dpr / 2;
                painter.drawImage(at - QPointF(half.width(), half.height()), *sprite);
            }
            painter.fillPath(shape.translated(at), star);
        }
    }
    painter.restore();
}

// The thresholds apply to the eased progress, not to the clock itself. Progress 0.225 is halfway
// up and gives 0.99, 0.5 holds at 1.02, and 0.725 is halfway down at 0.99. Start and end both give
// 0.96, so the loop closes without a jump.
qreal waveformPulseScale(qreal clock)
{
    static const QEasingCurve ease = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return curve;
    }();
    const qreal t = ease.valueForProgress(std::clamp(clock, 0.0, 1.0));
    if (t < 0.45)
        return 0.96 + (1.02 - 0.96) * (t / 0.45);
    if (t < 0.55)
        return 1.02;
    if (t < 0.9)
        return 1.02 - (1.02 - 0.96) * ((t - 0.55) / 0.35);
    return 0.96;
}

ElegantWaveform::ElegantWaveform(bool active, QWidget *parent)
    : QWidget(parent)
    , m_rotationClock(KitMotion::loopingClock(this, 0.0, 1.0, 8000,
          [this](qreal rotation) {
              m_rotation = rotation;
              update();
          }))
    , m_pulseClock(KitMotion::loopingClock(this, 0.0, 1.0, 5000, [this](qreal pulse) {
        m_pulse = pulse;
        update();
    }))
{
    setObjectName(QStringLiteral("elegantWaveform"));
    // Rendered once here at 200 - 2 * 40 = 120 a side; later paints only scale the finished image.
    m_monogram = tintedSvg(BrandConfig::asset(QStringLiteral("monogram.svg")),
        QSizeF(kMonogramBox - 2 * kMonogramPadding, kMonogramBox - 2 * kMonogramPadding), QColor::fromRgba(kStarRgb),
        2.0);
    setActive(active);
}

void ElegantWaveform::setActive(bool active)
{
    m_active = active;
    runClocks();
}

// Can be called repeatedly, since each clock is handled by its current state: a running one is
// left alone when active, a paused one continues from where it was held, and a stopped one starts.
void ElegantWaveform::runClocks()
{
    for (QVariantAnimation *clock : { m_rotationClock, m_pulseClock }) {
        if (!m_active) {
            // Paused, not stopped: the picture stays where it is.
            if (clock->state() == QAbstractAnimation::Running)
                clock->pause();
        } else if (clock->state() == QAbstractAnimation::Paused) {
            clock->resume();
        } else if (clock->state() == QAbstractAnimation::Stopped) {
            clock->start();
        }
    }
}

void ElegantWaveform::setPhaseForTesting(qreal rotation, qreal pulse)
{
    // Both clocks stop before the phases are written, so no later tick overwrites them. A
    // following setActive(true) finds them stopped and starts them instead of resuming.
    m_rotationClock->stop();
    m_pulseClock->stop();
    m_active = false;
    m_rotation = rotation;
    m_pulse = pulse;
    update();
}

void ElegantWaveform::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor stars = QColor::fromRgba(kStarRgb);
    stars.setAlphaF(0.6);
    DonutWaveformPainter::paint(p, size(), m_rotation, stars);
    if (m_monogram.isNull())
        return;
    const qreal scale = pulseScale();
    // Pixels divided by the image's ratio give the logical size, then the pulse scales it: 120
    // becomes 115.2 at 0.96 and 122.4 at 1.02. Placing it from the centre makes it grow evenly on
    // all sides.
    const QSizeF mark = QSizeF(m_monogram.size()) / m_monogram.devicePixelRatio() * scale;
    const QPointF centre(width() / 2.0, height() / 2.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(centre - QPointF(mark.width() / 2, mark.height() / 2), mark), m_monogram);
}
