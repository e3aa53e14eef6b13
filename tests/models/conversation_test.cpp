/*
 * Checks how a conversation is read from JSON and written back, and how its metadata yields a
 * screen snapshot or a setup session context. A round trip reads the text, writes it, reads that
 * again and compares both the records and their written forms. Reading is strict for the main
 * fields and lenient for some optional ones, and the getters on metadata return nothing where the
 * data does not fit, without throwing.
 */
#include "models/conversation.h"
#include "record_test_support.h"
#include "utils/json_reader.h"

#include <gtest/gtest.h>

namespace {
// Message.messageType does not survive the wire form; clear it on both sides.
Conversation withoutMessageTypes(Conversation c)
{
    // The messages are optional: no list at all is a different state from an empty list. The
    // conversation came in by value, so clearing the field here leaves the caller's object alone.
    if (c.messages) {
        for (Message &m : *c.messages)
            m.messageType.reset();
    }
    return c;
}

// openArtifacts compare by id only; compare their written form too.
void expectRoundTrip(const char *text)
{
    const Conversation first = withoutMessageTypes(Conversation::fromJson(jsonObject(text)));
    // Reads what the first record wrote, not the original text. Defaults and date forms have
    // settled by then, so a difference means that writing or reading lost something.
    const Conversation second = withoutMessageTypes(Conversation::fromJson(first.toJson()));
    EXPECT_EQ(first, second) << text;
    EXPECT_EQ(compact(second.toJson()), compact(first.toJson())) << text;
}
} // namespace

TEST(Conversation, RoundTripsItsJson)
{
    expectRoundTrip(R"({})");
    // Fills the optional keys too, since the short inputs would not notice if one of them was
    // dropped. It mixes a full message with one that has only an id, and dates with and without
    // milliseconds.
    expectRoundTrip(R"({"id":"c1","userId":"u1","title":"Plan","source":"SETUP_SESSION","sourceUrl":"https://x",
        "sourceId":"s","status":"COMPLETED","createdAt":"2026-01-01T08:00:00Z","updatedAt":"2026-01-01T09:00:00.001Z",
        "messages":[{"id":"m1","type":"interrupt","metadata":{"payloadKind":"goal-proposal-v1","payload":{"n":3}}},{"id":"m2"}],
        "totalMessages":40,"page":2,"limit":20,
        "openArtifacts":[{"artifactId":"a","kind":"csv","fileName":"t.csv","role":"CREATED"}],
        "metadata":{"kind":"strategy","context":{"goalName":"Grow"}},"draftEntityType":"strategy","draftEntityId":"d"})");
    // An empty list and a total of 0 are real values and must not turn into missing ones. The date
    // has no zone, and the round trip has to keep it that way.
    expectRoundTrip(R"({"messages":[],"totalMessages":0,"createdAt":"2026-01-01T08:00:00"})");
}

TEST(Conversation, EmptyObjectTakesDefaults)
{
    const Conversation c = Conversation::fromJson({});
    EXPECT_EQ(c.source, ConversationSource::OTHERS);
    EXPECT_EQ(c.status, Status::ACTIVE);
    EXPECT_EQ(c.messages, std::nullopt);
    EXPECT_TRUE(c.openArtifacts.isEmpty());
    EXPECT_EQ(c.metadata, std::nullopt);
    EXPECT_EQ(c.sourceAsString(), "OTHERS");

    const QJsonObject json = c.toJson();
    // A missing key would give an undefined value, for which isNull() is false, so this also
    // proves that the key is written.
    EXPECT_TRUE(json.value("messages").isNull());
    EXPECT_TRUE(json.contains("sourceUrl") && json.value("sourceUrl").isNull());
    EXPECT_TRUE(json.contains("sourceId") && json.value("sourceId").isNull());
    // These optional keys are left out when unset, unlike sourceUrl and sourceId, which are
    // written as null.
    for (const char *absent :
        { "openArtifacts", "totalMessages", "page", "limit", "metadata", "draftEntityType", "draftEntityId" })
        EXPECT_FALSE(json.contains(absent)) << absent;

    // A source word that is not recognised reads as OTHERS and does not throw.
    EXPECT_EQ(Conversation::fromJson(jsonObject(R"({"source":"new_news","status":"Active"})")).source,
        ConversationSource::OTHERS);
}

// A wrong kind in these four optional keys reads as if the key was missing. The leniency ends at
// the key itself: openArtifacts as "x" is ignored, but once it is a list, an entry of 3 or one
// with a bad kind field throws.
TEST(Conversation, LenientKeysAndStrictOnes)
{
    const Conversation lenient = Conversation::fromJson(
        jsonObject(R"({"openArtifacts":"x","metadata":[1],"draftEntityType":3,"draftEntityId":{"a":1}})"));
    EXPECT_TRUE(lenient.openArtifacts.isEmpty());
    EXPECT_EQ(lenient.metadata, std::nullopt);
    EXPECT_EQ(lenient.draftEntityType, std::nullopt);
    EXPECT_EQ(lenient.draftEntityId, std::nullopt);

    // The page counters take whole numbers only, so 1.5, "2" and true are refused. One bad message
    // fails the whole conversation.
    for (const char *text :
        { R"({"messages":"x"})", R"({"messages":[1]})", R"({"messages":[{"direction":5}]})", R"({"totalMessages":1.5})",
            R"({"page":"2"})", R"({"limit":true})", R"({"title":1})", R"({"source":2})", R"({"createdAt":"noon"})",
            R"({"openArtifacts":[{"kind":1}]})", R"({"openArtifacts":[3]})", R"({"sourceUrl":5})" })
        EXPECT_THROW(Conversation::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(Conversation, ScreenSnapshotFromMetadata)
{
    const Conversation c = Conversation::fromJson(
        jsonObject(R"({"metadata":{"screenSnapshot":{"source":"goals.list","modules":[{"moduleId":"goals.list"}]}}})"));
    // Stops the test here if there is no snapshot, because the next lines dereference the
    // optional.
    ASSERT_TRUE(c.screenSnapshot());
    EXPECT_EQ(c.screenSnapshot()->source, "goals.list");
    EXPECT_EQ(c.screenSnapshot()->modules.size(), 1);

    EXPECT_EQ(
        Conversation::fromJson(jsonObject(R"({"metadata":{"screenSnapshot":"x"}})")).screenSnapshot(), std::nullopt);
    EXPECT_EQ(Conversation::fromJson({}).screenSnapshot(), std::nullopt);
    // A malformed snapshot does not throw out of the getter.
    EXPECT_EQ(Conversation::fromJson(jsonObject(R"({"metadata":{"screenSnapshot":{"source":1}}})")).screenSnapshot(),
        std::nullopt);
}

// Two conditions must both hold. The conversation counts as a setup one by its source, or by a
// draft entity type together with a draft entity id; one of the two is not enough. The metadata
// must also have a kind that is text and not empty. "Strategy" with a capital is not a known draft
// type.
TEST(Conversation, SetupSessionContextNeedsASetupConversationAndAKind)
{
    struct Case
    {
        const char *json;
        bool expected;
    };
    const Case cases[] = {
        { R"({"source":"SETUP_SESSION","metadata":{"kind":"strategy"}})", true },
        { R"({"draftEntityType":"strategy","draftEntityId":"d","metadata":{"kind":"strategy"}})", true },
        { R"({"draftEntityType":"strategy","metadata":{"kind":"strategy"}})", false },
        { R"({"draftEntityType":"Strategy","draftEntityId":"d","metadata":{"kind":"strategy"}})", false },
        { R"({"source":"SETUP_SESSION","metadata":{"kind":""}})", false },
        { R"({"source":"SETUP_SESSION","metadata":{"kind":3}})", false },
        { R"({"source":"SETUP_SESSION"})", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Conversation::fromJson(jsonObject(c.json)).setupSessionContext().has_value(), c.expected) << c.json;
}

TEST(SetupSessionContext, ReadsOnlyNonEmptyTexts)
{
    // A context that is not an object is treated as missing, and an empty originHint becomes
    // nothing, so callers never have to test for "".
    const SetupSessionContext bare
        = SetupSessionContext::fromMetadata(jsonObject(R"({"kind":"strategy","context":"x","originHint":""})"));
    EXPECT_EQ(bare.kind, "strategy");
    EXPECT_EQ(bare.originHint, std::nullopt);
    EXPECT_EQ(bare.goalName, std::nullopt);
    EXPECT_EQ(bare.kindLabel(), "Strategy");

    // The goal and strategy names come from the nested context, while kind and originHint sit at
    // the top level of the metadata.
    const SetupSessionContext full = SetupSessionContext::fromMetadata(jsonObject(
        R"({"kind":"playbook","originHint":"goals","context":{"goalName":"Grow","existingStrategyName":""}})"));
    EXPECT_EQ(full.originHint, "goals");
    EXPECT_EQ(full.goalName, "Grow");
    EXPECT_EQ(full.existingStrategyName, std::nullopt);
    EXPECT_EQ(full.kindLabel(), "Playbook");

    // Read directly, metadata without a kind falls back to "strategy". The conversation's getter
    // is stricter and gives no context at all in that case.
    EXPECT_EQ(SetupSessionContext::fromMetadata({}).kind, "strategy");
    SetupSessionContext empty;
    empty.kind.clear();
    // The kind has to be cleared by hand to reach this label, because the reader puts "strategy"
    // in place of a missing kind.
    EXPECT_EQ(empty.kindLabel(), "Setup");
}
