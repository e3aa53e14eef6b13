// A reset of the shared client while a request is out: what the request's
// failure may still show.
#include "http_fixture.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <chrono>
#include <gtest/gtest.h>
#include <qcorotimer.h>

using namespace testsupport;

namespace {

// A keyring that takes a moment over every read, so a request can still be
// reading its token when the reset comes.
class SlowReadStore : public MemorySecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        co_return co_await MemorySecureStore::read(key);
    }
};

} // namespace

class DioResetTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok-1", "ref-1");
    }
};

TEST_F(DioResetTest, AFailureThatOutlivesAResetShowsNoNotice)
{
    service->route(fake::Host::Api, "GET", "/slow", [](const fake::Request &) {
        fake::Response response = fake::Response::json(QJsonObject { { "message", "down" } }, 503);
        response.delayMs = 100;
        return response;
    });
    // Issued by whoever was there before the reset (the test before, in a
    // run of many), answered after it.
    QCoro::Task<HttpResponse> before = client().get(api("/slow"));
    ASSERT_TRUE(waitUntil([&] { return service->requests().size() == 1; }));
    client().resetForTesting();
    const Outcome stale = outcomeOf(std::move(before));
    ASSERT_TRUE(stale.error);
    EXPECT_EQ(stale.error->statusCode(), 503) << "the caller still gets its error";
    EXPECT_TRUE(notices.toasts.isEmpty());

    const Outcome fresh = outcomeOf(client().get(api("/slow")));
    ASSERT_TRUE(fresh.error);
    EXPECT_FALSE(notices.toasts.isEmpty()) << "a request of the new state is still told";
}

TEST_F(DioResetTest, ARequestStillOutAtAResetIsAnsweredOnceTheLoopHasMovedOn)
{
    service->route(fake::Host::Api, "GET", "/held", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "n", "1" } });
    });
    service->fault(fake::Host::Api, "GET", "/held", fake::Fault { .hold = true });
    QCoro::Task<HttpResponse> before = client().get(api("/held"));
    ASSERT_TRUE(waitUntil([&] { return service->requests().size() == 1; }));
    client().resetForTesting();
    // A later turn of the loop, where what the reset let go is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(service->releaseHeld(), 1);
    const Outcome late = outcomeOf(std::move(before));
    ASSERT_TRUE(late.response) << "the request ended without an answer";
    EXPECT_EQ(late.response->statusCode, 200);
}

TEST_F(DioResetTest, ARequestFromBeforeAResetRefreshesNoTokenAfterIt)
{
    auto slow = std::make_unique<SlowReadStore>();
    store = slow.get();
    auth.store = store;
    SecureStore::setInstance(std::move(slow));
    storeTokens("old", "ref-1", -60 * 1000);
    service->route(fake::Host::Auth, "POST", "/auth/refresh", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "access_token", "new" }, { "expires_in", 3600 } });
    });
    service->route(fake::Host::Api, "GET", "/items/1", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "n", "1" } });
    });
    // Still reading its token's expiry when the next test's state begins.
    QCoro::Task<HttpResponse> before = client().get(api("/items/1"));
    client().resetForTesting();
    outcomeOf(std::move(before));
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/refresh"), 0);
    EXPECT_EQ(store->value(SecureKeys::kAccessToken), "old");
    EXPECT_EQ(auth.backgroundRefreshes, 0);
}
