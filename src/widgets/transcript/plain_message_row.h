#pragma once

#include "widgets/transcript/conversation_view.h"

#include <QWidget>
#include <memory>

class MarkdownDocument;
class MessageRow;

// A message drawn as painted markdown: no child widgets and no text document,
// laid out only when the list measures it. A user's message sits in a filled
// bubble on the right, the assistant's text unfilled on the left; a status
// line (the chat's "Thinking...") goes under the last row. Used where no
// richer bubble is supplied.
class PlainMessageRow : public QWidget
{
    Q_OBJECT

public:
    PlainMessageRow(const ConversationMessage &message, const MessageRowContext &context, QWidget *parent = nullptr);
    ~PlainMessageRow() override;

    // Only the changed tail of a streamed text is laid out again.
    void update(const ConversationMessage &message, const MessageRowContext &context);
    QString text() const;
    std::optional<QString> statusMessage() const { return m_status; }
    bool isUser() const { return m_user; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The row builder of a view that has nothing richer.
    static MessageRowBuilder builder();
    // Painted rows where `make` gives one (a chat's bubbles), plain text for
    // every other message; a built row is refreshed in place by a new make.
    using PaintedRowMaker
        = std::function<std::unique_ptr<MessageRow>(const ConversationMessage &, const MessageRowContext &)>;
    static MessageRowBuilder withPaintedRows(PaintedRowMaker make);
    static bool isUserMessage(const ConversationMessage &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF bubbleRect(int width) const;
    qreal textWidth(int width) const;

    std::unique_ptr<MarkdownDocument> m_document;
    std::optional<QString> m_status;
    bool m_user = false;
    bool m_progress = false;
};
