#pragma once

#include "onboarding_walker_routes.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <memory>

namespace fake {
class FakeService;

// The research step's sections and their findings, and the goals step's
// proposals, for a restaurant owner. Tests turn the knobs; every route also
// answers through the usual onboarding failure switches.
struct ResearchGoalsStandIn
{
    OnboardingSwitches switches;
    // No research sections for the profession asked about.
    bool emptyResearch = false;
    // Sections whose generation fails with a 500.
    QSet<QString> failingPieces;
};

std::shared_ptr<ResearchGoalsStandIn> installOnboardingResearchGoalsRoutes(FakeService &service);

// The goals step's configuration as the walker state carries it.
QJsonObject goalProposalConfig();
} // namespace fake
