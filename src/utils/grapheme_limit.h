#pragma once

#include <QString>

// Length limits that count what a person sees as one character (an emoji
// with its modifiers, a letter with its accents), not UTF-16 units.
int graphemeCount(const QString &text);

// The text cut to at most `max` graphemes, never inside one.
QString leftGraphemes(const QString &text, int max);

// The longest run of whole graphemes from the start of `insert` that can
// replace before[from, to) with the result still within `max` graphemes.
QString fitInsertion(const QString &before, int from, int to, const QString &insert, int max);
