#include "utils/display_initials.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace DisplayInitials {

QString firstGrapheme(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

QString leaderInitial(const QString &leaderName)
{
    const QString first = firstGrapheme(leaderName);
    return first.isEmpty() ? QStringLiteral("T") : first.toUpper();
}

QString userInitials(const QString &name, const QString &email)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) {
        const QStringList words = trimmed.split(blanks, Qt::SkipEmptyParts);
        QString initials = firstGrapheme(words.first());
        if (words.size() > 1)
            initials += firstGrapheme(words.last());
        return initials.toUpper();
    }
    const QString first = firstGrapheme(email);
    return first.isEmpty() ? QStringLiteral("?") : first.toUpper();
}

QString userDisplayName(const QString &name, const QString &email)
{
    const QString trimmed = name.trimmed();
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
