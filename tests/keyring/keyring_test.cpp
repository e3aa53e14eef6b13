// The real OS keyring. scripts/test runs the suite inside a private D-Bus
// session with an unlocked throwaway keyring and says so through
// VELMORIN_KEYRING_SESSION=1; there an unusable keyring is a failure, since
// tokens would have nowhere safe to go. Elsewhere the test is skipped.
#include "async_wait.h"
#include "platform/core/keychain_secure_store.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

using namespace testsupport;

TEST(KeyringTest, WritesReadsAndDeletesAnEntry)
{
    if (qEnvironmentVariable("VELMORIN_KEYRING_SESSION") != QLatin1String("1"))
        GTEST_SKIP() << "no keyring session provided (run through scripts/test)";

    KeychainSecureStore store(QStringLiteral("velmorin-keyring-test"));
    const QString key = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The keyring works on a thread of its own; its answers must resume the
    // caller on the caller's thread.
    const auto resumesHere = [&store, &key]() -> QCoro::Task<bool> {
        QThread *caller = QThread::currentThread();
        co_await store.write(key, QStringLiteral("first"));
        bool here = QThread::currentThread() == caller;
        co_await store.read(key);
        here = here && QThread::currentThread() == caller;
        co_await store.remove(key);
        co_return here &&QThread::currentThread() == caller;
    };
    try {
        EXPECT_TRUE(await(resumesHere(), 30s));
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

namespace {
// A keyring that takes every job and never answers, like one waiting on an
// unlock prompt nobody sees; `answer` lets a job finish late.
class SilentKeyring : public KeychainSecureStore
{
public:
    SilentKeyring()
        : KeychainSecureStore(QStringLiteral("velmorin-silent-test"), std::chrono::milliseconds(50))
    { }

    void answer(int index) { Q_EMIT started.at(index)->finished(started.at(index)); }

    QList<QPointer<QKeychain::Job>> started;

protected:
    void startJob(QKeychain::Job *job) override { started.append(job); }
};

struct Call
{
    const char *name;
    std::function<QCoro::Task<void>(SecureStore *)> run;
};
const Call kCalls[] = {
    { "read", [](SecureStore *s) -> QCoro::Task<void> { co_await s->read(QStringLiteral("access_token")); } },
    { "write",
        [](SecureStore *s) -> QCoro::Task<void> {
            co_await s->write(QStringLiteral("access_token"), QStringLiteral("t"));
        } },
    { "remove", [](SecureStore *s) -> QCoro::Task<void> { co_await s->remove(QStringLiteral("access_token")); } },
};
} // namespace

TEST(KeyringTest, SilentKeyringFailsEachCallAfterItsTimeOut)
{
    for (const Call &c : kCalls) {
        SCOPED_TRACE(c.name);
        SilentKeyring store;
        // A hanging job must end as a keyring failure, not hang the call.
        EXPECT_THROW(await(c.run(&store)), SecureStoreError);
        ASSERT_EQ(store.started.size(), 1);
        EXPECT_TRUE(store.started[0]) << "a timed-out job stays alive until it answers";
        // It answers at last, and goes with its answer.
        store.answer(0);
    }
}

// The store's owner torn down while the keyring works on a call (a view
// closed during a read): the call still ends, and its job, answering later,
// still frees itself. Under ASan, any touch of the destroyed store is a
// heap-use-after-free report.
TEST(KeyringTest, ACallInFlightOutlivesItsStore)
{
    for (const Call &c : kCalls) {
        SCOPED_TRACE(c.name);
        auto store = std::make_unique<SilentKeyring>();
        QCoro::Task<void> call = c.run(store.get());
        ASSERT_EQ(store->started.size(), 1);
        const QPointer<QKeychain::Job> job = store->started[0];
        store.reset();

        EXPECT_THROW(await(std::move(call)), SecureStoreError);
        ASSERT_TRUE(job) << "the timed-out job waits for its answer";
        Q_EMIT job->finished(job);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(job.isNull()) << "a late answer frees its job";
    }
}

TEST(KeyringTest, CallsBehindAHungJobFailAtOnceUntilItAnswers)
{
    SilentKeyring store;
    EXPECT_THROW(await(store.read(QStringLiteral("access_token"))), SecureStoreError);
    EXPECT_THROW(await(store.read(QStringLiteral("refresh_token"))), SecureStoreError);
    EXPECT_EQ(store.started.size(), 1) << "no job queued behind the hung one";

    store.answer(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(store.started[0].isNull()) << "a late answer frees its job";
    EXPECT_THROW(await(store.read(QStringLiteral("refresh_token"))), SecureStoreError);
    EXPECT_EQ(store.started.size(), 2) << "the keyring is asked again once it answered";
    store.answer(1);
}
