/*
 * Keeps one process-wide, non-owning pointer to the client: install() replaces it without deleting
 * the old one, and passing nullptr clears it.
 */
#include "services/onboarding/simulated_onboarding_client.h"

#include "utils/process_wide.h"

namespace {
SimulatedOnboardingClient *g_client = nullptr;
const ProcessWide::Registrar kClientReset("SimulatedOnboardingClient.installed", [] { g_client = nullptr; });
} // namespace

SimulatedOnboardingClient *SimulatedOnboardingClient::installed()
{
    return g_client;
}

void SimulatedOnboardingClient::install(SimulatedOnboardingClient *client)
{
    g_client = client;
}
