#pragma once

#include "models/onboarding/strategize_records.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

// The strategize step's client: per-goal planning sessions. Always on the
// shared client, since the planning chat runs on the real assistant; during
// a demonstration run its writes (every POST) are refused with
// DemoRunRefusal before anything is sent, so a run never opens or commits
// real planning sessions.
class OnboardingStrategizeApi
{
public:
    explicit OnboardingStrategizeApi(std::shared_ptr<OnboardingHttp> http = OnboardingHttp::shared());

    QCoro::Task<QList<StrategizeGoalEntry>> getState() const;
    // OnboardingIdError for a goal id that cannot be one path segment.
    QCoro::Task<StartSessionResult> startSession(QString goalId) const;
    QCoro::Task<void> skipGoal(QString goalId) const;
    // Locks in the strategize step; the reply is not read.
    QCoro::Task<void> commit() const;
    // The quick plan proposal for a goal whose planning chat cannot run: the
    // reply object, or an empty one for any other shape.
    QCoro::Task<QJsonObject> fallbackProposal(QString goalId) const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};
