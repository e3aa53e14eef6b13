#pragma once

#include "widgets/strategist_substrate/strategist_display.h"

#include <QList>
#include <QWidget>
#include <optional>

class ElegantLabel;
class QVBoxLayout;

namespace proposal_fields {
class ChoiceChip;
}

// One question of the strategist with its options (one recommended), a "Why
// I'm asking" disclosure, "Use default" and "Continue".
//
// A new display with another question, other options or another recommended
// option starts afresh (selection back to the recommended one, disclosure
// closed): the review panel feeds the next goal's question into the same
// card, and keeping the last pick would file it for the wrong goal.
class QuestionCardPrimitive : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionCardPrimitive(QuestionCardDisplay display, QWidget *parent = nullptr);

    void setDisplay(QuestionCardDisplay display);

    int effectiveSelection() const;
    void select(int index);
    bool isReasoningOpen() const { return m_reasoningOpen; }
    void toggleReasoning();
    void pressContinue();
    void pressUseDefault();
    // The option that carries the "recommended" pill, or none.
    std::optional<int> recommendedChip() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QuestionCardDisplay m_display;
    std::optional<int> m_selected;
    bool m_reasoningOpen = false;
    QString m_freeText;
    QWidget *m_content = nullptr;
    QList<proposal_fields::ChoiceChip *> m_chips;
    QWidget *m_reasoning = nullptr;
};
