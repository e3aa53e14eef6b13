#pragma once

#include "models/conversation.h"
#include "widgets/chat/painted_accordion_row.h"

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

class SetupSessionContextAccordion : public PaintedAccordionRow
{
public:
    static constexpr char kExpandedKey[] = "setup-context";

    SetupSessionContextAccordion(SetupSessionContext context, MessageRowEnvironment environment);

protected:
    qreal layoutBody(qreal top, qreal left, qreal innerWidth) override;
    void clearBody() override { m_rows.clear(); }
    void paintMark(QPainter &painter) const override;
    void paintBody(QPainter &painter) const override;

private:
    struct Row
    {
        PaintedText label;
        PaintedText value;
        qreal y = 0;
    };
    SetupSessionContext m_context;
    QList<Row> m_rows;
    qreal m_left = 0;
};
