#pragma once

#include "models/chat_substrate_contract/question_card.h"
#include "theme/ui/elegant/question_card/question_response.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What a question card is built from; each kind reads the fields it needs.
struct QuestionCardParams
{
    QuestionCardKind kind = QuestionCardKind::multiSelect;
    QString question;
    QList<QuestionCardOption> options;
    // Multi-select only: absent counts as 1; the maximum is advice, never enforced.
    std::optional<int> minSelections;
    std::optional<int> maxSelections;
    // Adds an "Other" text to multi-select and radio questions.
    bool allowFreeText = false;
    std::function<void(const QuestionResponse &)> onSubmit;
    bool busy = false;
    std::optional<QString> rationale;
    // Radio: the option picked at the start; prose: the draft.
    std::optional<QString> initialValue;
    // Prose only.
    QString placeholder = QStringLiteral("Tell us in your own words\u2026");
    int minLines = 3;
    int maxLines = 6;
};
