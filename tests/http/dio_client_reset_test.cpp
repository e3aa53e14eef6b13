// A reset of the shared client while a request is out: what the request's
// failure may still show.
#include "http_fixture.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace testsupport;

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
