#pragma once

#include "models/bound_artifact.h"
#include "widgets/chat/live_card_row.h"
#include "widgets/chat/painted_text.h"

// An assistant message that reports a found item: the live
// ContentMessageCard while on screen, an estimated height before. The text's
// marker lines are read once per revision and laid under the metadata (the
// metadata wins); the card's open sections live in the view's card state.
// Like any assistant answer it keeps its documents (under the card, in the
// same live column), its "Stopped" note and its copy button.
class ContentCardRow : public LiveCardRow
{
public:
    ContentCardRow(Message message, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::AssistantBubble; }
    QString liveWidgetKey() const override;
    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;
    bool click(const QPointF &pos) override;
    bool isClickableAt(const QPointF &pos) const override;
    QString toolTipAt(const QPointF &pos) const override;

    bool showsStopped() const;
    bool showsCopy() const;

    // What the card shows for the message: the text or its extracted body,
    // and the merged metadata.
    static QString cardContent(const Message &message);
    static QJsonObject cardMetadata(const Message &message);

protected:
    qreal estimatedCardHeight(qreal width) const override;
    qreal doLayout(qreal width) override;
    QWidget *makeLiveWidget(QWidget *parent) override;
    void pushRevision(QWidget *widget) override;

private:
    bool isPending() const { return message().status == Status::PENDING; }

    QList<BoundArtifact> m_artifacts;
    PaintedText m_stopped;
    QPointF m_stoppedOrigin;
    QRectF m_copyRect;
};
