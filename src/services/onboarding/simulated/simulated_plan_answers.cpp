// The plan-review half of the simulated walk, the brand kit and team steps
// and the side reads of the discovery steps.
#include "services/onboarding/simulated/simulated_json.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "utils/json_reader.h"

#include <algorithm>

namespace {

// Returns the provider names of one bucket in row order, repeats included. An empty list gives an
// empty result, but a missing bucket throws, because an absent key reads as undefined and that is
// not an array.
QStringList bucketProviders(const QJsonObject &rows, const QString &bucket)
{
    const QJsonValue value = rows.value(bucket);
    if (!value.isArray())
        throw JsonShapeError(
            QStringLiteral("[SimulatedOnboardingSession] connection plan: %1 must be a list").arg(bucket));
    QStringList providers;
    for (const QJsonValue &row : value.toArray()) {
        // toObject() turns a row of another kind into an empty object, so the lookup itself cannot
        // fail. One bad row throws away the whole read, and the caller never gets a partial list.
        const QJsonValue provider = row.toObject().value("provider");
        if (!row.isObject() || !provider.isString())
            throw JsonShapeError(
                QStringLiteral("[SimulatedOnboardingSession] connection plan: %1 rows need a provider").arg(bucket));
        providers.append(provider.toString());
    }
    return providers;
}

} // namespace

// Passes the buckets through as seeded, without the row checks of bucketProviders(). The derivedAt
// stamp is taken anew on each call.
QJsonObject SimulatedOnboardingSession::connectionPlanJson() const
{
    const auto bucket = [this](const char *name) {
        const QJsonValue value = m_connectionPlanRows.value(QLatin1String(name));
        // Qt leaves a key out of a QJsonObject when its value is undefined, so an absent bucket
        // becomes null to keep all three keys in the answer.
        return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    };
    return { { "buckets",
                 QJsonObject { { "connected", bucket("connected") }, { "needed", bucket("needed") },
                     { "optional", bucket("optional") } } },
        { "noConnectionNeeded", QJsonArray {} }, { "derivedAt", isoNow() }, { "degraded", false } };
}

QJsonObject SimulatedOnboardingSession::ackConnectionPlan()
{
    // Each call stamps a new time and calls advance() again, so a caller should send it once per
    // step.
    m_connectionPlanAckedAt = isoNow();
    advance();
    return { { "ackedAt", *m_connectionPlanAckedAt } };
}

QJsonObject SimulatedOnboardingSession::watchPlanJson() const
{
    // The sections come from m_watchSections, which commitWatchPlan() leaves alone; committed rows
    // are kept apart in m_committedWatchRows.
    return { { "status", "ready" }, { "sections", m_watchSections }, { "automatic", QJsonArray {} },
        { "failures", QJsonArray {} }, { "timezone", "Asia/Kolkata" }, { "timezoneRegionLabel", "India" } };
}

QJsonObject SimulatedOnboardingSession::commitWatchPlan(const QJsonArray &rows)
{
    // Conversion comes first: if it throws, neither the time stamp nor the walk has moved.
    m_committedWatchRows = simulated_json::mapEntries(rows);
    m_watchCommittedAt = isoNow();
    advance();
    // Committing does not activate the watch. The activatedAt here is null while
    // m_watchActivatedAt is unset, and activateJson() fills that in.
    return { { "committedAt", *m_watchCommittedAt },
        { "activatedAt", simulated_json::textOrNull(m_watchActivatedAt) } };
}

QJsonObject SimulatedOnboardingSession::planSheetsJson() const
{
    QJsonArray sheets;
    for (const PlanSheet &sheet : m_planSheets)
        sheets.append(sheet.toJson());
    // generatedAt is the time of this read, so two reads of unchanged sheets still differ in it.
    return { { "status", "ready" }, { "sheets", sheets }, { "generatedAt", isoNow() }, { "degraded", false } };
}

QJsonObject SimulatedOnboardingSession::approvePlanSheet(
    const QString &sheetId, const QJsonArray &rows, const QJsonArray &questions)
{
    // Points into m_planSheets, so the list must not be resized or reassigned while found is in
    // use.
    PlanSheet *found = nullptr;
    for (PlanSheet &sheet : m_planSheets) {
        if (sheet.sheetId == sheetId) {
            found = &sheet;
            break;
        }
    }
    if (!found)
        throw SimulatedSessionError(QStringLiteral("[SimulatedOnboardingSession] unknown plan sheet: ") + sheetId);
    found->rows = simulated_json::mapEntries(rows);
    found->questions = simulated_json::mapEntries(questions);
    found->approved = true;
    found->approvedAt = isoNow();
    // Copied out before advance(), so the answer below does not depend on the sheet list staying
    // as it is.
    const QString approvedAt = *found->approvedAt;
    // Sheets may be approved in any order, and the walk waits for the last one. With three sheets,
    // the first two approvals only mark their sheet and the third also calls advance().
    const bool all = std::all_of(
        m_planSheets.cbegin(), m_planSheets.cend(), [](const PlanSheet &sheet) { return sheet.approved; });
    if (all)
        advance();
    return { { "sheetId", sheetId }, { "approved", true }, { "approvedAt", approvedAt } };
}

QJsonObject SimulatedOnboardingSession::rulesPlanJson() const
{
    QJsonArray flag;
    for (const RulesFlagRow &row : m_rulesFlag)
        flag.append(row.toJson());
    QJsonArray skip;
    for (const RulesSkipRow &row : m_rulesSkip)
        skip.append(row.toJson());
    return { { "floorLabels", QJsonArray::fromStringList(m_rulesFloorLabels) }, { "flag", flag }, { "skip", skip },
        { "judge", QJsonObject { { "text", m_rulesJudgeText } } },
        { "committedAt", simulated_json::textOrNull(m_rulesCommittedAt) }, { "degraded", false },
        { "generating", false } };
}

// An absent argument keeps what the session already holds, while a present but empty one replaces
// it: an empty flag list clears the flag rows, no flag list leaves them.
QJsonObject SimulatedOnboardingSession::commitRulesPlan(const std::optional<QJsonArray> &flag,
    const std::optional<QString> &judgeText, const std::optional<QJsonArray> &skip)
{
    if (flag) {
        // Built aside and assigned only when complete, so a row that throws leaves the current
        // flag rows untouched.
        QList<RulesFlagRow> rows;
        for (const QJsonValue &value : simulated_json::mapEntries(*flag))
            rows.append(RulesFlagRow::fromSeed(value.toObject()));
        m_rulesFlag = rows;
    }
    if (skip) {
        QList<RulesSkipRow> rows;
        for (const QJsonValue &value : simulated_json::mapEntries(*skip))
            rows.append(RulesSkipRow::fromSeed(value.toObject()));
        m_rulesSkip = rows;
    }
    if (judgeText)
        m_rulesJudgeText = *judgeText;
    m_rulesCommittedAt = isoNow();
    advance();
    // The ids are derived from the row keys, flag rows first. Flag keys a and b with skip key c
    // give decision-a, decision-b and decision-c, with flagMinted 2 and skipMinted 1. Rows kept
    // from before count as well as those just sent.
    QJsonArray decisions;
    for (const RulesFlagRow &row : m_rulesFlag)
        decisions.append(QStringLiteral("decision-") + row.key);
    for (const RulesSkipRow &row : m_rulesSkip)
        decisions.append(QStringLiteral("decision-") + row.key);
    return { { "committedAt", *m_rulesCommittedAt }, { "decisionIds", decisions },
        { "flagMinted", static_cast<int>(m_rulesFlag.size()) }, { "skipMinted", static_cast<int>(m_rulesSkip.size()) },
        { "judgeMinted", !m_rulesJudgeText.isEmpty() } };
}

// Builds one row for each picked goal, in goal order, and derives the weekly review from the same
// pass.
QJsonObject SimulatedOnboardingSession::reviewPlanJson() const
{
    QJsonArray rows;
    int watching = 0;
    for (const Goal &goal : m_goals) {
        if (!goal.picked)
            continue;
        // Every lane other than WATCH takes the weekly wording and the weekly default below.
        const bool watch = goal.lane == QLatin1String("WATCH");
        if (watch)
            ++watching;
        // A schedule set through updateReviewLine() wins over the default. The defaults are cron
        // texts: "0 8 * * *" is daily at 08:00, "0 9 * * 1" is Mondays at 09:00.
        QJsonObject row { { "goalId", goal.goalId }, { "goalName", goal.title }, { "lane", goal.lane },
            { "line",
                watch ? "I check this every morning and flag anything that needs you."
                      : "I run this weekly and bring you the results to approve." },
            { "cron", m_reviewCrons.value(goal.goalId, watch ? "0 8 * * *" : "0 9 * * 1") } };
        // Rows of other lanes lack the strategyId key altogether; it is not sent as null.
        if (goal.lane == QLatin1String("MACHINERY"))
            row.insert("strategyId", QStringLiteral("strategy-") + goal.goalId);
        rows.append(row);
    }
    // Only picked WATCH goals are counted: two of them plus one MACHINERY goal give three rows but
    // a goalCount of 2. With none, the weekly review is disabled.
    const QJsonObject moments { { "morningNote", true },
        { "weeklyReview", QJsonObject { { "enabled", watching > 0 }, { "goalCount", watching }, { "day", "Monday" } } },
        { "monthly", QJsonObject { { "enabled", false }, { "goalCount", 0 } } },
        { "contentDrafts", QJsonObject { { "days", QJsonArray { "Monday", "Thursday" } } } },
        { "instantAlerts", true } };
    return { { "rows", rows }, { "moments", moments }, { "blockers", QJsonArray {} }, { "activated", m_activated },
        { "activatedAt", simulated_json::textOrNull(m_activatedAt) } };
}

void SimulatedOnboardingSession::updateReviewLine(const QString &goalId, const QString &cron)
{
    // Replaces an earlier schedule for the same goal. Neither argument is checked, and an id that
    // matches no picked goal is never read by reviewPlanJson().
    m_reviewCrons.insert(goalId, cron);
}

QJsonObject SimulatedOnboardingSession::activateJson()
{
    m_activated = true;
    m_activatedAt = isoNow();
    // Keeps the first watch activation time, whereas m_activatedAt moves with every call.
    if (!m_watchActivatedAt)
        m_watchActivatedAt = m_activatedAt;
    advance();
    return { { "activated", true }, { "activatedAt", *m_activatedAt },
        { "results", QJsonObject { { "failed", QJsonArray {} } } } };
}

QJsonObject SimulatedOnboardingSession::brandKitAckJson(
    const std::optional<QString> &brandKitId, std::optional<bool> skipped)
{
    // A request that leaves out skipped counts as not skipped.
    m_brandKitSkipped = skipped.value_or(false);
    m_brandKitId = brandKitId;
    m_brandKitSubmittedAt = isoNow();
    advance();
    return { { "submittedAt", *m_brandKitSubmittedAt }, { "skipped", m_brandKitSkipped },
        { "brandKitId", simulated_json::textOrNull(m_brandKitId) } };
}

QJsonObject SimulatedOnboardingSession::teamInvitesSaveJson(const QJsonArray &invites)
{
    // The new list replaces the former one, and the dispatch counts are derived from it: three
    // stored invites give sent 3 and failed 0.
    m_invites = simulated_json::mapEntries(invites);
    advance();
    return { { "teamInvites", QJsonObject { { "invites", m_invites } } },
        { "dispatch",
            QJsonObject {
                { "sent", static_cast<int>(m_invites.size()) }, { "failed", 0 }, { "failures", QJsonArray {} } } } };
}

QJsonObject SimulatedOnboardingSession::selectLinkedInCompanyJson(const QString &slug) const
{
    return { { "target", slug } };
}

QJsonObject SimulatedOnboardingSession::identityHintDataJson() const
{
    // Once research is committed the hint is blanked, but its keys stay, so a reader finds null or
    // an empty list in place of a missing field.
    if (hasCommittedResearch()) {
        return { { "name", QJsonValue::Null }, { "handles", QJsonArray {} }, { "website", QJsonValue::Null },
            { "roleLabel", QJsonValue::Null } };
    }
    return m_identityHint;
}

// Merges the three buckets into one list without repeats, in the order connected, needed,
// optional. Connected {a}, needed {b, a} and optional {c} give a, b, c, with only a marked
// connected. All three buckets must be present and well formed, or bucketProviders() throws.
QJsonArray SimulatedOnboardingSession::oauthConnectionsJson() const
{
    const QStringList connected = bucketProviders(m_connectionPlanRows, "connected");
    QStringList all;
    for (const QStringList &bucket : { connected, bucketProviders(m_connectionPlanRows, "needed"),
             bucketProviders(m_connectionPlanRows, "optional") }) {
        for (const QString &provider : bucket) {
            if (!all.contains(provider))
                all.append(provider);
        }
    }
    QJsonArray list;
    for (const QString &provider : all)
        list.append(QJsonObject { { "provider", provider }, { "connected", connected.contains(provider) } });
    return list;
}

// Reshapes the oauthConnectionsJson() list, so it has the same order and the same failures. The
// provider name also serves as product and label.
QJsonArray SimulatedOnboardingSession::productConnectionsJson() const
{
    QJsonArray list;
    for (const QJsonValue &value : oauthConnectionsJson()) {
        const QJsonObject entry = value.toObject();
        const bool connected = entry.value("connected").toBool();
        list.append(QJsonObject { { "product", entry.value("provider") }, { "provider", entry.value("provider") },
            { "label", entry.value("provider") }, { "connected", connected }, { "accountCount", connected ? 1 : 0 } });
    }
    return list;
}
