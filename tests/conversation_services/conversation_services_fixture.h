/*
 * Gives each test a signed-in client and a programmable HTTP peer. SetUp stores an unexpired token
 * and installs a fixed session, then a test registers replies with serve or serveText, runs a
 * service call and reads back what was sent through only. The stored secrets and the session are
 * process-wide, so every SetUp replaces them.
 */
#pragma once

// The conversation-side services over real loopback HTTP to the stand-in
// service, with a stored token and in-memory secure storage.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "services/auth/auth_session.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

class ConversationServicesSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return QStringLiteral("me"); }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }
};

class ConversationServicesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, QStringLiteral("tok"));
        // Kept as text in epoch milliseconds; 3600000 ms puts the expiry one hour ahead, so the
        // token stays valid for the whole test.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600000));
        // Ownership moves to SecureStore here, so both keys have to be set before this line.
        SecureStore::setInstance(std::move(memory));
        AuthSession::install(&session);
    }

    void TearDown() override { FakeServiceTest::TearDown(); }

    // Answers every request of the route with this body and status.
    void serve(
        const QByteArray &method, const QString &pattern, const QJsonValue &body, int status = 200, int delayMs = 0)
    {
        // The handler runs after serve has returned, so it holds copies of the body, status and
        // delay.
        service->route(fake::Host::Api, method, pattern, [body, status, delayMs](const fake::Request &) {
            fake::Response response = fake::Response::json(body, status);
            response.delayMs = delayMs;
            return response;
        });
    }
    void serveText(const QByteArray &method, const QString &pattern, const QByteArray &text, int status = 200)
    {
        service->route(fake::Host::Api, method, pattern,
            [text, status](const fake::Request &) { return fake::Response::text(text, status); });
    }

    static QJsonObject success(const QJsonValue &data)
    {
        return QJsonObject { { "status", "success" }, { "data", data } };
    }

    // The one request that reached the path, as the test expects it to.
    fake::Request only(const QString &path) const
    {
        const QList<fake::Request> seen = service->requests(fake::Host::Api, path);
        // A non-fatal check: with no request the test goes on, and the empty default below keeps
        // first() from running on an empty list.
        EXPECT_EQ(seen.size(), 1) << path.toStdString();
        return seen.isEmpty() ? fake::Request {} : seen.first();
    }

    ConversationServicesSession session;
};
