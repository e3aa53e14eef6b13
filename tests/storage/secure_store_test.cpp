// The process's secure store once a key is withheld: calls still in flight
// when the store is replaced end without touching the one they started on.
#include "async_wait.h"
#include "services/storage/secure_store.h"

#include <QCoroTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A keyring that takes a moment over every write and removal, so the test
// can replace the process's store while one is in flight.
class SlowStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString) override { co_await QCoro::sleepFor(std::chrono::milliseconds(5)); }
    QCoro::Task<void> remove(QString) override { co_await QCoro::sleepFor(std::chrono::milliseconds(5)); }
};

TEST(SecureStoreTest, ACallInFlightOnAWithheldKeyOutlivesTheReplacedStore)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>(SecureStore &)> call;
    };
    const Case cases[] = {
        { "write", [](SecureStore &s) { return s.write(QStringLiteral("access_token"), QStringLiteral("t")); } },
        { "remove", [](SecureStore &s) { return s.remove(QStringLiteral("access_token")); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SecureStore::setInstance(std::make_unique<SlowStore>());
        SecureStore::withhold({ QStringLiteral("access_token") });
        QCoro::Task<void> call = c.call(SecureStore::instance());
        // Replaced while the call waits (as the reset after each test does):
        // the wrapper and its keyring go. Under ASan, a touch of either once
        // the call resumes is a heap-use-after-free report.
        SecureStore::setInstance(std::make_unique<SlowStore>());
        EXPECT_NO_THROW(await(std::move(call)));
    }
}

} // namespace
