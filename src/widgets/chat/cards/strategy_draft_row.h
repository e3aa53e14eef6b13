#pragma once

#include "widgets/chat/live_card_row.h"

// A pending strategy draft interrupt in the transcript: the live
// StrategyDraftCardMessage while on screen, an estimated height before. Its
// busy flag and edits live in the view's card state, so the card built again
// after a scroll shows what the user left.
class StrategyDraftRow : public LiveCardRow
{
public:
    StrategyDraftRow(Message message, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::StrategyDraftCard; }
    QString liveWidgetKey() const override;
    bool pinsLiveWidget() const override;

protected:
    qreal estimatedCardHeight(qreal width) const override;
    QWidget *makeLiveWidget(QWidget *parent) override;
};
