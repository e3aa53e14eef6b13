#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

class DioClient;

// The HTTP client the onboarding lab's simulated session installs; onboarding
// requests go through it instead of the shared client while it is set.
namespace OnboardingClientOverride {
DioClient *current();
bool isSet();
void set(DioClient *client);
void clear();
} // namespace OnboardingClientOverride

// The onboarding status as the server returns it after a change.
struct OnboardingStatus
{
    bool completed = false;
    QString reason;
    QJsonObject raw;

    static OnboardingStatus fromJson(const QJsonObject &json);
};

// REST calls of the first onboarding flow that the shell's options menu uses.
class OnboardingRepository
{
public:
    // Marks the onboarding done for `reason`, then refreshes the session
    // context in the background. Throws what the request throws.
    QCoro::Task<OnboardingStatus> completeOnboarding(QString reason);
};
