// The real embedded-browser sign-in against the stand-in service: the
// provider page redirects to the callback scheme and the flow hands back
// exactly that URL; a closed window and a time-out are told apart.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "platform/ui/web_engine_auth_flow.h"

#include <QWidget>

using namespace testsupport;

class WebEngineAuthFlowTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        service->route(fake::Host::Auth, "GET", "/oauth/twitter", [](const fake::Request &r) {
            fake::Response redirect = fake::Response::empty(302);
            redirect.headers.append(
                {"Location", "velmorin-auth://callback?state=" + r.query.queryItemValue("state").toUtf8() + "&access_token=a1"});
            return redirect;
        });
        service->route(fake::Host::Auth, "GET", "/oauth/slow", [](const fake::Request &) {
            return fake::Response::text("<html><body>Sign in</body></html>", 200, "text/html");
        });
    }
};

TEST_F(WebEngineAuthFlowTest, RedirectToTheCallbackSchemeCompletesWithItsUrl)
{
    WebEngineAuthFlow flow;
    const QUrl start(service->baseUrl(fake::Host::Auth) + "/oauth/twitter?state=s123");
    const WebAuthResult result = await(flow.authenticate(start, "velmorin-auth", std::chrono::seconds(30)), std::chrono::seconds(40));
    ASSERT_EQ(result.outcome, WebAuthResult::Outcome::Callback) << result.error.toStdString();
    EXPECT_EQ(result.callbackUrl.scheme(), "velmorin-auth");
    EXPECT_EQ(QUrlQuery(result.callbackUrl).queryItemValue("state"), "s123");
    EXPECT_EQ(QUrlQuery(result.callbackUrl).queryItemValue("access_token"), "a1");
}

TEST_F(WebEngineAuthFlowTest, ClosedWindowAndTimeOutAreReportedApart)
{
    WebEngineAuthFlow flow;
    const QUrl page(service->baseUrl(fake::Host::Auth) + "/oauth/slow");

    auto closing = flow.authenticate(page, "velmorin-auth", std::chrono::seconds(30));
    QTimer::singleShot(300, &flow, [&flow] {
        if (flow.window())
            flow.window()->close();
    });
    EXPECT_EQ(await(std::move(closing)).outcome, WebAuthResult::Outcome::ClosedByUser);

    const WebAuthResult timedOut = await(flow.authenticate(page, "velmorin-auth", std::chrono::milliseconds(300)));
    EXPECT_EQ(timedOut.outcome, WebAuthResult::Outcome::TimedOut);
}
