#include "widgets/chat/live_card_row.h"

#include "theme/app_theme.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/reasoning_line.h"

#include <QWidget>

namespace {
constexpr qreal kReasoningGap = 8;
}

LiveCardRow::LiveCardRow(Message message, MessageRowEnvironment environment, bool withReasoning)
    : MessageRow(std::move(message), environment)
{
    if (withReasoning && bubble_rules::hasCountingRound(this->message())) {
        // Interrupt cards show rounds and duration, not tool sources.
        Message rounds = this->message();
        QJsonObject meta = rounds.metadata.value_or(QJsonObject());
        meta.remove(QStringLiteral("toolProgressSources"));
        rounds.metadata = meta;
        m_reasoning = PaintedText(reasoningLineText(rounds, false, std::nullopt), chat_style::font(13), 1);
    }
}

qreal LiveCardRow::estimatedHeight(qreal width) const
{
    const qreal reasoning = m_reasoning.isEmpty() ? 0 : 20 + kReasoningGap;
    return reasoning + estimatedCardHeight(width);
}

void LiveCardRow::paint(QPainter &painter, const QRectF &) const
{
    if (!m_reasoning.isEmpty())
        m_reasoning.draw(painter, QPointF(4, 0), AppTheme::txtTertiary());
}

qreal LiveCardRow::doLayout(qreal width)
{
    qreal top = 0;
    if (!m_reasoning.isEmpty())
        top = m_reasoning.layout(width - 8) + kReasoningGap;
    QWidget *card = liveWidget();
    if (!card)
        return top + estimatedCardHeight(width);
    const int w = qRound(width);
    const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
    setLiveGeometry(QRect(0, qRound(top), w, h));
    return top + h;
}
