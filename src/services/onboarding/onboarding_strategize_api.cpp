/*
 * Sends the strategize step's requests and turns their replies into records. The three calls on a
 * goal share postOnGoal, which encodes the id into the path, while getState and commit use fixed
 * paths. Each write asks OnboardingClientOverride first and sends only if that does not throw; the
 * read in getState has no such check.
 */
#include "services/onboarding/onboarding_strategize_api.h"

#include "models/onboarding/onboarding_json.h"
#include "services/onboarding/onboarding_request.h"

#include <utility>

namespace {
// A POST on one goal's `action`, sent at most once; the transport travels by
// value, so it lives as long as the request.
QCoro::Task<HttpResponse> postOnGoal(std::shared_ptr<OnboardingHttp> http, QString goalId, const char *action)
{
    // Encoding comes before the request, so an unusable id throws with nothing sent; goal "g1"
    // with "skip" gives /onboarding/strategize/g1/skip.
    const QString path = QStringLiteral("/onboarding/strategize/") + onboardingrequest::segment(goalId)
        + QLatin1Char('/') + QLatin1String(action);
    co_return co_await http->request(QByteArrayLiteral("POST"), path, {}, RequestBody().sentOnce());
}
} // namespace

OnboardingStrategizeApi::OnboardingStrategizeApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<QList<StrategizeGoalEntry>> OnboardingStrategizeApi::getState() const
{
    // The local copy keeps the transport alive across the await even if this client is destroyed
    // meanwhile; nothing after it reads a member.
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply
        = co_await http->request(QByteArrayLiteral("GET"), QStringLiteral("/onboarding/strategize/state"));
    const QJsonObject body = onboardingrequest::requireObject(
        reply, QStringLiteral("Unexpected GET /onboarding/strategize/state shape: "));
    co_return onboardingjson::records(body, QStringLiteral("goals"), &StrategizeGoalEntry::fromJson);
}

QCoro::Task<StartSessionResult> OnboardingStrategizeApi::startSession(QString goalId) const
{
    OnboardingClientOverride::refuseDuringRun();
    const HttpResponse reply = co_await postOnGoal(m_http, goalId, "start-session");
    // The message quotes the goal id as given, not as sent.
    const QJsonObject body = onboardingrequest::requireObject(reply,
        QStringLiteral("Unexpected POST /onboarding/strategize/") + goalId + QStringLiteral("/start-session shape: "));
    co_return StartSessionResult::fromJson(body);
}

QCoro::Task<void> OnboardingStrategizeApi::skipGoal(QString goalId) const
{
    OnboardingClientOverride::refuseDuringRun();
    // The reply's content is ignored, but a failed request still throws out of the await to the
    // caller.
    const HttpResponse reply = co_await postOnGoal(m_http, goalId, "skip");
    Q_UNUSED(reply);
}

QCoro::Task<void> OnboardingStrategizeApi::commit() const
{
    OnboardingClientOverride::refuseDuringRun();
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply = co_await http->request(
        QByteArrayLiteral("POST"), QStringLiteral("/onboarding/strategize/commit"), {}, RequestBody().sentOnce());
    Q_UNUSED(reply);
}

QCoro::Task<QJsonObject> OnboardingStrategizeApi::fallbackProposal(QString goalId) const
{
    OnboardingClientOverride::refuseDuringRun();
    const HttpResponse reply = co_await postOnGoal(m_http, goalId, "fallback-proposal");
    // A list, a scalar or no body at all becomes {}, so callers test for emptiness instead of
    // catching a shape error.
    co_return onboardingrequest::objectBody(reply.body).value_or(QJsonObject());
}
