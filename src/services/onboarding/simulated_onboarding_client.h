#pragma once

#include "services/http/http_types.h"

#include <QCoroTask>
#include <QString>

// The HTTP client a simulated onboarding run installs: while one is
// installed, the connection status reads go to it instead of the service.
class SimulatedOnboardingClient
{
public:
    virtual ~SimulatedOnboardingClient() = default;

    // A GET on a full URL; a failure throws like the shared client does.
    virtual QCoro::Task<HttpResponse> get(QString url) = 0;

    // The installed client, or nullptr outside a simulated run.
    static SimulatedOnboardingClient *installed();
    static void install(SimulatedOnboardingClient *client);
};
