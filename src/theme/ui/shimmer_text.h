#pragma once

#include "theme/app_theme.h"

#include <QLinearGradient>
#include <QWidget>

class QVariantAnimation;

// The colour of the shimmer at a horizontal alignment (-1 the left edge of
// the text, 1 the right) when the band's clock stands at v: the base colour
// at v - 1 and v + 1 and beyond them, the band (base at alpha 0.4) at v.
QColor shimmerColorAt(qreal alignment, qreal v, const QColor &base);
// The same as a gradient over the text's bounds.
QLinearGradient shimmerGradient(const QRectF &bounds, qreal v, const QColor &base);

// A line of text with a dimmer band sweeping across it from left to right
// without end: the kit's sign for work in progress. The clock runs from
// creation to destruction (1600 ms, linear, v from -0.5 to 1.5, restarting).
class ShimmerText : public QWidget
{
    Q_OBJECT
public:
    explicit ShimmerText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Its colour is the shimmer's base; none means warmTextMutedClr.
    void setStyle(const TextStyle &style);
    void setMaxLines(int lines); // 0 = no limit
    void setElide(bool elide);

    QColor baseColor() const;
    qreal phase() const { return m_phase; }
    bool isRunning() const;
    // Stops the clock at v, for screenshots.
    void setPhaseForTesting(qreal v);

    // The lines drawn at a width, after the line limit and the ellipsis.
    QStringList visibleLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal lineHeight() const;

    QString m_text;
    TextStyle m_style;
    int m_maxLines = 0;
    bool m_elide = false;
    qreal m_phase = -0.5;
    QVariantAnimation *m_clock = nullptr;
};
