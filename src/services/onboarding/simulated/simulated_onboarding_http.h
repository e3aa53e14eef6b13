#pragma once

#include "services/onboarding/onboarding_http.h"

#include <QJsonObject>
#include <functional>
#include <memory>
#include <optional>

class SimulatedOnboardingSession;

// The transport of a demonstration run: every request is answered in memory
// from the simulated route table and never reaches the network. It adds no
// token or brand header and writes nothing to the request log. A request no
// route answers, or one a route refuses, fails with HttpError (no status)
// carrying the reason, so clients fail as they would on a broken reply.
class SimulatedOnboardingHttpClientAdapter final : public OnboardingHttp
{
public:
    explicit SimulatedOnboardingHttpClientAdapter(std::shared_ptr<SimulatedOnboardingSession> session);

    QCoro::Task<HttpResponse> request(
        QByteArray method, QString path, QUrlQuery query, RequestBody body, RequestOptions options) override;

    const std::shared_ptr<SimulatedOnboardingSession> &session() const { return m_session; }

    // The encoded path of a bare path or a full address, without query or
    // fragment: route patterns match the path as it was sent.
    static QString encodedPathOf(const QString &pathOrUrl);

private:
    std::shared_ptr<SimulatedOnboardingSession> m_session;
};

namespace SimulatedOnboarding {
// Starts a demonstration run: a new session for the persona (none: the walk
// begins at the persona pick) at that phase, installed in the override
// slot, replacing any earlier run. Seeding happens before the slot is
// touched, so a malformed fixture throws and leaves the slot as it was.
std::shared_ptr<SimulatedOnboardingSession> start(std::optional<QString> professionType = std::nullopt,
    int atPhaseIndex = 0, std::function<QJsonObject(const QString &)> fixtures = {});
} // namespace SimulatedOnboarding
