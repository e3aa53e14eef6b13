#pragma once

// Uploads over real loopback HTTP to the stand-in service, with in-memory
// secure storage holding a valid token, a preference file and a log folder
// of the test's own.
#include "async_wait.h"
#include "config/brand_config.h"
#include "fake_service_fixture.h"
#include "recording_ui_seams.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

class UploadTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        auto memory = std::make_unique<MemorySecureStore>();
        store = memory.get();
        store->set(QString::fromLatin1(SecureKeys::kAccessToken), QStringLiteral("access-1"));
        store->set(QString::fromLatin1(SecureKeys::kTokenExpiresAt),
            QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        PreferenceStore::instance().setFileForTesting(dir.filePath(QStringLiteral("prefs.ini")));
        FileLogger::setDocumentsFolderForTesting(dir.filePath(QStringLiteral("Documents")));
        testsupport::await(DioClient::instance().init());
    }

    void TearDown() override { FakeServiceTest::TearDown(); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    MemorySecureStore *store = nullptr;
    RecordingNoticeSink notices;
};
