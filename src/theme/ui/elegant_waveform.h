#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QWidget>

class QPainter;
class QVariantAnimation;

// The donut of the voice page: twelve rings of four-pointed stars turning
// at their own speeds in alternating directions.
namespace DonutWaveformPainter {

constexpr int kRings = 12;
constexpr int kStarsPerRing = 80;

struct Ring
{
    qreal opacity = 0;
    qreal radius = 0;
    qreal starSize = 0;
    // Turns per rotation cycle; negative turns anticlockwise.
    qreal speed = 0;
    bool glows = false;
};

struct Geometry
{
    QPointF centre;
    qreal outerRadius = 0;
    qreal innerRadius = 0;
};

// Sized by the smaller side and centred; nothing for an empty area.
Geometry geometryFor(QSizeF area);
QList<Ring> rings(QSizeF area);
// v is the rotation clock, 0 → 1 over one cycle.
void paint(QPainter &painter, QSizeF area, qreal v, const QColor &color);

} // namespace DonutWaveformPainter

// The monogram's scale on the 5 s pulse clock: eased, then up from 0.96 to
// 1.02 (45 %), held (10 %), back down (35 %), held (10 %).
qreal waveformPulseScale(qreal clock);

// The voice page's centrepiece: the turning donut and the brand monogram
// pulsing in its middle. Both clocks run only while active; inactive, the
// picture freezes where it is.
class ElegantWaveform : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantWaveform(bool active = false, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    qreal rotation() const { return m_rotation; }
    qreal pulseScale() const { return waveformPulseScale(m_pulse); }
    // Fixes both clocks for screenshots and tests.
    void setPhaseForTesting(qreal rotation, qreal pulse);

    QSize sizeHint() const override { return { 400, 400 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void runClocks();

    bool m_active = false;
    qreal m_rotation = 0;
    qreal m_pulse = 0;
    QVariantAnimation *m_rotationClock;
    QVariantAnimation *m_pulseClock;
    QImage m_monogram;
};
