#pragma once

#include "theme/app_theme.h"

#include <QImage>
#include <QMargins>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Paints a BoxDecoration: multi-layer shadows with offset, blur and spread
// (pre-blurred and cached, since a drop-shadow effect does one layer and no
// spread), then the fill and the hairline border.
namespace BoxPainter {
QPainterPath roundedPath(const QRectF &rect, const BoxDecoration &box);
// Room a widget must leave around its box for the shadows to show.
QMargins shadowMargins(const QList<ThemeShadow> &shadows);
void paintShadows(QPainter &painter, const QRectF &box, const BoxDecoration &decoration);
void paint(QPainter &painter, const QRectF &box, const BoxDecoration &decoration);
// The same as paint() for a box at whole pixels, blitted from one picture of
// its look drawn once: the corners, tiles of the edges and the middle's
// colour, cut from a box just big enough for its middle to be uniform. A
// card's shadow and antialiased fill, over 96 lines tall, are split by the
// raster engine over its helper threads and the frame waits for a core for
// each; blits and fills under 64 lines never are. Falls back to paint()
// where the pieces would not land on whole pixels (a rotation, a fractional
// scale or offset), under an opacity or another composition mode, and for a
// box too small to cut.
void paintSliced(QPainter &painter, const QRect &box, const BoxDecoration &decoration);
// A Gaussian-looking blur (three box passes) of an image, in place.
void blur(QImage &image, qreal sigma);
} // namespace BoxPainter
