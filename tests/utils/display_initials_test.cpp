/*
 * Checks the letters and names shown for accounts and teams, and the search over a team list.
 * userInitials and userDisplayName read the same name and e-mail and share one table, while leader
 * and ids build the teams and reduce the filter's result to comparable ids.
 */
#include "utils/display_initials.h"

#include <gtest/gtest.h>

namespace {
struct InitialsCase
{
    const char *name;
    QString userName;
    QString email;
    QString initials;
    QString displayName;
};

// Leaves the role at its default. The search on "MEMBER" relies on the word being absent from
// these names and e-mails.
SessionTeamMembership leader(const QString &id, const QString &name, const QString &email)
{
    SessionTeamMembership team;
    team.leaderId = id;
    team.leaderName = name;
    team.leaderEmail = email;
    return team;
}

// Keeps the list's order, so comparing the ids also checks that filtering does not reorder.
QStringList ids(const QList<SessionTeamMembership> &teams)
{
    QStringList result;
    for (const SessionTeamMembership &team : teams)
        result.append(team.leaderId);
    return result;
}
} // namespace

TEST(DisplayInitials, AvatarInitialsAndDisplayName)
{
    const QString rocket = QString::fromUtf8("\xF0\x9F\x9A\x80"); // one surrogate pair
    // Two emoji around a zero-width joiner take five QChars but show as one character. Cutting by
    // QChar would split them.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // joined emoji
    const QString eAcute = QString::fromUtf8("e\xCC\x81"); // e + combining acute
    // Initials come from the first and last word, so "ada b lovelace" gives "AL" and skips the
    // "b". The display name is only trimmed, and its inner spaces stay. A blank name counts as
    // missing, then the e-mail steps in, and "?" and "Account" are the last resort.
    const InitialsCase cases[] = {
        { "first and last word of a spaced name", "  ada   b  lovelace ", "x@y.io", "AL", "ada   b  lovelace" },
        { "one word", "ada", "", "A", "ada" },
        { "no name: the e-mail", "", "zed@x.io", "Z", "zed@x.io" },
        { "blank name: the e-mail", "   ", "zed@x.io", "Z", "zed@x.io" },
        { "neither", "", "", "?", "Account" },
        { "leading emoji kept whole", rocket + "ride", "", rocket, rocket + "ride" },
        { "joined emoji kept whole", family + " home", "", family + "H", family + " home" },
        { "combining accent kept with its letter", eAcute + "mile zola", "", QString::fromUtf8("E\xCC\x81Z"),
            eAcute + "mile zola" },
    };
    for (const InitialsCase &c : cases) {
        EXPECT_EQ(DisplayInitials::userInitials(c.userName, c.email), c.initials) << c.name;
        EXPECT_EQ(DisplayInitials::userDisplayName(c.userName, c.email), c.displayName) << c.name;
    }
}

TEST(DisplayInitials, LeaderTileLetter)
{
    // The tile takes one character, in upper case, and falls back to "T" for an empty name.
    EXPECT_EQ(DisplayInitials::leaderInitial("lena"), "L");
    EXPECT_EQ(DisplayInitials::leaderInitial(""), "T");
    const QString rocket = QString::fromUtf8("\xF0\x9F\x9A\x80");
    EXPECT_EQ(DisplayInitials::leaderInitial(rocket + " Crew"), rocket);
}

TEST(TeamFilter, MatchesNameOrEmailTrimmedAndCaseBlind)
{
    const QList<SessionTeamMembership> teams = {
        leader("L1", "Lena Leader", "lena@acme.example"),
        leader("L2", "Acme Holdings", "boss@holdings.example"),
        leader("L3", "Marco Rossi", "marco@rossi.example"),
    };
    struct Case
    {
        QString query;
        // A query is trimmed first, so one of only spaces works like an empty one and keeps every
        // team.
        QStringList expected;
    } cases[] = {
        { "", { "L1", "L2", "L3" } },
        { "   ", { "L1", "L2", "L3" } },
        { " ACME ", { "L1", "L2" } }, // an e-mail for one, a name for the other, in list order
        { "ROSSI.EX", { "L3" } }, // only part of an e-mail
        { "marco", { "L3" } },
        { "MEMBER", {} }, // the role is never searched
        { "nobody", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(TeamFilter::filter(teams, c.query)), c.expected) << c.query.toStdString();
}
