#pragma once

#include "widgets/chat/live_card_row.h"
#include "widgets/chat/painted_text.h"

// A pending interrupt of no known kind: the live generic approval card.
class GenericInterruptRow : public LiveCardRow
{
public:
    GenericInterruptRow(Message message, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::GenericInterruptCard; }
    QString liveWidgetKey() const override { return QStringLiteral("generic:") + message().id; }

protected:
    qreal estimatedCardHeight(qreal width) const override;
    QWidget *makeLiveWidget(QWidget *parent) override;
    void pushRevision(QWidget *widget) override;
};

// How a plain line row looks.
struct PlainLineLook
{
    qreal px = 14;
    bool italic = false;
    enum class Tone { Tertiary, Secondary, Error } tone = Tone::Tertiary;
    qreal padding = 8;
};

// A row that is one painted line: a fallback ("(… could not be rendered)"),
// an error text, or nothing at all (progress rows).
class PlainLineRow : public MessageRow
{
public:
    using Look = PlainLineLook;
    PlainLineRow(Message message, MessageRowKind kind, QString text, Look look = Look());

    MessageRowKind kind() const override { return m_kind; }
    const QString &text() const { return m_text.text(); }
    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;

protected:
    qreal doLayout(qreal width) override;

private:
    MessageRowKind m_kind;
    PaintedText m_text;
    Look m_look;
};
