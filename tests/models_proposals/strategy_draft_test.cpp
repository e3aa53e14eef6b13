/*
 * These tests read strategy drafts in two payload versions, plus the small records nested in them.
 * The first version holds full proposals and is checked for trimming, clamping, defaults and a
 * fallback key; the second holds references by id. In both, list entries lacking required keys are
 * skipped, missing required draft keys give no draft, and wrongly typed values throw
 * JsonShapeError even when they sit deep inside the draft.
 */
#include "json_text.h"
#include "models/chat_substrate_contract/strategy_draft.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>

namespace {
// Carries just enough for a decision to be kept. Tests add one optional key at a time to this
// base, so an exception can be traced to that key.
const char *kDecision = R"({"proposalId": "d1", "name": "Watch press", "templateKey": "mention-watch"})";

// The decision text is pasted unquoted into a draft that is otherwise valid. The result is an
// optional, which some callers dereference at once, so use it where a draft is expected or where
// parsing throws.
std::optional<StrategyDraftPayloadV1> draftWithDecision(const QString &decisionJson)
{
    const QString text
        = QStringLiteral(R"({"narrative": "n", "conversationId": "c", "decisions": [%1]})").arg(decisionJson);
    return StrategyDraftPayloadV1::fromJson(object(text.toUtf8().constData()));
}
} // namespace

TEST(StrategyDraftV1, ReadsAFullDraft)
{
    // Several entries are incomplete on purpose. Subject s2 has only an id and is skipped. Of the
    // three actions, one is blank after trimming and one is not an object, so a single action
    // remains.
    const auto draft = StrategyDraftPayloadV1::fromJson(object(R"({
        "narrative": "Grow the newsletter", "conversationId": "c1", "goalId": "g1", "goalSummary": "10k readers",
        "subjects": [{"proposalId": "s1", "proposedName": "Readers", "category": "COHORT",
                      "identifiers": {"x": "@news"}, "relationship": "audience"}, {"proposalId": "s2"}],
        "decisions": [{"proposalId": "d1", "name": "Reply fast", "templateKey": "reply", "priority": "high",
                       "subjectProposalIds": ["s1"], "boundTo": ["subject:s1", 5],
                       "actions": [{"prose": "  Draft a reply  ", "relevanceScore": 14.8}, {"prose": "   "}, "x"],
                       "cadence": {"requested": "hourly", "clampedMinutes": 60.7},
                       "sufficiency": {"rating": "marginal", "note": "few posts"}, "reasoning": "why"}],
        "inputStreams": [{"derivedFromMandateProposalId": "d1", "provider": "rss", "observationKind": "post",
                          "cadenceMinutes": 30}],
        "playbookAttachments": [{"proposalId": "p1", "tag": "tone", "title": "Voice"}],
        "routines": [{"routineType": "digest", "description": "Weekly digest", "cadence": "weekly"}],
        "summary": {"totalStreams": 1, "sufficiencyHistogram": {"marginal": 1}}
    })"));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->goalSummary, "10k readers");
    ASSERT_EQ(draft->subjects.size(), 1);
    EXPECT_EQ(draft->subjects[0].identifiers->value("x").toString(), "@news");
    ASSERT_EQ(draft->decisions.size(), 1);
    const ProposedDecisionManifest &decision = draft->decisions[0];
    ASSERT_EQ(decision.actions.size(), 1);
    // The prose is stored trimmed, and the blank check works on the trimmed text too.
    EXPECT_EQ(decision.actions[0].prose, "Draft a reply");
    // 14.8 lies above the top of the scale and is clamped to 10.
    EXPECT_EQ(decision.actions[0].relevanceScore, 10);
    // The number 5 is dropped, and the list still counts as present because one text entry is
    // left.
    EXPECT_EQ(decision.boundTo, QStringList { "subject:s1" });
    EXPECT_EQ(decision.cadence.requested, "hourly");
    // 60.7 is cut to 60; rounding would give 61.
    EXPECT_EQ(decision.cadence.clampedMinutes, 60);
    ASSERT_EQ(draft->routines.size(), 1);
    EXPECT_EQ(draft->routines[0].cadence, "weekly");
}

TEST(StrategyDraftV1, MandatesFallbackAndListShapes)
{
    // With no decisions key, the mandates list is read in its place. The routines value is an
    // object, not a list, and is taken as empty without an error.
    const auto legacy = StrategyDraftPayloadV1::fromJson(object(
        R"({"narrative": "n", "conversationId": "c", "mandates": [{"proposalId": "d", "name": "m", "templateKey": "k"}],
                   "routines": {"routineType": "x"}})"));
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->decisions.size(), 1);
    EXPECT_TRUE(legacy->routines.isEmpty());
    // Presence decides the fallback, not content: an empty decisions list wins over a filled
    // mandates list. Falling back on empty would bring back mandates for a draft that has no
    // decisions.
    const auto both = StrategyDraftPayloadV1::fromJson(object(
        R"({"narrative": "n", "conversationId": "c", "decisions": [], "mandates": [{"proposalId": "d", "name": "m", "templateKey": "k"}]})"));
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->decisions.isEmpty());
    EXPECT_FALSE(StrategyDraftPayloadV1::fromJson(object(R"({"narrative": "n"})")));
    EXPECT_FALSE(StrategyDraftPayloadV1::fromJson(object(R"({"conversationId": "c"})")));
}

// Scores may be numbers or numeric text and end up between 1 and 10. Text "0" and the number -3
// both rise to 1, 14.8 drops to 10, and 5.9 is cut to 5. A word, a null or a boolean gives no
// score, but the action itself is kept.
TEST(StrategyDraftV1, ActionRelevanceScores)
{
    struct Case
    {
        const char *score;
        std::optional<int> expected;
    };
    const Case cases[] = { { "14.8", 10 }, { "\"0\"", 1 }, { "\"7\"", 7 }, { "\"high\"", std::nullopt }, { "-3", 1 },
        { "null", std::nullopt }, { "true", std::nullopt }, { "5.9", 5 } };
    for (const Case &c : cases) {
        // The score goes in unquoted, which is why the table's text cases carry their own escaped
        // quotes.
        const QString action = QStringLiteral(R"({"prose": "p", "relevanceScore": %1})").arg(QLatin1String(c.score));
        const auto parsed = ProposedActionManifest::fromJson(object(action.toUtf8().constData()));
        ASSERT_TRUE(parsed) << c.score;
        EXPECT_EQ(parsed->relevanceScore, c.expected) << c.score;
    }
}

TEST(StrategyDraftV1, DecisionDefaultsAndTypeErrors)
{
    const QString decision = QString::fromLatin1(kDecision);
    // Drops the closing brace, appends the extra key and closes the object again. It works on a
    // copy, so each call starts from the same base decision. The base must end in its brace with
    // no trailing space.
    auto withKey = [&](const char *extra) {
        QString d = decision;
        d.chop(1);
        return d + QStringLiteral(", ") + QLatin1String(extra) + QLatin1Char('}');
    };
    auto draft = draftWithDecision(decision);
    ASSERT_TRUE(draft);
    ASSERT_EQ(draft->decisions.size(), 1);
    EXPECT_FALSE(draft->decisions[0].boundTo);
    // A missing cadence gives a default record, so readers need no null check for it, unlike
    // boundTo.
    EXPECT_EQ(draft->decisions[0].cadence, ManifestCadence());
    EXPECT_TRUE(draft->decisions[0].actions.isEmpty());
    // An empty list and a list with no text entries both collapse to "not set", the same as a
    // missing key. Readers therefore never meet a boundTo that is present but empty.
    EXPECT_FALSE(draftWithDecision(withKey(R"("boundTo": [])"))->decisions[0].boundTo);
    EXPECT_FALSE(draftWithDecision(withKey(R"("boundTo": [1, 2])"))->decisions[0].boundTo);
    // A decision without its required keys is skipped, not fatal.
    EXPECT_TRUE(draftWithDecision(R"({"name": "x"})")->decisions.isEmpty());

    // Where a record is expected, text or a list throws; only absence gives the default. The error
    // leaves the draft parser too, so one bad decision value fails the whole draft instead of
    // skipping that decision.
    const char *raises[] = { R"("cadence": "hourly")", R"("cadence": [])", R"("sufficiency": "ok")",
        R"("cadence": {"clampedMinutes": "60"})", R"("priority": 1)", R"("reasoning": {})" };
    for (const char *extra : raises)
        EXPECT_THROW(draftWithDecision(withKey(extra)), JsonShapeError) << extra;
    EXPECT_THROW(
        StrategyDraftPayloadV1::fromJson(object(R"({"narrative": "n", "conversationId": "c", "summary": []})")),
        JsonShapeError);
    // The check reaches the nested histogram: the summary is a proper object here, and the text
    // inside it still throws.
    EXPECT_THROW(StrategyDraftPayloadV1::fromJson(object(
                     R"({"narrative": "n", "conversationId": "c", "summary": {"sufficiencyHistogram": "none"}})")),
        JsonShapeError);
    EXPECT_THROW(StrategyDraftPayloadV1::fromJson(object(R"({"narrative": "n", "conversationId": "c", "goalId": 4})")),
        JsonShapeError);
}

TEST(StrategyDraftV1, SmallRecordDefaults)
{
    // The small records accept a missing object and return their defaults, so a parent can pass on
    // an absent key directly.
    EXPECT_EQ(SufficiencyAssessment::fromJson(std::nullopt).rating, SufficiencyRating::unknown);
    // Rating words are case-sensitive, so the capital letter makes this unknown and not an error.
    EXPECT_EQ(
        SufficiencyAssessment::fromJson(object(R"({"rating": "Sufficient"})")).rating, SufficiencyRating::unknown);
    EXPECT_EQ(sufficiencyRatingFromWire(QStringLiteral("insufficient")), SufficiencyRating::insufficient);
    EXPECT_EQ(ManifestSummary::fromJson(std::nullopt), ManifestSummary());
    // Histogram counts are cut like the other fractions in this version, 2.5 to 2.
    EXPECT_EQ(SufficiencyHistogram::fromJson(object(R"({"sufficient": 2.5})")).sufficient, 2);
    EXPECT_EQ(StrategyDraftResolutionPayload::fromJson(object("{}")).refinementNote, std::nullopt);
    EXPECT_EQ(
        StrategyDraftResolutionPayload::fromJson(object(R"({"refinementNote": "shorter"})")).refinementNote, "shorter");
}

TEST(StrategyDraftV1, RatingWordsBothWays)
{
    // The final argument differs from the question kinds: an unrecognised rating becomes a real
    // enum value, unknown, and not nullopt.
    expectWireWords<SufficiencyRating>(
        { { SufficiencyRating::sufficient, "sufficient" }, { SufficiencyRating::marginal, "marginal" },
            { SufficiencyRating::insufficient, "insufficient" }, { SufficiencyRating::unknown, "unknown" } },
        [](SufficiencyRating rating) { return toWire(rating); }, sufficiencyRatingFromWire, { "Marginal", "poor" },
        SufficiencyRating::unknown);
}

TEST(StrategyDraftV2, CommittedReferences)
{
    // The routine without an id is skipped. All three streams stay, since a provider is optional
    // and the second one shows its default.
    const auto draft = StrategyDraftPayloadV2::fromJson(object(R"({
        "proposedName": "Press plan", "proposedNarrative": "Be quoted",
        "subjects": [{"id": "s", "name": "S"}], "decisions": [{"id": "d"}],
        "routines": [{"id": "r1", "name": "Digest"}, {"name": "no id"}],
        "streams": [{"id": "st1", "label": "Calendar", "provider": "google_calendar", "cadenceMinutes": 15},
                    {"id": "st2", "label": "Feed"}, {"id": "st3", "label": "Cal", "provider": "Calendar"}]
    })"));
    ASSERT_TRUE(draft);
    ASSERT_EQ(draft->routines.size(), 1);
    EXPECT_EQ(draft->routines[0].cadenceLabel, "");
    ASSERT_EQ(draft->streams.size(), 3);
    // The test looks at the provider alone and wants the exact word google_calendar. The second
    // stream has no provider, and the third one's "Calendar" does not match.
    EXPECT_TRUE(draft->streams[0].isCalendar());
    EXPECT_EQ(draft->streams[0].cadenceMinutes, 15);
    EXPECT_EQ(draft->streams[1].provider, "");
    EXPECT_FALSE(draft->streams[1].isCalendar());
    EXPECT_FALSE(draft->streams[2].isCalendar());

    EXPECT_FALSE(StrategyDraftPayloadV2::fromJson(object(R"({"proposedName": "n"})")));
    // The first stream lacks id and label, yet it throws instead of being skipped, so the mistyped
    // provider is noticed before the entry can be dropped. The second shows that a fractional
    // cadenceMinutes throws here, where the first version cuts clampedMinutes.
    const char *raises[] = {
        R"({"proposedName": "n", "proposedNarrative": "x", "streams": [{"provider": 3}]})",
        R"({"proposedName": "n", "proposedNarrative": "x", "streams": [{"id": "a", "label": "b", "cadenceMinutes": 1.5}]})",
        R"({"proposedName": "n", "proposedNarrative": "x", "playbooks": [{"id": 1, "name": "p"}]})",
    };
    for (const char *json : raises)
        EXPECT_THROW(StrategyDraftPayloadV2::fromJson(object(json)), JsonShapeError) << json;
}
