#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// The line icons: SVGs compiled in under assets/icons/lucide/ (drawn in
// "currentColor"), tinted to any colour at any size, and the same set as a
// font addressed by code point.
class Icon
{
public:
    // name is the file name without ".svg" ("circle-check").
    static QPixmap pixmap(const QString &name, const QColor &color, qreal size, qreal devicePixelRatio = 1.0);
    static void paint(QPainter &painter, const QString &name, const QColor &color, const QRectF &rect);

    // A glyph of the icon font centred in rect.
    static void paintGlyph(QPainter &painter, char32_t codePoint, const QColor &color, const QRectF &rect, qreal px);
};
