#pragma once

#include "services/auth/account_data_clearers.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_context_cache.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/logging/console_log_service.h"
#include "services/logging/file_logger.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "state/auth_state.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "support/recording_ui_seams.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <chrono>

// The authentication service over loopback: the stand-in service, secure
// storage in memory, preferences and the log file in a throwaway folder, and
// waits between session fetch attempts recorded instead of slept.
class SessionTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The redirect has to come before clear(), which would otherwise empty whatever file the
        // store was using.
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        PreferenceStore::instance().clear();
        FileLogger::setDocumentsFolderForTesting(dir.filePath("Documents"));
        auto memory = std::make_unique<MemorySecureStore>();
        // Ownership moves to SecureStore on the next line; this plain pointer stays usable only
        // while that store is installed.
        secure = memory.get();
        SecureStore::setInstance(std::move(memory));
        ConsoleLogService::instance().initialize();
        ConsoleLogService::instance().clear();
        auth().setRetryWaitForTesting([this](std::chrono::milliseconds wait) {
            waits.append(int(wait.count()));
            return noWait();
        });
        // The one-time keychain wipe has run on this "installation".
        prefs().setBool(AuthService::kWipeFlagKey, true);
    }

    void TearDown() override
    {
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    static QCoro::Task<void> noWait() { co_return; }

    static AuthService &auth() { return AuthService::instance(); }
    // The next start of the client: a service of its own, answering auth()
    // until the next restart or the end of the case.
    AuthService &restartAuth()
    {
        auto next = std::make_unique<AuthService>(DioClient::instance());
        AuthService::install(next.get());
        // The new service is installed before this assignment destroys an earlier restarted one,
        // so the installed pointer never refers to a dead object.
        m_restarted = std::move(next);
        return *m_restarted;
    }
    std::unique_ptr<AuthService> m_restarted;
    static PreferenceStore &prefs() { return PreferenceStore::instance(); }

    // `lifetime` is in seconds and the stored expiry is epoch milliseconds as text: 3600 stores
    // now + 3,600,000, and -60 stores a time one minute past.
    void storeTokens(const QString &access = "acc-123", const QString &refresh = "ref-456", qint64 lifetime = 3600)
    {
        secure->set(SecureKeys::kAccessToken, access);
        secure->set(SecureKeys::kRefreshToken, refresh);
        secure->set(
            SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + lifetime * 1000));
    }

    void serveSession(const QJsonObject &data)
    {
        service->route(fake::Host::Api, "GET", "/auth/me", [data](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" }, { "data", data } });
        });
    }

    int meCalls() const { return service->count(fake::Host::Api, "/auth/me"); }

    QByteArray logFile() const
    {
        QFile file(FileLogger::logFilePath());
        // A file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool consoleHas(const QString &text) const
    {
        // Matches part of a message, among the entries since the log was last cleared.
        for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs()) {
            if (entry.message.contains(text))
                return true;
        }
        return false;
    }

    QTemporaryDir dir;
    MemorySecureStore *secure = nullptr;
    QList<int> waits;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
};
