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
