#pragma once

#include "models/conversation.h"
#include "widgets/chat/message_row.h"
#include "widgets/chat/painted_text.h"

#include <QList>
#include <QPair>

// What a setup-session conversation is for, as a card at the top of the
// transcript: one title line that opens onto the context's rows. Painted;
// the expanded flag lives in the row-state store.
namespace setup_context {
// "new" New, "restrategize" Restrategize, "edit" Edit, "dashboard-typed"
// From dashboard, anything else Setup (exact, case-sensitive).
QString originLabel(const std::optional<QString> &originHint);
// "<origin> · <kind> · <name>", the name part only when not empty.
QString title(const SetupSessionContext &context);
// Kind, Origin, then Goal and Existing strategy when not empty (as stored).
QList<QPair<QString, QString>> rows(const SetupSessionContext &context);
} // namespace setup_context

class SetupSessionContextAccordion : public MessageRow
{
public:
    static constexpr char kExpandedKey[] = "setup-context";

    SetupSessionContextAccordion(SetupSessionContext context, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::Empty; }
    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;
    bool click(const QPointF &pos) override;
    bool isClickableAt(const QPointF &pos) const override { return m_header.contains(pos); }
    bool isExpanded() const;

protected:
    qreal doLayout(qreal width) override;

private:
    struct Row
    {
        PaintedText label;
        PaintedText value;
        qreal y = 0;
    };
    SetupSessionContext m_context;
    PaintedText m_title;
    QList<Row> m_rows;
    QRectF m_card;
    QRectF m_header;
};
