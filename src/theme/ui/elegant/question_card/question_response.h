#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The answer of a question card. Widget-free, so whatever turns it into a
// resume event or a stored step result needs no kit header.
struct QuestionResponse
{
    // Values of the picked options, in the order they were picked.
    QStringList selectedValues;
    // What the user wrote, trimmed; absent when blank.
    std::optional<QString> freeText;
    // The yes or no of a confirmation; absent for the other kinds.
    std::optional<bool> confirmed;

    bool operator==(const QuestionResponse &) const = default;
};
