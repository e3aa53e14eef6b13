#include "config/env_config.h"
#include "config/public_website.h"
#include "platform/core/audio/microphone_activity.h"
#include "services/voice/speech_service.h"
#include "state/auth_state.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_metrics.h"
#include "utils/process_wide.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the registry's own resets wrote, in order; cleared by each test.
std::vector<std::string> &ran()
{
    static std::vector<std::string> log;
    return log;
}

ProcessWide::Reset record(const std::string &name)
{
    return [name] { ran().push_back(name); };
}

std::vector<std::string> runOnly(const std::vector<std::string> &names)
{
    ran().clear();
    ProcessWide::resetAll();
    std::vector<std::string> mine;
    for (const std::string &name : ran()) {
        if (std::find(names.begin(), names.end(), name) != names.end())
            mine.push_back(name);
    }
    return mine;
}

} // namespace

TEST(ProcessWideRegistry, RunsEachNameOnceInRegistrationOrder)
{
    ProcessWide::registerReset("registry-test.first", record("registry-test.first"));
    ProcessWide::registerReset("registry-test.second", record("registry-test.second"));
    // A second registration of a name (a singleton's registrar seen twice) changes nothing.
    ProcessWide::registerReset("registry-test.first", record("registry-test.first.again"));

    const std::vector<std::string> names { "registry-test.first", "registry-test.second", "registry-test.first.again" };
    EXPECT_EQ(runOnly(names), (std::vector<std::string> { "registry-test.first", "registry-test.second" }));
    // The resets stay registered: the next run repeats them.
    EXPECT_EQ(runOnly(names), (std::vector<std::string> { "registry-test.first", "registry-test.second" }));
}

TEST(ProcessWideRegistry, AResetThatMakesNewStateRegistersItForTheNextRun)
{
    // A reset may construct another singleton, which registers while the
    // registry runs: no dead lock, and the newcomer runs from the next call.
    // Names of their own on each run, so a repeated run starts unregistered.
    static int run = 0;
    const std::string maker = "registry-test.maker." + std::to_string(++run);
    const std::string made = "registry-test.made." + std::to_string(run);
    ProcessWide::registerReset(maker, [maker, made] {
        ran().push_back(maker);
        ProcessWide::registerReset(made, record(made));
    });
    const std::vector<std::string> names { maker, made };
    EXPECT_EQ(runOnly(names), (std::vector<std::string> { maker }));
    EXPECT_EQ(runOnly(names), (std::vector<std::string> { maker, made }));
}

// Each process-wide object of the core goes back to how the program starts
// after the test main's reset; among them those no test used to reset.
TEST(ProcessWideState, EveryResetPutsItsStateBackToTheStart)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        std::function<bool()> atStart;
    };
    const QString website = PublicWebsite::baseUrl();
    const QString api = EnvConfig::apiBaseUrl();
    const Case cases[] = {
        { "microphone count", [] { MicrophoneActivity::instance().raise(); },
            [] { return MicrophoneActivity::instance().count() == 0; } },
        { "floating composer height", [] { FloatingComposerMetrics::instance().setHeight(48.0); },
            [] { return FloatingComposerMetrics::instance().height() == 0.0; } },
        { "entity refresh counters", [] { EntityRefreshBus::instance().notifyGoalsChanged(); },
            [] { return EntityRefreshBus::instance().goals() == 0; } },
        { "signed-in flag", [] { AuthState::instance().setAuthenticated(true); },
            [] { return !AuthState::instance().isAuthenticated(); } },
        { "speech mute", [] { SpeechService::instance().toggleMute(); },
            [] { return !SpeechService::instance().isMuted(); } },
        { "public website", [] { PublicWebsite::setBaseUrl(QStringLiteral("https://elsewhere.test")); },
            [website] { return PublicWebsite::baseUrl() == website; } },
        { "host overrides",
            [] {
                EnvConfig::overrideHostsForTesting({ QStringLiteral("http://127.0.0.1:1"), {}, {}, {} });
            },
            [api] { return EnvConfig::apiBaseUrl() == api; } },
    };
    for (const Case &c : cases) {
        c.change();
        ASSERT_FALSE(c.atStart()) << c.name << ": the change did not take";
        ProcessWide::resetAll();
        EXPECT_TRUE(c.atStart()) << c.name;
    }
}
