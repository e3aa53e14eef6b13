/*
 * Drives a real ChatService against a local fake service and checks what a turn leaves behind:
 * messages, error, documents, notifications, log lines and the request itself. A test first sets
 * the scripted event stream with serveTurn, then calls send, and lets waitIdle or a condition tell
 * when the client has finished. The reply, and whatever signal spy or log capture a test uses,
 * must be in place before send. One suite plays recorded streams from files, while the single
 * tests mostly write their events inline. The reasoning join rules are checked as a plain
 * function, with no service involved.
 */
#include "chat_fixture.h"
#include "message_capture.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Each line of the expected transcript reads id|role|status|text. It is compared by plain
// equality, so the star in ids such as temp-ai-* has to come from transcript() itself.
struct StreamCase
{
    const char *name;
    const char *file;
    QList<int> splits; // byte offsets; negative counts from the offset of "–" (a 3-byte character)
    bool drop = false; // the connection drops after the stream's bytes, without its end
    const char *expectedTranscript;
    const char *expectedError; // empty: none; otherwise a prefix
};

class RecordedStreams : public ChatTest, public ::testing::WithParamInterface<StreamCase>
{
};

} // namespace

// Recorded streams through the real HTTP path, split at chosen bytes (inside
// a "data:" line and inside a multi-byte character), transcript out.
TEST_P(RecordedStreams, GiveTheExpectedTranscript)
{
    const StreamCase &c = GetParam();
    QByteArray stream = fixture(QString::fromLatin1(c.file));
    // A stream file that reads as empty ends the case here, before its later checks could fail for
    // a confusing reason.
    ASSERT_FALSE(stream.isEmpty());
    QList<int> offsets;
    // A negative split needs a stream that contains the dash. With the dash at offset 40, -1 gives
    // 41 and -2 gives 42, both inside its three bytes, so the character arrives in three pieces.
    const int dash = int(stream.indexOf("\xE2\x80\x93"));
    for (int split : c.splits)
        offsets << (split < 0 ? dash + (-split) : split);
    fake::Response response = fake::Response::sseSplitAt(stream, offsets);
    // The connection is held open after the last byte, so that the test, not the service, chooses
    // when to cut it.
    response.neverEnd = c.drop;
    serveTurn(response);

    // The spaces around the text are deliberate: the expected transcripts hold the trimmed "hi".
    EXPECT_TRUE(send(QStringLiteral("  hi  ")));
    if (c.drop) {
        // The connection drops once the client shows what came before it.
        const QString shown = QString::fromUtf8(c.expectedTranscript).section(QLatin1Char('|'), -1);
        // Cutting earlier could lose bytes the client has not read yet. The text waited for is
        // whatever follows the last bar of the transcript, here "Half an ans", so a drop case
        // cannot have a bar in its reply.
        ASSERT_TRUE(testsupport::waitUntil([&] { return chat->messages().last().content == shown; }));
        EXPECT_EQ(service->cutHeldStreams(), 1);
    }
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(transcript().toStdString(), std::string(c.expectedTranscript));
    // With no expected error the optional must be unset; an empty string would fail. An expected
    // error is matched only at its start, which leaves the detail after it free.
    if (*c.expectedError)
        EXPECT_TRUE(chat->error().value_or(QString()).startsWith(QLatin1String(c.expectedError)))
            << chat->error().value_or("none").toStdString();
    else
        EXPECT_EQ(chat->error(), std::nullopt);
    // This holds after a dropped connection too: a progress status must not outlive its turn.
    EXPECT_EQ(chat->workflowStatus(), std::nullopt);
}

// The error and stopped streams expect no chat error: the first shows its failure as the reply's
// text, the second leaves an empty reply. Only the dropped connection sets one. The last argument
// makes each case's name part of the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, RecordedStreams,
    ::testing::Values(
        // "[DONE]" inside reply text does not end the reply; the end marker line does.
        StreamCase { "plain", "plain_reply.sse", { 10, -1, -2 }, false,
            "u-1|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|Hello – [DONE] soon", "" },
        StreamCase { "reasoning", "reasoning_tools.sse", { 7, 100, 333 }, false,
            "u-1|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|Answer", "" },
        StreamCase { "documents", "documents.sse", {}, false,
            "temp-user-*|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|Here is the plan", "" },
        StreamCase { "interrupt", "interrupt.sse", { 50 }, false,
            "u-1|user|ACTIVE|hi\ninterrupt-*|assistant|ACTIVE|Approve this goal?", "" },
        StreamCase { "entity", "entity_changed.sse", {}, false,
            "temp-user-*|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|Done.", "" },
        StreamCase { "error", "error.sse", {}, false,
            "temp-user-*|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|The tool failed.", "" },
        StreamCase {
            "stopped", "stopped.sse", {}, false, "temp-user-*|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|", "" },
        StreamCase { "drop", "drop.sse", {}, true, "temp-user-*|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|Half an ans",
            "Error receiving response: " }),
    [](const auto &info) { return std::string(info.param.name); });

// Sends a turn with no text, which is accepted because one attachment is uploaded. The second
// attachment is not, so it is left out of the body though the log still names it.
TEST_F(ChatTest, TurnRequestCarriesOrderedBodyHeadersAndNoWholeBodyInTheLog)
{
    // The stored leader becomes the effected id header, while the effector header stays the user's
    // own id, "me".
    PreferenceStore::instance().setString(QStringLiteral("lastLeaderId"), QStringLiteral("boss"));
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("goals");
    Attachment uploaded;
    uploaded.fileName = "a.png";
    // The signed query must reach the service unchanged in the body, yet neither it nor the host
    // may appear in the log.
    uploaded.url = "https://files/a.png?sig=secret";
    uploaded.uploadStatus = UploadStatus::success;
    Attachment pending;
    pending.fileName = "b.png";
    testsupport::MessageCapture log;
    EXPECT_TRUE(send(QString(),
        { .attachments = QList<Attachment> { uploaded, pending },
            .screenSnapshot = snapshot,
            .activeArtifactId = QStringLiteral("art"),
            .activeArtifactFingerprint = QStringLiteral("fp") }));
    ASSERT_TRUE(waitIdle());
    const fake::Request request = service->requests(fake::Host::Ai, "/conversation/respond").last();
    EXPECT_EQ(request.header("authorization"), "Bearer tok");
    EXPECT_EQ(request.header("accept"), "text/event-stream");
    EXPECT_EQ(request.header("x-velmorin-effected-id"), "boss");
    EXPECT_EQ(request.header("x-velmorin-effector-id"), "me");
    // A new chat has no id yet: the header is left out, but the body still has the conversationId
    // key, with a JSON null.
    EXPECT_FALSE(request.hasHeader("x-conversation-id"));
    const QByteArray body = request.body;
    // Key order is part of the contract.
    const QList<QByteArray> keys { "\"history\"", "\"command\"", "\"conversationId\"", "\"screenSnapshot\"",
        "\"attachments\"", "\"activeArtifactId\"", "\"fingerprint\"" };
    // Starting at -1 lets the first key stand at any offset, while a key that is not found also
    // gives -1 and so fails the comparison.
    qsizetype last = -1;
    for (const QByteArray &key : keys) {
        const qsizetype at = body.indexOf(key);
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    const QJsonObject json = request.json().toObject();
    EXPECT_EQ(json["command"].toString(), "");
    EXPECT_TRUE(json["conversationId"].isNull());
    EXPECT_EQ(json["attachments"].toArray().size(), 1);
    EXPECT_EQ(json["attachments"].toArray()[0].toObject()["url"].toString(), *uploaded.url);

    // The log names the attachments by file and gives the body's size only.
    const QStringList lines = log.lines();
    EXPECT_FALSE(lines.filter("a.png").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.filter("b.png").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("sig=").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("https://files").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("\"history\"").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("[ChatService] 1 uploaded attachment(s) will be sent")));

    // Refused: only a not-yet-uploaded attachment.
    EXPECT_FALSE(send(QString(), { .attachments = QList<Attachment> { pending } }));
}

// The stored expiry lies an hour ahead but no token stands beside it. The turn must still go out,
// without an authorization header rather than with an empty bearer.
TEST_F(ChatTest, NoStoredTokenSendsNoBearer)
{
    store->clear();
    store->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600000));
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(service->requests(fake::Host::Ai, "/conversation/respond").last().hasHeader("authorization"));
}

// The refused text leaves the message list but is remembered for retry(), which sends the same
// command again. The two requests counted are the refused one and the retry.
TEST_F(ChatTest, RefusedTurnRemovesUserMessageKeepsFailedSendAndRetryRepeatsIt)
{
    service->route(fake::Host::Ai, "POST", "/conversation/respond",
        [](const fake::Request &) { return fake::Response::text("boom", 500); });
    EXPECT_FALSE(send("hello"));
    EXPECT_TRUE(chat->messages().isEmpty());
    EXPECT_EQ(chat->error(), "Failed to send message: Failed to stream response: 500, body: boom");
    EXPECT_FALSE(chat->isStreaming());

    // The second line has no "data:" prefix, and its text must still arrive as the reply "ok".
    serveTurn(fake::Response::sse(
        { { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n" }, { "{\"text\":\"ok\",\"type\":\"x\"}\n" } }));
    testsupport::await(chat->retry());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(service->count(fake::Host::Ai, "/conversation/respond"), 2);
    EXPECT_EQ(lastRequestBody("/conversation/respond")["command"].toString(), "hello");
    EXPECT_EQ(transcript(), "temp-user-*|user|ACTIVE|hello\ntemp-ai-*|assistant|ACTIVE|ok");
    EXPECT_EQ(chat->conversationId(), "c-1");
    // The notifier is reached through the class, not through this chat, so code without the
    // instance can learn the new id.
    EXPECT_EQ(ChatService::newConversationNotifier().value(), "c-1");
}

// send() returns true while the reply is still open, so the first turn is surely running when the
// second is tried. The request count of one shows that the refusal happens before anything is
// sent.
TEST_F(ChatTest, SecondSendWhileStreamingIsRefused)
{
    fake::Response open = fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n" } });
    open.neverEnd = true;
    serveTurn(open);
    EXPECT_TRUE(send("one"));
    EXPECT_TRUE(chat->isStreaming());
    EXPECT_FALSE(send("two"));
    EXPECT_EQ(service->count(fake::Host::Ai, "/conversation/respond"), 1);
}

// The first meta event gives the new chat its id. The second, in the same chunk, names another
// conversation and must be ignored.
TEST_F(ChatTest, LaterMetaForAnotherConversationDoesNotSwitch)
{
    serveTurn(fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n"
                                      "data: {\"type\":\"meta\",\"conversationId\":\"evil\"}\n" } }));
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(chat->conversationId(), "c-1");
}

// The service neither ends nor drops the stream, so only the client's own inactivity limit can
// finish the turn. The partial text "par" stays in the transcript beside the error.
TEST_F(ChatTest, StalledStreamEndsWithAnErrorSoLaterTurnsAreAccepted)
{
    fake::Response stalled = fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"par\"}\n" } });
    stalled.neverEnd = true;
    serveTurn(stalled);
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !chat->isStreaming(); }));
    EXPECT_TRUE(chat->error().value_or("").startsWith("Error receiving response: no data"));
    EXPECT_EQ(transcript(), "temp-user-*|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|par");
}

// Each announcement carries only what is new, while the message collects everything. After two
// notices artifactsArrived() holds just a2, but the stored reply has a1 and a2 in that order. The
// pre-open notice comes once for the whole turn.
TEST_F(ChatTest, DocumentsAreStoredOnceAndAnnouncedOncePerTurn)
{
    serveTurn(fake::Response::sse({ { fixture("documents.sse") } }));
    QSignalSpy arrived(chat.get(), &ChatService::artifactsArrivedChanged);
    QSignalSpy preOpen(chat.get(), &ChatService::artifactPreOpenChanged);
    EXPECT_TRUE(send("make a plan"));
    ASSERT_TRUE(waitIdle());
    // These size checks are ASSERTs because the lines after them read an element or an optional
    // that exists only if they hold.
    ASSERT_EQ(preOpen.size(), 1);
    EXPECT_EQ(chat->artifactPreOpen()->fileName, "plan.md");
    ASSERT_EQ(arrived.size(), 2);
    EXPECT_EQ(arrived[0][0].value<QList<BoundArtifact>>().size(), 1);
    EXPECT_EQ(chat->artifactsArrived().size(), 1);
    EXPECT_EQ(chat->artifactsArrived()[0].artifactId, "a2");
    const QList<BoundArtifact> stored = chat->messages().last().artifacts();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].artifactId, "a1");
    EXPECT_EQ(stored[1].artifactId, "a2");
}

// The card's metadata joins two things: the interrupt's own payload kind, and the thinking time
// and segments gathered earlier in the turn.
TEST_F(ChatTest, InterruptCardCarriesTimelineAndLaterDocumentsAreStillAnnounced)
{
    serveTurn(fake::Response::sse({ { fixture("interrupt.sse") } }));
    QSignalSpy arrived(chat.get(), &ChatService::artifactsArrivedChanged);
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(waitIdle());
    const Message card = chat->messages().last();
    EXPECT_EQ(card.interruptId, "i-9");
    EXPECT_EQ(card.messageType, "interrupt");
    const QJsonObject meta = card.metadata.value_or(QJsonObject());
    EXPECT_EQ(meta["payloadKind"].toString(), "goal-proposal-v1");
    EXPECT_EQ(meta["thinkingDuration"].toInteger(), 1500);
    EXPECT_EQ(meta["thinkingSegments"].toArray().size(), 1);
    EXPECT_EQ(arrived.size(), 1);
}

TEST_F(ChatTest, EntityChangedBumpsTheBusOnlyForListedKinds)
{
    // The bus is shared by the whole process and earlier tests may have raised its count, so the
    // check is relative to the value read here.
    const int goals = EntityRefreshBus::instance().goals();
    serveTurn(fake::Response::sse({ { fixture("entity_changed.sse") } }));
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(EntityRefreshBus::instance().goals(), goals + 1);
}

// Each round of reasoning becomes its own segment, numbered from zero, and the reply's reasoning
// joins the rounds with a blank line. A tool's source is found in two places, on its step and in
// the list for the whole message.
TEST_F(ChatTest, ReasoningTimelineRoundsJoinsSourcesAndResults)
{
    serveTurn(fake::Response::sse({ { fixture("reasoning_tools.sse") } }));
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(waitIdle());
    const Message reply = chat->messages().last();
    EXPECT_EQ(reply.reasoning, "Looking\n\nFound it");
    const QJsonObject meta = reply.metadata.value_or(QJsonObject());
    const QJsonArray segments = meta["thinkingSegments"].toArray();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].toObject()["reasoning"].toString(), "Looking");
    EXPECT_EQ(segments[1].toObject()["roundIndex"].toInt(), 1);
    const QJsonObject step = segments[0].toObject()["steps"].toArray()[0].toObject();
    EXPECT_EQ(step["toolName"].toString(), "web_search");
    EXPECT_EQ(step["status"].toString(), "ok");
    EXPECT_EQ(step["durationMs"].toInteger(), 13);
    EXPECT_EQ(step["resultDigest"].toString(), "3 hits");
    ASSERT_EQ(step["progressSources"].toArray().size(), 1);
    const QJsonArray sources = meta["toolProgressSources"].toArray();
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources[0].toObject()["state"].toString(), "done");
    EXPECT_EQ(sources[0].toObject()["label"].toString(), "example.org");
}

// A direct chunk is appended as it is. Otherwise one space is put between the parts unless the
// existing text already ends in one. Force trims the spaces where the parts meet and puts a blank
// line there: "one  " and "  two" give "one\n\ntwo". With nothing before it, a chunk gets no
// separator, even when forced.
TEST(ReasoningJoin, Rules)
{
    struct Case
    {
        const char *existing, *chunk;
        bool direct, force;
        const char *joined;
    };
    const Case cases[] = {
        { "Hel", "lo", true, false, "Hello" },
        { "Hello", "world", false, false, "Hello world" },
        { "Hello ", "world", false, false, "Hello world" },
        { "one  ", "  two", false, true, "one\n\ntwo" },
        { "", "x", false, true, "x" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatService::joinReasoningChunk(c.existing, c.chunk, c.direct, c.force), QString::fromUtf8(c.joined))
            << c.joined;
}

// Streamed text, reasoning or reply, notifies at once and then at most once
// per throttle window; the per-token debug line stays off by default.
TEST_F(ChatTest, StreamedTextNotificationsAreThrottled)
{
    struct Case
    {
        const char *name;
        const char *event;
        bool reasoning;
    };
    // An llm_token counts as reasoning unless isSynthesis is set, which makes it reply text. The
    // flag in each row tells the test which of the message's two texts should grow.
    const Case cases[] = {
        { "reasoning", R"({"type":"p","text":"t","metadata":{"type":"reasoning_token"}})", true },
        { "llm reasoning", R"({"type":"p","text":"t","metadata":{"type":"llm_token"}})", true },
        { "reply", R"({"type":"p","text":"t","metadata":{"type":"llm_token","isSynthesis":true}})", false },
        { "bare text", R"({"type":"x","text":"t"})", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case starts with no messages and no open throttle window. It
        // keeps the default timing, which is why the waits below read their window from
        // ChatService::Timing().
        chat = std::make_unique<ChatService>(DioClient::instance());
        QByteArray tokens;
        for (int i = 0; i < 30; ++i)
            tokens += "data: " + QByteArray(c.event) + "\n";
        // A status first, then the thirty tokens in one chunk, kept until
        // the client has shown the status and gone quiet for a window.
        const QByteArray status = R"(data: {"type":"p","metadata":{"type":"status","message":"Reading"}})"
                                  "\n";
        // The third value of the second chunk holds it back until releaseHeld(), and neverEnd
        // keeps the turn open after it, so the end of the stream cannot cause a notice of its own.
        fake::Response open = fake::Response::sse({ { status, 0 }, { tokens, 0, true } });
        open.neverEnd = true;
        serveTurn(open);
        testsupport::MessageCapture log;
        // Each token is the single letter t, so counting that letter gives the number of tokens
        // shown.
        const auto streamed = [&] {
            const Message last = chat->messages().last();
            return (c.reasoning ? last.reasoning.value_or("") : last.content).count(QLatin1Char('t'));
        };
        // How much text each notice showed.
        QList<qsizetype> shown;
        // Two messages mean the user's and the reply. Before that, last() could be the user's
        // message, or there could be none to read.
        QObject::connect(chat.get(), &ChatService::changed, chat.get(), [&] {
            if (chat->messages().size() == 2 && streamed() > 0)
                shown << streamed();
        });
        // Counts every notice, also those without streamed text, because the quiet period below
        // must be free of them all.
        int notices = 0;
        QObject::connect(chat.get(), &ChatService::changed, chat.get(), [&notices] { ++notices; });
        EXPECT_TRUE(send("hi"));
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return chat->workflowStatus() == std::optional<QString>("Reading"); }));
        ASSERT_TRUE(testsupport::waitUntil([this] { return service->heldReplies() == 1; }));
        // No notice for a whole window: the next one is due at once.
        for (int seen = -1; seen != notices;) {
            seen = notices;
            testsupport::passDeadline(std::chrono::milliseconds(ChatService::Timing().reasoningThrottleMs));
        }
        EXPECT_EQ(service->releaseHeld(), 1);
        // The text can be complete before the notice that shows it, so the test waits first for
        // the thirty tokens and then for a notice that saw all thirty.
        ASSERT_TRUE(testsupport::waitUntil([&] { return streamed() == 30; }));
        // Thirty tokens in one chunk: the first shown at once, the rest
        // together once the window is up, then nothing more. On a loaded
        // machine the one chunk can reach the reader in two reads, which
        // gives one more window's notice, never one per token.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.isEmpty() && shown.last() == 30; }));
        // One more window, so that a late extra notice would still be counted by the checks below.
        testsupport::passDeadline(std::chrono::milliseconds(ChatService::Timing().reasoningThrottleMs));
        EXPECT_EQ(shown.first(), 1) << "the first token shows at once";
        EXPECT_EQ(shown.last(), 30);
        EXPECT_LE(shown.size(), 3) << "notices come once per window, not once per token";
        EXPECT_TRUE(log.lines().filter("llm_token").isEmpty());
        // The stream never ends by itself, so the turn is stopped before the next case replaces
        // the service.
        testsupport::await(chat->stopGeneration());
    }
}
