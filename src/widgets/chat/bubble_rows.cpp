/*
 * Lays out, paints and hit-tests the user's and the assistant's bubbles as drawn rows rather than
 * widgets. doLayout stores rectangles and origins in row coordinates, and paint, toolTipAt,
 * isClickableAt and click read them back, so they describe the last layout. Whether a message is
 * being edited or was just copied is kept in the store behind environment().state, which may be
 * null. The message editor and the card stack are real widgets: makeLiveWidget creates them,
 * pushRevision hands them new data and doLayout places them. An assistant row can also take the
 * parsed document from the row it replaces.
 */
#include "widgets/chat/bubble_rows.h"

#include "services/chat/chat_service.h"
#include "services/clipboard.h"
#include "theme/app_theme.h"
#include "theme/ui/markdown/markdown_document.h"
#include "theme/ui/sliced_box.h"
#include "widgets/chat/cards/artifact_card_stack.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_buttons.h"
#include "widgets/chat/message_editor.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/reasoning_line.h"

#include <QPainter>
#include <QWidget>

namespace {

// Padding on each side of the user's bubble, so text and attachments get 32 px less than the
// bubble's width.
constexpr qreal kBubblePadX = 16;
constexpr qreal kBubblePadY = 10;
constexpr qreal kTextPx = 16;
constexpr qreal kTextLineHeight = 1.5;
// Stands in for a card's height in estimatedHeight; the real layout asks the live stack.
constexpr qreal kArtifactCardEstimate = 72;

// Without a store the text still goes to the clipboard, but the result is false because no copied
// mark was recorded for the button to show.
bool copyText(const QString &text, MessageRowStateStore *store, const QString &messageId)
{
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(text);
    if (!store)
        return false;
    store->markCopied(messageId, message_buttons::nowMs());
    return true;
}

// Reads the same clock that copyText passes to markCopied, so the two times can be compared.
// Without a store nothing counts as copied.
bool isCopied(MessageRowStateStore *store, const QString &messageId)
{
    return store && store->isCopied(messageId, message_buttons::nowMs());
}

// The user's bubble: a faint shadow a pixel below, the fill and its
// hairline. Blitted from a copy per look (see SlicedBox): a long bubble
// drawn in place would wait on the raster engine's helper threads.
void paintUserBubble(QPainter &painter, const QRectF &bubble)
{
    constexpr qreal kRadius = 16;
    constexpr qreal kPen = 0.5;
    const QColor shadow = AppTheme::withOpacity(QColor(Qt::black), 0.035);
    const QColor fill = AppTheme::chatBubbleUser();
    const QColor hairline = AppTheme::bdrHairline();
    SlicedBox::Look look;
    // All three colours are part of the key, so a theme change asks for a new copy instead of
    // reusing one in the old colours.
    look.key = QStringLiteral("userBubble:%1:%2:%3")
                   .arg(shadow.rgba(), 0, 16)
                   .arg(fill.rgba(), 0, 16)
                   .arg(hairline.rgba(), 0, 16);
    // The shadow's curve ends a pixel lower than the bubble's, the pen's
    // half outside the edge.
    look.corner = kRadius + 1 + kPen;
    // Room for what is drawn past the box: the 0.5 px pen reaches 0.25 px out on every side, and
    // the shadow lies 1 px lower, hence the larger bottom margin.
    look.outset = QMarginsF(1, 1, 1, 2);
    SlicedBox::paint(painter, bubble, look, [&](QPainter &p, const QRectF &box) {
        p.setPen(Qt::NoPen);
        // The shadow has to go down first, so that the fill lies over it.
        p.setBrush(shadow);
        p.drawRoundedRect(box.translated(0, 1), kRadius, kRadius);
        p.setBrush(fill);
        p.setPen(QPen(hairline, kPen));
        p.drawRoundedRect(box, kRadius, kRadius);
    });
}

} // namespace

// ---- user ----

UserBubbleRow::UserBubbleRow(
    Message message, MessageRowEnvironment environment, bubble_rules::Spacing spacing, std::optional<QString> header)
    : MessageRow(std::move(message), environment)
    , m_spacing(spacing)
    , m_headerText(std::move(header))
    , m_attachments(this->message().attachments.value_or(QList<Attachment>()))
{
    if (m_headerText)
        m_header = PaintedText(*m_headerText, chat_style::font(12), 1);
    // The parameter `message` was moved into the base class, so the content must be read through
    // this->message().
    m_text = PaintedText(this->message().content, chat_style::font(kTextPx), 0, kTextLineHeight);
}

// The flag is read from the store each time and not kept in the row, so a row rebuilt for the same
// message id still finds its editor open.
bool UserBubbleRow::isEditing() const
{
    const MessageEditorState *state = environment().state ? environment().state->findEditor(message().id) : nullptr;
    return state && state->editing;
}

// Without a chat service nothing can be edited. Sending and streaming both count as busy.
bool UserBubbleRow::canEditNow() const
{
    const ChatService *chat = environment().chat;
    const bool busy = chat && (chat->isSending() || chat->isStreaming());
    return chat && bubble_rules::canEdit(message(), busy);
}

// Holds the id but none of the content, so the key stays the same when the message gets a new
// revision; pushRevision then updates the editor.
QString UserBubbleRow::liveWidgetKey() const
{
    return QStringLiteral("edit-") + message().id;
}

// Adds up the same parts as doLayout from fixed guesses and a text estimate, without laying
// anything out. A part added to doLayout needs its share here too.
qreal UserBubbleRow::estimatedHeight(qreal width) const
{
    const qreal inner = qMax<qreal>(40, width - m_spacing.left - m_spacing.right - 2 * kBubblePadX);
    qreal h = m_spacing.top + m_spacing.bottom + 2 * kBubblePadY;
    if (m_headerText)
        h += 20;
    h += PaintedText::estimate(message().content, chat_style::font(kTextPx), inner) * kTextLineHeight;
    // One attachment is taken as 150 px high, two or more as 88, about one row of 80 px tiles;
    // further rows are not counted. The 8 is the gap above the text.
    if (!m_attachments.isEmpty())
        h += (m_attachments.count() == 1 ? 150 : 88) + 8;
    if (hasButtons())
        h += 4 + message_buttons::kSize;
    return h;
}

qreal UserBubbleRow::doLayout(qreal width)
{
    const qreal left = m_spacing.left;
    const qreal right = width - m_spacing.right;
    // The floor of 60 leaves 28 px for content after padding, even when the row is very narrow.
    // The bubble is placed from its right edge, so any excess runs out to the left.
    const qreal avail = qMax<qreal>(60, right - left);
    qreal y = m_spacing.top;
    if (m_headerText) {
        const qreal h = m_header.layout(avail);
        m_headerRect = QRectF(right - m_header.naturalWidth(), y, m_header.naturalWidth(), h);
        y += h + 4;
    }
    // While the editor is live it replaces bubble and buttons. It is 220 to 480 px wide: 300
    // available gives 300, 900 gives 480.
    if (QWidget *editor = liveWidget()) {
        const int w = int(qBound<qreal>(220, avail, 480));
        const int h = editor->heightForWidth(w);
        setLiveGeometry(QRect(int(right) - w, int(y), w, h));
        // Null rectangles make paint skip the bubble and its buttons, and they contain no point,
        // so the hidden buttons can't be hit.
        m_bubbleRect = QRectF();
        m_copyRect = m_editRect = QRectF();
        return y + h + m_spacing.bottom;
    }
    const qreal inner = avail - 2 * kBubblePadX;
    m_text.layout(inner);
    qreal contentWidth = m_text.naturalWidth();
    qreal contentHeight = m_text.height();
    QSizeF attachments;
    if (!m_attachments.isEmpty()) {
        // This first pass, at the full inner width, is for measuring: it tells how wide and how
        // high the attachments are before the bubble's width is known.
        attachments = m_attachments.layout(inner);
        // The bubble fits the attachments (tiles sit at its right edge).
        contentWidth = qMax(m_text.naturalWidth(), qMin(inner, m_attachments.usedWidth()));
        contentHeight += attachments.height() + 8;
    }
    // Shrinks the bubble to its widest part. With 400 available, a line of 120 and an image of 200
    // give a content width of 200 and a bubble of 232.
    const qreal bubbleWidth = qMin(avail, qMax<qreal>(contentWidth, 8) + 2 * kBubblePadX);
    m_bubbleRect = QRectF(right - bubbleWidth, y, bubbleWidth, contentHeight + 2 * kBubblePadY);
    const qreal innerLeft = m_bubbleRect.left() + kBubblePadX;
    const qreal innerWidth = bubbleWidth - 2 * kBubblePadX;
    qreal cy = y + kBubblePadY;
    if (!m_attachments.isEmpty()) {
        // The second pass sets the final tile positions. Tiles are right-aligned in the width they
        // are given, so those placed for an inner width of 368 would lie outside a bubble whose
        // inner width is 200.
        m_attachments.layout(innerWidth);
        m_attachmentsOrigin = QPointF(innerLeft, cy);
        cy += m_attachments.size().height() + 8;
    }
    // The text is right-aligned inside the bubble's column.
    m_textOrigin = QPointF(m_bubbleRect.right() - kBubblePadX - qMin(innerWidth, m_text.naturalWidth()), cy);
    // Wrapped text starts at the left padding. A single line stays at the right: 120 px of text
    // under a 200 px image begins 80 px in.
    if (m_text.lineCount() > 1)
        m_textOrigin.setX(innerLeft);
    y = m_bubbleRect.bottom();
    // Cleared first, because a message with blank text, such as one with just attachments, gets no
    // buttons and paint tests for a null rectangle.
    m_copyRect = m_editRect = QRectF();
    if (hasButtons()) {
        y += 4;
        // Edit (when offered) sits right of copy, 2 px apart, the pair at the
        // bubble's right edge; both slots are kept so the pair never jumps.
        m_editRect = QRectF(right - message_buttons::kSize, y, message_buttons::kSize, message_buttons::kSize);
        m_copyRect = m_editRect.translated(-(message_buttons::kSize + 2), 0);
        y += message_buttons::kSize;
    }
    return y + m_spacing.bottom;
}

void UserBubbleRow::paint(QPainter &painter, const QRectF &) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_headerText)
        m_header.draw(painter, m_headerRect.topLeft(), AppTheme::txtTertiary());
    if (!m_bubbleRect.isNull()) {
        paintUserBubble(painter, m_bubbleRect);
        if (!m_attachments.isEmpty())
            m_attachments.paint(painter, m_attachmentsOrigin);
        m_text.draw(painter, m_textOrigin, AppTheme::txtPrimary());
    }
    if (!m_copyRect.isNull()) {
        const bool copied = isCopied(environment().state, message().id);
        // The slot at the bubble's edge, m_editRect, holds Edit when editing is allowed and Copy
        // when it is not; m_copyRect is then left empty. The tooltip and click code must follow
        // the same rule.
        if (canEditNow()) {
            message_buttons::paint(
                painter, m_copyRect, copied ? message_buttons::Glyph::Copied : message_buttons::Glyph::Copy, false);
            message_buttons::paint(painter, m_editRect, message_buttons::Glyph::Edit, false);
        } else {
            message_buttons::paint(
                painter, m_editRect, copied ? message_buttons::Glyph::Copied : message_buttons::Glyph::Copy, false);
        }
    }
    painter.restore();
}

bool UserBubbleRow::isClickableAt(const QPointF &pos) const
{
    if (m_copyRect.contains(pos) && canEditNow())
        return true;
    // This slot shows one button or the other, so it is clickable whether or not the message can
    // be edited.
    if (m_editRect.contains(pos))
        return true;
    return !m_attachments.isEmpty() && m_attachments.attachmentAt(pos - m_attachmentsOrigin) >= 0;
}

QString UserBubbleRow::toolTipAt(const QPointF &pos) const
{
    const bool editable = canEditNow();
    const bool copied = isCopied(environment().state, message().id);
    if (editable && m_editRect.contains(pos))
        return message_buttons::editToolTip();
    if ((editable && m_copyRect.contains(pos)) || (!editable && m_editRect.contains(pos)))
        return message_buttons::copyToolTip(copied);
    return {};
}

// Asks canEditNow again, so what a click does follows the state at that moment and not the last
// paint. Opening an attachment returns false, as it changes nothing in the row.
bool UserBubbleRow::click(const QPointF &pos)
{
    const bool editable = canEditNow();
    if (editable && m_editRect.contains(pos)) {
        if (!environment().state)
            return false;
        // The store must be changed before the layout is dropped: isEditing reads it, and through
        // it the row asks for its live widget.
        MessageEditor::startEdit(*environment().state, message());
        invalidateLayout();
        return true;
    }
    if ((editable && m_copyRect.contains(pos)) || (!editable && m_editRect.contains(pos)))
        return copyText(message().content, environment().state, message().id);
    if (!m_attachments.isEmpty()) {
        const int index = m_attachments.attachmentAt(pos - m_attachmentsOrigin);
        if (index >= 0)
            AttachmentsBlock::openFrom(
                m_attachments.attachment(index), environment().view, environment().panel, environment().notices);
    }
    return false;
}

QWidget *UserBubbleRow::makeLiveWidget(QWidget *parent)
{
    return new MessageEditor(message(), environment().chat, environment().state, parent);
}

void UserBubbleRow::pushRevision(QWidget *widget)
{
    if (auto *editor = qobject_cast<MessageEditor *>(widget))
        editor->setMessage(message());
}

// ---- assistant ----

AssistantBubbleRow::AssistantBubbleRow(Message message, MessageRowEnvironment environment,
    bubble_rules::Spacing spacing, std::optional<QString> statusMessage)
    : MessageRow(std::move(message), environment)
    , m_spacing(spacing)
    , m_statusMessage(std::move(statusMessage))
{
    const Message &m = this->message();
    const QList<QJsonObject> sources = m.toolProgressSources();
    // A status text counts while the reply is pending; once it has settled, the status alone no
    // longer brings up the reasoning line.
    const bool hasStatus = isPending() && m_statusMessage && !m_statusMessage->isEmpty();
    const bool shows
        = bubble_rules::hasCountingRound(m) || !sources.isEmpty() || hasStatus || m.thinkingDurationLabel().has_value();
    if (shows) {
        // Live means pending with neither body text nor a duration label yet. The first piece of
        // content ends it, even though the message is still pending.
        const bool live = isPending() && m.content.isEmpty() && !m.thinkingDurationLabel();
        m_reasoning = PaintedReasoning(m, live, m_statusMessage, environment.state);
    }
    if (showsStopped())
        m_stopped = PaintedText(QStringLiteral("Stopped"), chat_style::font(12, 400, 0, true), 1);
    // Left empty when there is no text, and then wantsLiveWidget is false and no card stack is
    // made.
    if (!m.content.isEmpty())
        m_artifacts = m.artifacts();
}

QString AssistantBubbleRow::liveWidgetKey() const
{
    return QStringLiteral("artifacts-") + message().id;
}

// The entrance plays when the stack is created. Later revisions reach it through pushRevision,
// which swaps the cards without playing it again.
QWidget *AssistantBubbleRow::makeLiveWidget(QWidget *parent)
{
    auto *stack = new ArtifactCardStack(m_artifacts, parent);
    stack->playEntrance();
    return stack;
}

void AssistantBubbleRow::pushRevision(QWidget *widget)
{
    if (auto *stack = qobject_cast<ArtifactCardStack *>(widget))
        stack->setArtifacts(m_artifacts);
}

// Defined here because the header only forward-declares MarkdownDocument, and unique_ptr needs the
// complete type to delete it.
AssistantBubbleRow::~AssistantBubbleRow() = default;

void AssistantBubbleRow::takeOver(MessageRow &previous)
{
    // A streamed reply is a new row every few tokens. Its document keeps the
    // pieces it parsed and laid out, and setText redoes only those after the
    // first change (the open tail); a fresh document would parse and lay out
    // the whole reply again on every frame, slower the longer it grows.
    auto *before = dynamic_cast<AssistantBubbleRow *>(&previous);
    if (!before || !before->m_document || message().content.isEmpty())
        return;
    m_document = std::move(before->m_document);
    // The handler that came with the document captured the previous row. It is replaced before
    // setText, so that a recolour from here on reaches this row.
    m_document->setRecolourHandler([this] { requestRepaint(); });
    m_document->setText(message().content);
}

// Missing metadata reads as an empty object and gives false. The value must be a real JSON
// boolean: the string "true" or the number 1 doesn't count.
bool AssistantBubbleRow::showsStopped() const
{
    const QJsonValue stopped = message().metadata.value_or(QJsonObject()).value(QStringLiteral("stoppedByUser"));
    return !isPending() && stopped.isBool() && stopped.toBool();
}

bool AssistantBubbleRow::showsCopy() const
{
    return !isPending() && !message().content.trimmed().isEmpty();
}

qreal AssistantBubbleRow::estimatedHeight(qreal width) const
{
    qreal h = m_spacing.top + m_spacing.bottom;
    if (showsReasoning())
        h += 44;
    if (!message().content.isEmpty())
        h += PaintedText::estimate(message().content, chat_style::font(16), width - 8) * 1.5;
    // Two cards count as 8 + 2 × 72 plus two gaps.
    if (!m_artifacts.isEmpty())
        h += 8 + m_artifacts.size() * (kArtifactCardEstimate + ArtifactCardStack::kGap);
    if (showsStopped())
        h += 20;
    if (showsCopy())
        h += 4 + message_buttons::kSize;
    return h;
}

qreal AssistantBubbleRow::doLayout(qreal width)
{
    const qreal inner = qMax<qreal>(40, width - 8);
    qreal y = m_spacing.top;
    if (showsReasoning()) {
        m_reasoningOrigin = QPointF(4, y);
        y += m_reasoning.layout(inner) + 8;
    }
    if (!message().content.isEmpty()) {
        // The document is kept across layouts and may have come from takeOver, so a change of
        // width lays it out again without parsing the text again.
        if (!m_document) {
            m_document = std::make_unique<MarkdownDocument>(MarkdownWidgetVariant::Conversation);
            m_document->setRecolourHandler([this] { requestRepaint(); });
            m_document->setText(message().content);
        }
        m_documentOrigin = QPointF(4, y);
        y += m_document->layout(inner);
    }
    if (QWidget *stack = liveWidget()) {
        y += 8;
        const int h = stack->heightForWidth(int(inner));
        setLiveGeometry(QRect(4, int(y), int(inner), h));
        y += h;
    }
    if (showsStopped()) {
        y += 4;
        m_stoppedOrigin = QPointF(4, y);
        y += m_stopped.layout(inner);
    }
    // Cleared on every layout, since paint and the hit tests take a null rectangle to mean there
    // is no copy button.
    m_copyRect = QRectF();
    if (showsCopy()) {
        y += 4;
        m_copyRect = QRectF(4 - 6, y, message_buttons::kSize, message_buttons::kSize);
        y += message_buttons::kSize;
    }
    return y + m_spacing.bottom;
}

void AssistantBubbleRow::paint(QPainter &painter, const QRectF &exposed) const
{
    if (showsReasoning())
        m_reasoning.paint(painter, m_reasoningOrigin);
    if (m_document) {
        // A body that has just appeared fades in while it rises from 1.5 %
        // of its height.
        const qreal reveal = bodyReveal();
        // For a document 1000 px high the body starts 15 px low, is 7.5 px low at half reveal and
        // ends at its laid-out place.
        const QPointF origin = m_documentOrigin + QPointF(0, (1 - reveal) * 0.015 * m_document->height());
        const qreal opacity = painter.opacity();
        // Multiplied into the opacity the painter already had, which is put back afterwards so
        // that "Stopped" and the copy button don't fade with the body.
        painter.setOpacity(opacity * reveal);
        m_document->draw(painter, origin, exposed.translated(-origin));
        painter.setOpacity(opacity);
    }
    if (showsStopped())
        m_stopped.draw(painter, m_stoppedOrigin, AppTheme::txtTertiary());
    if (!m_copyRect.isNull())
        message_buttons::paint(painter, m_copyRect,
            isCopied(environment().state, message().id) ? message_buttons::Glyph::Copied : message_buttons::Glyph::Copy,
            false);
}

// The key changes when the first text arrives and then stays the same while the reply grows.
QString AssistantBubbleRow::bodyKey() const
{
    return message().content.isEmpty() ? emptyBodyKey() : QStringLiteral("content_") + message().id;
}

// Before the first layout there may be no document, and then no point is on a link.
QString AssistantBubbleRow::linkAt(const QPointF &pos) const
{
    if (!m_document)
        return {};
    return m_document->linkAt(pos - m_documentOrigin);
}

bool AssistantBubbleRow::isClickableAt(const QPointF &pos) const
{
    if (showsReasoning() && m_reasoning.isClickableAt(pos - m_reasoningOrigin))
        return true;
    return m_copyRect.contains(pos) || !linkAt(pos).isEmpty();
}

QString AssistantBubbleRow::toolTipAt(const QPointF &pos) const
{
    if (m_copyRect.contains(pos))
        return message_buttons::copyToolTip(isCopied(environment().state, message().id));
    return {};
}

// A link counts as clickable, but a click on it returns false here; its address is available from
// linkAt.
bool AssistantBubbleRow::click(const QPointF &pos)
{
    if (m_copyRect.contains(pos))
        return copyText(message().content, environment().state, message().id);
    if (showsReasoning() && m_reasoning.click(pos - m_reasoningOrigin)) {
        // A click the reasoning line accepts can change its height, and everything below is placed
        // from that height.
        invalidateLayout();
        return true;
    }
    return false;
}
