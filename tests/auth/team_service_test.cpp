// The team roster over loopback: the reply shapes the roster accepts, what a
// failure gives, what is cached, and the member paths.
#include "services/cache/reply_store.h"
#include "services/http/dio_client.h"
#include "services/team_service.h"
#include "session_fixture.h"

#include <gtest/gtest.h>

using testsupport::await;

namespace {
// The email is a QJsonValue, not a string, so that a case can send a wrong type, such as the
// number 5.
QJsonObject member(const QString &userId, const QJsonValue &email = "m@example.com")
{
    return QJsonObject { { "id", "tm-" + userId }, { "userId", userId }, { "name", "Member " + userId },
        { "email", email } };
}

fake::Response envelope(const QJsonValue &data, const QString &status = "success")
{
    return fake::Response::json(QJsonObject { { "status", status }, { "data", data } });
}
} // namespace

// Serves one reply per case and compares the page that getTeamMembers() builds from it. A bad
// reply gives an empty page here, not an exception.
TEST_F(SessionTest, TeamRosterReplyShapes)
{
    struct Case
    {
        const char *name;
        fake::Response reply;
        int items;
        qint64 total;
        qint64 totalPages;
    };
    // The page count tells a failure from an empty success. A plain list of 3 counts itself: total
    // 3 on 1 page. A page object takes its numbers from the pagination, so 1 item stands beside a
    // total of 5. An object without items is still a success, with 0 items on 1 page. A status
    // other than "success", an empty body, a 500 or one entry with a numeric email gives 0 pages,
    // and the good entry "a" is lost with the bad one.
    const Case cases[] = {
        { "plain list", envelope(QJsonArray { member("a"), member("b"), member("c") }), 3, 3, 1 },
        { "page object",
            envelope(QJsonObject { { "items", QJsonArray { member("a") } },
                { "pagination", QJsonObject { { "page", 2 }, { "limit", 1 }, { "total", 5 }, { "totalPages", 5 } } } }),
            1, 5, 5 },
        { "object without items", envelope(QJsonObject { { "members", QJsonArray { member("a") } } }), 0, 0, 1 },
        { "status ok", envelope(QJsonArray { member("a") }, "ok"), 0, 0, 0 },
        { "empty body", fake::Response::text("", 200), 0, 0, 0 },
        { "one bad entry", envelope(QJsonArray { member("a"), member("b", 5) }), 0, 0, 0 },
        { "server error", fake::Response::json(QJsonObject {}, 500), 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const fake::Response reply = c.reply;
        service->route(fake::Host::Api, "GET", "/teams/members", [reply](const fake::Request &) {
            fake::Response answer = reply;
            return answer;
        });
        const auto page = await(TeamService(DioClient::instance()).getTeamMembers(PaginationParams { 3, 10 }));
        EXPECT_EQ(page.items.size(), c.items) << c.name;
        EXPECT_EQ(page.pagination.total, c.total) << c.name;
        EXPECT_EQ(page.pagination.totalPages, c.totalPages) << c.name;
    }
    // The request carries the caller's page 3 and limit 10, whatever page numbers the replies
    // named.
    const fake::Request last = service->requests(fake::Host::Api, "/teams/members").last();
    EXPECT_EQ(last.query.queryItemValue("page"), "3");
    EXPECT_EQ(last.query.queryItemValue("limit"), "10");
}

// Runs the failing reply first, while nothing is cached, so the empty cache after it shows that
// the failure wrote nothing.
TEST_F(SessionTest, RosterAsUsersCachesOnlySuccess)
{
    service->route(fake::Host::Api, "GET", "/teams/members",
        [](const fake::Request &) { return envelope(QJsonArray {}, "error"); });
    // The reply's data is an empty list, but its status is "error", so the result is nullopt and
    // not an empty list. Callers can tell "no members" from "not known".
    EXPECT_EQ(await(TeamService(DioClient::instance()).getTeamMembersAsUsers()), std::nullopt);
    EXPECT_FALSE(ReplyStore::instance().read("team_members_raw").has_value());

    // This entry has neither an id nor an email: the user id is taken from userId and the email
    // becomes an empty string. The 42 beside it is no object and is skipped, which leaves one
    // user.
    QJsonObject noEmail { { "userId", "u7" }, { "name", "Noor" } };
    service->route(fake::Host::Api, "GET", "/teams/members", [noEmail](const fake::Request &) {
        return envelope(QJsonObject { { "items", QJsonArray { noEmail, 42 } } });
    });
    const auto users = await(TeamService(DioClient::instance()).getTeamMembersAsUsers());
    ASSERT_TRUE(users.has_value());
    ASSERT_EQ(users->size(), 1);
    EXPECT_EQ(users->first().id, "u7");
    EXPECT_EQ(users->first().name, QString("Noor"));
    EXPECT_EQ(users->first().email, "");
    EXPECT_TRUE(ReplyStore::instance().read("team_members_raw").has_value());
}

TEST_F(SessionTest, MemberOperationsEncodeTheIdAndReadTheStatus)
{
    // The recording handler holds this list by reference, so the list has to outlive the requests
    // made through these routes.
    QList<fake::Request> seen;
    auto record = [&seen](const fake::Request &request) {
        seen.append(request);
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonObject { { "id", "x" } } } });
    };
    service->route(fake::Host::Api, "GET", "/teams/members/*", record);
    service->route(fake::Host::Api, "PATCH", "/teams/members/*", record);
    service->route(fake::Host::Api, "DELETE", "/teams/members/*", record);

    // An introduction of nullopt is left out of the body, while the null QString two lines below
    // is sent as "". That is how a caller leaves the text alone or empties it.
    EXPECT_TRUE(await(TeamService(DioClient::instance()).updateMemberProfile("u1", std::nullopt, "VIEWER")));
    EXPECT_EQ(seen.last().json().toObject(), (QJsonObject { { "role", "VIEWER" } }));
    EXPECT_TRUE(await(TeamService(DioClient::instance()).updateMemberProfile("u1", QString(), "ADMIN")));
    EXPECT_EQ(seen.last().json().toObject(), (QJsonObject { { "role", "ADMIN" }, { "introduction", "" } }));
    EXPECT_TRUE(await(TeamService(DioClient::instance())
                          .updateMemberPermissions("u1", { { "task_view", true }, { "ai_chat", false } })));
    // The permissions have their own path below the member, which the same "*" route also catches.
    // They travel inside a "permissions" object, with false values sent too.
    EXPECT_EQ(seen.last().path, "/teams/members/u1/permissions");
    EXPECT_EQ(seen.last().json().toObject().value("permissions").toObject(),
        (QJsonObject { { "task_view", true }, { "ai_chat", false } }));

    // An id that tries to leave its segment stays inside it.
    ASSERT_TRUE(await(TeamService(DioClient::instance()).getTeamMemberDetails("../admin?x=1")).has_value());
    // The slash becomes %2F, the question mark %3F and the equals sign %3D, so the server sees one
    // path segment and no query.
    EXPECT_EQ(seen.last().path, "/teams/members/..%2Fadmin%3Fx%3D1");
    EXPECT_TRUE(seen.last().query.isEmpty());

    // From here the routes answer badly: a 404 makes the removal return false instead of throwing,
    // and a successful envelope whose data is an array gives no member details.
    service->route(fake::Host::Api, "DELETE", "/teams/members/*",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 404); });
    EXPECT_FALSE(await(TeamService(DioClient::instance()).removeTeamMember("u1")));
    service->route(
        fake::Host::Api, "GET", "/teams/members/*", [](const fake::Request &) { return envelope(QJsonArray {}); });
    EXPECT_EQ(await(TeamService(DioClient::instance()).getTeamMemberDetails("u1")), std::nullopt);
}
