#pragma once

// Walks a whole simulated onboarding the way the walker and its pages do,
// through the real clients, so every answer is read by the real records.
#include "models/onboarding/walker_records.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_team_invites_api.h"
#include "services/onboarding/onboarding_walker_api.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct SimulatedWalkLog
{
    QStringList modules; // the current module of every state read, in order
    QList<WalkerProgress> progress; // the progress of every state read
    bool personaSetAtStart = true;
    WalkerCompletion completion;
    bool finished = false;
};

// The "id" of every proposal under `key` of a step's configuration.
inline QJsonArray proposalIds(const QJsonObject &config, const QString &key)
{
    QJsonArray out;
    for (const QJsonValue &proposal : config.value(key).toArray())
        out.append(proposal.toObject().value(QStringLiteral("id")));
    return out;
}

// `introType`: the profession type the persona pick sends with the
// introduction (none: the introduction carries no persona).
inline QCoro::Task<SimulatedWalkLog> walkSimulatedOnboarding(std::optional<QString> introType, int maxSteps = 200)
{
    SimulatedWalkLog log;
    const OnboardingWalkerApi walker;
    const OnboardingConnectionPlanApi connectionPlan;
    const OnboardingWatchPlanApi watchPlan;
    const OnboardingPlanSheetApi planSheets;
    const OnboardingRulesPlanApi rulesPlan;
    const OnboardingReviewPlanApi reviewPlan;
    const OnboardingBrandKitAckApi brandKit;
    const OnboardingTeamInvitesApi teamInvites;
    bool first = true;
    for (int step = 0; step < maxSteps; ++step) {
        const WalkerState state = co_await walker.getState();
        if (first)
            log.personaSetAtStart = state.personaSet;
        first = false;
        log.progress.append(state.progress);
        if (!state.currentSubstep) {
            log.completion = co_await walker.complete();
            log.finished = true;
            co_return log;
        }
        const QString module = state.currentSubstep->moduleId;
        const QString substep = state.currentSubstep->substepId;
        log.modules.append(module);
        if (module == QLatin1String("intro")) {
            std::optional<QJsonObject> data;
            if (introType) {
                QJsonObject persona;
                persona.insert(QStringLiteral("professionType"), *introType);
                data = persona;
            }
            co_await walker.markIntroComplete(data);
        } else if (module == QLatin1String("research")) {
            const QList<ResearchSubstepEntry> sections = co_await walker.listResearchSubsteps(QStringLiteral("OTHER"));
            for (const ResearchSubstepEntry &section : sections) {
                const SubstepGenerateResult generated = co_await walker.generateSubstep(module, section.id);
                QJsonArray picks;
                for (const SubstepCandidate &candidate : generated.candidates)
                    picks.append(candidate.id);
                QJsonObject edited;
                edited.insert(QStringLiteral("picks"), picks);
                (void)co_await walker.commitSubstep(edited, module, section.id);
            }
        } else if (module == QLatin1String("connection-plan")) {
            (void)co_await connectionPlan.getConnectionPlan();
            (void)co_await connectionPlan.ackConnectionPlan({});
        } else if (module == QLatin1String("watch-plan")) {
            const WatchPlanResponse plan = co_await watchPlan.getWatchPlan();
            QList<WatchPlanCommitRow> rows;
            for (const WatchPlanSection &section : plan.sections) {
                for (const WatchTableRow &row : section.rows)
                    rows.append(
                        { row.candidateId, section.kind, row.identifier, row.label, row.defaultCadenceMinutes });
            }
            (void)co_await watchPlan.commitWatchPlan(rows);
        } else if (module == QLatin1String("plan-sheets")) {
            const PlanSheetsResponse sheets = co_await planSheets.getPlanSheets();
            for (const PlanSheet &sheet : sheets.sheets)
                (void)co_await planSheets.approvePlanSheet(sheet.sheetId, sheet.rows, sheet.questions);
        } else if (module == QLatin1String("rules-plan")) {
            const RulesPlanData rules = co_await rulesPlan.getRulesPlan();
            (void)co_await rulesPlan.commitRulesPlan(rules.flag, rules.judgeText, rules.skip);
        } else if (module == QLatin1String("brand-kit")) {
            (void)co_await brandKit.ack(std::nullopt, true);
        } else if (module == QLatin1String("team-invites")) {
            TeamInvite invite;
            invite.email = QStringLiteral("ana@example.com");
            const QList<TeamInvite> invites { invite };
            (void)co_await teamInvites.save(invites);
        } else if (module == QLatin1String("review-plan")) {
            (void)co_await reviewPlan.getReviewPlan();
            (void)co_await reviewPlan.activate();
        } else if (module == QLatin1String("connect")) {
            (void)co_await walker.listPersonaConnections(QStringLiteral("OTHER"));
            const QStringList providers { QStringLiteral("twitter"), QStringLiteral("linkedin") };
            co_await walker.commitConnect(providers);
        } else {
            // Keep every proposal the step's configuration offers.
            const QJsonObject config = state.currentSubstep->config;
            QJsonObject edited;
            if (module == QLatin1String("subjects"))
                edited.insert(QStringLiteral("picks"), proposalIds(config, QStringLiteral("subjectProposals")));
            else if (module == QLatin1String("competitors"))
                edited.insert(QStringLiteral("confirmed"), proposalIds(config, QStringLiteral("competitorProposals")));
            else if (module == QLatin1String("important-dates"))
                edited.insert(
                    QStringLiteral("confirmed"), proposalIds(config, QStringLiteral("importantDateProposals")));
            (void)co_await walker.generateSubstep(module, substep);
            (void)co_await walker.commitSubstep(edited, module, substep);
        }
    }
    co_return log;
}
