#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <memory>

namespace fake {
class FakeService;

// How one of the plan-row routes misbehaves when a test asks it to.
enum class PlanRowsFailure { None, Invalid, NotFound, Conflict, Unprocessable, ServerError, Slow, Malformed };

// The watch plan, rules plan and plan sheets of a restaurant owner's setup
// walk, with the plain-language row edits and the profile's time zone. The
// plans can start out still being prepared for a number of reads; every
// route answers through its failure switch first.
struct PlanRowsStandIn
{
    QHash<QString, PlanRowsFailure> failures; // by route pattern
    int slowMs = 3000;
    void set(const QString &pattern, PlanRowsFailure failure) { failures.insert(pattern, failure); }

    // How many reads answer "warming" / "generating" before the plan is ready.
    int watchWarmingReads = 0;
    int rulesGeneratingReads = 0;
    int sheetsGeneratingReads = 0;
    // The profile's zone, which the watch plan reports.
    QString timezone = QStringLiteral("Asia/Kolkata");
    // A ready watch plan of its own when set (tests and benchmarks).
    QJsonObject watchPlanOverride;
    QJsonArray sheetsOverride;
    bool sheetsOverrideSet = false;
    // Locked-in state the commits leave behind.
    QString rulesCommittedAt;
    QHash<QString, QString> approvedSheets; // sheet id → approved at
    // The 422 text; empty sends none.
    QString unprocessableMessage = QStringLiteral("I can only change one thing at a time. Try one change.");
};

std::shared_ptr<PlanRowsStandIn> installOnboardingPlanRowsRoutes(FakeService &service);

// A ready watch plan of `sections` sections holding `rows` rows in all.
QJsonObject watchPlanOfSize(int sections, int rows);
} // namespace fake
