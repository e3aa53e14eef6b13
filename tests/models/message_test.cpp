/*
 * Reads Message records from JSON text, checks the fields that result, and writes records back to
 * check the wire form. Most tests pass a literal through jsonObject into Message::fromJson; the
 * writing tests go on through toJson, and two of them compare the whole text, with keys in sorted
 * order. Absent keys take defaults, while a value of the wrong kind mostly throws JsonShapeError;
 * role, reasoning and top-level artifacts are more lenient. The tests share no state, so their
 * order doesn't matter.
 */
#include "models/message.h"
#include "record_test_support.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {
// toJson writes the media word under "type", so messageType does not survive
// a round trip (a documented property of the wire form); every other field
// must.
void expectSameApartFromMessageType(Message a, Message b)
{
    // Both messages are taken by value, so clearing the field here leaves the caller's records
    // unchanged.
    a.messageType.reset();
    b.messageType.reset();
    EXPECT_EQ(a, b);
}
} // namespace

TEST(Message, RoundTripsItsJson)
{
    // The first record is all defaults and the second sets keys directly. The third has derived
    // fields: direction comes from role, artifacts move into metadata and reasoning comes from a
    // segment, and all of these must read the same from the written form.
    for (const char *text : {
             R"({})",
             R"({"id":"m1","conversationId":"c1","content":"Hi","type":"IMAGE","direction":"INBOUND","status":"PENDING",
                 "createdAt":"2026-02-01T09:00:00.125Z","updatedAt":"2026-02-01T09:00:01Z",
                 "metadata":{"interruptId":"i1","role":"assistant","n":12},"reasoning":"because",
                 "attachments":[{"id":"f","fileName":"a.pdf","size":3}],"sentBy":"u2","senderName":"Ana"})",
             R"({"role":"assistant","createdAt":"2026-02-01T09:00:00","artifacts":[{"artifactId":"a"}],
                 "metadata":{"thinkingSegments":[{"reasoning":" r "}]},"attachments":[]})",
         }) {
        const Message first = Message::fromJson(jsonObject(text));
        // For the empty record the dates are the time of parsing, so the two messages are equal
        // only if toJson keeps the milliseconds.
        expectSameApartFromMessageType(first, Message::fromJson(first.toJson()));
    }
}

TEST(Message, EmptyObjectTakesDefaults)
{
    // Taken before parsing, so that the default dates can be checked against a lower bound.
    const QDateTime before = QDateTime::currentDateTime();
    const Message m = Message::fromJson({});
    EXPECT_EQ(m.id, "");
    EXPECT_EQ(m.conversationId, "");
    EXPECT_EQ(m.content, "");
    EXPECT_EQ(m.type, MessageType::TEXT);
    EXPECT_EQ(m.direction, MessageDirection::OUTBOUND);
    EXPECT_EQ(m.status, Status::ACTIVE);
    EXPECT_EQ(m.metadata, std::nullopt);
    EXPECT_GE(m.createdAt, before);
    EXPECT_GE(m.updatedAt, before);
    EXPECT_EQ(m.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(m.messageType, std::nullopt);
    EXPECT_EQ(m.interruptId, std::nullopt);
    EXPECT_EQ(m.reasoning, std::nullopt);
    EXPECT_EQ(m.attachments, std::nullopt);
    EXPECT_EQ(m.sentBy, std::nullopt);
    EXPECT_EQ(m.senderName, std::nullopt);
    // No role is stored in this message. With no metadata to consult, role() answers from the
    // direction, and OUTBOUND gives "user".
    EXPECT_EQ(m.role(), "user");

    // A message built by the client writes JSON that reads back.
    const Message built;
    // A default-constructed QDateTime is invalid, so Message has to give its dates a value itself.
    EXPECT_TRUE(built.createdAt.isValid());
    EXPECT_NO_THROW(Message::fromJson(built.toJson()));

    // Null counts as absent for these keys. This matters for role, where other non-text values
    // such as 7 turn the direction to INBOUND but null leaves it OUTBOUND.
    const Message nulls = Message::fromJson(jsonObject(
        R"({"id":null,"type":null,"direction":null,"role":null,"metadata":null,"status":null,"attachments":null})"));
    EXPECT_EQ(nulls.direction, MessageDirection::OUTBOUND);
    EXPECT_EQ(nulls.metadata, std::nullopt);
    EXPECT_EQ(nulls.attachments, std::nullopt);
}

TEST(Message, DirectionAndRole)
{
    struct Case
    {
        const char *json;
        MessageDirection direction;
        const char *role;
    };
    // A direction key wins over a top-level role; an unknown or lower-case word there gives
    // OUTBOUND. Without it, "user" means OUTBOUND and another role INBOUND. role() prefers the
    // text in metadata and otherwise follows the direction, so "tool" reads back as "assistant". A
    // metadata role of 5 is ignored without a throw.
    const Case cases[] = {
        { R"({"role":"assistant","content":"Hi"})", MessageDirection::INBOUND, "assistant" },
        { R"({"role":"user"})", MessageDirection::OUTBOUND, "user" },
        { R"({"role":"tool"})", MessageDirection::INBOUND, "assistant" },
        { R"({"role":7})", MessageDirection::INBOUND, "assistant" },
        { R"({"direction":"INBOUND","role":"user"})", MessageDirection::INBOUND, "assistant" },
        { R"({"direction":"SIDEWAYS"})", MessageDirection::OUTBOUND, "user" },
        { R"({"direction":"inbound"})", MessageDirection::OUTBOUND, "user" },
        { R"({"direction":"OUTBOUND","metadata":{"role":"assistant"}})", MessageDirection::OUTBOUND, "assistant" },
        { R"({"direction":"INBOUND","metadata":{"role":5}})", MessageDirection::INBOUND, "assistant" },
    };
    for (const Case &c : cases) {
        const Message m = Message::fromJson(jsonObject(c.json));
        EXPECT_EQ(m.direction, c.direction) << c.json;
        EXPECT_EQ(m.role(), c.role) << c.json;
    }
}

TEST(Message, TypeAndMessageTypeShareTheTypeKey)
{
    // "interrupt" is no media word, so type falls back to TEXT while messageType keeps the word as
    // it came.
    const Message interrupt = Message::fromJson(jsonObject(R"({"type":"interrupt"})"));
    EXPECT_EQ(interrupt.type, MessageType::TEXT);
    EXPECT_EQ(interrupt.messageType, "interrupt");

    // With both keys present, "type" supplies both fields and the value under "messageType" is
    // dropped.
    const Message image = Message::fromJson(jsonObject(R"({"type":"IMAGE","messageType":"progress"})"));
    EXPECT_EQ(image.type, MessageType::IMAGE);
    EXPECT_EQ(image.messageType, "IMAGE");

    const Message onlyKey = Message::fromJson(jsonObject(R"({"messageType":"progress"})"));
    EXPECT_EQ(onlyKey.type, MessageType::TEXT);
    EXPECT_EQ(onlyKey.messageType, "progress");

    // Written back, the media word is what "type" carries.
    EXPECT_EQ(Message::fromJson(interrupt.toJson()).messageType, "TEXT");
}

TEST(Message, TopLevelArtifactsMergeIntoMetadata)
{
    // A top-level list with entries replaces the one in metadata and leaves other keys such as x
    // alone. The entry 7 is dropped because it is no object.
    const Message m
        = Message::fromJson(jsonObject(R"({"artifacts":[{"artifactId":"a"},7],"metadata":{"artifacts":[],"x":1}})"));
    EXPECT_EQ(m.metadata, jsonObject(R"({"artifacts":[{"artifactId":"a"}],"x":1})"));

    // An empty top-level list must not wipe out the artifacts that metadata already holds.
    const Message empty
        = Message::fromJson(jsonObject(R"({"artifacts":[],"metadata":{"artifacts":[{"artifactId":"b"}]}})"));
    EXPECT_EQ(empty.metadata, jsonObject(R"({"artifacts":[{"artifactId":"b"}]})"));

    const Message noMetadata = Message::fromJson(jsonObject(R"({"artifacts":[{"artifactId":"c"}]})"));
    EXPECT_EQ(noMetadata.metadata, jsonObject(R"({"artifacts":[{"artifactId":"c"}]})"));

    // A value that is no list is ignored, and no metadata object is made for it.
    const Message notList = Message::fromJson(jsonObject(R"({"artifacts":"x"})"));
    EXPECT_EQ(notList.metadata, std::nullopt);
}

TEST(Message, ReasoningFromSegmentsIsJoinedUntrimmed)
{
    // Segments win over the top-level text. Blank and malformed ones are left out before joining,
    // so only one "\n\n" stands between the two parts, and the spaces around "first" stay.
    const Message m = Message::fromJson(jsonObject(
        R"({"reasoning":"top","metadata":{"thinkingSegments":[{"reasoning":"  first "},{"reasoning":"   "},"x",{"reasoning":"second"}]}})"));
    EXPECT_EQ(m.reasoning, "  first \n\nsecond");

    // Neither segment has usable text, so the top-level reasoning is used. If that is not text
    // either, the field is none and nothing is thrown.
    const Message fallback = Message::fromJson(
        jsonObject(R"({"reasoning":"top","metadata":{"thinkingSegments":[{"reasoning":" "},{"reasoning":3}]}})"));
    EXPECT_EQ(fallback.reasoning, "top");
    EXPECT_EQ(Message::fromJson(jsonObject(R"({"reasoning":4})")).reasoning, std::nullopt);
}

TEST(Message, InterruptIdComesFromMetadataOnly)
{
    EXPECT_EQ(Message::fromJson(jsonObject(R"({"metadata":{"interruptId":"i9"}})")).interruptId, "i9");
    // toJson writes the id at the top level too, but reading ignores it there. What carries the id
    // through a round trip is the copy inside metadata.
    EXPECT_EQ(Message::fromJson(jsonObject(R"({"interruptId":"top"})")).interruptId, std::nullopt);
}

TEST(Message, RefusesWrongTypes)
{
    // Each record has one fault, which is enough to fail the whole message. Faults inside an
    // attachment count too: a size of 1.5 is refused because it isn't whole.
    for (const char *text : { R"({"direction":5})", R"({"metadata":"x"})", R"({"metadata":[]})", R"({"id":1})",
             R"({"content":{}})", R"({"type":3})", R"({"messageType":true})", R"({"status":1})",
             R"({"createdAt":"soon"})", R"({"updatedAt":12})", R"({"attachments":{}})", R"({"attachments":["a"]})",
             R"({"attachments":[{"size":1.5}]})", R"({"sentBy":1})", R"({"senderName":[]})",
             R"({"metadata":{"interruptId":3}})" })
        EXPECT_THROW(Message::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(Message, ReadsAndWritesDatesWithTheirZone)
{
    // A date with an offset is written in UTC: 10:00 at +01:00 becomes 09:00 with a Z, and .5 is
    // padded to .500. A date without a zone keeps its clock time and gets no Z, so the result is
    // the same on machines in other time zones.
    const Message m = Message::fromJson(
        jsonObject(R"({"createdAt":"2026-02-01T10:00:00.5+01:00","updatedAt":"2026-02-01T09:00:00.125"})"));
    const QJsonObject json = m.toJson();
    EXPECT_EQ(json.value("createdAt"), "2026-02-01T09:00:00.500Z");
    EXPECT_EQ(json.value("updatedAt"), "2026-02-01T09:00:00.125");
}

TEST(Message, WritesNullsAndOptionalKeys)
{
    // Both dates are given because the whole text is compared and the default dates would change
    // on each run. Unset interruptId, messageType and metadata are written as null, while
    // reasoning, attachments, sentBy and senderName are left out.
    const Message m = Message::fromJson(
        jsonObject(R"({"id":"m","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"})"));
    EXPECT_EQ(compact(m.toJson()),
        R"({"content":"","conversationId":"","createdAt":"2026-01-01T00:00:00.000Z","direction":"OUTBOUND",)"
        R"("id":"m","interruptId":null,"messageType":null,"metadata":null,"status":"ACTIVE","type":"TEXT",)"
        R"("updatedAt":"2026-01-01T00:00:00.000Z"})");
}

TEST(Message, WritesTheOptionalKeysThatAreSet)
{
    // Empty text still counts as set, so reasoning and senderName are written. The big number is
    // odd and above 2^53, so it would change if it passed through a double.
    const Message m = Message::fromJson(jsonObject(R"({"id":"m","createdAt":"2026-01-01T00:00:00Z",
        "updatedAt":"2026-01-01T00:00:00Z","type":"progress","metadata":{"interruptId":"i","big":12345678901234567,
        "half":0.5},"reasoning":"","attachments":[{"id":"f","size":3}],"sentBy":"u","senderName":""})"));
    // The attachment is written with its defaults filled in, so it has more keys than the input
    // gave.
    EXPECT_EQ(compact(m.toJson()),
        R"({"attachments":[{"fileName":"","fileType":"DOCUMENT","id":"f","mimeType":"application/octet-stream",)"
        R"("size":3,"url":null}],"content":"","conversationId":"","createdAt":"2026-01-01T00:00:00.000Z",)"
        R"("direction":"OUTBOUND","id":"m","interruptId":"i","messageType":"progress",)"
        R"("metadata":{"big":12345678901234567,"half":0.5,"interruptId":"i"},"reasoning":"","senderName":"",)"
        R"("sentBy":"u","status":"ACTIVE","type":"TEXT","updatedAt":"2026-01-01T00:00:00.000Z"})");
}

TEST(Message, AKeyOfTheWrongKindThrowsWhenItsNeighbourIsPresentToo)
{
    // "messageType" is checked even where "type" supplies the value, and the
    // metadata's interrupt id even where top-level artifacts are merged in.
    for (const char *text : { R"({"type":"IMAGE","messageType":5})", R"({"type":3,"messageType":"progress"})",
             R"({"artifacts":[{"artifactId":"a"}],"metadata":{"interruptId":[]}})",
             R"({"artifacts":[{"artifactId":"a"}],"metadata":7})", R"({"direction":1,"role":"user"})" })
        EXPECT_THROW(Message::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(Message, CopyWithKeepsWhatIsNotGiven)
{
    const Message m = Message::fromJson(jsonObject(
        R"({"id":"m","type":"interrupt","direction":"INBOUND","attachments":[{"id":"f"}],"metadata":{"a":1}})"));
    // The new metadata replaces the old object whole; the key "a" is gone, not merged.
    const Message withMetadata = m.copyWith({ .metadata = QJsonObject { { "b", 2 } } });
    EXPECT_EQ(withMetadata.id, "m");
    EXPECT_EQ(withMetadata.direction, MessageDirection::INBOUND);
    EXPECT_EQ(withMetadata.attachments, m.attachments);
    EXPECT_EQ(withMetadata.metadata, (QJsonObject { { "b", 2 } }));
    EXPECT_EQ(withMetadata.messageType, "interrupt");

    // None in the argument means "keep", so a field can't be emptied this way. Code that has to
    // clear one must reset it on a copy, as expectSameApartFromMessageType does.
    const Message same = m.copyWith({ .messageType = std::nullopt, .status = Status::COMPLETED });
    EXPECT_EQ(same.messageType, "interrupt") << "none cannot clear a field";
    EXPECT_EQ(same.status, Status::COMPLETED);
    // The copy keeps the original creation time and does not take the current one.
    EXPECT_EQ(same.createdAt, m.createdAt);
}
