#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

// The small painted buttons under a message: copy (a check mark while
// copied) and edit. 16 px glyph with 6 px padding.
namespace message_buttons {
constexpr qreal kSize = 28;

enum class Glyph { Copy, Copied, Edit };
void paint(QPainter &painter, const QRectF &rect, Glyph glyph, bool hovered);

QString copyToolTip(bool copied); // "Copy message" / "Copied"
inline QString editToolTip()
{
    return QStringLiteral("Edit");
}

// How long the check mark stays after the last copy.
constexpr qint64 kCopiedMs = 1500;
// The clock copy marks are read against (epoch ms); tests move it.
qint64 nowMs();
void setClockForTesting(std::function<qint64()> clock);
} // namespace message_buttons
