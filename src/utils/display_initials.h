#pragma once

#include "models/session_context.h"

#include <QList>
#include <QString>

// Letters shown in avatars and team tiles. A "character" is a whole
// grapheme, so a leading emoji or an accented letter built of two code
// points is never cut in half.
namespace DisplayInitials {

// The first grapheme of text, or "" when it is empty.
QString firstGrapheme(const QString &text);

// How a name's initials are made; the default is the avatar's rule: the
// trimmed name split at runs of white space, the first word's first
// grapheme and the last word's, upper-cased.
struct InitialsRule
{
    // Where the name splits into words: at runs of white space of the
    // trimmed name, or at every single blank of the name as it stands (two
    // blanks in a row make an empty word, which adds nothing).
    enum class Words { WhiteSpaceRuns, TrimmedBlanks, EveryBlank };
    // Which word gives the second letter; None makes a one-letter avatar.
    enum class Second { LastWord, SecondWord, None };
    Words words = Words::WhiteSpaceRuns;
    Second second = Second::LastWord;
    bool upperCase = true;
    // What a name without a first letter gives.
    QString none;

    // A single-letter avatar: the trimmed name's first grapheme upper-cased,
    // `none` when the name is empty or blank.
    static InitialsRule firstLetter(const QString &none) { return { .second = Second::None, .none = none }; }
};

// The initials of a name by the rule: one grapheme of the first word, and
// one of the second or last word when there is one.
QString initials(const QString &name, const InitialsRule &rule = {});
// A team tile's letter: the leader name's first grapheme upper-cased, "T"
// when the name is empty.
QString leaderInitial(const QString &leaderName);

// The signed-in user's avatar: initials of the first and last word of the
// trimmed name, else of the e-mail, else "?".
QString userInitials(const QString &name, const QString &email);
// The trimmed name, else the e-mail, else "Account".
QString userDisplayName(const QString &name, const QString &email);

} // namespace DisplayInitials

namespace TeamFilter {
// The teams whose leader name or leader e-mail contains the trimmed,
// lower-cased query, in their given order; an empty query keeps them all.
QList<SessionTeamMembership> filter(const QList<SessionTeamMembership> &teams, const QString &query);
} // namespace TeamFilter
