/*
 * Pins the chat contract from both ends: the words and events that are sent, and the payloads that
 * are read. Kinds are matched as exact texts, and resume events are compared as complete JSON,
 * including key order. resolutionAtOnce then turns an action, an optional event and the kind of
 * the pending payload into the outcome to record. On the reading side, the payload helpers come in
 * lenient forms, which skip or return nothing, and strict ones, which throw JsonShapeError on a
 * wrong type.
 */
#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "models/chat_substrate_contract/chat_entity_changed_event.h"
#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "models/chat_substrate_contract/chat_resume_events.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

QJsonObject parse(const char *json)
{
    // Text that is not a valid JSON object gives an empty object here, not an error, so a typing
    // slip in a test shows up as missing keys.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

std::string written(const ChatResumeEvent &event)
{
    // Called through the base class, so the test sees the JSON that a sender holding any resume
    // event would get.
    return ordered_json::writeOrderedJson(event.toJson()).toStdString();
}

} // namespace

TEST(ChatContractKinds, PayloadKindWireTextsAreExactAndRoundTrip)
{
    struct Case
    {
        std::optional<QString> text;
        std::optional<ChatPayloadKind> expected;
    };
    // A capital, a trailing space or the enumerator's own spelling is enough to be refused.
    // Nothing is trimmed or folded, and there is no fallback kind.
    const Case cases[] = {
        { QStringLiteral("goal-proposal-v1"), ChatPayloadKind::goalProposalV1 },
        { QStringLiteral("manuscript-edit-proposal-v1"), ChatPayloadKind::manuscriptEditProposalV1 },
        { QStringLiteral("strategy-draft-v2"), ChatPayloadKind::strategyDraftV2 },
        { QStringLiteral("GOAL-PROPOSAL-V1"), std::nullopt },
        { QStringLiteral("goal-proposal-v1 "), std::nullopt },
        { QStringLiteral("goalProposalV1"), std::nullopt },
        { QString(), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(chatPayloadKindFromWire(c.text), c.expected) << c.text.value_or("<none>").toStdString();

    // Every value reads back from its own wire text (no two share one).
    for (int i = 0; i <= static_cast<int>(ChatPayloadKind::manuscriptEditProposalV1); ++i) {
        // The cast relies on values that run from 0 without gaps up to the last one named in the
        // loop; a kind added after that one needs a new bound.
        const auto kind = static_cast<ChatPayloadKind>(i);
        EXPECT_EQ(chatPayloadKindFromWire(toWire(kind)), kind) << toWire(kind).toStdString();
    }
}

TEST(ChatContractKinds, ResolutionKindsAreTheirOwnNames)
{
    for (int i = 0; i <= static_cast<int>(ChatInterruptResolutionKind::blocked); ++i) {
        const auto kind = static_cast<ChatInterruptResolutionKind>(i);
        EXPECT_EQ(chatInterruptResolutionKindFromWire(toWire(kind)), kind);
        // The debug name is built from the wire word, which works because these words are spelled
        // like their enumerators. The payload kinds differ: their wire words have hyphens.
        EXPECT_EQ(debugName(kind), "ChatInterruptResolutionKind." + toWire(kind));
    }
    EXPECT_EQ(toWire(ChatInterruptResolutionKind::superseded), "superseded");
    EXPECT_EQ(chatInterruptResolutionKindFromWire(QStringLiteral("Approved")), std::nullopt);
    EXPECT_EQ(chatInterruptResolutionKindFromWire(std::nullopt), std::nullopt);
}

TEST(ChatContractKinds, DebugNamesAreEnumerationDotValue)
{
    // The name uses the enumerator's spelling, "goalProposalV1", and not the wire text
    // "goal-proposal-v1".
    EXPECT_EQ(debugName(ChatPayloadKind::goalProposalV1), "ChatPayloadKind.goalProposalV1");
    EXPECT_EQ(debugName(ChatPayloadKind::inputStreamProposalV1), "ChatPayloadKind.inputStreamProposalV1");
    EXPECT_EQ(debugName(ChatResumeEventKind::answerQuestionV1), "ChatResumeEventKind.answerQuestionV1");
}

// The service matches these texts byte for byte: key order and number form.
TEST(ChatResumeEvents, WriteTheirExactJson)
{
    struct Case
    {
        const char *name;
        // Held through the base class so that one table can mix different event types without
        // slicing them.
        std::shared_ptr<ChatResumeEvent> event;
        const char *expected;
    };
    // OrderedJson keeps the order in which keys are added, so title, target and count must be set
    // in the order that the expected texts show.
    OrderedJson spec = OrderedJson::object();
    spec["title"] = "Grow";
    spec["target"] = 12.0; // a double stays a double on the wire
    // An integer is written as 12, next to the double written as 12.0, so the pair shows that the
    // two number forms stay apart.
    spec["count"] = 12;
    // The rows separate "not given" from "given but empty". An empty edit is written as
    // "editedPayload":[], while std::nullopt leaves the key out; likewise an empty free text is
    // kept, and an answer with nothing set still carries an empty response object. Selected values
    // keep the order given, "b" before "a".
    const Case cases[] = {
        { "confirm with an empty edit", std::make_shared<ConfirmProposalEventV1>("p1", std::vector<OrderedJson> {}),
            R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[]})" },
        { "confirm with only a dropped index",
            std::make_shared<ConfirmProposalEventV1>("p1", std::nullopt, QList<qint64> { 1 }),
            R"({"kind":"confirm-proposal-v1","proposalId":"p1","droppedIndices":[1]})" },
        { "confirm as sent", std::make_shared<ConfirmProposalEventV1>(""),
            R"({"kind":"confirm-proposal-v1","proposalId":""})" },
        { "confirm with an edited spec and drops",
            std::make_shared<ConfirmProposalEventV1>("p2", std::vector<OrderedJson> { spec }, QList<qint64> { 0, 2 }),
            R"({"kind":"confirm-proposal-v1","proposalId":"p2","editedPayload":[{"title":"Grow","target":12.0,"count":12}],"droppedIndices":[0,2]})" },
        { "cancel proposal", std::make_shared<CancelProposalEventV1>("p3"),
            R"({"kind":"cancel-proposal-v1","proposalId":"p3"})" },
        { "refine", std::make_shared<RefineProposalEventV1>("p4", "Shorter, please \"now\""),
            R"({"kind":"refine-proposal-v1","proposalId":"p4","instructions":"Shorter, please \"now\""})" },
        { "confirm prerequisite as sent", std::make_shared<ConfirmPrerequisiteEventV1>("p5"),
            R"({"kind":"confirm-prerequisite-v1","proposalId":"p5"})" },
        { "confirm prerequisite edited", std::make_shared<ConfirmPrerequisiteEventV1>("p5", spec),
            R"({"kind":"confirm-prerequisite-v1","proposalId":"p5","editedPayload":{"title":"Grow","target":12.0,"count":12}})" },
        { "cancel prerequisite", std::make_shared<CancelPrerequisiteEventV1>("p6"),
            R"({"kind":"cancel-prerequisite-v1","proposalId":"p6"})" },
        { "answer with nothing set", std::make_shared<AnswerQuestionEventV1>("q1"),
            R"({"kind":"answer-question-v1","proposalId":"q1","response":{}})" },
        { "answer with only an empty free text",
            std::make_shared<AnswerQuestionEventV1>("q1", QStringList {}, QString("")),
            R"({"kind":"answer-question-v1","proposalId":"q1","response":{"freeText":""}})" },
        { "answer with everything",
            std::make_shared<AnswerQuestionEventV1>("q2", QStringList { "b", "a" }, QString("why"), false),
            R"({"kind":"answer-question-v1","proposalId":"q2","response":{"selectedValues":["b","a"],"freeText":"why","confirmed":false}})" },
        { "release", std::make_shared<ReleaseBroadcastEventV1>("b1", "s1"),
            R"({"kind":"release-broadcast-v1","proposalId":"b1","sagaId":"s1","scope":"remainder"})" },
        { "cancel broadcast", std::make_shared<CancelBroadcastEventV1>("b1", "s1"),
            R"({"kind":"cancel-broadcast-v1","proposalId":"b1","sagaId":"s1"})" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(written(*c.event), c.expected) << c.name;
}

TEST(ChatResumeEvents, RecordTheirResolutionAtOnce)
{
    using K = ChatInterruptResolutionKind;
    // The events are named locals because the table below stores their addresses; they have to
    // live until the loop is done.
    const ConfirmProposalEventV1 confirm("p");
    const RefineProposalEventV1 refine("p", "tighter");
    const AnswerQuestionEventV1 answer("q", { "x" }, QString(""));
    const ReleaseBroadcastEventV1 release("b", "s");
    struct Case
    {
        const char *name;
        ChatResumeAction action;
        // Not owned, and null where the user's action came without an event.
        const ChatResumeEvent *event;
        std::optional<ChatPayloadKind> payloadKind;
        ChatInterruptResolution expected;
    };
    const CancelProposalEventV1 cancel("p");
    const CancelBroadcastEventV1 hold("b", "s");
    // The event decides before the action does: a cancel sent with approve is still declined. A
    // confirmed strategy draft, v1 or v2, is finalized, whereas other or unknown kinds are
    // approved. Without an event the action alone decides, so approving a draft that way gives
    // approved and not finalized.
    const Case cases[] = {
        { "confirm of a goal", ChatResumeAction::approve, &confirm, ChatPayloadKind::goalProposalV1,
            { K::approved, {} } },
        { "confirm of a v1 draft", ChatResumeAction::approve, &confirm, ChatPayloadKind::strategyDraftV1,
            { K::finalized, {} } },
        { "confirm of a v2 draft", ChatResumeAction::approve, &confirm, ChatPayloadKind::strategyDraftV2,
            { K::finalized, {} } },
        { "confirm of an unknown kind", ChatResumeAction::approve, &confirm, std::nullopt, { K::approved, {} } },
        { "cancel sent as approve (all dropped)", ChatResumeAction::approve, &cancel, ChatPayloadKind::goalProposalV1,
            { K::declined, {} } },
        { "refine", ChatResumeAction::reject, &refine, ChatPayloadKind::strategyDraftV1,
            { K::refined, QJsonObject { { "instructions", "tighter" } } } },
        { "answer", ChatResumeAction::approve, &answer, ChatPayloadKind::questionCardV1,
            { K::answered, QJsonObject { { "selectedValues", QJsonArray { "x" } }, { "freeText", "" } } } },
        { "release", ChatResumeAction::approve, &release, std::nullopt,
            { K::approved, QJsonObject { { "scope", "remainder" } } } },
        { "hold the rest", ChatResumeAction::reject, &hold, std::nullopt, { K::declined, {} } },
        { "approve without an event", ChatResumeAction::approve, nullptr, ChatPayloadKind::strategyDraftV1,
            { K::approved, {} } },
        { "reject without an event", ChatResumeAction::reject, nullptr, std::nullopt, { K::declined, {} } },
    };
    for (const Case &c : cases) {
        const ChatInterruptResolution got = resolutionAtOnce(c.action, c.event, c.payloadKind);
        // Kind and payload are compared apart so that a failure tells which of them went wrong.
        // The payload is empty unless the event carries details, such as the instructions of a
        // refine.
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
        EXPECT_EQ(got.payload, c.expected.payload) << c.name;
    }
    EXPECT_EQ(toWire(ChatResumeAction::approve), "APPROVE");
    EXPECT_EQ(toWire(ChatResumeAction::reject), "REJECT");
}

TEST(ChatEntityChangedSseEvent, KeepsTextIdsAndRefusesMalformedEvents)
{
    // The ids 3, null and ["c"] are skipped one by one, without spoiling the event, and the texts
    // keep their order.
    const auto event = ChatEntityChangedSseEvent::fromJson(
        parse(R"({"type":"entity_changed","entityKind":"goal","entityIds":["a",3,"b",null,["c"]]})"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->entityKind, "goal");
    EXPECT_EQ(event->entityIds, (QStringList { "a", "b" }));

    // An event without an entity kind, or without a real list of ids, is of no use, so it is
    // dropped as a whole by returning nothing.
    for (const char *none : { R"({"entityKind":"goal","entityIds":"x"})", R"({"entityIds":["a"]})",
             R"({"entityKind":null,"entityIds":["a"]})", R"({"entityKind":"goal"})" })
        EXPECT_EQ(ChatEntityChangedSseEvent::fromJson(parse(none)), std::nullopt) << none;

    // A kind that is present but not a text is a broken contract and throws, unlike a null or
    // missing one.
    EXPECT_THROW(ChatEntityChangedSseEvent::fromJson(parse(R"({"entityKind":7,"entityIds":[]})")), JsonShapeError);
}

TEST(ChatPayloadReader, AppliesTheSharedReadingRules)
{
    // One object serves all the checks, with a key for each kind of value. The reading functions
    // take it by name, so the checks don't depend on each other or on their order.
    const QJsonObject json = parse(R"({
        "t": "x", "n": 3.9, "neg": -3.9, "i": 4, "f": 4.5, "s": "12", "huge": 1e300,
        "list": ["a", 1, "b"], "objects": [{"id": "1"}, 2, {"id": null}, {"id": "3"}],
        "o": {"k": 1}, "notObject": [1], "nul": null, "b": true
    })");
    using namespace chat_payload;
    EXPECT_EQ(text(json, "t"), "x");
    // Null is treated like a missing key and gives no value; a number is not turned into text but
    // throws.
    EXPECT_EQ(text(json, "nul"), std::nullopt);
    EXPECT_EQ(text(json, "missing", "dflt"), "dflt");
    EXPECT_THROW(text(json, "n"), JsonShapeError);

    // Fractions are cut off towards zero, so 3.9 gives 3 and -3.9 gives -3, not -4.
    EXPECT_EQ(numberAsInteger(json, "n"), 3);
    EXPECT_EQ(numberAsInteger(json, "neg"), -3);
    EXPECT_EQ(numberAsInteger(json, "missing"), std::nullopt);
    EXPECT_THROW(numberAsInteger(json, "s"), JsonShapeError);
    // 1e300 is a valid number but far beyond what a 64-bit integer holds, so it throws instead of
    // being converted to a meaningless value.
    EXPECT_THROW(numberAsInteger(json, "huge"), JsonShapeError);

    EXPECT_EQ(integer(json, "i"), 4);
    // integer refuses 4.5, where numberAsInteger would cut it to 4. Choose between them by whether
    // a fraction is acceptable in that field.
    EXPECT_THROW(integer(json, "f"), JsonShapeError);
    EXPECT_THROW(integer(json, "s"), JsonShapeError);

    // The number in the list is skipped, and a value that is no list at all gives an empty one, so
    // neither case throws.
    EXPECT_EQ(textList(json, "list"), (QStringList { "a", "b" }));
    EXPECT_TRUE(textList(json, "t").isEmpty());

    // Four entries give two ids. The bare 2 is not an object and is passed over, and the entry
    // with a null id is left out because the callback returns no value for it.
    const QList<QString> ids = recordList<QString>(json, "objects", [](const QJsonObject &o) { return text(o, "id"); });
    EXPECT_EQ(ids, (QList<QString> { "1", "3" }));
    // The callback would return "x" for an object, so the empty result shows that a single object
    // is not treated as a list of one.
    EXPECT_TRUE(recordList<QString>(json, "o", [](const QJsonObject &) { return QString("x"); }).isEmpty());

    EXPECT_EQ(object(json, "o"), (QJsonObject { { "k", 1 } }));
    // The same array gives nothing from object but throws from strictObject, while a null is
    // accepted as absent by the strict form as well.
    EXPECT_EQ(object(json, "notObject"), std::nullopt);
    EXPECT_EQ(strictObject(json, "nul"), std::nullopt);
    EXPECT_THROW(strictObject(json, "notObject"), JsonShapeError);

    // checkOnly yields no value; it checks the type of a field that is present and lets a missing
    // one pass. It suits fields that must have the right type although their content isn't used
    // here.
    EXPECT_NO_THROW(checkOnly(json, "t", Kind::text));
    EXPECT_NO_THROW(checkOnly(json, "missing", Kind::integer));
    EXPECT_THROW(checkOnly(json, "t", Kind::number), JsonShapeError);
    // 4.5 is a number but not an integer, so the two kinds are checked differently.
    EXPECT_THROW(checkOnly(json, "f", Kind::integer), JsonShapeError);
    EXPECT_THROW(checkOnly(json, "list", Kind::object), JsonShapeError);
    EXPECT_EQ(boolean(json, "b"), true);
    // No conversion takes place: the text "12" is not read as true.
    EXPECT_THROW(boolean(json, "s"), JsonShapeError);
}
