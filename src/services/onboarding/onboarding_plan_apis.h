#pragma once

#include "models/onboarding/plan_commit_records.h"
#include "models/onboarding/plan_records.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The clients of the plan-review steps: the plan reads and the calls that
// lock a plan in. The service's refusals become the typed exceptions of
// onboarding_errors.h; any other failure passes as it came. Commits are sent
// once and nothing is retried; their mapped refusals are normal answers the
// pages word, so they keep the shared client's toasts off. Each keeps the transport it was
// made with for its life (by default the demonstration run's when one is
// set, else the shared client) and holds nothing else.

class OnboardingConnectionPlanApi
{
public:
    explicit OnboardingConnectionPlanApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // ConnectionPlanNoGoalsException on 409; an unexpected shape gives the
    // empty plan; other failures as they came.
    QCoro::Task<ConnectionPlanResponse> getConnectionPlan() const;
    QCoro::Task<ConnectionPlanAckResult> ackConnectionPlan(ConnectionPlanAck ack) const;
    // True only when the service answers "requested": true.
    QCoro::Task<bool> requestAssisted(QString category) const;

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
    // PlanSheetAlreadyApprovedException on 409, PlanSheetValidationException
    // on 400; the sheet id travels as one path segment.
    QCoro::Task<PlanSheetApproveResult> approvePlanSheet(
        QString sheetId, QList<PlanSheetRow> rows, QList<PlanSheetQuestion> questions) const;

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
    // WatchPlanConflictException on 409, WatchPlanValidationException on 400.
    QCoro::Task<WatchPlanCommitResult> commitWatchPlan(QList<WatchPlanCommitRow> rows) const;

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
    // RulesPlanConflictException on 409, RulesPlanValidationException on 400.
    QCoro::Task<CommitRulesPlanResult> commitRulesPlan(
        QList<RulesPlanFlagRow> flag, QString judgeText, QList<RulesPlanSkipRow> skip) const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};

class OnboardingReviewPlanApi
{
public:
    explicit OnboardingReviewPlanApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // An unexpected shape gives the defaults; every failure as it came.
    QCoro::Task<ReviewPlanResponse> getReviewPlan() const;
    // ReviewPlanInvalidCronException on 400, ReviewPlanGoalNotFoundException
    // on 404.
    QCoro::Task<void> updateReviewLine(QString cron, QString goalId) const;
    // ReviewPlanAlreadyActivatedException on 409, ReviewPlanBlockersException
    // on 422.
    QCoro::Task<ActivateResult> activate() const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};

// Natural-language edits of one plan row. Always on the shared client: the
// demonstration backend does not answer it.
class OnboardingRowPatchApi
{
public:
    explicit OnboardingRowPatchApi(std::shared_ptr<OnboardingHttp> http = OnboardingHttp::shared());
    // 400 and 404: an OnboardingError with the service's message;
    // RowPatchConflictException on 409, RowPatchUnprocessableException on 422.
    QCoro::Task<RowPatchResult> patchRow(RowPatchRequest request) const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};

class OnboardingBrandKitAckApi
{
public:
    explicit OnboardingBrandKitAckApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // BrandKitAckValidationException on 400.
    QCoro::Task<BrandKitAckResult> ack(
        std::optional<QString> brandKitId = std::nullopt, std::optional<bool> skipped = std::nullopt) const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};
