#pragma once

#include <QString>
#include <optional>

// The wording and submit conditions of the question cards, apart from the
// widgets that show them.
namespace QuestionRules {

// The minimum a multi-select asks for: 1 when the question names none.
int minimumPicks(std::optional<int> minSelections);

// The line under the options, or nothing. A minimum above the number of
// options can never be met by picks: the line says so instead of asking for
// picks the user cannot make.
std::optional<QString> multiSelectHelpLine(
    int picked, std::optional<int> minSelections, std::optional<int> maxSelections, int optionCount);

// Enough picks, or (with "Other") a non-blank text.
bool multiSelectCanSubmit(int picked, std::optional<int> minSelections, bool allowFreeText, const QString &otherText);
bool radioCanSubmit(bool picked, bool allowFreeText, const QString &otherText);

// The trimmed text, absent when it is blank.
std::optional<QString> freeText(const QString &text);

} // namespace QuestionRules
