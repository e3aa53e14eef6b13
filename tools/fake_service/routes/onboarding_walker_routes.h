#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

namespace fake {
class FakeService;

// How one onboarding route misbehaves when a test (or a person trying the
// demo) asks it to.
enum class OnboardingFailure { None, NotFound, Conflict, ServerError, Slow, Malformed };

// One step of the walk as the service names it.
struct WalkerStep
{
    QString moduleId;
    QString substepId;
};

// Switches of the onboarding routes, which read them on every request: the
// failures keyed by the route's pattern (e.g. "/onboarding/plan-sheets"),
// and the walk's steps in order (the demo's walk unless a test sets its own
// before the walk starts).
struct OnboardingSwitches
{
    QHash<QString, OnboardingFailure> failures;
    int slowMs = 3000;
    QList<WalkerStep> walk;
    void set(const QString &pattern, OnboardingFailure failure) { failures.insert(pattern, failure); }
};

// The walker and plan-review reads of a new owner's setup walk: a small
// walk through the research, connect and goals steps, then the plans.
// Written from the service's side; the client's simulated backend is a
// separate thing, so these answers stay an independent check of the client.
std::shared_ptr<OnboardingSwitches> installOnboardingWalkerRoutes(FakeService &service);

// The "data" of a plan-sheets reply with that many sheets of that many rows,
// and of a ready watch plan with that many rows in one section.
QJsonObject largePlanSheetsData(int sheets, int rows);
QJsonObject largeWatchPlanData(int rows);
} // namespace fake
