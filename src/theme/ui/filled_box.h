#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <functional>

class QPainter;

class QBrush;

// Fills box with fill, its corners rounded by radius, with no outline: the
// box behind a glyph, a chip or a block. The painter's hints are the caller's.
void paintFilledRoundedRect(QPainter &painter, const QRectF &box, const QBrush &fill, qreal radius);

// Fills box with fill (none for Qt::NoBrush) under a one-pixel outline
// drawn just inside its edge, its corners rounded by radius: the bordered
// card, pill or frame. The painter's hints are the caller's; the pen and
// brush stay set.
void paintOutlinedRoundedRect(
    QPainter &painter, const QRectF &box, const QBrush &fill, const QColor &outline, qreal radius);

// The outline of box with its corners rounded by radius: the path a painter
// fills, strokes or clips to for a rounded tile, card or picture.
QPainterPath roundedRectPath(const QRectF &box, qreal radius);

// Fills path with fill and strokes it with outline, over a drop of black at
// shadowAlpha lowered by drop pixels while the theme is light: a raised card
// such as the composer's rows and banners. The pen stays set.
void paintRaisedPath(
    QPainter &painter, const QPainterPath &path, const QColor &fill, const QPen &outline, qreal drop, int shadowAlpha);

// A plain rounded box filled with a theme colour (read on every paint, so
// it follows the theme), for a block set apart inside a card.
class FilledBox : public QWidget
{
    Q_OBJECT
public:
    explicit FilledBox(std::function<QColor()> fill, qreal radius = 8, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> m_fill;
    qreal m_radius;
};
