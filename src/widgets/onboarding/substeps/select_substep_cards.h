#pragma once

#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QPair>
#include <QWidget>

class MultiSelectQuestion;
class ProseQuestion;
class RadioQuestion;

// "single-select": one option of "options", the "default" one chosen at the
// start when it is among them; reports {"picked": the option}.
class SingleSelectCard : public QWidget, public SubstepAnswerer
{
    Q_OBJECT
public:
    SingleSelectCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent = nullptr);

    RadioQuestion *question() const { return m_question; }

private:
    RadioQuestion *m_question = nullptr;
};

// "multi-select": several options, at least "minSelections" (1 by default);
// "maxSelections" is advice only. Reports {"picked": [options in the order
// they were switched on]}.
class MultiSelectCard : public QWidget, public SubstepAnswerer
{
    Q_OBJECT
public:
    MultiSelectCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent = nullptr);

    MultiSelectQuestion *question() const { return m_question; }

private:
    MultiSelectQuestion *m_question = nullptr;
};

// "text": an answer in prose, started from "draft"; reports {"text": the
// trimmed answer}. Named "text-edit-" + the substep id, so each substep
// starts with a fresh field.
class TextEditCard : public QWidget, public SubstepAnswerer
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 20;

    TextEditCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent = nullptr);

    // The field's smallest and largest height in lines: 3 and 6 unless
    // configured, always 1 <= min <= max <= 20.
    static QPair<int, int> lineLimits(const QJsonObject &config);

    ProseQuestion *question() const { return m_question; }

private:
    ProseQuestion *m_question = nullptr;
};
