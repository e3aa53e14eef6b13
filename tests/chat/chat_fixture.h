/*
 * SetUp installs the in-memory store, the session and the preference file before it builds the
 * ChatService, so the service finds them from its first call. A test then installs routes with the
 * serve helpers, drives the service with send or an awaited call, and waits with waitIdle before
 * it compares the transcript or a recorded request. The clock stands still until a test adds to
 * it.
 */
#pragma once

// A chat service over real loopback HTTP to the stand-in service, with a
// stored token, in-memory secure storage, a preference file of its own and
// a fake clock the service reads for ids, expiry and poll allowances.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "services/auth/auth_session.h"
#include "services/chat/chat_service.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

// Sign-out and context refresh do nothing here, so one requested during a test leaves userId and
// the stored token as they are.
class ChatTestSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return userId; }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }
    std::optional<QString> userId = QStringLiteral("me");
};

class ChatTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        // Taken before the move, which leaves memory null. SecureStore owns the object from then
        // on, and store only points at it.
        store = memory.get();
        SecureStore::setInstance(std::move(memory));
        AuthSession::install(&session);
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        store->set(SecureKeys::kAccessToken, QStringLiteral("tok"));
        // One hour ahead in real time; adding to clock does not change this stored value.
        store->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600000));
        clock = QDateTime::currentMSecsSinceEpoch();
        chat = std::make_unique<ChatService>(DioClient::instance());
        ChatService::Timing timing;
        // Reads the member on each call, so a test that adds to clock is seen by the service at
        // once.
        timing.nowMs = [this] { return clock; };
        timing.runStatusPollMs = 20;
        timing.reasoningThrottleMs = 80;
        timing.resultPollIntervalMs = 20;
        timing.streamInactivityMs = 2000;
        chat->setTimingForTesting(timing);
    }

    void TearDown() override
    {
        // The service goes first, so it no longer exists while the base class takes down its part.
        chat.reset();
        FakeServiceTest::TearDown();
    }

    static QByteArray fixture(const QString &name)
    {
        // A file that cannot be opened gives an empty array, the same as an empty file.
        QFile file(QStringLiteral(CLIENT_TEST_FIXTURES "/chat/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void serveTurn(const fake::Response &response)
    {
        // The response is captured by value and answers each later turn too, until a test sets
        // this route again.
        service->route(
            fake::Host::Ai, "POST", "/conversation/respond", [response](const fake::Request &) { return response; });
    }

public:
    // A conversation record as the main API host returns it.
    static QJsonObject conversationJson(const QString &id, const QJsonArray &messages, std::optional<int> total = {})
    {
        // The total is written only when given, so a served 0 stays distinct from a missing count.
        QJsonObject json { { "id", id }, { "title", "T" }, { "messages", messages } };
        if (total)
            json.insert("totalMessages", *total);
        return json;
    }
    // OUTBOUND marks the user's messages and INBOUND the replies. An empty createdAt leaves the
    // key out.
    static QJsonObject messageJson(const QString &id, const QString &direction, const QString &content,
        const QJsonObject &metadata = {}, const QString &createdAt = {})
    {
        QJsonObject json { { "id", id }, { "conversationId", "c-1" }, { "content", content },
            { "direction", direction }, { "status", "ACTIVE" }, { "metadata", metadata } };
        if (!createdAt.isEmpty())
            json.insert("createdAt", createdAt);
        return json;
    }

protected:
    void serveConversation(const QJsonObject &conversation)
    {
        // The id and the page in the query are ignored: any load gets this same record.
        service->route(fake::Host::Api, "GET", "/conversations/:id",
            [conversation](const fake::Request &) { return fake::Response::json(conversation); });
    }

    // True means the turn was accepted, not that it has ended; the reply may still be streaming,
    // so follow with waitIdle.
    bool send(const QString &text, ChatService::SendOptions options = {})
    {
        return testsupport::await(chat->sendMessage(text, options));
    }
    bool waitIdle()
    {
        return testsupport::waitUntil([this] { return !chat->isStreaming() && !chat->isSending(); });
    }
    // A turn that has streamed its first words and stays open.
    void streamPartialReply()
    {
        fake::Response open
            = fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\",\"userMessageId\":\"u-1\"}\n"
                                      "data: {\"type\":\"x\",\"text\":\"partial\"}\n" } });
        open.neverEnd = true;
        serveTurn(open);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(send("hi"));
        ASSERT_TRUE(testsupport::waitUntil([this] { return chat->messages().last().content == "partial"; }));
    }

    // One line per message: id kind, role, status, content.
    QString transcript() const
    {
        QStringList lines;
        for (const Message &m : chat->messages()) {
            // Temporary ids end in a changing part, so "temp-ai-17" is written as "temp-ai-*" and
            // can be compared with fixed text.
            QString id = m.id;
            for (const char *prefix : { "temp-user-", "temp-ai-", "temp-rehydrate-", "interrupt-", "progress-" })
                if (id.startsWith(QLatin1String(prefix)))
                    id = QLatin1String(prefix) + QStringLiteral("*");
            lines << id + QLatin1Char('|') + m.role() + QLatin1Char('|') + toWire(m.status) + QLatin1Char('|')
                    + m.content;
        }
        return lines.join(QLatin1Char('\n'));
    }

    QJsonObject lastRequestBody(const QString &path) const
    {
        // No request and a body that is not a JSON object both give an empty object.
        const QList<fake::Request> requests = service->requests(fake::Host::Ai, path);
        return requests.isEmpty() ? QJsonObject() : requests.last().json().toObject();
    }

    QTemporaryDir dir;
    MemorySecureStore *store = nullptr;
    ChatTestSession session;
    qint64 clock = 0;
    // Declared last and so destroyed first, before the clock that its timing callback reads.
    std::unique_ptr<ChatService> chat;
};
