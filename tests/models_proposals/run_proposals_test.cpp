/*
 * These tests cover the routine, project and sequence proposals, from the JSON envelope through
 * the spec inside it to the text written back. Reading is lenient about incomplete list elements
 * and strict about wrongly typed values, which throw JsonShapeError. Writing is checked as exact
 * text, so key order and the choice between an omitted key and an empty default are part of the
 * contract.
 */
#include "json_text.h"
#include "models/chat_substrate_contract/project_routine_sequence_proposals.h"

#include <gtest/gtest.h>

TEST(ProposalPayloads, ReadTheSharedEnvelope)
{
    // An ambiguity needs both field and question. Of the five elements, the one without a field,
    // the one without a question and the bare "x" are dropped, and the first and last stay in
    // order.
    const auto payload = RoutineProposalPayloadV1::fromJson(object(R"({
        "spec": {"name": "Morning check", "action": "Summarise mentions", "clockCron": "0 8 * * *"},
        "proposalIndexId": "idx1", "disposition": "create", "reasoning": "You asked for it",
        "ambiguities": [{"field": "timezone", "question": "Which zone?", "suggestion": "UTC"},
                        {"question": "No field"}, {"field": "name"}, "x", {"field": "action", "question": "Tone?"}]
    })"));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->spec.name, "Morning check");
    EXPECT_EQ(payload->reasoning, "You asked for it");
    EXPECT_EQ(payload->ambiguities, (QList<ProposalAmbiguity> { { "Which zone?" }, { "Tone?" } }));

    // No payload comes back when the index id is missing, when the spec is a list, or when the
    // spec lacks clockCron. A list in place of the spec object is thus treated as absent and does
    // not throw.
    const char *none[] = {
        R"({"spec": {"name": "n", "action": "a", "clockCron": "c"}})",
        R"({"spec": [], "proposalIndexId": "i"})",
        R"({"spec": {"name": "n", "action": "a"}, "proposalIndexId": "i"})",
    };
    for (const char *json : none)
        EXPECT_FALSE(RoutineProposalPayloadV1::fromJson(object(json))) << json;
    // These have every required key but one value of the wrong type. The last case shows that
    // leniency inside ambiguities stops at missing keys: a list as suggestion throws for the whole
    // payload.
    const char *raises[] = {
        R"({"spec": {"name": "n", "action": "a", "clockCron": "c"}, "proposalIndexId": 1})",
        R"({"spec": {"name": "n", "action": "a", "clockCron": "c"}, "proposalIndexId": "i", "disposition": 2})",
        R"({"spec": {"name": "n", "action": "a", "clockCron": "c"}, "proposalIndexId": "i",
            "ambiguities": [{"field": "f", "question": "q", "suggestion": []}]})",
    };
    for (const char *json : raises)
        EXPECT_THROW(RoutineProposalPayloadV1::fromJson(object(json)), JsonShapeError) << json;
}

TEST(ProjectProposal, MemberLinksAndWrittenForm)
{
    // The note link has no memberName, so two of the three links remain.
    const auto payload = ProjectProposalPayloadV1::fromJson(object(R"({"proposalIndexId": "i", "spec": {
        "name": "Launch", "brief": "Ship it",
        "initialMemberLinks": [{"memberKind": "task", "memberId": "t1", "memberName": "Draft", "role": "lead"},
                               {"memberKind": "note", "memberId": "n1"},
                               {"memberKind": "routine", "memberId": "r1", "memberName": "Weekly"}]}})"));
    ASSERT_TRUE(payload);
    // The text is compared whole, so keys must come out in this order. The routine link had no
    // role and is written without one, not with an empty string.
    EXPECT_EQ(written(payload->spec.toJson()),
        R"({"name":"Launch","brief":"Ship it","initialMemberLinks":[{"memberKind":"task","memberId":"t1",)"
        R"("memberName":"Draft","role":"lead"},{"memberKind":"routine","memberId":"r1","memberName":"Weekly"}]})");
    expectPayloadRoundTrip<ProjectProposalSpec>(
        R"({"name": "n", "targetDate": "2026-05-01", "initialMemberLinks": []})");
    // An empty link list is still written as [], while the absent brief and targetDate leave no
    // key behind.
    EXPECT_EQ(written(ProjectProposalSpec::fromJson(object(R"({"name": "n"})"))->toJson()),
        R"({"name":"n","initialMemberLinks":[]})");
    // Changing the name must carry the member links over to the copy.
    EXPECT_EQ(payload->spec.copyWith(QStringLiteral("Relaunch")).initialMemberLinks.size(), 2);
}

TEST(RoutineProposal, AlwaysWritesSixKeys)
{
    const auto spec
        = RoutineProposalSpecV1::fromJson(object(R"({"name": "n", "action": "a", "clockCron": "0 8 * * *"})"));
    ASSERT_TRUE(spec);
    // Just three keys were sent. The other three, intent, timezone and cadenceLabel, are written
    // as empty strings instead of being left out.
    EXPECT_EQ(written(spec->toJson()),
        R"({"name":"n","intent":"","action":"a","clockCron":"0 8 * * *","timezone":"","cadenceLabel":""})");
    expectPayloadRoundTrip<RoutineProposalSpecV1>(R"({"name": "n", "action": "a", "clockCron": "c", "intent": "i",
                                                      "timezone": "Europe/Madrid", "cadenceLabel": "Every morning"})");
    // The action comes first and the name second. Both are strings, so swapped arguments would
    // still compile; the distinct values "b" and "m" reveal a swap.
    const RoutineProposalSpecV1 edited = spec->copyWith(QStringLiteral("b"), QStringLiteral("m"));
    EXPECT_EQ(edited.action, "b");
    EXPECT_EQ(edited.name, "m");
    EXPECT_EQ(edited.clockCron, "0 8 * * *");
}

TEST(SequenceProposal, StepsContactIdsAndOptionalKeys)
{
    // An empty object is a valid step, since every step field has a default, but "x" is not an
    // object and is dropped. That gives two steps from three elements. In the contact ids, 42 and
    // true are turned into text.
    const auto spec = SequenceProposalSpecV1::fromJson(object(R"({"name": "Follow-up",
        "steps": [{}, "x", {"order": 2, "offsetDays": 3, "channel": "email", "brief": "Nudge"}],
        "enrollContactIds": ["c1", 42, null, true, ["c9"], {"id": "c8"}]})"));
    ASSERT_TRUE(spec);
    ASSERT_EQ(spec->steps.size(), 2);
    EXPECT_EQ(written(spec->steps[0].toJson()),
        R"({"order":0,"offsetDays":0,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":"","cadenceLabel":""})");
    // A null, list or object element would be sent back as a bogus contact id.
    EXPECT_EQ(spec->enrollContactIds, (QStringList { "c1", "42", "true" }));
    EXPECT_FALSE(spec->stopOnReply);
    // Two kinds of optional key meet here: steps, stopOnReply and enrollContactIds are written
    // with their defaults, while description and maxSteps are omitted when unset.
    EXPECT_EQ(written(SequenceProposalSpecV1::fromJson(object(R"({"name": "n"})"))->toJson()),
        R"({"name":"n","steps":[],"stopOnReply":false,"enrollContactIds":[]})");
    expectPayloadRoundTrip<SequenceProposalSpecV1>(R"({"name": "n", "description": "d", "stopOnReply": true,
        "maxSteps": 4, "steps": [{"order": 1, "offsetHours": 5, "offsetMinutes": 30, "cadenceLabel": "after 5h"}],
        "enrollContactIds": ["a"]})");

    // Fractions throw here, both in a step's order and in maxSteps, where question cards cut
    // theirs off. The text "true" for stopOnReply also throws and is not read as false.
    const char *raises[] = {
        R"({"name": "n", "steps": [{"order": 1.5}]})",
        R"({"name": "n", "stopOnReply": "true"})",
        R"({"name": "n", "maxSteps": 2.5})",
        R"({"name": "n", "description": 1})",
    };
    for (const char *json : raises)
        EXPECT_THROW(SequenceProposalSpecV1::fromJson(object(json)), JsonShapeError) << json;
    // A missing name gives no spec, even with a valid steps list.
    EXPECT_FALSE(SequenceProposalSpecV1::fromJson(object(R"({"steps": []})")));
}
