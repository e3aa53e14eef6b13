/*
 * Chooses one component by kind, hands it the params and lays it out edge to edge; setBusy later
 * finds the same component by its type and passes the state on.
 */
#include "theme/ui/elegant/question_card/question_card.h"

#include "theme/ui/elegant/question_card/question_components.h"
#include "theme/ui/laid_box.h"

#include <QBoxLayout>

QuestionCard::QuestionCard(QuestionCardParams params, QWidget *parent)
    : QWidget(parent)
    , m_kind(params.kind)
{
    setObjectName(QStringLiteral("questionCard"));
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    // Every case moves params away, so the switch reads the kind saved in m_kind, and the prose
    // limits are written before the move.
    switch (m_kind) {
    case QuestionCardKind::multiSelect:
        m_component = new MultiSelectQuestion(std::move(params), this);
        break;
    case QuestionCardKind::radio:
        m_component = new RadioQuestion(std::move(params), this);
        break;
    case QuestionCardKind::prose:
        // A chat question always asks for three to six lines.
        params.minLines = 3;
        params.maxLines = 6;
        m_component = new ProseQuestion(std::move(params), this);
        break;
    case QuestionCardKind::confirmation:
        m_component = new ConfirmationQuestion(std::move(params), this);
        break;
    }
    layout->addWidget(m_component);
}

void QuestionCard::setBusy(bool busy)
{
    // m_component is held as a plain QWidget, so each type is tried in turn; just the matching one
    // is told.
    if (auto *multi = qobject_cast<MultiSelectQuestion *>(m_component))
        multi->setBusy(busy);
    else if (auto *radio = qobject_cast<RadioQuestion *>(m_component))
        radio->setBusy(busy);
    else if (auto *prose = qobject_cast<ProseQuestion *>(m_component))
        prose->setBusy(busy);
    else if (auto *confirm = qobject_cast<ConfirmationQuestion *>(m_component))
        confirm->setBusy(busy);
}
