#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <optional>

class QVariantAnimation;

// The kit's spinner: a faint ring and a 108° arc that sweeps 288° per period
// and jumps back to the top. Runs only while shown; no theme colour, so it
// looks the same in light and dark.
class CircularLoader : public QWidget
{
    Q_OBJECT
public:
    explicit CircularLoader(QWidget *parent = nullptr, qreal size = 22, qreal strokeWidth = 2,
        QColor color = QColor::fromRgba(0xFFD97548), int periodMs = 1200);
    ~CircularLoader() override;

    struct Arc
    {
        QRectF circle; // the bounding box of the radius-r circle
        int startAngle; // QPainter units: 1/16 degree, 0 at 3 o'clock, counter-clockwise
        int spanAngle; // negative: clockwise
    };
    // Where the arc is at a progress of 0..1; nothing when the square is too
    // small for the stroke.
    static std::optional<Arc> arcFor(qreal progress, qreal size, qreal strokeWidth);

    void setColor(const QColor &color);
    qreal progress() const { return m_progress; }
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_size;
    qreal m_stroke;
    QColor m_color;
    qreal m_progress = 0;
    QVariantAnimation *m_animation;
};
