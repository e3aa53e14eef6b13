// The real OS keyring. scripts/test runs the suite inside a private D-Bus
// session with an unlocked throwaway keyring and says so through
// VELMORIN_KEYRING_SESSION=1; there an unusable keyring is a failure, since
// tokens would have nowhere safe to go. Elsewhere the test is skipped.
#include "async_wait.h"

#include "platform/core/keychain_secure_store.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace testsupport;

TEST(KeyringTest, WritesReadsAndDeletesAnEntry)
{
    if (qEnvironmentVariable("VELMORIN_KEYRING_SESSION") != QLatin1String("1"))
        GTEST_SKIP() << "no keyring session provided (run through scripts/test)";

    KeychainSecureStore store(QStringLiteral("velmorin-keyring-test"));
    const QString key = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        await(store.write(key, QStringLiteral("s3cr\u00e9t value")), 30s);
        EXPECT_EQ(await(store.read(key), 30s), QStringLiteral("s3cr\u00e9t value"));
        await(store.write(key, QStringLiteral("second")), 30s);
        EXPECT_EQ(await(store.read(key), 30s), QStringLiteral("second"));
        await(store.remove(key), 30s);
        EXPECT_EQ(await(store.read(key), 30s), std::nullopt);
        // Deleting a missing entry is not an error.
        await(store.remove(key), 30s);
    } catch (const std::exception &error) {
        FAIL() << "keyring unusable inside the provided session: " << error.what();
    }
}
