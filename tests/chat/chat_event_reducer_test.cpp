/*
 * Checks how one stream event turns into changes for a chat. Each table case builds a small
 * transcript, parses an event, passes both to the reducer and compares the outcome, flattened by
 * describe into one line, with the expected text. Parts that are unset leave no trace in that
 * line, so an effect that should not be there fails the comparison just as a missing one does. The
 * second test runs text tokens through both entry points, as fields and as an object, and demands
 * equal outcomes.
 */
#include "services/chat/chat_event_reducer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The conversation id is left unset, which explains the double space in expected rows such as
// "temp-ai-1  \"half\"": the event changed the row without giving it a conversation.
Message message(const QString &id, MessageDirection direction, const QString &content)
{
    Message m;
    m.id = id;
    m.direction = direction;
    m.content = content;
    m.status = Status::PENDING;
    m.metadata = QJsonObject { { "role", direction == MessageDirection::OUTBOUND ? "user" : "assistant" } };
    return m;
}

// QJsonObject keeps its keys sorted, so the text does not depend on the order of insertion and can
// be compared as a string.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The outcome as one line, only the parts that are set.
QString describe(const ChatEventOutcome &out)
{
    QStringList parts;
    if (out.adoptConversationId)
        parts << "adopt " + *out.adoptConversationId;
    // Revisions pair a row of the transcript with the message that is to stand there.
    for (const auto &[row, m] : out.revisions) {
        QJsonObject meta = m.metadata.value_or(QJsonObject());
        // The fixture gives every message a role, so it is dropped from this copy to keep the
        // expected lines short.
        meta.remove("role");
        // The tail of an interrupt id is masked because the table cannot know it. The row number
        // is filled in by itself; the five texts then go in together in one pass, so a percent
        // sign in a message is not taken for a placeholder.
        parts << QStringLiteral("row %1: %2 %3 \"%4\" %5 %6")
                     .arg(row)
                     .arg(m.id.startsWith("interrupt-") ? "interrupt-*" : m.id, m.conversationId, m.content,
                         toWire(m.status), compact(meta));
    }
    // Keeps just the part of the id before the first dash, for the same reason: "interrupt-" plus
    // anything reads "interrupt".
    for (const Message &m : out.appended)
        parts << QStringLiteral("append %1 %2 \"%3\"")
                     .arg(m.id.section('-', 0, 0), m.messageType.value_or(""), m.content);
    if (!out.replyText.isEmpty())
        parts << "reply += " + out.replyText;
    switch (out.timeline) {
    case ChatEventOutcome::Timeline::None:
        break;
    case ChatEventOutcome::Timeline::Step: {
        QJsonObject step = out.step;
        // The time is removed so that the expected steps need not spell it out.
        step.remove("timestamp");
        parts << "step " + compact(step);
        break;
    }
    case ChatEventOutcome::Timeline::ReasoningChunk:
        parts << QStringLiteral("reasoning %1%2%3")
                     .arg(out.chunk, out.directConcat ? " direct" : "", out.segmentBoundary ? " boundary" : "");
        break;
    case ChatEventOutcome::Timeline::ToolProgress:
        parts << "tool progress";
        break;
    case ChatEventOutcome::Timeline::ToolResult:
        // A missing duration or digest is printed as "-", which keeps the four positions fixed.
        parts << QStringLiteral("tool result %1 %2 %3 %4")
                     .arg(out.toolCallId, out.toolStatus, out.durationMs ? QString::number(*out.durationMs) : "-",
                         out.resultDigest.value_or("-"));
        break;
    }
    // There are two levels here: an unset outer value leaves the status alone, while a set one
    // holding nothing clears it. Merging them would make "no change" look like "cleared".
    if (out.workflowStatus)
        parts << "status " + out.workflowStatus->value_or("cleared");
    if (out.error)
        parts << "error " + *out.error;
    if (out.resultPoll)
        parts << "poll " + compact(*out.resultPoll);
    if (out.changedEntityKind)
        parts << "entity " + *out.changedEntityKind;
    if (out.capturesArtifacts)
        parts << "artifacts";
    if (out.mayPreOpenArtifact)
        parts << "pre-open";
    if (out.reloadTranscript)
        parts << "reload";
    // One of these is printed at most, the strongest first. A line with "ends" therefore does not
    // tell whether the other two flags are set as well.
    if (out.endsTurn)
        parts << "ends";
    else if (out.streamedText)
        parts << "text notice";
    else if (out.changed)
        parts << "notice";
    return parts.join("; ");
}

// An empty expected string differs from a null one: the event is accepted but has no effect, as
// with a tool result that names no call.
struct Case
{
    const char *name;
    const char *event;
    const char *conversationId; // "" for a new chat
    const char *reply; // content of the streamed reply; nullptr when it is not in the transcript
    const char *expected; // nullptr: the event is refused (throws)
};

} // namespace

// Each event kind on a transcript of the user's message and the reply being
// streamed: what it revises, appends and asks of the chat.
TEST(ChatEventReducer, EventsBecomeRevisionsAndEffects)
{
    // Most events have the type "p" and are told apart by the type in their metadata. Row 0 is the
    // user's message and row 1 the reply. A meta event is adopted just when the chat has no
    // conversation yet; with c-1 open, "evil" is ignored, though the user's message still gets its
    // new id. Durations are rounded, 1499.6 to 1500 and 12.6 to 13, and a tool result without a
    // status reads "ok". A token goes to the reply when isSynthesis is true and to the reasoning
    // otherwise. Wrongly typed poll or text values throw.
    const Case cases[] = {
        { "meta adopts and renames", R"({"type":"meta","conversationId":"c-1","userMessageId":"u-9"})", "", "",
            "adopt c-1; row 0: u-9 c-1 \"hi\" PENDING {}; notice" },
        { "meta for another conversation", R"({"type":"meta","conversationId":"evil","userMessageId":"u-9"})", "c-1",
            "", "row 0: u-9 c-1 \"hi\" PENDING {}; notice" },
        { "meta without ids", R"({"type":"meta"})", "", "", "" },
        { "stopped", R"({"type":"stopped"})", "c-1", "half",
            "row 1: temp-ai-1  \"half\" ACTIVE {\"stoppedByUser\":true}; status cleared; ends" },
        { "final message fills an empty reply", R"({"type":"message","text":"All done"})", "c-1", "",
            "row 1: temp-ai-1 c-1 \"All done\" PENDING {}; artifacts; notice" },
        { "final message keeps streamed text", R"({"type":"message","text":"All done"})", "c-1", "streamed",
            "artifacts" },
        { "suggestions keep text items only",
            R"({"type":"p","metadata":{"type":"suggestedPrompts","suggestions":["a",3,"b"]}})", "c-1", "",
            "row 1: temp-ai-1  \"\" PENDING {\"suggestedPrompts\":[\"a\",\"b\"]}; notice" },
        { "interrupt replaces the reply",
            R"({"type":"interrupt","text":"Approve?","metadata":{"data":{"interruptId":"i-1","payloadKind":"goal-proposal-v1"}}})",
            "c-1", "",
            "row 1: interrupt-* c-1 \"Approve?\" ACTIVE "
            "{\"data\":{\"interruptId\":\"i-1\",\"payloadKind\":\"goal-proposal-v1\"},"
            "\"interruptId\":\"i-1\",\"payloadKind\":\"goal-proposal-v1\"}; status cleared; ends" },
        { "interrupt without a reply is appended", R"({"type":"interrupt","text":"Approve?"})", "c-1", nullptr,
            "append interrupt interrupt \"Approve?\"; status cleared; ends" },
        { "status step and duration",
            R"({"type":"p","metadata":{"type":"status","message":"Reading","data":{"thinkingDuration":1499.6}}})",
            "c-1", "",
            "row 1: temp-ai-1  \"\" PENDING {\"thinkingDuration\":1500}; step "
            "{\"icon\":\"settings\",\"message\":\"Reading\",\"type\":"
            "\"status\"}; status Reading; notice" },
        { "progress message", R"({"type":"p","metadata":{"type":"progress","message":"Sent 3/10"}})", "c-1", "",
            "append progress progress \"Sent 3/10\"; notice" },
        { "complete with a poll", R"({"type":"p","metadata":{"type":"complete","poll":{"conversationId":"c-1"}}})",
            "c-1", "", "status cleared; poll {\"conversationId\":\"c-1\"}" },
        { "complete with a bad poll", R"({"type":"p","metadata":{"type":"complete","poll":3}})", "c-1", "", nullptr },
        { "reply token", R"({"type":"p","text":"Hi","metadata":{"type":"llm_token","isSynthesis":true}})", "c-1", "",
            "reply += Hi; text notice" },
        { "reasoning from the model",
            R"({"type":"p","text":"Hm","metadata":{"type":"llm_token","segmentBoundary":true}})", "c-1", "",
            "reasoning Hm boundary; text notice" },
        { "reasoning token", R"({"type":"p","text":"Hm","metadata":{"type":"reasoning_token"}})", "c-1", "",
            "reasoning Hm direct; text notice" },
        { "empty token", R"({"type":"p","text":"","metadata":{"type":"llm_token","isSynthesis":true}})", "c-1", "",
            "notice" },
        { "tool step that makes a document",
            R"({"type":"p","metadata":{"type":"tool_execution","toolCallId":"t1","data":{"toolName":"create_artifact"}}})",
            "c-1", "",
            "step {\"icon\":\"settings\",\"message\":\"Working on "
            "create_artifact\",\"status\":\"executing\",\"toolCallId\":\"t1\","
            "\"toolName\":\"create_artifact\",\"type\":\"tool_execution\"}; status Working on create_artifact; "
            "pre-open; notice" },
        { "tool progress", R"({"type":"p","metadata":{"type":"tool_progress","data":{"stage":"reading"}}})", "c-1", "",
            "tool progress" },
        { "tool result",
            R"({"type":"p","metadata":{"type":"tool_result","toolCallId":"t1","durationMs":12.6,"resultDigest":"3 hits"}})",
            "c-1", "", "tool result t1 ok 13 3 hits" },
        { "tool result without a call id", R"({"type":"p","metadata":{"type":"tool_result"}})", "c-1", "", "" },
        { "content reset", R"({"type":"p","metadata":{"type":"content_reset"}})", "c-1", "draft",
            "row 1: temp-ai-1  \"\" PENDING {}; notice" },
        { "error without a message", R"({"type":"p","metadata":{"type":"error"}})", "c-1", "",
            "row 1: temp-ai-1 c-1 \"Something went wrong. Please try again.\" PENDING {}; status cleared; ends" },
        { "bare text", R"({"type":"x","text":"ok"})", "c-1", "", "reply += ok; text notice" },
        { "bare error", R"({"type":"x","error":"quota"})", "c-1", "", "error quota; ends" },
        { "text that is not text", R"({"type":"x","text":3})", "c-1", "", nullptr },
        { "entity changed", R"({"type":"entity_changed","entityKind":"goal","entityIds":["g1"]})", "c-1", "",
            "entity goal" },
        { "interrupt created", R"({"type":"interrupt_created","interruptId":"i-1"})", "c-1", "",
            "status cleared; reload; notice" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no case sees the rows of another.
        QList<Message> messages { message("temp-user-1", MessageDirection::OUTBOUND, "hi") };
        if (c.reply)
            messages << message("temp-ai-1", MessageDirection::INBOUND, c.reply);
        // "temp-ai-1" is named as the streamed reply even in the case where that row is absent;
        // there the interrupt has to be appended instead of replacing it. The clock is a fixed
        // instant, so no case depends on when it runs.
        const ChatEventInput input { messages, "temp-ai-1",
            *c.conversationId ? std::optional<QString>(c.conversationId) : std::nullopt,
            QDateTime::fromMSecsSinceEpoch(1700000000000) };
        const QJsonObject event = QJsonDocument::fromJson(c.event).object();
        // Broken JSON in the table parses to an empty object. Stopping here keeps a typing error
        // from passing as an event without effects.
        ASSERT_FALSE(event.isEmpty());
        if (!c.expected) {
            EXPECT_THROW(ChatEventReducer::reduce(event, input), std::exception);
            continue;
        }
        EXPECT_EQ(describe(ChatEventReducer::reduce(event, input)).toStdString(), c.expected);
    }
}

// The stream reader hands text tokens over as fields, not objects: each must
// mean to the chat exactly what the same event as an object means.
TEST(ChatEventReducer, ATokenReadIntoItsFieldsMeansWhatItsObjectMeans)
{
    using Token = StreamEvent::Token;
    // The list covers both token kinds with their flags set singly, together and not at all. The
    // last entry sets flags on a reasoning token, where the outcome must still match that of its
    // object form.
    const StreamEvent tokens[] = {
        { .token = Token::Llm, .text = "Hi", .synthesis = true },
        { .token = Token::Llm, .text = "Hm", .segmentBoundary = true },
        { .token = Token::Llm, .text = "Hm", .synthesis = false, .segmentBoundary = false },
        { .token = Token::Llm, .text = "both", .synthesis = true, .segmentBoundary = true },
        { .token = Token::Reasoning, .text = "Hm" },
        { .token = Token::Reasoning, .text = "Hm", .synthesis = true, .segmentBoundary = true },
    };
    const QList<Message> messages { message("temp-user-1", MessageDirection::OUTBOUND, "hi"),
        message("temp-ai-1", MessageDirection::INBOUND, "") };
    // Needed by the object form alone; reduceToken is given no transcript, so what a token means
    // cannot depend on one.
    const ChatEventInput input { messages, "temp-ai-1", QString("c-1"), QDateTime::fromMSecsSinceEpoch(1700000000000) };
    for (const StreamEvent &token : tokens) {
        SCOPED_TRACE(compact(token.toObject()).toStdString());
        const QString asFields = describe(ChatEventReducer::reduceToken(token));
        EXPECT_EQ(asFields, describe(ChatEventReducer::reduce(token.toObject(), input)));
        // Equality by itself would also hold if both forms did nothing. This makes sure that each
        // token really counts as streamed text.
        EXPECT_TRUE(asFields.endsWith("text notice"));
    }
}
