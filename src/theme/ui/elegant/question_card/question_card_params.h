#pragma once

#include "models/chat_substrate_contract/question_card.h"
#include "theme/ui/elegant/question_card/question_response.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the user has put together in a card but not sent: the picked values
// (in picking order) and the text of "Other" or of the prose field.
struct QuestionDraft
{
    QStringList picked;
    QString text;
    bool operator==(const QuestionDraft &) const = default;
};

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
    // A host that builds the card again (a transcript row scrolled away and
    // back) hands back the draft it was told of, so nothing typed or picked
    // is lost; values that name no option are dropped.
    std::optional<QuestionDraft> draft;
    std::function<void(const QuestionDraft &)> onDraftChanged;
};
