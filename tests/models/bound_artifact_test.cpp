/*
 * Covers the bound artifact record: parsing with key aliases and defaults, writing, and identity.
 * Two records with the same artifactId are equal whatever else they hold, which suits sets but
 * makes plain equality useless for checking a round trip, so a helper compares field by field.
 * Wrong JSON types throw, while unknown role words and unreadable dates are tolerated.
 */
#include "models/bound_artifact.h"
#include "record_test_support.h"
#include "utils/json_reader.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
// Equality is by artifactId only, so round trips compare every field.
void expectSameFields(const BoundArtifact &a, const BoundArtifact &b)
{
    // A field added to BoundArtifact has to be added to this list as well, or the round-trip test
    // will not notice that it is lost.
    EXPECT_EQ(a.artifactId, b.artifactId);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.summary, b.summary);
    EXPECT_EQ(a.role, b.role);
    EXPECT_EQ(a.downloadUrl, b.downloadUrl);
    EXPECT_EQ(a.boundAt, b.boundAt);
    EXPECT_EQ(a.parentArtifactId, b.parentArtifactId);
    EXPECT_EQ(a.fingerprint, b.fingerprint);
}
} // namespace

TEST(BoundArtifact, RoundTripsEveryField)
{
    for (const char *text : {
             R"({"artifactId":"a1","kind":"markdown","fileName":"plan.md","role":"CREATED","summary":"s",
                 "downloadUrl":"https://x/a1","boundAt":"2026-03-01T10:00:00.250Z","parentArtifactId":"p0",
                 "fingerprint":"sha:1"})",
             R"({"id":"a2","url":"https://x/a2","role":"derived","boundAt":"2026-03-01T10:00:00"})",
             R"({})",
         }) {
        // The first parse settles aliases and defaults, so the comparison is between two parsed
        // records and not with the text. The second text also has a date without a zone, which
        // must come back as the same moment.
        const BoundArtifact first = BoundArtifact::fromJson(jsonObject(text));
        expectSameFields(first, BoundArtifact::fromJson(first.toJson()));
    }
}

TEST(BoundArtifact, ReadsAliasesAndDefaults)
{
    const BoundArtifact onlyId = BoundArtifact::fromJson(jsonObject(R"({"id":"a"})"));
    EXPECT_EQ(onlyId.artifactId, "a");
    EXPECT_EQ(onlyId.kind, "");
    EXPECT_EQ(onlyId.fileName, "");
    EXPECT_EQ(onlyId.role, BoundArtifactRole::referenced);

    const BoundArtifact both
        = BoundArtifact::fromJson(jsonObject(R"({"downloadUrl":"d","url":"u","artifactId":null,"id":"i"})"));
    // Both download keys are present, so "downloadUrl" wins. "artifactId" is null, which counts as
    // missing, and the value comes from "id".
    EXPECT_EQ(both.downloadUrl, "d");
    EXPECT_EQ(both.artifactId, "i");

    const BoundArtifact url = BoundArtifact::fromJson(jsonObject(R"({"url":"u","id":"i"})"));
    EXPECT_EQ(url.downloadUrl, "u");
    // Values read through aliases are written under their main keys. Fields without a value, such
    // as summary and boundAt, are left out, while an empty kind and fileName are still written.
    EXPECT_EQ(
        compact(url.toJson()), R"({"artifactId":"i","downloadUrl":"u","fileName":"","kind":"","role":"REFERENCED"})");
}

TEST(BoundArtifact, RoleIgnoresCaseAndFallsBack)
{
    struct Case
    {
        const char *json;
        BoundArtifactRole role;
    };
    // Unknown words and null both give referenced, the role that claims neither creation nor
    // derivation.
    for (const Case &c : { Case { R"({"role":"derived"})", BoundArtifactRole::derived },
             Case { R"({"role":"Created"})", BoundArtifactRole::created },
             Case { R"({"role":"REFERENCED"})", BoundArtifactRole::referenced },
             Case { R"({"role":"owned"})", BoundArtifactRole::referenced },
             Case { R"({"role":null})", BoundArtifactRole::referenced } })
        EXPECT_EQ(BoundArtifact::fromJson(jsonObject(c.json)).role, c.role) << c.json;
}

TEST(BoundArtifact, BoundAtIsLenientButTyped)
{
    // A text that is not a date gives no date instead of an error; a number in the same place
    // throws, as tested below.
    EXPECT_EQ(BoundArtifact::fromJson(jsonObject(R"({"boundAt":"yesterday"})")).boundAt, std::nullopt);
    const auto utc = BoundArtifact::fromJson(jsonObject(R"({"boundAt":"2026-03-01T12:00:00+02:00"})")).boundAt;
    ASSERT_TRUE(utc);
    // 12:00 at an offset of +02:00 is 10:00 in UTC. Comparing in UTC keeps the result independent
    // of the time zone of the machine.
    EXPECT_EQ(utc->toUTC().time().hour(), 10);
    // The writer adds milliseconds even when they are zero, so the text is not a copy of what came
    // in.
    EXPECT_EQ(BoundArtifact::fromJson(jsonObject(R"({"boundAt":"2026-03-01T12:00:00Z"})")).toJson().value("boundAt"),
        "2026-03-01T12:00:00.000Z");

    for (const char *text : { R"({"boundAt":5})", R"({"artifactId":1})", R"({"id":1})", R"({"kind":[]})",
             R"({"fileName":2})", R"({"role":1})", R"({"summary":{}})", R"({"url":3})", R"({"downloadUrl":false})",
             R"({"parentArtifactId":1})", R"({"fingerprint":1})" })
        EXPECT_THROW(BoundArtifact::fromJson(jsonObject(text)), JsonShapeError) << text;
    // An alias that is not used is not checked.
    EXPECT_NO_THROW(BoundArtifact::fromJson(jsonObject(R"({"artifactId":"a","id":1,"downloadUrl":"d","url":2})")));
}

TEST(BoundArtifact, EqualAndHashedByArtifactId)
{
    BoundArtifact a;
    a.artifactId = "x";
    a.fileName = "one.md";
    BoundArtifact b = a;
    b.fileName = "two.md";
    b.role = BoundArtifactRole::created;
    EXPECT_EQ(a, b);
    // Equal records must hash alike, or a QSet could keep both. If equality ever looks at more
    // fields, qHash may use those fields too, but never one that equality ignores.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ((QSet<BoundArtifact> { a, b }).size(), 1);
    b.artifactId = "y";
    EXPECT_NE(a, b);
}
