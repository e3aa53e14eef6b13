#pragma once

// A test of the shared client: real loopback HTTP to the stand-in service,
// in-memory secure storage, a preference file and a log folder of its own,
// a small session seam, and recording router and notice sink.
#include "async_wait.h"
#include "config/brand_config.h"
#include "fake_service_fixture.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_session.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

// Plays the authentication service: sign-out forgets the user and the
// stored token pair, as the real one does.
class FakeAuthSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return userId; }
    QCoro::Task<void> signOut(QString reason) override
    {
        signOuts.append(reason);
        if (failSignOut)
            throw std::runtime_error("sign-out failed");
        userId.reset();
        store->clear();
        co_return;
    }
    void refreshSessionContextInBackground() override { ++backgroundRefreshes; }

    MemorySecureStore *store = nullptr;
    std::optional<QString> userId;
    QStringList signOuts;
    int backgroundRefreshes = 0;
    bool failSignOut = false;
};

// A reply held back for a while (for `times` requests; -1: all).
inline fake::Fault delayed(int ms, int times = 1)
{
    fake::Fault fault;
    fault.delayMs = ms;
    fault.times = times;
    return fault;
}

class HttpTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        auto memory = std::make_unique<MemorySecureStore>();
        store = memory.get();
        SecureStore::setInstance(std::move(memory));
        auth.store = store;
        AuthSession::install(&auth);
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        FileLogger::setDocumentsFolderForTesting(dir.filePath("Documents"));
    }

    void TearDown() override { FakeServiceTest::TearDown(); }

    static DioClient &client() { return DioClient::instance(); }

    QString api(const QString &path) const { return service->baseUrl(fake::Host::Api) + path; }

    // A token pair that expires the given number of milliseconds from now.
    void storeTokens(const QString &access, const QString &refresh, qint64 expiresInMs = 3600 * 1000)
    {
        store->set(SecureKeys::kAccessToken, access);
        if (!refresh.isEmpty())
            store->set(SecureKeys::kRefreshToken, refresh);
        store->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + expiresInMs));
    }

    QString logText() const
    {
        QFile file(FileLogger::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs a request to its end: the reply, or the error it failed with.
    struct Outcome
    {
        std::optional<HttpResponse> response;
        std::optional<HttpError> error;
    };
    static QCoro::Task<void> runInto(QCoro::Task<HttpResponse> task, Outcome *outcome)
    {
        try {
            outcome->response = co_await std::move(task);
        } catch (const HttpError &error) {
            outcome->error = error;
        }
    }
    static Outcome outcomeOf(QCoro::Task<HttpResponse> task)
    {
        Outcome outcome;
        testsupport::await(runInto(std::move(task), &outcome));
        return outcome;
    }

    QTemporaryDir dir;
    MemorySecureStore *store = nullptr;
    FakeAuthSession auth;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
};
