/*
 * Runs a table of text pairs through sameSecret and checks that only exact, case-sensitive
 * equality counts as a match, with two empty texts counting as equal.
 */
#include "utils/same_secret.h"

#include <gtest/gtest.h>

namespace {
struct SecretCase
{
    const char *name;
    QString a;
    QString b;
    bool same;
};

TEST(SameSecret, MatchesOnlyIdenticalText)
{
    const SecretCase cases[] = {
        { "identical", QStringLiteral("s3cretWord"), QStringLiteral("s3cretWord"), true },
        { "both empty", QString(), QString(), true },
        { "last character differs", QStringLiteral("s3cretWord"), QStringLiteral("s3cretWorx"), false },
        { "first character differs", QStringLiteral("s3cretWord"), QStringLiteral("t3cretWord"), false },
        { "prefix of the other", QStringLiteral("s3cret"), QStringLiteral("s3cretWord"), false },
        { "empty against text", QString(), QStringLiteral("s"), false },
        { "case differs", QStringLiteral("Token"), QStringLiteral("token"), false },
        // Same length in UTF-16, different bytes in UTF-8.
        { "non-ASCII", QStringLiteral("caf\u00e9"), QStringLiteral("cafe"), false },
    };
    for (const SecretCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameSecret(c.a, c.b), c.same);
        // Each pair is asked both ways round, so the prefix row also covers the longer text as the
        // first argument: s3cretWord against s3cret must be false too.
        EXPECT_EQ(sameSecret(c.b, c.a), c.same);
    }
}
} // namespace
