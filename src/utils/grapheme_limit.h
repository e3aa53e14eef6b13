#pragma once

#include <QString>
#include <optional>

// Length limits that count what a person sees as one character (an emoji
// with its modifiers, a letter with its accents), not UTF-16 units.
int graphemeCount(const QString &text);

// The text cut to at most `max` graphemes, never inside one.
QString leftGraphemes(const QString &text, int max);

// What an edit from `before` to `after` may keep under the limit: the run the
// edit inserted is cut from its end until the whole fits, so typing at the
// limit is refused and a paste keeps what fits. Nothing when `after` fits.
struct LimitedEdit
{
    QString text;
    // Where the kept part of the inserted run ends: the cursor goes there.
    int cursor = 0;
    // The cut-off part of the inserted run, as positions in `after`.
    int cutFrom = 0;
    int cutTo = 0;
};
std::optional<LimitedEdit> limitEdit(const QString &before, const QString &after, int max);

// The longest run of whole graphemes from the start of `insert` that can
// replace before[from, to) with the result still within `max` graphemes.
QString fitInsertion(const QString &before, int from, int to, const QString &insert, int max);
