#pragma once

#include "widgets/chat/live_card_row.h"

// An assistant message that reports a found item: the live
// ContentMessageCard while on screen, an estimated height before. The text's
// marker lines are read once per revision and laid under the metadata (the
// metadata wins); the card's open sections live in the view's card state.
class ContentCardRow : public LiveCardRow
{
public:
    ContentCardRow(Message message, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::AssistantBubble; }
    QString liveWidgetKey() const override;

    // What the card shows for the message: the text or its extracted body,
    // and the merged metadata.
    static QString cardContent(const Message &message);
    static QJsonObject cardMetadata(const Message &message);

protected:
    qreal estimatedCardHeight(qreal width) const override;
    QWidget *makeLiveWidget(QWidget *parent) override;
};
