/*
 * Implements two rows: one hosts a live ChatInterruptCard, the other paints a text directly
 * without a widget. The painted row keeps its text in a PaintedText, whose layout gives the row
 * height and which paint() then draws in the colour for its tone.
 */
#include "widgets/chat/interrupt_rows.h"

#include "theme/app_theme.h"
#include "widgets/chat/chat_interrupt_card.h"
#include "widgets/chat/chat_style.h"

GenericInterruptRow::GenericInterruptRow(Message message, MessageRowEnvironment environment)
    : LiveCardRow(std::move(message), environment, true)
{ }

qreal GenericInterruptRow::estimatedCardHeight(qreal width) const
{
    // Allows 150 px for everything but the message text, which is estimated at 36 px less than the
    // row width: a 336 px row measures it at 300.
    return 150 + PaintedText::estimate(message().content, chat_style::font(16), width - 36);
}

QWidget *GenericInterruptRow::makeLiveWidget(QWidget *parent)
{
    return new ChatInterruptCard(message(), environment().chat, parent);
}

void GenericInterruptRow::pushRevision(QWidget *widget)
{
    if (auto *card = qobject_cast<ChatInterruptCard *>(widget))
        card->setMessage(message());
}

PlainLineRow::PlainLineRow(Message message, MessageRowKind kind, QString text, Look look)
    : MessageRow(std::move(message))
    , m_kind(kind)
    , m_text(std::move(text), chat_style::font(look.px, 400, 0, look.italic))
    , m_look(look)
{ }

qreal PlainLineRow::estimatedHeight(qreal width) const
{
    if (m_text.isEmpty())
        return 0;
    return 2 * m_look.padding
        + PaintedText::estimate(m_text.text(), chat_style::font(m_look.px), width - 2 * m_look.padding);
}

qreal PlainLineRow::doLayout(qreal width)
{
    // An empty text takes no height at all, not even its padding.
    if (m_text.isEmpty())
        return 0;
    // Keeps the text width positive in very narrow rows: width 10 with padding 8 would give -6, so
    // 1 is used.
    return 2 * m_look.padding + m_text.layout(qMax<qreal>(1, width - 2 * m_look.padding));
}

void PlainLineRow::paint(QPainter &painter, const QRectF &) const
{
    if (m_text.isEmpty())
        return;
    QColor color = AppTheme::txtTertiary();
    if (m_look.tone == Look::Tone::Secondary)
        color = AppTheme::txtSecondary();
    else if (m_look.tone == Look::Tone::Error)
        color = AppTheme::error();
    m_text.draw(painter, QPointF(m_look.padding, m_look.padding), color);
}
