/*
 * Decides from counts and text alone whether a question can be submitted and which help line it
 * shows. A missing minimum counts as 1, and text counts only when something is left after
 * trimming.
 */
#include "theme/ui/elegant/question_card/question_rules.h"

int QuestionRules::minimumPicks(std::optional<int> minSelections)
{
    return minSelections.value_or(1);
}

std::optional<QString> QuestionRules::multiSelectHelpLine(
    int picked, std::optional<int> minSelections, std::optional<int> maxSelections, int optionCount)
{
    const int min = minimumPicks(minSelections);
    // The maximum only advises: with a maximum of 2, a third pick brings up this line, yet
    // multiSelectCanSubmit does not look at the maximum.
    if (maxSelections && picked > *maxSelections)
        return QStringLiteral("Picked %1. The AI suggested up to %2 \u2014 you can still continue.")
            .arg(picked)
            .arg(*maxSelections);
    if (picked >= min)
        return std::nullopt;
    // An empty list already says "No options provided.".
    if (optionCount > 0 && min > optionCount)
        return QStringLiteral("This question asks for at least %1 picks but offers only %2.").arg(min).arg(optionCount);
    if (!minSelections || *minSelections == 1)
        return QStringLiteral("Pick at least one to continue.");
    return QStringLiteral("Pick at least %1 to continue.").arg(min);
}

bool QuestionRules::multiSelectCanSubmit(
    int picked, std::optional<int> minSelections, bool allowFreeText, const QString &otherText)
{
    // Free text stands in for the whole minimum: with a minimum of 3, no picks and "tea" typed can
    // still be submitted.
    return picked >= minimumPicks(minSelections) || (allowFreeText && freeText(otherText).has_value());
}

bool QuestionRules::radioCanSubmit(bool picked, bool allowFreeText, const QString &otherText)
{
    return picked || (allowFreeText && freeText(otherText).has_value());
}

std::optional<QString> QuestionRules::freeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
