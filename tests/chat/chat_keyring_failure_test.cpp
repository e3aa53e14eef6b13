#include "chat_fixture.h"
#include "message_capture.h"
#include "services/http/dio_client.h"

#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Runs an operation that needs the token; what escapes it is a fault too.
template<typename T> std::optional<T> attempt(QCoro::Task<T> task, bool *escaped)
{
    try {
        return testsupport::await(std::move(task));
    } catch (const std::exception &) {
        *escaped = true;
        return std::nullopt;
    }
}

void attempt(QCoro::Task<void> task, bool *escaped)
{
    try {
        testsupport::await(std::move(task));
    } catch (const std::exception &) {
        *escaped = true;
    }
}

class KeyringFailure : public ChatTest
{
protected:
    void openConversationWithPendingCard()
    {
        QJsonObject card
            = messageJson("m1", "INBOUND", "Approve?", { { "type", "interrupt" }, { "interruptId", "i-1" } });
        card.insert("interruptId", "i-1");
        card.insert("type", "interrupt");
        serveConversation(conversationJson("c-1", QJsonArray { card }));
        serveRunStatus(false, 500);
        testsupport::await(chat->initializeConversation("c-1"));
    }

    void serveRunStatus(bool active, int status = 200)
    {
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status", [active, status](const fake::Request &) {
            return status == 200
                ? fake::Response::json(QJsonObject { { "data", QJsonObject { { "active", active } } } })
                : fake::Response::empty(status);
        });
    }

    // The AI host as it treats a request without a bearer: 401.
    void refuseWithoutBearer()
    {
        const auto guarded = [](fake::Response allowed) {
            return [allowed](const fake::Request &request) {
                return request.hasHeader("authorization")
                    ? allowed
                    : fake::Response::json(QJsonObject { { "message", "Unauthorized" } }, 401);
            };
        };
        service->route(fake::Host::Ai, "POST", "/conversation/respond", guarded(fake::Response::empty(500)));
        service->route(fake::Host::Ai, "POST", "/conversation/stop", guarded(fake::Response::json(QJsonObject {})));
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
            guarded(fake::Response::json(QJsonObject { { "data", QJsonObject { { "active", false } } } })));
    }
};

struct Case
{
    const char *name;
    std::function<void()> arrange; // reads still work
    std::function<bool(bool *)> act; // reads fail; false when the operation failed
    const char *transcript;
    const char *error; // "" for none
    const char *logLine; // a line the failure must leave, "" for none
    bool reloads = false;
};

} // namespace

// A keyring that cannot be read counts as no token, as on every request to
// the service: the request goes out without a bearer, the service's refusal
// turns into the operation's error, no busy flag stays set and no message
// pending, and the next turn goes through.
TEST_F(KeyringFailure, EveryOperationStaysUsable)
{
    const Case cases[] = {
        { "send", [] {}, [this](bool *escaped) { return attempt(chat->sendMessage("hello"), escaped).value_or(false); },
            "", "Failed to send message: Failed to stream response: 401, body: {\"message\":\"Unauthorized\"}", "" },
        { "resume", [this] { openConversationWithPendingCard(); },
            [this](bool *escaped) {
                return attempt(chat->sendInterruptResponse("i-1", "APPROVE"), escaped).value_or(false);
            },
            "m1|assistant|ACTIVE|Approve?",
            "Failed to send interrupt response: Failed to stream interrupt response: 401, body: "
            "{\"message\":\"Unauthorized\"}",
            "" },
        { "stop", [this] { streamPartialReply(); },
            [this](bool *escaped) {
                attempt(chat->stopGeneration(), escaped);
                // The stop goes out on its own; it is refused while still locked.
                EXPECT_TRUE(testsupport::waitUntil(
                    [this] { return service->repliesSent(fake::Host::Ai, "/conversation/stop") == 1; }));
                return false;
            },
            "u-1|user|ACTIVE|hi\ntemp-ai-*|assistant|ACTIVE|partial", "",
            "[ChatService] /conversation/stop returned 401: {\"message\":\"Unauthorized\"}" },
        { "tick",
            [this] {
                serveConversation(conversationJson("c-1", {}));
                serveRunStatus(true);
                testsupport::await(chat->initializeConversation("c-1"));
                ASSERT_TRUE(chat->isStreaming());
            },
            [this](bool *) {
                // Several ticks find the keyring locked and are refused.
                EXPECT_TRUE(testsupport::waitUntil(
                    [this] { return service->repliesSent(fake::Host::Ai, "/conversation/c-1/run-status") >= 3; }));
                serveRunStatus(false);
                return false;
            },
            "", "", "[ChatService] run-status returned 401", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chat = std::make_unique<ChatService>(DioClient::instance());
        ChatService::Timing timing;
        timing.nowMs = [this] { return clock; };
        timing.runStatusPollMs = 20;
        chat->setTimingForTesting(timing);
        store->setFailReads(false);
        c.arrange();
        testsupport::MessageCapture log;
        service->clearRequests();
        refuseWithoutBearer();
        store->setFailReads(true);
        bool escaped = false;
        EXPECT_FALSE(c.act(&escaped));
        EXPECT_FALSE(escaped);
        const QList<fake::Request> sentWhileLocked = service->requests();
        store->setFailReads(false);

        EXPECT_TRUE(waitIdle());
        if (c.reloads) { // the reload after the run ended lands before the next turn
            EXPECT_TRUE(testsupport::waitUntil([this] {
                return !service->requests(fake::Host::Api, "/conversations/c-1").isEmpty() && !chat->isLoading();
            }));
        }
        EXPECT_EQ(chat->workflowStatus(), std::nullopt);
        EXPECT_EQ(transcript().toStdString(), c.transcript);
        EXPECT_EQ(chat->error().value_or(QString()).toStdString(), c.error);
        if (*c.logLine) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return log.contains(QString::fromUtf8(c.logLine)); }))
                << log.lines().join('\n').toStdString();
        }
        // What went out while the keyring was locked carried no bearer; only
        // a stop sends a stop.
        EXPECT_FALSE(sentWhileLocked.isEmpty());
        for (const fake::Request &r : sentWhileLocked)
            EXPECT_FALSE(r.hasHeader("authorization")) << r.path.toStdString();
        EXPECT_EQ(service->count(fake::Host::Ai, "/conversation/stop"), std::string(c.name) == "stop" ? 1 : 0);

        // The next turn goes through; a failed send is repeated word for word.
        clock += 1000; // fresh temporary ids
        serveTurn(fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n" } }));
        if (std::string(c.name) == "send")
            testsupport::await(chat->retry());
        else
            EXPECT_TRUE(send("next"));
        EXPECT_TRUE(waitIdle());
        EXPECT_EQ(lastRequestBody("/conversation/respond")["command"].toString(),
            c.name == std::string("send") ? "hello" : "next");
        EXPECT_EQ(chat->messages().value(chat->messages().size() - 1).content.toStdString(), "ok")
            << transcript().toStdString();
        EXPECT_EQ(chat->error().value_or(QString()).toStdString(), "");
    }
}
