#pragma once

#include "models/onboarding/onboarding_status.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// REST calls of the first onboarding flow that the shell's options menu uses.
// Always on the shared client, also during a demonstration run.
class OnboardingRepository
{
public:
    // Marks the onboarding done for `reason`, then refreshes the session
    // context in the background, and gives the progress the server answers
    // with. Throws what the request throws; a reply that does not read as a
    // status gives the not-started status, since the change itself went
    // through.
    QCoro::Task<OnboardingStatus> completeOnboarding(QString reason);
};
