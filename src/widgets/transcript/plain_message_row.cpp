/*
 * Paints a conversation message straight from a markdown document and supplies the builders a
 * transcript uses to make and refresh such rows. update() stores the message's state and marks the
 * row for measuring and painting. heightForWidth() and bubbleRect() derive their sizes from the
 * same textWidth(), so the height the list reserves matches what paintEvent() draws.
 * withPaintedRows() puts a painted MessageRow in a MessageRowWidget where its maker gives one and
 * falls back to the plain row elsewhere.
 */
#include "widgets/transcript/plain_message_row.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/markdown/markdown_document.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/chat/message_row.h"
#include "widgets/transcript/message_row_widget.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kUserInsetLeft = 60;
constexpr int kUserInsetRight = 16;
constexpr int kAssistantInsetRight = 60;
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 12;
constexpr int kGap = 16;
constexpr int kStatusHeight = 22;

} // namespace

PlainMessageRow::PlainMessageRow(const ConversationMessage &message, const MessageRowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_document(std::make_unique<MarkdownDocument>(MarkdownWidgetVariant::Conversation))
{
    setObjectName(QStringLiteral("messageRow"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The qualified call is needed because this class's own update(message, context) hides
    // QWidget::update().
    m_document->setRecolourHandler([this] { QWidget::update(); });
    update(message, context);
}

// Defined here because the header only forward-declares MarkdownDocument, and unique_ptr needs the
// complete type to destroy it.
PlainMessageRow::~PlainMessageRow() = default;

// The attached message's role decides when there is one; otherwise the "outgoing" metadata flag
// does, and a missing flag reads as false, which puts the row on the assistant's side.
bool PlainMessageRow::isUserMessage(const ConversationMessage &message)
{
    if (message.message)
        return message.message->role() == QLatin1String("user");
    return message.metadata.value(QStringLiteral("outgoing")).toBool();
}

void PlainMessageRow::update(const ConversationMessage &message, const MessageRowContext &context)
{
    m_user = isUserMessage(message);
    m_progress = message.message && message.message->isProgress();
    m_status = context.statusMessage;
    m_document->setText(message.text);
    // The text may need another height now, so the parent is asked to lay out again; a repaint
    // alone would keep the old row height.
    updateGeometry();
    QWidget::update();
}

QString PlainMessageRow::text() const
{
    return m_document->text();
}

// Width left for text inside the bubble. At a row width of 600 a user's message gets 600 - 76 - 32
// = 492 and an assistant's 600 - 60 - 32 = 508; the floor of 40 keeps very narrow rows from a zero
// or negative layout width.
qreal PlainMessageRow::textWidth(int width) const
{
    const int insets = m_user ? kUserInsetLeft + kUserInsetRight : kAssistantInsetRight;
    return std::max(40, width - insets - 2 * kPaddingX);
}

int PlainMessageRow::heightForWidth(int width) const
{
    // A progress message has no row of its own.
    if (m_progress)
        return 0;
    const qreal text = m_document->text().isEmpty() ? 0 : m_document->layout(textWidth(width));
    const int status = m_status && !m_status->isEmpty() ? kStatusHeight : 0;
    // The fractional text height is rounded up so the last line is not cut, and the gap to the
    // next row is part of this row's height. Text of 40.2 with a status line gives 41 + 24 + 22 +
    // 16 = 103.
    return int(std::ceil(text)) + 2 * kPaddingY + status + kGap;
}

QSize PlainMessageRow::sizeHint() const
{
    // Before the row has been given a width, 600 stands in for it.
    const int width = this->width() > 0 ? this->width() : 600;
    return { width, heightForWidth(width) };
}

QRectF PlainMessageRow::bubbleRect(int width) const
{
    const qreal textHeight = m_document->layout(textWidth(width));
    if (m_user) {
        // A short user message shrinks its bubble to the text's natural width and stays against
        // the right inset. At width 600, text 100 wide makes a bubble of 132 starting at 600 - 16
        // - 132 = 452; long text stops at 492, which puts the left edge at 60.
        const qreal contentWidth = std::min(textWidth(width), std::max<qreal>(m_document->naturalWidth(), 8));
        const qreal bubbleWidth = contentWidth + 2 * kPaddingX;
        return { width - kUserInsetRight - bubbleWidth, 0, bubbleWidth, textHeight + 2 * kPaddingY };
    }
    return { 0, 0, textWidth(width) + 2 * kPaddingX, textHeight + 2 * kPaddingY };
}

void PlainMessageRow::paintEvent(QPaintEvent *event)
{
    if (m_progress)
        return;
    SmoothPainter painter(this);
    const QRectF bubble = bubbleRect(width());
    if (m_user) {
        paintFilledRoundedRect(painter, bubble, AppTheme::chatBubbleUser(), 12);
    }
    const QPointF origin = bubble.topLeft() + QPointF(kPaddingX, kPaddingY);
    // The exposed rectangle is moved into the document's own coordinates, whose origin is the
    // text's top left corner.
    m_document->draw(painter, origin, QRectF(event->rect()).translated(-origin));
    if (m_status && !m_status->isEmpty()) {
        QFont font = TextStyle { 13, 400, 0.2, 1.4, {} }.font();
        painter.setFont(font);
        painter.setPen(AppTheme::txtSecondary());
        painter.drawText(QRectF(kPaddingX, bubble.bottom() + 2, width() - 2 * kPaddingX, kStatusHeight),
            Qt::AlignLeft | Qt::AlignVCenter, *m_status);
    }
}

MessageRowBuilder PlainMessageRow::builder()
{
    MessageRowBuilder builder;
    builder.build = [](QWidget *parent, const ConversationMessage &message, const MessageRowContext &context) {
        return new PlainMessageRow(message, context, parent);
    };
    // Returns false and leaves the widget alone when it is not a plain row.
    builder.refresh = [](QWidget *row, const ConversationMessage &message, const MessageRowContext &context) {
        auto *plain = qobject_cast<PlainMessageRow *>(row);
        if (!plain)
            return false;
        plain->update(message, context);
        return true;
    };
    return builder;
}

MessageRowBuilder PlainMessageRow::withPaintedRows(PaintedRowMaker make)
{
    MessageRowBuilder builder;
    builder.build = [make, plain = PlainMessageRow::builder()](QWidget *parent, const ConversationMessage &message,
                        const MessageRowContext &context) -> QWidget * {
        if (std::unique_ptr<MessageRow> row = make(message, context))
            return new MessageRowWidget(std::move(row), parent);
        return plain.build(parent, message, context);
    };
    // Each refresh makes a new row and hands it to the existing host. False, with the widget
    // untouched, means it is not a painted host or the maker gives no painted row for this message
    // now.
    builder.refresh = [make](QWidget *widget, const ConversationMessage &message, const MessageRowContext &context) {
        auto *host = qobject_cast<MessageRowWidget *>(widget);
        if (!host)
            return false;
        std::unique_ptr<MessageRow> row = make(message, context);
        if (!row)
            return false;
        host->setRow(std::move(row));
        return true;
    };
    return builder;
}
