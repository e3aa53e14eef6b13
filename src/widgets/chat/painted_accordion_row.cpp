#include "widgets/chat/painted_accordion_row.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_row_state_store.h"

#include <QPainter>
#include <QPainterPath>

namespace {
Message placeholderMessage(const QString &id)
{
    Message m;
    m.id = id;
    return m;
}
} // namespace

PaintedAccordionRow::PaintedAccordionRow(
    const QString &rowId, QString expandedKey, qreal titleInset, MessageRowEnvironment environment)
    : MessageRow(placeholderMessage(rowId), environment)
    , m_expandedKey(std::move(expandedKey))
    , m_titleInset(titleInset)
{ }

void PaintedAccordionRow::setTitle(const QString &text)
{
    m_title = PaintedText(text, chat_style::font(13, 500), 1);
}

bool PaintedAccordionRow::isExpanded() const
{
    return environment().state && environment().state->isExpanded(m_expandedKey);
}

qreal PaintedAccordionRow::estimatedHeight(qreal) const
{
    return kHeaderHeight + 2 * kMargin;
}

qreal PaintedAccordionRow::doLayout(qreal width)
{
    const qreal cardWidth = qMax<qreal>(120, width - 2 * kMargin);
    m_card = QRectF(kMargin, kMargin, cardWidth, kHeaderHeight);
    m_header = m_card;
    // The title takes one line between the mark and the chevron.
    m_title.layout(cardWidth - 2 * kPad - 48);
    clearBody();
    if (!isExpanded())
        return m_card.bottom() + kMargin;
    const qreal top = m_card.top() + kHeaderHeight + 1 + 10;
    m_card.setBottom(layoutBody(top, m_card.left() + kPad, cardWidth - 2 * kPad));
    return m_card.bottom() + kMargin;
}

void PaintedAccordionRow::paint(QPainter &painter, const QRectF &) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedRoundedRect(painter, m_card, AppTheme::bgCard(), AppTheme::bdrLight(), 12);
    painter.setPen(QPen(AppTheme::txtSecondary(), 1.3));
    painter.setBrush(Qt::NoBrush);
    paintMark(painter);
    m_title.draw(painter, QPointF(m_card.left() + kPad + m_titleInset, m_header.center().y() - m_title.height() / 2),
        AppTheme::txtPrimary());
    const bool expanded = isExpanded();
    const QPointF c(m_card.right() - kPad - 6, m_header.center().y());
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-4, expanded ? 2 : -2));
    chevron.lineTo(c + QPointF(0, expanded ? -2 : 2));
    chevron.lineTo(c + QPointF(4, expanded ? 2 : -2));
    painter.setPen(QPen(AppTheme::txtTertiary(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    if (expanded) {
        painter.setPen(QPen(AppTheme::dividerClr(), 1));
        painter.drawLine(QPointF(m_card.left(), m_header.bottom()), QPointF(m_card.right(), m_header.bottom()));
        paintBody(painter);
    }
    painter.restore();
}

bool PaintedAccordionRow::isClickableAt(const QPointF &pos) const
{
    return m_header.contains(pos) || isBodyClickableAt(pos);
}

bool PaintedAccordionRow::click(const QPointF &pos)
{
    if (!environment().state)
        return false;
    if (m_header.contains(pos)) {
        environment().state->toggleExpanded(m_expandedKey);
        invalidateLayout();
        return true;
    }
    if (clickBody(pos)) {
        invalidateLayout();
        return true;
    }
    return false;
}
