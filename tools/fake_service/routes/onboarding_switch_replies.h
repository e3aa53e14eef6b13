#pragma once

#include "routes/onboarding_walker_routes.h"
#include "switched_routes.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace fake {

// What the onboarding routes answer when their switch is on: the service's
// words for a 404 and a 500, each family's own for a 409, and a body that is
// JSON but not the object the client reads (a family may name another).
struct OnboardingReplies
{
    QString conflictMessage;
    QByteArray malformedBody = kNotAnObjectBody;
};

// The switches are read on every request, so a test may flip them at any time.
SwitchLookup onboardingSwitchLookup(std::shared_ptr<const OnboardingSwitches> switches, OnboardingReplies replies);

} // namespace fake
