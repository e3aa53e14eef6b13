#pragma once

#include <QString>

// The environment a build talks to. Fixed when the client is built.
enum class Environment { Local, Development, Production };

// The four service hosts of the assistant service.
enum class MicroserviceHost { Api, Auth, Ai, Sm };

// Where the client talks to. Everything is decided at build time; the only way
// to point the hosts elsewhere is the C++ seam below, which only tests call.
class EnvConfig
{
public:
    static void init() { }

    static Environment environment();
    static QString environmentName();
    static bool isLocal() { return environment() == Environment::Local; }
    static bool isDevelopment() { return environment() == Environment::Development; }
    static bool isProduction() { return environment() == Environment::Production; }

    static QString apiBaseUrl();
    static QString authBaseUrl();
    static QString aiBaseUrl();
    static QString smBaseUrl();
    static QString baseUrlFor(MicroserviceHost host);
    // The maker's download host (update manifest and installers). Outside
    // production it is the local stand-in's API port.
    static QString downloadBaseUrl();

    // Test seam: points the four hosts at a stand-in service on ephemeral
    // ports. Not reachable from any option, variable or file of a shipped build.
    struct HostOverrides
    {
        QString api, auth, ai, sm;
    };
    static void overrideHostsForTesting(const HostOverrides &hosts);
    static void clearHostOverridesForTesting();

private:
    static QString resolveUrl(int localPort, const char *productionUrl);
};
