// The auth operations that carry the bearer token never hand it to another
// origin through a redirect.
#include "session_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {
// Runs each operation in a table against a service that answers with a redirect to a second
// server, then checks who received the bearer token. An entry pairs the route to redirect with a
// coroutine that makes the call; the loop stores fresh tokens and clears both request logs before
// each run.
struct Operation
{
    const char *name;
    const char *path;
    std::function<QCoro::Task<void>()> run;
};

QCoro::Task<void> signOut()
{
    co_await AuthService::instance().signOut(QStringLiteral("user_initiated_rail_menu"));
}

QCoro::Task<void> changePassword()
{
    co_await AuthService::instance().changePassword(QStringLiteral("old-pass"), QStringLiteral("new-pass"));
}
} // namespace

TEST_F(SessionTest, RedirectsNeverCarryTheTokenToAnotherOrigin)
{
    fake::FakeService elsewhere;
    ASSERT_TRUE(elsewhere.startEphemeral());
    elsewhere.route(
        fake::Host::Api, "POST", "/*", [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    const QString target = elsewhere.baseUrl(fake::Host::Api) + "/collect";

    const Operation operations[] = {
        { "sign-out", "/auth/logout", signOut },
        { "password change", "/auth/update-password", changePassword },
    };
    for (const Operation &op : operations) {
        SCOPED_TRACE(op.name);
        storeTokens("acc-secret");
        elsewhere.clearRequests();
        service->clearRequests();
        // Status 307 tells a client to repeat the same method and body at the new address, so a
        // client that follows it would send the whole POST on.
        service->route(fake::Host::Auth, "POST", op.path, [target](const fake::Request &) {
            fake::Response response = fake::Response::empty(307);
            response.headers.append({ "Location", target.toUtf8() });
            return response;
        });

        await(op.run());

        const auto asked = service->requests(fake::Host::Auth, op.path);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().header("Authorization"), "Bearer acc-secret");
        // No request at all passes as well: the redirect may be left alone or followed without the
        // header.
        for (const fake::Request &r : elsewhere.requests())
            EXPECT_FALSE(r.hasHeader("authorization")) << "token followed the redirect to " << r.path.toStdString();
    }
}
