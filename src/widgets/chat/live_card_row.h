#pragma once

#include "widgets/chat/message_row.h"
#include "widgets/chat/reasoning_line.h"

// A row whose body is a live card (interrupt cards), optionally under the
// message's settled reasoning, which is painted and unfolds on a tap.
class LiveCardRow : public MessageRow
{
public:
    LiveCardRow(Message message, MessageRowEnvironment environment, bool withReasoning);

    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;
    bool wantsLiveWidget() const override { return true; }
    bool click(const QPointF &pos) override;
    bool isClickableAt(const QPointF &pos) const override;
    const PaintedReasoning &reasoning() const { return m_reasoning; }

protected:
    // The card's height before it exists.
    virtual qreal estimatedCardHeight(qreal width) const = 0;
    qreal doLayout(qreal width) override;

private:
    PaintedReasoning m_reasoning;
};
