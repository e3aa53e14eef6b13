#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <optional>

class QPainter;
class QVariantAnimation;

// A ring that shows how far a transfer is: with a fraction, an arc from 12
// o'clock clockwise over that share of the circle; without one (the size is
// not known yet) a 108° arc that turns at the spin phase. Painted, so a row
// of tiles or a painted row needs no widget per ring.
namespace ProgressRing {
void paint(QPainter &painter, const QRectF &box, qreal stroke, const QColor &color,
    const std::optional<qreal> &fraction, qreal spinPhase = 0);
// The arc's span in QPainter units (1/16°, negative: clockwise).
int spanFor(qreal fraction);
} // namespace ProgressRing

// The phase an indeterminate ring turns at, one turn per period, through
// KitMotion: with animations off it stands still at 0. Runs only between
// start() and stop(); each step emits changed() for the owner to repaint.
class ProgressRingSpin : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 1200;

    explicit ProgressRingSpin(QObject *parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const;
    qreal phase() const { return m_phase; }

signals:
    void changed();

private:
    QVariantAnimation *m_animation;
    qreal m_phase = 0;
};
