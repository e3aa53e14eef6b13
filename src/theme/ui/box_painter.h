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
// Has the shadows paint() draws under a box of this size blurred on the pool
// now, for the first paint of a box on the way to the first frame, which
// takes them (waiting for any not done) and keeps them as its own.
void prepareShadows(const QSizeF &boxSize, const BoxDecoration &decoration);
// The shadows prepareShadows() started that no paint has taken yet.
qsizetype preparedShadowsWaiting();
void paint(QPainter &painter, const QRectF &box, const BoxDecoration &decoration);
// The same as paint(), blitted through SlicedBox from one copy of its look
// (keyed by every colour, radius, border and shadow of it): a card's shadow
// and antialiased fill, over 96 lines tall, are split by the raster engine
// over its helper threads and the frame waits for a core for each; the
// copy's pieces never are. Where SlicedBox draws in place, this is paint().
// Blitted, it draws nothing past the room the shadows take (shadowMargins),
// which a widget sized for them clips anyway.
void paintSliced(QPainter &painter, const QRect &box, const BoxDecoration &decoration);
// Has the copy paintSliced() blits boxes of this decoration from, at whole
// device pixels of this ratio, drawn on the pool now (SlicedBox::prepare):
// for a box whose first paint is on the way to the first frame.
void prepareSliced(const BoxDecoration &decoration, qreal ratio);
// The bytes of whole-box shadows paint() keeps for boxes painted again at
// the same size; within a budget of a few megabytes whatever sizes are
// painted. A box drawn into paintSliced()'s copy keeps none: the copy
// holds them.
qint64 keptShadowBytes();
// Forgets every kept shadow, and every shadow prepareShadows() started: the
// next paint of each box blurs its shadows afresh.
void dropKeptShadows();
// A Gaussian-looking blur (three box passes) of an image, in place.
void blur(QImage &image, qreal sigma);
} // namespace BoxPainter
