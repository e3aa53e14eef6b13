#pragma once

#include "widgets/chat/live_card_row.h"

// A pending interrupt that lists several actions: the live multi-item
// approval card. The card's decisions and notes live in the card, so once
// the user has touched it the row pins it and the view keeps it while it is
// scrolled away; a card nobody touched is simply made again.
class MultiItemInterruptRow : public LiveCardRow
{
public:
    MultiItemInterruptRow(Message message, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::MultiItemInterruptCard; }
    // One card per interrupt and list of items: a new list is a new proposal.
    QString liveWidgetKey() const override;
    bool pinsLiveWidget() const override;

    // Installs the row in the transcript's row factories.
    static void install();

protected:
    qreal estimatedCardHeight(qreal width) const override;
    QWidget *makeLiveWidget(QWidget *parent) override;
};
