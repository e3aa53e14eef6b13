// Both stand-ins that answer GET "/teams/members" key a member by "userId",
// the word the team service reads for the task pages' assignees: a member
// sent under another key would reach the pages with an empty id.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/auth_routes.h"
#include "routes/team_routes.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/team_service.h"

#include <gtest/gtest.h>

class TeamMembersWireTest : public FakeServiceTest
{
};

TEST_F(TeamMembersWireTest, EveryStandInsTeamMembersReachTheTaskPagesWithTheirIds)
{
    using Install = void (*)(fake::FakeService &);
    const QList<QPair<const char *, Install>> standIns { { "auth", &fake::installAuthRoutes },
        { "team", &fake::installTeamRoutes } };
    for (const auto &[name, install] : standIns) {
        service->clearRoutes();
        install(*service);
        DataCache::resetForTesting();
        const std::optional<QList<User>> users
            = testsupport::await(TeamService(DioClient::instance()).getTeamMembersAsUsers());
        ASSERT_TRUE(users) << name;
        ASSERT_FALSE(users->isEmpty()) << name;
        for (const User &user : *users) {
            EXPECT_FALSE(user.id.isEmpty()) << name << ": " << user.email.toStdString();
            EXPECT_TRUE(user.id.startsWith("user-")) << name << ": " << user.id.toStdString();
        }
    }
    DataCache::resetForTesting();
}
