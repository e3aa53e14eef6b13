#include "services/onboarding/onboarding_plan_apis.h"

#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_request.h"

#include <QDebug>
#include <utility>

namespace {

const QByteArray kPlanGet = QByteArrayLiteral("GET");

bool isConflict(const HttpError &error)
{
    return error.statusCode() == 409;
}

void logShape(const char *component, const QByteArray &body)
{
    qDebug().noquote() << QStringLiteral("[%1] unexpected GET shape: ").arg(QLatin1String(component))
            + onboardingreply::bodyText(body);
}

// The reply's "data" object; none when the body is an object without one;
// the log line and none when the body is not an object at all.
std::optional<QJsonObject> planData(const QByteArray &body, const char *component)
{
    const std::optional<QJsonObject> object = onboardingrequest::objectBody(body);
    if (!object) {
        logShape(component, body);
        return std::nullopt;
    }
    const QJsonValue data = object->value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

} // namespace

OnboardingConnectionPlanApi::OnboardingConnectionPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<ConnectionPlanResponse> OnboardingConnectionPlanApi::getConnectionPlan() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    HttpResponse reply;
    try {
        // A 409 (no committed goals yet) is a normal answer the page words.
        reply = co_await http->request(
            kPlanGet, QStringLiteral("/onboarding/connection-plan"), {}, {}, onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (isConflict(error))
            throw ConnectionPlanNoGoalsException();
        throw;
    }
    const std::optional<QJsonObject> data = planData(reply.body, "ConnectionPlanApi");
    co_return data ? ConnectionPlanResponse::fromJson(*data) : ConnectionPlanResponse {};
}

OnboardingPlanSheetApi::OnboardingPlanSheetApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<PlanSheetsResponse> OnboardingPlanSheetApi::getPlanSheets() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    QByteArray body;
    try {
        const HttpResponse reply = co_await http->request(
            kPlanGet, QStringLiteral("/onboarding/plan-sheets"), {}, {}, onboardingrequest::quiet());
        body = reply.body;
    } catch (const HttpError &error) {
        // Every answer below 500 is read as a reply; 409 means no goals.
        const std::optional<int> status = error.statusCode();
        if (!status || *status >= 500 || *status < 400)
            throw;
        if (*status == 409)
            throw PlanSheetsNoGoalsException();
        body = error.body();
    }
    const std::optional<QJsonObject> data = planData(body, "PlanSheetApi");
    co_return data ? PlanSheetsResponse::fromJson(*data) : PlanSheetsResponse {};
}

OnboardingWatchPlanApi::OnboardingWatchPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<WatchPlanResponse> OnboardingWatchPlanApi::getWatchPlan() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply = co_await http->request(kPlanGet, QStringLiteral("/onboarding/watch-plan"));
    const std::optional<QJsonObject> data = planData(reply.body, "WatchPlanApi");
    co_return data ? WatchPlanResponse::fromJson(*data) : WatchPlanResponse {};
}

OnboardingRulesPlanApi::OnboardingRulesPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<RulesPlanData> OnboardingRulesPlanApi::getRulesPlan() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    HttpResponse reply;
    try {
        reply = co_await http->request(
            kPlanGet, QStringLiteral("/onboarding/rules-plan"), {}, {}, onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (!isConflict(error))
            throw;
        std::optional<QString> message;
        if (const std::optional<QJsonObject> body = onboardingrequest::objectBody(error.body())) {
            if (const QJsonValue text = body->value(QStringLiteral("message")); text.isString())
                message = text.toString();
        }
        throw RulesPlanNoGoalsException(message);
    }
    const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
    const QJsonValue data = body ? body->value(QStringLiteral("data")) : QJsonValue();
    if (!data.isObject())
        throw OnboardingShapeError(QStringLiteral("Unexpected response from rules-plan."));
    co_return RulesPlanData::fromJson(data.toObject());
}

OnboardingReviewPlanApi::OnboardingReviewPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<ReviewPlanResponse> OnboardingReviewPlanApi::getReviewPlan() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply = co_await http->request(kPlanGet, QStringLiteral("/onboarding/review-plan"));
    const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
    if (!body) {
        qDebug().noquote() << QStringLiteral("[ReviewPlanApi] unexpected GET shape: ")
                + onboardingreply::bodyText(reply.body);
        co_return ReviewPlanResponse::fromJson(QJsonObject {});
    }
    const QJsonValue data = body->value(QStringLiteral("data"));
    co_return ReviewPlanResponse::fromJson(data.isObject() ? data.toObject() : *body);
}
