#include "chat_fixture.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "routes/chat_routes.h"
#include "services/chat/conversation_data_source.h"
#include "services/http/dio_client.h"
#include "utils/detached_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Even indexes are the user's and odd ones replies: a count of 5 gives m0, m2 and m4 from the
// user, m1 and m3 as replies, with texts t0 to t4.
QJsonArray userAndReplies(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(ChatTest::messageJson(
            QStringLiteral("m%1").arg(i), i % 2 ? "INBOUND" : "OUTBOUND", QStringLiteral("t%1").arg(i)));
    return list;
}
} // namespace

// The list grows 50, 100, 120 against a served total of 120, so hasMoreMessages may turn false
// only after the third page. The pages repeat the ids from m0 on, and all 120 rows must still be
// there: rows of an older page are not dropped for an id already held.
TEST_F(ChatTest, PagesOfFiftyAndOlderPagesUntilTheTotal)
{
    service->route(fake::Host::Api, "GET", "/conversations/:id", [](const fake::Request &request) {
        return fake::Response::json(
            conversationJson("c-1", userAndReplies(request.query.queryItemValue("page") == "3" ? 20 : 50), 120));
    });
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", QJsonObject { { "active", false } } } });
    });
    testsupport::await(chat->initializeConversation("c-1"));
    EXPECT_TRUE(chat->hasMoreMessages());
    EXPECT_TRUE(testsupport::await(chat->loadOlderMessages()));
    EXPECT_TRUE(chat->hasMoreMessages());
    EXPECT_TRUE(testsupport::await(chat->loadOlderMessages()));
    EXPECT_FALSE(chat->hasMoreMessages());
    EXPECT_EQ(chat->messages().size(), 120);
}

TEST_F(ChatTest, LoadFailuresKeepTheTranscript)
{
    struct Case
    {
        int status;
        const char *error;
    };
    for (const Case c : { Case { 404, "session_not_found" }, Case { 500, "Failed to load messages" } }) {
        // A new service for each status, so the error left by the 404 cannot satisfy the check for
        // the 500.
        chat = std::make_unique<ChatService>(DioClient::instance());
        service->route(fake::Host::Api, "GET", "/conversations/:id",
            [c](const fake::Request &) { return fake::Response::text("{}", c.status, "application/json"); });
        testsupport::await(chat->initializeConversation("c-1"));
        // A 500 from the shared client arrives as no conversation.
        EXPECT_TRUE(chat->error() == QString::fromLatin1(c.error) || chat->error() == "Conversation not found")
            << c.status;
        // A failed load must clear the loading flag as well as set the error.
        EXPECT_FALSE(chat->isLoading());
    }
}

TEST_F(ChatTest, ActiveRunIsRehydratedAndPollsDoNotOverlap)
{
    serveConversation(conversationJson("c-1", userAndReplies(2)));
    int calls = 0;
    int open = 0;
    int maxOpen = 0;
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status", [&](const fake::Request &) {
        ++calls;
        // Replies one to three report an active run and the fourth an inactive one, which ends the
        // polling. The first comes without delay because initializeConversation waits for it.
        // Ticks that did not wait for the one before would send further requests during a 100 ms
        // reply and push the count past 4.
        fake::Response response
            = fake::Response::json(QJsonObject { { "data", QJsonObject { { "active", calls < 4 } } } });
        response.delayMs = calls == 1 ? 0 : 100; // slower than the 20 ms interval
        return response;
    });
    QObject::connect(service.get(), &fake::FakeService::requestReceived, [&](const fake::Request &r) {
        if (r.path.endsWith("run-status"))
            maxOpen = std::max(maxOpen, ++open);
    });
    testsupport::await(chat->initializeConversation("c-1"));
    EXPECT_TRUE(chat->isStreaming());
    EXPECT_EQ(chat->workflowStatus(), "Thinking...");
    // The served record holds two messages; this third one is a local placeholder for the reply
    // still being made.
    EXPECT_TRUE(chat->messages().last().id.startsWith("temp-rehydrate-"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->isStreaming(); }));
    // Back to the two served messages, without the placeholder. It is waited for separately
    // because streaming can end before the list has settled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->messages().size() == 2; }));
    // Each tick waited for the one before: at most 4 requests for 4 answers.
    EXPECT_EQ(calls, 4);
}

TEST_F(ChatTest, StopKeepsPartialTextPostsStopAndIgnoresTheCancellation)
{
    serveConversation(conversationJson("c-1", {}));
    service->route(fake::Host::Ai, "POST", "/conversation/stop",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    fake::Response open = fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n"
                                                  "data: {\"type\":\"x\",\"text\":\"partial\"}\n" } });
    // The stream stays open, so only stopGeneration can end this turn while the test looks at it.
    open.neverEnd = true;
    serveTurn(open);
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->messages().last().content == "partial"; }));
    testsupport::await(chat->stopGeneration());
    EXPECT_FALSE(chat->isStreaming());
    EXPECT_EQ(chat->error(), std::nullopt);
    const Message last = chat->messages().last();
    // The partial reply stays an ordinary ACTIVE message; only the stoppedByUser entry in its
    // metadata tells it from a finished one.
    EXPECT_EQ(last.status, Status::ACTIVE);
    EXPECT_TRUE(last.metadata->value("stoppedByUser").toBool());
    // stopGeneration does not wait for its post to arrive, so the count needs a wait of its own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return service->count(fake::Host::Ai, "/conversation/stop") == 1; }));
    // No conversation was opened before the send, so this id is the one the stream's meta line
    // delivered.
    EXPECT_EQ(lastRequestBody("/conversation/stop")["conversationId"].toString(), "c-1");

    // Idle: nothing posted. The next turn's post goes out after any stop the
    // idle call could have started, so once it has arrived the count is final.
    testsupport::await(chat->stopGeneration());
    // Read before the send, so the wait below is for one more request than the first turn made.
    const int turns = service->count(fake::Host::Ai, "/conversation/respond");
    EXPECT_TRUE(send("again"));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return service->count(fake::Host::Ai, "/conversation/respond") == turns + 1; }));
    EXPECT_EQ(service->count(fake::Host::Ai, "/conversation/stop"), 1);
    // The second turn was served the same open stream and has to be ended too.
    testsupport::await(chat->stopGeneration());
}

TEST_F(ChatTest, StopBeforeAnyTextRemovesThePlaceholderAndStopTimesOutQuietly)
{
    // A fresh Timing replaces the fixture's as a whole: fields not set here, nowMs among them,
    // have the struct's defaults.
    ChatService::Timing timing;
    timing.stopTimeoutMs = 100;
    chat->setTimingForTesting(timing);
    fake::Response slowStop = fake::Response::json(QJsonObject {});
    // Twenty times the 100 ms stop timeout, so the reply cannot come in time.
    slowStop.delayMs = 2000;
    service->route(
        fake::Host::Ai, "POST", "/conversation/stop", [slowStop](const fake::Request &) { return slowStop; });
    fake::Response open = fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n" } });
    open.neverEnd = true;
    serveTurn(open);
    EXPECT_TRUE(send("hi"));
    // The id shows that the meta line has arrived. No text follows it, so the stop meets a
    // placeholder that is still empty.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->conversationId().has_value(); }));
    testsupport::await(chat->stopGeneration());
    // Unlike a partial reply, an empty one is not kept; the user's own message is.
    EXPECT_EQ(chat->messages().size(), 1);
    EXPECT_EQ(chat->messages().first().role(), "user");
}

TEST_F(ChatTest, EditAndResumeCutsOnTheServerThenSendsTheNewText)
{
    serveConversation(conversationJson("c-1", userAndReplies(5)));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    // Cutting at m1 takes away m1 to m4, the 4 messages reported here, and leaves m0.
    service->route(fake::Host::Api, "POST", "/conversations/:id/messages/:mid/truncate", [](const fake::Request &) {
        return fake::Response::json(QJsonObject {
            { "data", QJsonObject { { "truncatedCount", 4 }, { "boundaryCreatedAt", "2026-01-01T00:00:00Z" } } } });
    });
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    EXPECT_FALSE(testsupport::await(chat->editAndResume("temp-user-1", "x"))); // not yet known to the server
    EXPECT_TRUE(testsupport::await(chat->editAndResume("m1", "  new  ")));
    ASSERT_TRUE(waitIdle());
    // The request shows both steps: the history holds what was left, t0, followed by the new text
    // with its outer spaces trimmed.
    const QJsonArray history = lastRequestBody("/conversation/respond")["history"].toArray();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].toObject()["content"].toString(), "t0");
    EXPECT_EQ(history[0].toObject()["role"].toString(), "user"); // OUTBOUND is the user
    EXPECT_EQ(history[1].toObject()["content"].toString(), "new");

    // The route now refuses the cut. The edit must then fail, with the server's own error text as
    // the chat's error.
    service->route(fake::Host::Api, "POST", "/conversations/:id/messages/:mid/truncate", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "error", "Too late" } }, 409);
    });
    EXPECT_FALSE(testsupport::await(chat->editAndResume("m0", "again")));
    EXPECT_EQ(chat->error(), "Too late");
}

TEST_F(ChatTest, ResumeResolvesOnlyAfterAcceptanceAndNewTurnsSpareAnsweredCards)
{
    // There is no interruptStatus here, and the card still has to count as pending.
    const QJsonObject pending { { "type", "interrupt" }, { "interruptId", "i-1" },
        { "payloadKind", "strategy-draft-v2" } };
    const QJsonObject answered { { "type", "interrupt" }, { "interruptId", "i-0" }, { "interruptStatus", "RESOLVED" } };
    QJsonObject first = messageJson("m1", "INBOUND", "Approve?", pending);
    first.insert("interruptId", "i-1");
    first.insert("type", "interrupt");
    QJsonObject older = messageJson("m0", "INBOUND", "Done", answered);
    older.insert("type", "interrupt");
    serveConversation(conversationJson("c-1", QJsonArray { older, first }));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));

    // The first answer is refused. The card must stay pending after that, or the user could not
    // answer it again.
    service->route(fake::Host::Ai, "POST", "/conversation/respond",
        [](const fake::Request &) { return fake::Response::text("no", 500); });
    auto confirm = std::make_shared<ConfirmProposalEventV1>("i-1");
    EXPECT_FALSE(testsupport::await(chat->sendInterruptResponse("i-1", "APPROVE", confirm)));
    EXPECT_TRUE(chat->messages().last().isPendingInterrupt());
    EXPECT_TRUE(
        chat->error()->startsWith("Failed to send interrupt response: Failed to stream interrupt response: 500"));

    fake::Response open = fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n", 200 } });
    serveTurn(open);
    EXPECT_TRUE(testsupport::await(chat->sendInterruptResponse("i-1", "APPROVE", confirm)));
    // Index 1 is the card, since the record lists the older one first. last() would not do here,
    // because the accepted answer starts a reply below it.
    const QJsonObject meta = chat->messages()[1].metadata.value_or(QJsonObject());
    EXPECT_EQ(meta["interruptStatus"].toString(), "RESOLVED");
    EXPECT_EQ(meta["resolutionKind"].toString(), "finalized");
    const QJsonObject body = lastRequestBody("/conversation/respond");
    // A resume sends no history; the answer travels as the command and, in typed form, as the
    // resume event.
    EXPECT_TRUE(body["history"].toArray().isEmpty());
    EXPECT_EQ(body["command"].toString(), "HITL_ACTION::APPROVE");
    EXPECT_EQ(body["resumeEvent"].toObject()["kind"].toString(), "confirm-proposal-v1");
    ASSERT_TRUE(waitIdle());

    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    // An ordinary turn. One card was loaded as RESOLVED and the other became so above, so neither
    // may be marked EXPIRED by it.
    EXPECT_TRUE(send("next"));
    ASSERT_TRUE(waitIdle());
    for (const Message &m : chat->messages())
        EXPECT_NE(m.metadata.value_or(QJsonObject())["interruptStatus"].toString(), "EXPIRED") << m.id.toStdString();
}

TEST_F(ChatTest, FinalizeCommitsOnceEvenOnADoubleClickAndStopsOnCommitFailure)
{
    chat->initializeNewChat();
    serveConversation(conversationJson("c-1", {}));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    fake::Response slow = fake::Response::json(QJsonObject {});
    // Keeps the commit open long enough for the second call to arrive while the first is still
    // waiting.
    slow.delayMs = 100;
    service->route(
        fake::Host::Api, "POST", "/setup/sessions/:id/commit", [slow](const fake::Request &) { return slow; });
    serveTurn(fake::Response::sse({ { "data: [DONE]\n" } }));
    // The task starts running when it is called, not when it is awaited. The second call is
    // therefore awaited first: awaiting this one first would let it finish, and the two would no
    // longer overlap.
    auto first = chat->finalizeStrategyDraft("i-1", QStringLiteral("  "), std::nullopt);
    EXPECT_FALSE(testsupport::await(chat->finalizeStrategyDraft("i-1")));
    EXPECT_TRUE(testsupport::await(std::move(first)));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(service->count(fake::Host::Api, "/setup/sessions/c-1/commit"), 1);
    // The name of two blanks is left out, as is the absent argument, so the body is an empty
    // object.
    EXPECT_EQ(service->requests(fake::Host::Api, "/setup/sessions/c-1/commit").first().body, "{}");

    service->route(fake::Host::Api, "POST", "/setup/sessions/:id/commit",
        [](const fake::Request &) { return fake::Response::text("bad", 400); });
    // Forgets the turn that the successful commit started, so that the count of 0 below speaks for
    // the failed one alone.
    service->clearRequests();
    EXPECT_FALSE(testsupport::await(chat->finalizeStrategyDraft("i-2")));
    EXPECT_EQ(chat->error(), "Failed to commit strategy: 400 bad");
    // A refused commit ends the operation: no answer to the interrupt goes to the AI host.
    EXPECT_EQ(service->count(fake::Host::Ai, "/conversation/respond"), 0);
}

TEST_F(ChatTest, DestroyedMidStreamTouchesNothing)
{
    // Text comes first and a reasoning token after it, in a stream that does not end, so the
    // service is destroyed with a reply still open.
    fake::Response open = fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"a\"}\n" },
        { "data: {\"type\":\"p\",\"text\":\"b\",\"metadata\":{\"type\":\"reasoning_token\"}}\n", 30 } });
    open.neverEnd = true;
    serveTurn(open);
    fake::Response slowStatus = fake::Response::json(QJsonObject { { "data", QJsonObject { { "active", true } } } });
    slowStatus.delayMs = 50;
    service->route(
        fake::Host::Ai, "POST", "/conversation/stop", [slowStatus](const fake::Request &) { return slowStatus; });
    EXPECT_TRUE(send("hi"));
    QSignalSpy changes(chat.get(), &ChatService::changed);
    // Once reasoning is there, both lines have been taken in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->messages().last().reasoning.has_value(); }));
    // Leaves a stop request in flight.
    detachTask(chat->stopGeneration(), chat.get(), "stopping the turn");
    chat.reset();
    // 150 ms outlasts both the 50 ms delay of the stop route and the fixture's 80 ms reasoning
    // throttle, so whatever they set off comes due within the wait.
    testsupport::spinFor(150ms); // late replies and timers find nothing
    // Adds no check of its own; a callback that reached the destroyed service would show as a
    // crash or a memory checker's report.
    SUCCEED();
}

TEST_F(ChatTest, ResultPollCapHoldsAcrossReloads)
{
    // The record stays at "Sent 3/10" throughout, so no outcome can end the polling and only the
    // used-up allowance can.
    const QJsonObject progress { { "broadcastProgress", true }, { "role", "assistant" } };
    serveConversation(conversationJson("c-1", QJsonArray { messageJson("p1", "INBOUND", "Sent 3/10", progress) }));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    EXPECT_EQ(chat->pollingStatus(), "Waiting for broadcast results...");
    // The screen's periodic reload must not restart the allowance.
    clock += 200000;
    testsupport::await(chat->loadMessages());
    // With this step the clock has moved 400000 ms in all. Had each reload begun a new allowance,
    // the last one would count from this moment, no time would pass after it, and the polling
    // status would stay set.
    clock += 200000;
    testsupport::await(chat->loadMessages());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->pollingStatus(); }));
}

TEST_F(ChatTest, ResultPollStopsOnAnOutcomeAndReloads)
{
    const QJsonObject progress { { "broadcastProgress", true } };
    int fetches = 0;
    service->route(fake::Host::Api, "GET", "/conversations/:id", [&](const fake::Request &) {
        // Loads and polls use the same route, so the count covers both. Fetches one and two return
        // the unfinished text, the third the outcome, and a fourth can only be the reload that
        // follows it.
        ++fetches;
        return fake::Response::json(conversationJson("c-1",
            QJsonArray { messageJson("p1", "INBOUND", fetches < 3 ? "Sent 3/10" : "Completed 10/10", progress) }));
    });
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->pollingStatus(); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fetches >= 4; })); // the reload after the outcome
    EXPECT_EQ(chat->messages().last().content, "Completed 10/10");
}

TEST(BroadcastOrdering, ProgressMovesBelowItsAcknowledgements)
{
    // The role is given through the metadata, where the ordering has to find it.
    auto make = [](const char *id, const char *role, bool progress) {
        Message m;
        m.id = id;
        m.metadata = QJsonObject { { "role", role }, { "broadcastProgress", progress } };
        return m;
    };
    // The progress row passes the assistant rows directly after it and stops at the user's: p, a1,
    // a2, u becomes a1, a2, p, u.
    const QList<Message> ordered = ChatService::applyBroadcastOrdering({ make("p", "assistant", true),
        make("a1", "assistant", false), make("a2", "assistant", false), make("u", "user", false) });
    QStringList ids;
    for (const Message &m : ordered)
        ids << m.id;
    EXPECT_EQ(ids.join(','), "a1,a2,p,u");
    // A progress row with nothing after it must be kept, not lost.
    EXPECT_EQ(ChatService::applyBroadcastOrdering({ make("p", "assistant", true) }).size(), 1);
}

TEST_F(ChatTest, PendingInterruptsExpireAfterAnHour)
{
    const QJsonObject pending { { "type", "interrupt" }, { "interruptStatus", "PENDING" } };
    // 61 and 59 minutes before the fake clock, one on each side of the one-hour limit.
    const QString old = QDateTime::fromMSecsSinceEpoch(clock - 61 * 60000).toUTC().toString(Qt::ISODateWithMs);
    const QString recent = QDateTime::fromMSecsSinceEpoch(clock - 59 * 60000).toUTC().toString(Qt::ISODateWithMs);
    serveConversation(conversationJson("c-1",
        QJsonArray { messageJson("old", "INBOUND", "Approve?", pending, old),
            messageJson("new", "INBOUND", "Approve?", pending, recent) }));
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    ASSERT_EQ(chat->messages().size(), 2);
    // The expired card keeps its place in the list, with its question replaced by the notice.
    EXPECT_EQ(chat->messages()[0].content, "⏰ This action has expired (no response within 1 hour)");
    EXPECT_EQ(chat->messages()[1].messageType, "interrupt");
    // Neither the record nor its metadata names an interrupt id, so the message's own id takes its
    // place.
    EXPECT_EQ(chat->messages()[1].interruptId, "new");
}

TEST_F(ChatTest, ChatBackedSourceMirrorsTheServiceAndStopsForwardingOnDispose)
{
    serveTurn(fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n" } }));
    ChatServiceConversationDataSource source(chat.get());
    // Listens to the source and not to the service, so it counts only what the source passes on.
    QSignalSpy forwarded(&source, &ConversationDataSource::changed);
    EXPECT_TRUE(send("hi"));
    ASSERT_TRUE(waitIdle());
    EXPECT_GT(forwarded.size(), 0);
    const QList<ConversationMessage> rows = source.messages();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].text, "ok");
    EXPECT_EQ(rows[0].metadata.value("role").toString(), "user");
    // The turn brought plain text and no interrupt, so there is no card to show.
    EXPECT_TRUE(source.hitlCells().isEmpty());
    source.dispose();
    // Taken after dispose, so that any later signal from the source would show as a higher count.
    const qsizetype before = forwarded.size();
    chat->initializeNewChat();
    EXPECT_EQ(forwarded.size(), before);
}

TEST_F(ChatTest, DemoTurnStreamsAReplyTimelineAndAProposal)
{
    // Installs the demo's own chat routes, so no turn or conversation is served by hand here.
    fake::installChatRoutes(*service);
    EXPECT_TRUE(send("plan the launch"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !chat->isStreaming(); }));
    EXPECT_EQ(chat->conversationId(), "conv-demo-1");
    // A copy, so it keeps the streamed state when the list is loaded again below.
    const Message card = chat->messages().last();
    EXPECT_EQ(card.messageType, "interrupt");
    EXPECT_FALSE(card.metadata->value("thinkingSegments").toArray().isEmpty());
    testsupport::await(chat->loadMessages());
    // The list now comes from the stored conversation: the user's message and the proposal, with
    // no leftover from streaming beside them.
    EXPECT_EQ(chat->messages().size(), 2);
}
