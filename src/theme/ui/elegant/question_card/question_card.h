#pragma once

#include "theme/ui/elegant/question_card/question_card_params.h"

#include <QWidget>

// Draws the component of the question's kind; the caller hears the answer
// through onSubmit and shows busy while it saves.
class QuestionCard : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionCard(QuestionCardParams params, QWidget *parent = nullptr);

    void setBusy(bool busy);
    QuestionCardKind kind() const { return m_kind; }
    QWidget *component() const { return m_component; }

private:
    QuestionCardKind m_kind;
    QWidget *m_component = nullptr;
};
