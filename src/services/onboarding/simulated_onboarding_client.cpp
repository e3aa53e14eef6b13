#include "services/onboarding/simulated_onboarding_client.h"

namespace {
SimulatedOnboardingClient *g_client = nullptr;
}

SimulatedOnboardingClient *SimulatedOnboardingClient::installed()
{
    return g_client;
}

void SimulatedOnboardingClient::install(SimulatedOnboardingClient *client)
{
    g_client = client;
}
