/*
 * Stacks an optional painted reasoning block above a live card widget. The row paints and
 * hit-tests only the reasoning; doLayout() measures both parts and places the card beneath it. A
 * click the reasoning accepts invalidates the layout so the heights are worked out again.
 */
#include "widgets/chat/live_card_row.h"

#include "widgets/chat/chat_message_bubble_builder.h"

#include <QWidget>

namespace {
constexpr qreal kReasoningGap = 8;
constexpr QPointF kReasoningOrigin(4, 0);
} // namespace

LiveCardRow::LiveCardRow(Message message, MessageRowEnvironment environment, bool withReasoning)
    : MessageRow(std::move(message), environment)
{
    // Reads the message through the accessor because the parameter of the same name has already
    // been moved from.
    if (withReasoning && bubble_rules::hasCountingRound(this->message())) {
        // Interrupt cards show rounds and duration, not tool sources.
        Message rounds = this->message();
        QJsonObject meta = rounds.metadata.value_or(QJsonObject());
        meta.remove(QStringLiteral("toolProgressSources"));
        rounds.metadata = meta;
        m_reasoning = PaintedReasoning(rounds, false, std::nullopt, environment.state);
    }
}

qreal LiveCardRow::estimatedHeight(qreal width) const
{
    const qreal reasoning = m_reasoning.isEmpty() ? 0 : 36 + kReasoningGap;
    return reasoning + estimatedCardHeight(width);
}

void LiveCardRow::paint(QPainter &painter, const QRectF &) const
{
    if (!m_reasoning.isEmpty())
        m_reasoning.paint(painter, kReasoningOrigin);
}

bool LiveCardRow::isClickableAt(const QPointF &pos) const
{
    return m_reasoning.isClickableAt(pos - kReasoningOrigin);
}

bool LiveCardRow::click(const QPointF &pos)
{
    // Shifts the point into the reasoning block's own coordinates: row position (10, 5) becomes
    // (6, 5).
    if (!m_reasoning.click(pos - kReasoningOrigin))
        return false;
    invalidateLayout();
    return true;
}

qreal LiveCardRow::doLayout(qreal width)
{
    qreal top = 0;
    if (!m_reasoning.isEmpty())
        top = m_reasoning.layout(width - 8) + kReasoningGap;
    QWidget *card = liveWidget();
    // With no widget to measure, the estimate stands in for the card's height.
    if (!card)
        return top + estimatedCardHeight(width);
    const int w = qRound(width);
    const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
    setLiveGeometry(QRect(0, qRound(top), w, h));
    return top + h;
}
