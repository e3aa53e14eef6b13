#pragma once

#include "widgets/chat/attachments_block.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/message_row.h"
#include "widgets/chat/painted_text.h"
#include "widgets/chat/reasoning_line.h"

#include <memory>

class MarkdownDocument;

// A user message: an optional sender/time header, the right-aligned bubble
// (attachments, then the text), and the copy and edit buttons under it.
// While the message is being edited its editor is the row's live widget
// (the editor's text and flags live in the row-state store).
class UserBubbleRow : public MessageRow
{
public:
    UserBubbleRow(Message message, MessageRowEnvironment environment, bubble_rules::Spacing spacing,
        std::optional<QString> header);

    MessageRowKind kind() const override { return MessageRowKind::UserBubble; }
    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;
    bool click(const QPointF &pos) override;
    bool isClickableAt(const QPointF &pos) const override;
    QString toolTipAt(const QPointF &pos) const override;

    bool wantsLiveWidget() const override { return isEditing(); }
    QString liveWidgetKey() const override;
    bool pinsLiveWidget() const override { return isEditing(); }

    bool isEditing() const;
    // Recomputed at paint and click time: the service's flags change
    // without a new revision of the message.
    bool canEditNow() const;
    const std::optional<QString> &header() const { return m_headerText; }

protected:
    qreal doLayout(qreal width) override;
    QWidget *makeLiveWidget(QWidget *parent) override;
    void pushRevision(QWidget *widget) override;

private:
    bool hasButtons() const { return !message().content.trimmed().isEmpty(); }

    bubble_rules::Spacing m_spacing;
    std::optional<QString> m_headerText;
    PaintedText m_header;
    PaintedText m_text;
    AttachmentsBlock m_attachments;
    QRectF m_headerRect;
    QRectF m_bubbleRect;
    QPointF m_attachmentsOrigin;
    QPointF m_textOrigin;
    QRectF m_copyRect;
    QRectF m_editRect;
};

// An assistant message: the settled reasoning line, the markdown body (a
// painted document, laid out only when the row is), the documents of the
// turn under the text (a live card stack: its cards hover, open and mark the
// document the side panel shows), "Stopped", and the copy button.
class AssistantBubbleRow : public MessageRow
{
public:
    AssistantBubbleRow(Message message, MessageRowEnvironment environment, bubble_rules::Spacing spacing,
        std::optional<QString> statusMessage);
    ~AssistantBubbleRow() override;

    MessageRowKind kind() const override { return MessageRowKind::AssistantBubble; }
    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;
    QString linkAt(const QPointF &pos) const override;
    bool click(const QPointF &pos) override;
    bool isClickableAt(const QPointF &pos) const override;
    QString toolTipAt(const QPointF &pos) const override;

    bool wantsLiveWidget() const override { return !m_artifacts.isEmpty(); }
    QString liveWidgetKey() const override;
    QString bodyKey() const override;
    void takeOver(MessageRow &previous) override;

    bool showsReasoning() const { return !m_reasoning.isEmpty(); }
    const PaintedReasoning &reasoning() const { return m_reasoning; }
    bool showsStopped() const;
    bool showsCopy() const;
    // Built on first layout; null before.
    const MarkdownDocument *document() const { return m_document.get(); }

protected:
    qreal doLayout(qreal width) override;
    QWidget *makeLiveWidget(QWidget *parent) override;
    void pushRevision(QWidget *widget) override;

private:
    bool isPending() const { return message().status == Status::PENDING; }

    bubble_rules::Spacing m_spacing;
    // Drawn only beneath text.
    QList<BoundArtifact> m_artifacts;
    std::optional<QString> m_statusMessage;
    PaintedReasoning m_reasoning;
    PaintedText m_stopped;
    std::unique_ptr<MarkdownDocument> m_document;
    QPointF m_reasoningOrigin;
    QPointF m_documentOrigin;
    QPointF m_stoppedOrigin;
    QRectF m_copyRect;
};
