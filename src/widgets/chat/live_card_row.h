#pragma once

#include "widgets/chat/message_row.h"
#include "widgets/chat/painted_text.h"

// A row whose body is a live card (interrupt cards), optionally under the
// message's settled reasoning line, which is painted.
class LiveCardRow : public MessageRow
{
public:
    LiveCardRow(Message message, MessageRowEnvironment environment, bool withReasoning);

    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;
    bool wantsLiveWidget() const override { return true; }

protected:
    // The card's height before it exists.
    virtual qreal estimatedCardHeight(qreal width) const = 0;
    qreal doLayout(qreal width) override;

private:
    PaintedText m_reasoning;
};
