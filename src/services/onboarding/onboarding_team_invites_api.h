#pragma once

#include "models/onboarding/team_invites.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <QList>
#include <memory>

// Stores the invitations entered in the team step and lets the service
// e-mail them. Keeps its transport for its life and nothing else.
class OnboardingTeamInvitesApi
{
public:
    explicit OnboardingTeamInvitesApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // Over that client, or the demonstration run's transport when one is set.
    explicit OnboardingTeamInvitesApi(DioClient &client);

    // An empty list records a skip. A reply without a body is an
    // OnboardingShapeError; one that is not an object, or has a key of
    // another kind, a JsonShapeError; request failures as they came.
    QCoro::Task<TeamInvitesSaveResult> save(QList<TeamInvite> invites) const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};
