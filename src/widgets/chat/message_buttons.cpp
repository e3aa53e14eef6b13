#include "widgets/chat/message_buttons.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "utils/process_wide.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

namespace message_buttons {

namespace {
std::function<qint64()> &clock()
{
    static std::function<qint64()> instance;
    static const ProcessWide::Registrar reset("message_buttons.clock", [] { instance = nullptr; });
    return instance;
}
} // namespace

qint64 nowMs()
{
    return clock() ? clock()() : QDateTime::currentMSecsSinceEpoch();
}

void setClockForTesting(std::function<qint64()> value)
{
    clock() = std::move(value);
}

QString copyToolTip(bool copied)
{
    return copied ? QStringLiteral("Copied") : QStringLiteral("Copy message");
}

void paint(QPainter &painter, const QRectF &rect, Glyph glyph, bool hovered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        paintFilledRoundedRect(painter, rect, AppTheme::subtleOverlay(0.06), 6);
    }
    const QRectF icon(rect.center() - QPointF(8, 8), QSizeF(16, 16));
    const QColor secondary = AppTheme::txtSecondary();
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Copy:
        painter.setPen(QPen(secondary, 1.4));
        painter.drawRoundedRect(QRectF(icon.left() + 5, icon.top() + 5, 9.5, 9.5), 2, 2);
        painter.drawRoundedRect(QRectF(icon.left() + 1.5, icon.top() + 1.5, 9.5, 9.5), 2, 2);
        break;
    case Glyph::Copied: {
        painter.setPen(QPen(AppTheme::primary(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath check;
        check.moveTo(icon.left() + 2.5, icon.center().y());
        check.lineTo(icon.left() + 6.5, icon.bottom() - 3.5);
        check.lineTo(icon.right() - 2, icon.top() + 3.5);
        painter.drawPath(check);
        break;
    }
    case Glyph::Edit: {
        painter.setPen(QPen(secondary, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath pencil;
        pencil.moveTo(icon.left() + 2.5, icon.bottom() - 2.5);
        pencil.lineTo(icon.left() + 3.2, icon.bottom() - 5.5);
        pencil.lineTo(icon.right() - 5, icon.top() + 2.5);
        pencil.lineTo(icon.right() - 2.5, icon.top() + 5);
        pencil.lineTo(icon.left() + 5.5, icon.bottom() - 3.2);
        pencil.closeSubpath();
        painter.drawPath(pencil);
        break;
    }
    }
    painter.restore();
}

} // namespace message_buttons
