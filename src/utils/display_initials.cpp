/*
 * Cuts names into avatar letters and filters teams by their leader. The letters come from
 * firstGrapheme, which initials applies to the words its rule selects; userInitials tries the name
 * that way before it turns to the e-mail. Upper-casing follows the cut, so one letter can grow
 * into two, as "ß" becomes "SS".
 */
#include "utils/display_initials.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace DisplayInitials {

QString firstGrapheme(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The finder starts at position 0, so the next boundary is the end of the first grapheme,
    // counted in UTF-16 units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

QString initials(const QString &name, const InitialsRule &rule)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words;
    switch (rule.words) {
    case InitialsRule::Words::WhiteSpaceRuns:
        words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
        break;
    case InitialsRule::Words::TrimmedBlanks:
        // Empty parts are kept: "Ada  Lovelace" with two blanks splits into "Ada", "" and
        // "Lovelace", so SecondWord gives "A" and LastWord "AL".
        words = name.trimmed().split(u' ');
        break;
    case InitialsRule::Words::EveryBlank:
        words = name.split(u' ');
        break;
    }
    QString made = words.isEmpty() ? QString() : firstGrapheme(words.first());
    // After trimming, an empty first word means a blank name. Under EveryBlank it may just be a
    // leading blank, so " Ada" goes on and still gets its "A" from the second word.
    if (rule.words != InitialsRule::Words::EveryBlank && made.isEmpty())
        return rule.none;
    // A single word is both first and last; without the size test "Ada" would give "AA".
    if (words.size() > 1 && rule.second != InitialsRule::Second::None)
        made += firstGrapheme(rule.second == InitialsRule::Second::LastWord ? words.last() : words.at(1));
    if (made.isEmpty())
        return rule.none;
    return rule.upperCase ? made.toUpper() : made;
}

QString leaderInitial(const QString &leaderName)
{
    const QString first = firstGrapheme(leaderName);
    return first.isEmpty() ? QStringLiteral("T") : first.toUpper();
}

QString userInitials(const QString &name, const QString &email)
{
    // The default rule's `none` is empty, so an empty result means the name has no letter to
    // offer.
    QString fromName = initials(name);
    if (!fromName.isEmpty())
        return fromName;
    const QString first = firstGrapheme(email);
    return first.isEmpty() ? QStringLiteral("?") : first.toUpper();
}

QString userDisplayName(const QString &name, const QString &email)
{
    QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return email.isEmpty() ? QStringLiteral("Account") : email;
}

} // namespace DisplayInitials

namespace TeamFilter {

QList<SessionTeamMembership> filter(const QList<SessionTeamMembership> &teams, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return teams;
    QList<SessionTeamMembership> matches;
    for (const SessionTeamMembership &team : teams) {
        if (team.leaderName.toLower().contains(needle) || team.leaderEmail.toLower().contains(needle))
            matches.append(team);
    }
    return matches;
}

} // namespace TeamFilter
