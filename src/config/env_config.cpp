#include "config/env_config.h"

#include "config/build_config.h"
#include "utils/process_wide.h"

#include <optional>

namespace {
std::optional<EnvConfig::HostOverrides> &overrides()
{
    static std::optional<EnvConfig::HostOverrides> value;
    static const ProcessWide::Registrar reset("EnvConfig.hostOverrides", [] { value.reset(); });
    return value;
}
} // namespace

Environment EnvConfig::environment()
{
    return CLIENT_ENVIRONMENT_VALUE;
}

QString EnvConfig::environmentName()
{
    switch (environment()) {
    case Environment::Local:
        return QStringLiteral("LOCAL");
    case Environment::Development:
        return QStringLiteral("DEV");
    case Environment::Production:
        return QStringLiteral("PROD");
    }
    return QStringLiteral("PROD");
}

QString EnvConfig::resolveUrl(int localPort, const char *productionUrl)
{
    if (environment() == Environment::Production)
        return QString::fromUtf8(productionUrl);
    return QStringLiteral("http://localhost:%1").arg(localPort);
}

QString EnvConfig::apiBaseUrl()
{
    return overrides() ? overrides()->api : resolveUrl(9999, CLIENT_PROD_API_URL);
}

QString EnvConfig::authBaseUrl()
{
    return overrides() ? overrides()->auth : resolveUrl(9998, CLIENT_PROD_AUTH_URL);
}

QString EnvConfig::aiBaseUrl()
{
    return overrides() ? overrides()->ai : resolveUrl(9996, CLIENT_PROD_AI_URL);
}

QString EnvConfig::smBaseUrl()
{
    return overrides() ? overrides()->sm : resolveUrl(9997, CLIENT_PROD_SM_URL);
}

QString EnvConfig::baseUrlFor(MicroserviceHost host)
{
    switch (host) {
    case MicroserviceHost::Api:
        return apiBaseUrl();
    case MicroserviceHost::Auth:
        return authBaseUrl();
    case MicroserviceHost::Ai:
        return aiBaseUrl();
    case MicroserviceHost::Sm:
        return smBaseUrl();
    }
    return apiBaseUrl();
}

QString EnvConfig::downloadBaseUrl()
{
    // Locally the downloads are served beside the API; with the hosts
    // overridden (a test's stand-in on its own ports) they follow it, so no
    // check reaches whatever else listens on the fixed local port.
    return overrides() ? overrides()->api : resolveUrl(9999, CLIENT_PROD_DOWNLOAD_URL);
}

void EnvConfig::overrideHostsForTesting(const HostOverrides &hosts)
{
    overrides() = hosts;
}

void EnvConfig::clearHostOverridesForTesting()
{
    overrides().reset();
}
