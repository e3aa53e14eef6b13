#pragma once

#include "widgets/chat/message_row.h"
#include "widgets/chat/painted_text.h"

#include <QRectF>
#include <QString>

// The painted card the transcript's context accordions share: a 44 px header
// of a leading mark, one title line and a chevron, opening onto a body the
// subclass lays out and paints. Whether it is open lives in the row-state
// store under the subclass's key, so a rebuilt row keeps it.
class PaintedAccordionRow : public MessageRow
{
public:
    MessageRowKind kind() const override { return MessageRowKind::Empty; }
    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const final;
    bool click(const QPointF &pos) final;
    bool isClickableAt(const QPointF &pos) const final;
    bool isExpanded() const;
    QString headerText() const { return m_title.text(); }

protected:
    static constexpr qreal kMargin = 12; // around the card in the transcript
    static constexpr qreal kHeaderHeight = 44;
    static constexpr qreal kPad = 16;

    // titleInset: from the card's inner left edge to the title, past the mark.
    PaintedAccordionRow(const QString &rowId, QString expandedKey, qreal titleInset, MessageRowEnvironment environment);

    void setTitle(const QString &text);
    const PaintedText &title() const { return m_title; }
    const QRectF &card() const { return m_card; }
    const QRectF &header() const { return m_header; }

    // Lays the open body out from top, inside the card's padding; returns
    // the card's bottom edge.
    virtual qreal layoutBody(qreal top, qreal left, qreal innerWidth) = 0;
    // Folded: the body keeps nothing to paint or hit.
    virtual void clearBody() = 0;
    virtual void paintMark(QPainter &painter) const = 0;
    virtual void paintBody(QPainter &painter) const = 0;
    virtual bool clickBody(const QPointF &) { return false; }
    virtual bool isBodyClickableAt(const QPointF &) const { return false; }

private:
    qreal doLayout(qreal width) final;

    QString m_expandedKey;
    qreal m_titleInset;
    PaintedText m_title;
    QRectF m_card;
    QRectF m_header;
};
