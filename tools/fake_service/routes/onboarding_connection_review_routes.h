#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace fake {
class FakeService;

// How one of the routes below misbehaves when a test (or a person trying
// the demo) asks it to.
enum class PlanStepFailure { None, BadRequest, NotFound, Conflict, Unprocessable, ServerError, Slow, Malformed };

// The connection plan, the review plan with its activation, and the brand
// kit and connection plan acknowledgements, as one owner's restaurant sees
// them. Tests change the plans and switch failures on per route pattern;
// the routes read them on every request. The acknowledgements and the
// activation hand a plain success on to the walker's routes, which move
// the walk past the step.
struct ConnectionReviewStandIn
{
    QHash<QString, PlanStepFailure> failures;
    int slowMs = 3000;
    // The "data" of GET /onboarding/connection-plan.
    QJsonObject connectionPlan;
    // The "data" of GET /onboarding/review-plan; a schedule change and an
    // activation are kept in it.
    QJsonObject reviewPlan;
    // What a 422 on the activation names.
    QStringList activationBlockers;
    // "results"."failed" of a successful activation.
    QJsonArray activationFailures;
    void set(const QString &pattern, PlanStepFailure failure) { failures.insert(pattern, failure); }
};

QJsonObject demoConnectionPlanData();
QJsonObject demoReviewPlanData();

// Registered after the walker's routes, over their plan reads.
std::shared_ptr<ConnectionReviewStandIn> installOnboardingConnectionReviewRoutes(FakeService &service);
} // namespace fake
