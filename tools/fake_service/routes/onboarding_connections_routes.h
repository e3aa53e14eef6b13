#pragma once

#include "routes/onboarding_walker_routes.h"

#include <QJsonObject>
#include <memory>

namespace fake {
class FakeService;

// The configurations the walk's subjects and conditional connect steps
// carry in GET "/onboarding/state": a restaurant owner's proposed subjects
// with their connectors and a catalog, and the connections their picked
// outcomes still lack.
QJsonObject subjectsStepConfig();
QJsonObject conditionalConnectStepConfig();

// The connect steps' own reads and writes, answered for that owner: the
// persona's accounts, the LinkedIn pages and their choice, the post reading
// and the assisted setup requests, each behind a failure switch keyed by
// its pattern. Installed after the walker routes, whose plainer answers to
// the same paths these replace.
std::shared_ptr<OnboardingSwitches> installOnboardingConnectionsRoutes(FakeService &service);
} // namespace fake
