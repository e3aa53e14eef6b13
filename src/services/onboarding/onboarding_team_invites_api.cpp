/*
 * Posts the team step's invitations as one JSON object and reads the saved result from the reply.
 */
#include "services/onboarding/onboarding_team_invites_api.h"

#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_request.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <utility>

OnboardingTeamInvitesApi::OnboardingTeamInvitesApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

OnboardingTeamInvitesApi::OnboardingTeamInvitesApi(DioClient &client)
    : m_http(OnboardingClientOverride::choose(client))
{ }

QCoro::Task<TeamInvitesSaveResult> OnboardingTeamInvitesApi::save(QList<TeamInvite> invites) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    // An empty list still goes out, as {"invites":[]}, since that is how a skip is recorded.
    QJsonArray sent;
    for (const TeamInvite &invite : invites)
        sent.append(invite.toJson());
    // Sent once: a repeat would e-mail everyone twice.
    const QJsonObject body { { QStringLiteral("invites"), sent } };
    const HttpResponse reply = co_await http->request(
        QByteArrayLiteral("POST"), QStringLiteral("/onboarding/team-invites"), {}, onboardingrequest::decision(body));
    // Tested before parsing because objectBody's none would not tell a blank body from a wrong
    // one: blank throws OnboardingShapeError here, while [] goes on to the JsonShapeError below.
    if (reply.body.trimmed().isEmpty())
        throw OnboardingShapeError(QStringLiteral("POST /onboarding/team-invites returned no body"));
    const std::optional<QJsonObject> answer = onboardingrequest::objectBody(reply.body);
    if (!answer)
        throw JsonShapeError(QStringLiteral("the team invites reply is not an object"));
    co_return TeamInvitesSaveResult::fromJson(*answer);
}
