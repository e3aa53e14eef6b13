#pragma once

#include <QEasingCurve>
#include <QMargins>
#include <QWidget>
#include <limits>
#include <optional>

class QVariantAnimation;

enum class ShimmerShape { Rectangle, Circle };

// One placeholder block: a grey shape with a soft light band sweeping
// across it (1500 ms unless set, eased, left to right) while it is shown.
class ShimmerLoader : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal fill = std::numeric_limits<qreal>::infinity();

    // width: none takes what the parent gives; fill stretches to it.
    ShimmerLoader(std::optional<qreal> width, qreal height, qreal radius, ShimmerShape shape,
        std::optional<QMargins> margin = std::nullopt, QWidget *parent = nullptr);

    // The band's period and curve (1500 ms, eased in and out, unless set).
    void setSweep(int periodMs, const QEasingCurve &curve);
    int sweepPeriod() const { return m_periodMs; }
    // The band's peak, from -2 (left of the block) to 2 (right of it).
    qreal bandPosition() const { return m_position; }
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<qreal> m_width;
    qreal m_height;
    qreal m_radius;
    ShimmerShape m_shape;
    QMargins m_margin;
    qreal m_position = 0;
    int m_periodMs = 1500;
    QEasingCurve m_curve { QEasingCurve::InOutSine };
    QVariantAnimation *m_animation = nullptr;
};
