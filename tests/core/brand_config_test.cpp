/*
 * Checks how a brand word turns into names, asset paths and store links, and which base URLs the
 * environment settings give out. The brand and the host overrides are static state that outlives a
 * single test. The brand tests therefore depend on their order within one process, while the host
 * test puts back what it changed.
 */
#include "config/brand_config.h"
#include "config/env_config.h"

#include <gtest/gtest.h>

class BrandConfigTest : public ::testing::Test
{
};

// The fixture resets nothing, so within one process this must run before the test that calls
// initialize.
TEST_F(BrandConfigTest, DefaultsToTheProductEdition)
{
    EXPECT_EQ(BrandConfig::brand(), "velmorin");
    EXPECT_EQ(BrandConfig::appName(), "Velmorin");
    EXPECT_EQ(BrandConfig::asset("monogram.svg"), "assets/velmorin/monogram.svg");
    EXPECT_EQ(BrandConfig::callbackUrlScheme(), "velmorin-auth");
}

TEST_F(BrandConfigTest, FirstInitializeWinsAndIsLowerCased)
{
    // Mixed case here checks the lower-casing, and the differing second word shows that a later
    // call is ignored.
    BrandConfig::initialize("Dunmir");
    BrandConfig::initialize("velmorin");
    EXPECT_EQ(BrandConfig::brand(), "dunmir");
    EXPECT_EQ(BrandConfig::appName(), "Dunmir Tavo");
    EXPECT_EQ(BrandConfig::callbackUrlScheme(), "dunmir-auth");
}

TEST_F(BrandConfigTest, ServerBrandWordsMapToEditions)
{
    struct Case
    {
        const char *word;
        const char *displayName;
        bool secondEditionStore;
    };
    const Case cases[] = {
        { "velmorin", "Velmorin", false },
        { "VELMORIN", "Velmorin", false },
        { "dunmir", "Dunmir Tavo", true },
        { "Dunmir", "Dunmir Tavo", true },
        // An unknown word names the second edition but links the product's
        // store page: the two fallbacks differ on purpose.
        { "unknown", "Dunmir Tavo", false },
    };
    const QString productStore = BrandConfig::storeLink("velmorin");
    const QString secondStore = BrandConfig::storeLink("dunmir");
    // Were the two links equal, the loop's link check would pass whichever store a word mapped to.
    ASSERT_NE(productStore, secondStore);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(BrandConfig::displayNameFor(c.word), c.displayName);
        EXPECT_EQ(BrandConfig::storeLink(c.word), c.secondEditionStore ? secondStore : productStore);
    }
}

TEST(EnvConfigTest, LocalBuildUsesTheFourLoopbackPorts)
{
    if (!EnvConfig::isLocal())
        GTEST_SKIP() << "only meaningful in a local build";
    EXPECT_EQ(EnvConfig::environmentName(), "LOCAL");
    EXPECT_EQ(EnvConfig::apiBaseUrl(), "http://localhost:9999");
    EXPECT_EQ(EnvConfig::authBaseUrl(), "http://localhost:9998");
    EXPECT_EQ(EnvConfig::smBaseUrl(), "http://localhost:9997");
    EXPECT_EQ(EnvConfig::aiBaseUrl(), "http://localhost:9996");
    EXPECT_EQ(EnvConfig::downloadBaseUrl(), "http://localhost:9999") << "the downloads are served beside the API";
}

TEST(EnvConfigTest, TestSeamOverridesAndRestoresHosts)
{
    const QString before = EnvConfig::apiBaseUrl();
    const QString downloadsBefore = EnvConfig::downloadBaseUrl();
    // Each host gets its own port, so a mixed-up order shows: Ai is the third entry and must
    // return port 3.
    EnvConfig::overrideHostsForTesting(
        { "http://127.0.0.1:1", "http://127.0.0.1:2", "http://127.0.0.1:3", "http://127.0.0.1:4" });
    EXPECT_EQ(EnvConfig::baseUrlFor(MicroserviceHost::Ai), "http://127.0.0.1:3");
    // A stand-in on its own ports serves the downloads too: no update check
    // of a test reaches the fixed local port.
    EXPECT_EQ(EnvConfig::downloadBaseUrl(), "http://127.0.0.1:1");
    // The checks above are EXPECT, not ASSERT, so this clean-up runs even when one fails.
    EnvConfig::clearHostOverridesForTesting();
    EXPECT_EQ(EnvConfig::apiBaseUrl(), before);
    EXPECT_EQ(EnvConfig::downloadBaseUrl(), downloadsBefore);
}
