#pragma once

#include "models/onboarding/plan_records.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <memory>

// The read clients of the plan-review steps. Each keeps the transport it was
// made with for its life (by default the demonstration run's when one is
// set, else the shared client) and holds nothing else.

class OnboardingConnectionPlanApi
{
public:
    explicit OnboardingConnectionPlanApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // ConnectionPlanNoGoalsException on 409; an unexpected shape gives the
    // empty plan; other failures as they came.
    QCoro::Task<ConnectionPlanResponse> getConnectionPlan() const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};

class OnboardingPlanSheetApi
{
public:
    explicit OnboardingPlanSheetApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // PlanSheetsNoGoalsException on 409; any other answer below 500, and an
    // unexpected shape, give the empty response; 5xx and transport failures
    // as they came.
    QCoro::Task<PlanSheetsResponse> getPlanSheets() const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};

class OnboardingWatchPlanApi
{
public:
    explicit OnboardingWatchPlanApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // An unexpected shape gives the warming plan; every failure, 409
    // included, as it came.
    QCoro::Task<WatchPlanResponse> getWatchPlan() const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};

class OnboardingRulesPlanApi
{
public:
    explicit OnboardingRulesPlanApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // RulesPlanNoGoalsException on 409; a reply without a "data" object is
    // an OnboardingShapeError "Unexpected response from rules-plan.".
    QCoro::Task<RulesPlanData> getRulesPlan() const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};

class OnboardingReviewPlanApi
{
public:
    explicit OnboardingReviewPlanApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // An unexpected shape gives the defaults; every failure as it came.
    QCoro::Task<ReviewPlanResponse> getReviewPlan() const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};
