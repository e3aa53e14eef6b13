#include "services/onboarding/onboarding_strategize_api.h"

#include "models/onboarding/onboarding_json.h"
#include "services/onboarding/onboarding_request.h"

#include <utility>

OnboardingStrategizeApi::OnboardingStrategizeApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<QList<StrategizeGoalEntry>> OnboardingStrategizeApi::getState() const
{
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
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QString path = QStringLiteral("/onboarding/strategize/") + onboardingrequest::segment(goalId)
        + QStringLiteral("/start-session");
    const HttpResponse reply = co_await http->request(QByteArrayLiteral("POST"), path, {}, RequestBody().sentOnce());
    // The message quotes the goal id as given, not as sent.
    const QJsonObject body = onboardingrequest::requireObject(reply,
        QStringLiteral("Unexpected POST /onboarding/strategize/") + goalId + QStringLiteral("/start-session shape: "));
    co_return StartSessionResult::fromJson(body);
}

QCoro::Task<void> OnboardingStrategizeApi::skipGoal(QString goalId) const
{
    OnboardingClientOverride::refuseDuringRun();
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QString path
        = QStringLiteral("/onboarding/strategize/") + onboardingrequest::segment(goalId) + QStringLiteral("/skip");
    const HttpResponse reply = co_await http->request(QByteArrayLiteral("POST"), path, {}, RequestBody().sentOnce());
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
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QString path = QStringLiteral("/onboarding/strategize/") + onboardingrequest::segment(goalId)
        + QStringLiteral("/fallback-proposal");
    const HttpResponse reply = co_await http->request(QByteArrayLiteral("POST"), path, {}, RequestBody().sentOnce());
    co_return onboardingrequest::objectBody(reply.body).value_or(QJsonObject());
}
