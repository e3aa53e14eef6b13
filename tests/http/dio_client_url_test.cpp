// Building request URLs for the four hosts.
#include "fake_service_fixture.h"
#include "services/http/dio_client.h"

#include <gtest/gtest.h>

// Checks how the client joins a path to its host: Api paths stay relative with one leading slash,
// the other hosts get their base URL in front, and paths that already have a scheme pass through
// unchanged, whatever its letter case and whichever host is named.
TEST(DioClientUrlTest, PathsPerHost)
{
    EnvConfig::overrideHostsForTesting({ "http://api.test", "http://auth.test/", "http://ai.test", "http://sm.test" });
    struct Case
    {
        QString path;
        MicroserviceHost host;
        QString expected;
    };
    const Case cases[] = {
        { "tasks", MicroserviceHost::Api, "/tasks" },
        { "/tasks", MicroserviceHost::Api, "/tasks" },
        { "/auth/login", MicroserviceHost::Auth, "http://auth.test/auth/login" }, // one trailing slash dropped
        { "conversation/respond", MicroserviceHost::Ai, "http://ai.test/conversation/respond" },
        { "/x", MicroserviceHost::Sm, "http://sm.test/x" },
        { "HTTPS://files.example/a.pdf", MicroserviceHost::Auth, "HTTPS://files.example/a.pdf" },
        { "wss://ai.test/voice", MicroserviceHost::Api, "wss://ai.test/voice" },
        { "http://other/x", MicroserviceHost::Sm, "http://other/x" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DioClient::url(c.path, c.host), c.expected) << c.path.toStdString();
    EXPECT_EQ(DioClient::baseUrlFor(MicroserviceHost::Ai), "http://ai.test");
    // The override is static state, so without this it would carry over into later tests in the
    // same process.
    EnvConfig::clearHostOverridesForTesting();
}
