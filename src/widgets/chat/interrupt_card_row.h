#pragma once

#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "widgets/chat/live_card_row.h"

// A pending interrupt of a registered payload kind: a live HITLInterruptCard
// while on screen, an estimated height before. The card's state comes from
// the row-state store, keyed by interrupt id and payload revision.
class InterruptCardRow : public LiveCardRow
{
public:
    InterruptCardRow(Message message, ChatPayloadKind kind, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::InterruptCard; }
    QString liveWidgetKey() const override;
    bool pinsLiveWidget() const override;

protected:
    qreal estimatedCardHeight(qreal width) const override;
    QWidget *makeLiveWidget(QWidget *parent) override;
    void pushRevision(QWidget *widget) override;

private:
    ChatPayloadKind m_kind;
};
