/*
 * Surrounds each test with a signed-in state and a scripted HTTP service, then takes both down
 * again. SetUp fills the process-wide secure store and session before it installs the demo routes.
 * A test replaces single answers with serve, serveText or failWith, awaits a service call, and
 * then looks at the requests that arrived and the lines that were logged. failureOf turns a thrown
 * error into text for the same kind of assertion.
 */
#pragma once

// The address book's services over loopback HTTP to the stand-in service,
// with its demo book installed, a stored token and captured log lines.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "message_capture.h"
#include "routes/contacts_routes.h"
#include "services/auth/auth_session.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

class ContactsSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return QStringLiteral("me"); }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }
};

class ContactsTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, QStringLiteral("tok"));
        // Milliseconds since the epoch as decimal text; 3600000 ms puts the expiry one hour ahead,
        // so it does not pass during a test.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600000));
        SecureStore::setInstance(std::move(memory));
        // The installed pointer refers to a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        AuthSession::install(&session);
        fake::installContactsRoutes(*service);
        log = std::make_unique<testsupport::MessageCapture>();
    }

    void TearDown() override
    {
        log.reset();
        AuthSession::install(nullptr);
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
        FakeServiceTest::TearDown();
    }

    // The handler runs after this function has returned, so body and status are captured by value.
    // The body goes out as given: a test that needs the success envelope wraps it with success().
    void serve(const QByteArray &method, const QString &pattern, const QJsonValue &body, int status = 200)
    {
        service->route(fake::Host::Api, method, pattern,
            [body, status](const fake::Request &) { return fake::Response::json(body, status); });
    }
    void serveText(const QByteArray &method, const QString &pattern, const QByteArray &text, int status = 200)
    {
        service->route(fake::Host::Api, method, pattern,
            [text, status](const fake::Request &) { return fake::Response::text(text, status); });
    }
    // A fault wins over the route for the same method and pattern; with times at 1, the call after
    // it reaches the route again.
    void failWith(const QByteArray &method, const QString &pattern, int status, int times = 1)
    {
        fake::Fault fault;
        fault.status = status;
        fault.body = R"({"status":"error","message":"refused"})";
        fault.times = times;
        service->fault(fake::Host::Api, method, pattern, fault);
    }

    static QJsonObject success(const QJsonValue &data)
    {
        return QJsonObject { { "status", "success" }, { "data", data } };
    }

    // The one request that reached the path.
    fake::Request only(const QString &path) const
    {
        const QList<fake::Request> seen = service->requests(fake::Host::Api, path);
        // Requests pile up until clearRequests, so a second call to the same path fails here. The
        // check is non-fatal because a fatal one cannot be used in a function that returns a
        // value.
        EXPECT_EQ(seen.size(), 1) << path.toStdString();
        return seen.isEmpty() ? fake::Request {} : seen.first();
    }

    int requestCount() const { return service->requests().size(); }

    // Lines of the log that begin with one of the class tags.
    QStringList linesOf(const QString &tag) const
    {
        QStringList out;
        for (const QString &line : log->lines()) {
            if (line.startsWith(tag))
                out.append(line);
        }
        return out;
    }

    ContactsSession session;
    std::unique_ptr<testsupport::MessageCapture> log;
};

// The message of the error a task ended with; empty when it did not fail.
template<typename T> QString failureOf(QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>)
            testsupport::await(std::move(task));
        else
            (void)testsupport::await(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}
