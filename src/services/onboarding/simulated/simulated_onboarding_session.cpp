#include "services/onboarding/simulated/simulated_onboarding_session.h"

#include "data/onboarding_lab_fixtures.h"
#include "data/persona_catalog.h"
#include "services/onboarding/demo_run_refusal.h"
#include "services/onboarding/simulated/simulated_json.h"
#include "utils/json_reader.h"

#include <QCryptographicHash>
#include <QSet>
#include <algorithm>

namespace {

const QString kPending = QStringLiteral("PENDING");
constexpr int kMaxLocations = 8;

bool isTerminal(const QString &status)
{
    return status == QLatin1String("COMPLETED") || status == QLatin1String("SKIPPED");
}

[[noreturn]] void shapeError(const QString &where, const QString &what)
{
    throw JsonShapeError(QStringLiteral("[SimulatedOnboardingSession] %1: %2").arg(where, what));
}

QJsonArray requireArray(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        shapeError(where, key + QStringLiteral(" must be a list"));
    return value.toArray();
}

QJsonObject requireObject(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        shapeError(where, key + QStringLiteral(" must be a map"));
    return value.toObject();
}

QString requireText(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        shapeError(where, key + QStringLiteral(" must be text"));
    return value.toString();
}

QStringList requireTexts(const QJsonObject &object, const QString &key, const QString &where)
{
    QStringList texts;
    for (const QJsonValue &value : requireArray(object, key, where)) {
        if (!value.isString())
            shapeError(where, key + QStringLiteral(" must hold texts"));
        texts.append(value.toString());
    }
    return texts;
}

QJsonArray mapList(const QJsonObject &seed, const QString &key)
{
    QJsonArray maps;
    for (const QJsonValue &value : requireArray(seed, key, QStringLiteral("seed"))) {
        if (!value.isObject())
            shapeError(QStringLiteral("seed"), key + QStringLiteral(" must hold maps"));
        maps.append(value);
    }
    return maps;
}

// A field that is null or missing counts as not given.
bool given(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

// The records of a seed list, each read by its type's fromSeed.
template<typename Record> QList<Record> seedRecords(const QJsonObject &seed, const QString &key)
{
    QList<Record> records;
    for (const QJsonValue &value : mapList(seed, key))
        records.append(Record::fromSeed(value.toObject()));
    return records;
}

// The text entries of an optional list field; a present non-list fails.
QStringList optionalTexts(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (!given(value))
        return {};
    if (!value.isArray())
        shapeError(where, key + QStringLiteral(" must be a list"));
    QStringList texts;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isString())
            texts.append(entry.toString());
    }
    return texts;
}

// The entries whose "id" is one of `ids`, in their order.
QJsonArray keptById(const QJsonArray &entries, const QStringList &ids)
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QJsonArray kept;
    for (const QJsonValue &value : entries) {
        if (wanted.contains(value.toObject().value("id").toString()))
            kept.append(value);
    }
    return kept;
}

QJsonValue givenOr(const QJsonValue &value, const QJsonValue &fallback)
{
    return given(value) ? value : fallback;
}

// Copies the entry's notes over when it has any.
void insertNotes(QJsonObject &to, const QJsonObject &from)
{
    const QJsonValue notes = from.value("notes");
    if (given(notes))
        to.insert("notes", notes);
}

bool exactlyTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

bool pickedOr(const QJsonObject &seed, const QString &key)
{
    const QJsonValue value = seed.value(key);
    return value.isBool() ? value.toBool() : true;
}

// FNV-1a over the UTF-8 bytes: the same number in every run, unlike qHash.
quint64 stableHash(const QString &text)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace

const QList<WalkerPhaseDef> &walkerPhaseTable()
{
    static const QList<WalkerPhaseDef> table {
        { "intro", "profile", "meta", "Tell me about yourself", false },
        { "subjects", "pick", "meta", "What I should watch for you", false },
        { "connect", "connect", "meta", "Connect your accounts", false },
        { "research", "research", "research", "What I found about you", false },
        { "footprint", "locations", "meta", "Where you operate", true },
        { "competitors", "confirm", "meta", "Confirm who you compete with", false },
        { "goal-proposal", "pick", "meta", "Pick your goals", false },
        { "connection-plan", "ack", "meta", "Accounts I will use", false },
        { "watch-plan", "commit", "meta", "What I will watch", false },
        { "important-dates", "confirm", "meta", "Dates worth tracking", false },
        { "plan-sheets", "approve", "meta", "Your plan sheets", false },
        { "rules-plan", "commit", "meta", "Rules I will follow", false },
        { "brand-kit", "save", "meta", "Your brand kit", false },
        { "team-invites", "invites", "meta", "Invite your team", false },
        { "review-plan", "activate", "meta", "Your review rhythms", false },
    };
    return table;
}

SimulatedOnboardingSession::SimulatedOnboardingSession(
    std::optional<QString> professionType, int phaseIndex, FixtureSource fixtures)
    : m_fixtures(fixtures ? std::move(fixtures) : FixtureSource(fixtureFor))
    , m_professionType(professionType.value_or(QStringLiteral("OTHER")))
    , m_personaSet(professionType.has_value())
    , m_phases(visiblePhasesFor(m_professionType))
{
    m_phaseIndex = std::clamp(phaseIndex, 0, static_cast<int>(m_phases.size()));
    applySeed(m_fixtures(m_professionType));
}

QList<WalkerPhaseDef> SimulatedOnboardingSession::visiblePhasesFor(const QString &professionType)
{
    const bool business = isBusinessPersona(professionType);
    QList<WalkerPhaseDef> phases;
    for (const WalkerPhaseDef &phase : walkerPhaseTable()) {
        if (!phase.businessOnly || business)
            phases.append(phase);
    }
    return phases;
}

QString SimulatedOnboardingSession::isoNow()
{
    return OnboardingLabClock::nowUtc().toString(Qt::ISODateWithMs);
}

std::optional<WalkerPhaseDef> SimulatedOnboardingSession::currentPhaseDef() const
{
    if (m_phaseIndex < 0 || m_phaseIndex >= m_phases.size())
        return std::nullopt;
    return m_phases.at(m_phaseIndex);
}

void SimulatedOnboardingSession::advance()
{
    if (m_phaseIndex < m_phases.size())
        ++m_phaseIndex;
}

bool SimulatedOnboardingSession::goBack()
{
    if (m_phaseIndex < 1)
        return false;
    --m_phaseIndex;
    return true;
}

void SimulatedOnboardingSession::markIntroComplete()
{
    const std::optional<WalkerPhaseDef> phase = currentPhaseDef();
    if (phase && phase->moduleId == QLatin1String("intro"))
        advance();
}

void SimulatedOnboardingSession::setPersonaAndReseed(const QString &professionType)
{
    if (m_personaSet)
        return;
    // Seed first: a malformed fixture leaves the run as it was.
    const QJsonObject seed = m_fixtures(professionType);
    QList<WalkerPhaseDef> phases = visiblePhasesFor(professionType);
    applySeed(seed);
    m_professionType = professionType;
    m_phases = std::move(phases);
    m_phaseIndex = std::clamp(m_phaseIndex, 0, static_cast<int>(m_phases.size()));
    m_personaSet = true;
}

int SimulatedOnboardingSession::researchPhaseIndex() const
{
    for (int i = 0; i < m_phases.size(); ++i) {
        if (m_phases.at(i).moduleId == QLatin1String("research"))
            return i;
    }
    return -1;
}

int SimulatedOnboardingSession::totalUnits() const
{
    int total = 0;
    for (const WalkerPhaseDef &phase : m_phases)
        total += phase.moduleId == QLatin1String("research") ? static_cast<int>(m_researchSubsteps.size()) : 1;
    return total;
}

int SimulatedOnboardingSession::completedUnits() const
{
    int completed = 0;
    for (int i = 0; i < m_phaseIndex && i < m_phases.size(); ++i)
        completed
            += m_phases.at(i).moduleId == QLatin1String("research") ? static_cast<int>(m_researchSubsteps.size()) : 1;
    if (m_phaseIndex == researchPhaseIndex()) {
        // Only the fixture's own substeps count: a commit naming another id
        // is kept, but must not push the progress past the total.
        for (const QJsonValue &substep : m_researchSubsteps) {
            if (isTerminal(researchStatusOf(substep.toObject().value("id").toString())))
                ++completed;
        }
    }
    return completed;
}

bool SimulatedOnboardingSession::allResearchSubstepsDone() const
{
    return std::all_of(m_researchSubstepStatus.cbegin(), m_researchSubstepStatus.cend(),
        [](const QPair<QString, QString> &entry) { return isTerminal(entry.second); });
}

bool SimulatedOnboardingSession::hasCommittedResearch() const
{
    return std::any_of(m_researchSubstepStatus.cbegin(), m_researchSubstepStatus.cend(),
        [](const QPair<QString, QString> &entry) { return entry.second != kPending; });
}

QString SimulatedOnboardingSession::researchStatusOf(const QString &substepId) const
{
    for (const auto &[id, status] : m_researchSubstepStatus) {
        if (id == substepId)
            return status;
    }
    return kPending;
}

QJsonObject SimulatedOnboardingSession::stateJson() const
{
    QJsonObject state;
    if (const std::optional<WalkerPhaseDef> phase = currentPhaseDef()) {
        QJsonObject config { { "kind", phase->kind }, { "substepId", phase->substepId }, { "title", phase->title },
            { "answerType", "meta" } };
        const QJsonObject extra = configDataFor(phase->moduleId);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            config.insert(it.key(), it.value());
        state.insert("currentSubstep",
            QJsonObject { { "moduleId", phase->moduleId }, { "substepId", phase->substepId }, { "kind", phase->kind },
                { "title", phase->title }, { "answerType", "meta" }, { "description", QJsonValue::Null },
                { "config", config } });
    } else {
        state.insert("currentSubstep", QJsonValue::Null);
    }
    state.insert("progress", QJsonObject { { "completed", completedUnits() }, { "total", totalUnits() } });
    state.insert("researchOutcome", "ok");
    QJsonObject statuses;
    for (const QJsonValue &value : m_researchSubsteps) {
        const QJsonObject substep = value.toObject();
        const QString id = substep.value("id").toString();
        const QString status = researchStatusOf(id);
        QJsonValue content = QJsonValue::Null;
        if (isTerminal(status)) {
            const QJsonValue findings = substep.value("findings");
            content = findings.isString() ? findings : substep.value("title");
        }
        statuses.insert(id, QJsonObject { { "status", status }, { "source", "cached" }, { "content", content } });
    }
    state.insert("researchStatuses", statuses);
    state.insert("personaSet", m_personaSet);
    return state;
}

void SimulatedOnboardingSession::applySeed(const QJsonObject &seed)
{
    // Read everything into locals first, so a malformed seed changes nothing.
    const QString where = QStringLiteral("seed");
    std::optional<QJsonObject> operates;
    const QJsonValue seedOperates = seed.value("operatesCandidates");
    if (seedOperates.isObject()) {
        operates = seedOperates.toObject();
    } else {
        const QJsonArray locations = mapList(seed, "footprintLocations");
        if (!locations.isEmpty()) {
            QJsonArray candidates;
            for (const QJsonValue &value : locations)
                candidates.append(QJsonObject { { "name", value.toObject().value("name") }, { "confidence", 0.85 } });
            operates = QJsonObject { { "category_hint", "OTHER" }, { "discovery_mode", "DISCOVERED" },
                { "candidates", candidates } };
        }
    }
    const QJsonArray subjects = mapList(seed, "subjects");
    const QJsonArray competitors = mapList(seed, "competitors");
    const QJsonArray dates = mapList(seed, "importantDates");
    const QJsonArray watchSections = mapList(seed, "watchSections");
    const QJsonArray personaConnections = mapList(seed, "personaConnections");
    const QJsonArray researchSubsteps = mapList(seed, "researchSubsteps");
    const QJsonArray ingestionRows = mapList(seed, "ingestionRows");
    const QStringList floorLabels = requireTexts(seed, "rulesFloorLabels", where);
    const QJsonObject connectionPlanRows = requireObject(seed, "connectionPlanRows", where);
    const QJsonObject identityHint = requireObject(seed, "identityHint", where);
    const QString judgeText = requireText(seed, "rulesJudgeText", where);
    const QList<Goal> goals = seedRecords<Goal>(seed, "goals");
    const QList<PlanSheet> sheets = seedRecords<PlanSheet>(seed, "planSheets");
    const QList<RulesFlagRow> flags = seedRecords<RulesFlagRow>(seed, "rulesFlag");
    const QList<RulesSkipRow> skips = seedRecords<RulesSkipRow>(seed, "rulesSkip");
    QList<QPair<QString, QString>> statuses;
    for (const QJsonValue &value : researchSubsteps)
        statuses.append({ requireText(value.toObject(), "id", QStringLiteral("research substep")), kPending });

    m_footprintLocations = {};
    m_prefilled = false;
    m_operatesCandidates = operates;
    m_subjects = subjects;
    m_competitors = competitors;
    m_importantDates = dates;
    m_watchSections = watchSections;
    m_personaConnections = personaConnections;
    m_researchSubsteps = researchSubsteps;
    m_ingestionRows = ingestionRows;
    m_rulesFloorLabels = floorLabels;
    m_connectionPlanRows = connectionPlanRows;
    m_identityHint = identityHint;
    m_rulesJudgeText = judgeText;
    m_goals = goals;
    m_planSheets = sheets;
    m_rulesFlag = flags;
    m_rulesSkip = skips;
    m_researchSubstepStatus = statuses;
}

SimulatedOnboardingSession::Goal SimulatedOnboardingSession::Goal::fromSeed(const QJsonObject &seed)
{
    const QString where = QStringLiteral("goal");
    Goal goal;
    goal.goalId = requireText(seed, "goalId", where);
    goal.title = requireText(seed, "title", where);
    goal.nlIntent = requireText(seed, "nlIntent", where);
    goal.metric = requireText(seed, "metric", where);
    goal.rationale = requireText(seed, "rationale", where);
    goal.lane = requireText(seed, "lane", where);
    goal.picked = pickedOr(seed, "picked");
    return goal;
}

SimulatedOnboardingSession::PlanSheet SimulatedOnboardingSession::PlanSheet::fromSeed(const QJsonObject &seed)
{
    const QString where = QStringLiteral("plan sheet");
    PlanSheet sheet;
    sheet.sheetId = requireText(seed, "sheetId", where);
    sheet.templateName = requireText(seed, "template", where);
    sheet.title = requireText(seed, "title", where);
    sheet.goalIds = requireTexts(seed, "goalIds", where);
    sheet.strategyId = json::string(seed, "strategyId");
    sheet.rows = simulated_json::mapEntries(requireArray(seed, "rows", where));
    sheet.questions = simulated_json::mapEntries(requireArray(seed, "questions", where));
    return sheet;
}

QJsonObject SimulatedOnboardingSession::PlanSheet::toJson() const
{
    return { { "sheetId", sheetId }, { "template", templateName }, { "title", title },
        { "goalIds", QJsonArray::fromStringList(goalIds) }, { "strategyId", strategyId }, { "rows", rows },
        { "questions", questions }, { "approved", approved },
        { "approvedAt", simulated_json::textOrNull(approvedAt) } };
}

SimulatedOnboardingSession::RulesFlagRow SimulatedOnboardingSession::RulesFlagRow::fromSeed(const QJsonObject &seed)
{
    const QString where = QStringLiteral("flag rule");
    RulesFlagRow row;
    row.key = requireText(seed, "key", where);
    row.condition = requireText(seed, "condition", where);
    row.matters = requireText(seed, "matters", where);
    row.streams = requireTexts(seed, "streams", where);
    row.action = requireText(seed, "action", where);
    row.selected = pickedOr(seed, "selected");
    return row;
}

QJsonObject SimulatedOnboardingSession::RulesFlagRow::toJson() const
{
    return { { "key", key }, { "condition", condition }, { "matters", matters },
        { "streams", QJsonArray::fromStringList(streams) }, { "action", action }, { "selected", selected } };
}

SimulatedOnboardingSession::RulesSkipRow SimulatedOnboardingSession::RulesSkipRow::fromSeed(const QJsonObject &seed)
{
    const QString where = QStringLiteral("skip rule");
    RulesSkipRow row;
    row.key = requireText(seed, "key", where);
    row.condition = requireText(seed, "condition", where);
    row.streams = requireTexts(seed, "streams", where);
    row.selected = pickedOr(seed, "selected");
    return row;
}

QJsonObject SimulatedOnboardingSession::RulesSkipRow::toJson() const
{
    return { { "key", key }, { "condition", condition }, { "streams", QJsonArray::fromStringList(streams) },
        { "selected", selected } };
}

// ---- Discovery steps ----

QJsonObject SimulatedOnboardingSession::commitSubstep(
    const QString &moduleId, const QString &substepId, const QJsonObject &body)
{
    const QJsonValue editedValue = body.value("editedOutputs");
    const QJsonObject edited = editedValue.isObject() ? editedValue.toObject() : QJsonObject {};
    const bool skipped = exactlyTrue(edited.value("skipped"));
    const QString where = QStringLiteral("commit ") + moduleId;
    // A step this walk has not got has no simulated answer: taking it would
    // move the walk on as if it had been answered, and sending it on would
    // write to the real account.
    const QList<WalkerPhaseDef> &table = walkerPhaseTable();
    if (std::none_of(
            table.cbegin(), table.cend(), [&](const WalkerPhaseDef &phase) { return phase.moduleId == moduleId; }))
        throw DemoRunRefusal();

    if (moduleId == QLatin1String("footprint")) {
        const QJsonValue locations = edited.value("locations");
        if (locations.isArray())
            m_footprintLocations = simulated_json::mapEntries(locations.toArray());
        m_prefilled = false;
    } else if (moduleId == QLatin1String("subjects")) {
        if (!skipped) {
            const QStringList picks = optionalTexts(edited, "picks", where);
            const QStringList custom = optionalTexts(edited, "custom", where);
            QJsonArray kept = keptById(m_subjects, picks);
            for (int i = 0; i < custom.size(); ++i) {
                kept.append(QJsonObject { { "id", QStringLiteral("custom-%1-%2").arg(i).arg(stableHash(custom.at(i))) },
                    { "label", custom.at(i) }, { "kind", "custom" }, { "picked", true } });
            }
            m_subjects = kept;
        }
    } else if (moduleId == QLatin1String("connect")) {
        const QJsonValue providers = edited.value("selectedProviders");
        if (providers.isArray()) {
            m_connectedProviders.clear();
            for (const QJsonValue &value : providers.toArray()) {
                if (value.isString())
                    m_connectedProviders.append(value.toString());
            }
        }
    } else if (moduleId == QLatin1String("competitors") || moduleId == QLatin1String("important-dates")) {
        const bool dates = moduleId == QLatin1String("important-dates");
        if (!skipped) {
            const QStringList confirmed = optionalTexts(edited, "confirmed", where);
            QJsonArray &entries = dates ? m_importantDates : m_competitors;
            entries = keptById(entries, confirmed);
        }
        const QJsonValue added = edited.value("added");
        if (dates && added.isArray()) {
            const QJsonArray list = added.toArray();
            for (int i = 0; i < list.size(); ++i) {
                if (!list.at(i).isObject())
                    continue;
                const QJsonObject entry = list.at(i).toObject();
                const QJsonValue title = entry.value("title");
                const QJsonValue recurrence = entry.value("recurrence");
                QJsonObject date { { "id", QStringLiteral("custom-date-%1-%2").arg(i).arg(title.toString()) },
                    { "title", title }, { "label", title }, { "date", entry.value("date") }, { "category", "custom" },
                    { "recurrence", givenOr(recurrence, "one-time") }, { "priority", "medium" } };
                insertNotes(date, entry);
                m_importantDates.append(date);
            }
        }
    } else if (moduleId == QLatin1String("goal-proposal")) {
        const QJsonValue picks = edited.value("picks");
        if (picks.isArray()) {
            QSet<QString> titles;
            for (const QJsonValue &value : picks.toArray()) {
                if (!value.isObject())
                    continue;
                const QString title = value.toObject().value("title").toString();
                if (!title.isEmpty())
                    titles.insert(title);
            }
            for (Goal &goal : m_goals)
                goal.picked = titles.contains(goal.title);
        }
        const QJsonValue custom = edited.value("custom");
        if (custom.isArray()) {
            for (const QJsonValue &value : custom.toArray()) {
                if (!value.isString() || value.toString().trimmed().isEmpty())
                    continue;
                Goal goal;
                goal.goalId = QStringLiteral("custom-goal-%1").arg(m_goals.size());
                goal.title = value.toString();
                goal.nlIntent = value.toString();
                goal.metric = QStringLiteral("progress");
                goal.rationale = QStringLiteral("You added this yourself.");
                goal.lane = QStringLiteral("WATCH");
                goal.picked = true;
                m_goals.append(goal);
            }
        }
    } else if (moduleId == QLatin1String("research")) {
        const QJsonValue status = body.value("status");
        if (!status.isUndefined() && !status.isNull() && !status.isString())
            shapeError(where, QStringLiteral("status must be text"));
        const QString value = status.isString() ? status.toString() : QStringLiteral("COMPLETED");
        bool known = false;
        for (auto &entry : m_researchSubstepStatus) {
            if (entry.first == substepId) {
                entry.second = value;
                known = true;
            }
        }
        if (!known)
            m_researchSubstepStatus.append({ substepId, value });
        if (!allResearchSubstepsDone())
            return { { "ok", true } };
        prefillFootprintFromResearch();
    }
    advance();
    return { { "ok", true } };
}

QJsonObject SimulatedOnboardingSession::configDataFor(const QString &moduleId) const
{
    if (moduleId == QLatin1String("footprint")) {
        int candidates = 0;
        if (m_operatesCandidates) {
            const QJsonValue list = m_operatesCandidates->value("candidates");
            if (list.isArray())
                candidates = static_cast<int>(list.toArray().size());
        }
        const bool committed = !m_footprintLocations.isEmpty() && !m_prefilled;
        const bool single = candidates > 1 ? false : !committed;
        return { { "footprintConfig",
            QJsonObject { { "locations", m_footprintLocations }, { "maxLocations", kMaxLocations },
                { "description", "" }, { "prefilled", m_prefilled }, { "singleLocationLikely", single } } } };
    }
    if (moduleId == QLatin1String("subjects")) {
        QJsonArray proposals;
        for (const QJsonValue &value : m_subjects) {
            const QJsonObject subject = value.toObject();
            QJsonValue category = subject.value("category");
            if (!category.isString())
                category = subject.value("kind").isString() ? subject.value("kind") : QJsonValue("");
            proposals.append(QJsonObject { { "id", subject.value("id") }, { "label", subject.value("label") },
                { "category", category }, { "connectors", QJsonArray {} } });
        }
        return { { "subjectProposals", proposals }, { "allowCustom", true } };
    }
    if (moduleId == QLatin1String("connect"))
        return { { "connectedProviders", QJsonArray::fromStringList(m_connectedProviders) } };
    if (moduleId == QLatin1String("competitors")) {
        QJsonArray proposals;
        for (const QJsonValue &value : m_competitors) {
            const QJsonObject competitor = value.toObject();
            QJsonArray platforms;
            QString handle = competitor.value("handle").toString();
            if (!handle.isEmpty()) {
                if (handle.startsWith(QLatin1Char('@')))
                    handle.remove(0, 1);
                platforms.append(QJsonObject { { "platform", "twitter" }, { "handle", handle } });
            }
            const QJsonValue website = competitor.value("website");
            proposals.append(QJsonObject { { "id", competitor.value("id") }, { "name", competitor.value("name") },
                { "angle", competitor.value("angle").toString() }, { "platforms", platforms },
                { "website", website.isUndefined() ? QJsonValue(QJsonValue::Null) : website } });
        }
        return { { "competitorProposals", proposals } };
    }
    if (moduleId == QLatin1String("important-dates")) {
        QJsonArray proposals;
        for (int i = 0; i < m_importantDates.size(); ++i) {
            const QJsonObject date = m_importantDates.at(i).toObject();
            const auto orElse = [&date](const char *key, const QJsonValue &fallback) {
                return givenOr(date.value(QLatin1String(key)), fallback);
            };
            QJsonObject proposal { { "id", date.value("id") }, { "date", date.value("date") },
                { "title", orElse("title", date.value("label")) }, { "category", orElse("category", "milestone") },
                { "recurrence", orElse("recurrence", "one-time") },
                { "priority", orElse("priority", i == 0 ? "high" : "medium") } };
            insertNotes(proposal, date);
            proposals.append(proposal);
        }
        return { { "importantDateProposals", proposals } };
    }
    if (moduleId == QLatin1String("goal-proposal")) {
        QJsonArray ungrouped;
        for (const Goal &goal : m_goals) {
            ungrouped.append(QJsonObject { { "title", goal.title }, { "nl_intent", goal.nlIntent },
                { "metric", goal.metric }, { "confidence", 0.8 }, { "rationale", goal.rationale } });
        }
        return { { "answerType", "goal-proposal" }, { "goalGroups", QJsonArray {} }, { "ungrouped", ungrouped },
            { "allowCustom", true } };
    }
    return {};
}

QJsonObject SimulatedOnboardingSession::generateSubstepJson(const QString &moduleId, const QString &substepId) const
{
    if (moduleId != QLatin1String("research")) {
        return { { "candidates", QJsonArray {} }, { "pamperingHooks", QJsonArray {} },
            { "summary", "Nothing new to confirm here. This already reflects what I found." },
            { "extractedData", QJsonValue::Null }, { "operatesCandidates", QJsonValue::Null }, { "source", "cached" },
            { "autoSkipped", false } };
    }
    QJsonObject substep;
    for (const QJsonValue &value : m_researchSubsteps) {
        if (value.toObject().value("id").toString() == substepId) {
            substep = value.toObject();
            break;
        }
    }
    QStringList texts;
    for (const QJsonValue &value : substep.value("candidates").toArray()) {
        if (value.isString())
            texts.append(value.toString());
    }
    const bool first
        = !m_researchSubsteps.isEmpty() && m_researchSubsteps.first().toObject().value("id").toString() == substepId;
    QJsonValue operates = QJsonValue::Null;
    if (first && !isBusinessPersona(m_professionType) && m_operatesCandidates)
        operates = *m_operatesCandidates;
    QJsonArray candidates;
    for (int i = 0; i < texts.size(); ++i) {
        candidates.append(QJsonObject { { "id", QStringLiteral("candidate-%1-%2").arg(substepId).arg(i) },
            { "label", texts.at(i) }, { "value", texts.at(i) }, { "source", "preflight" }, { "confidence", 0.85 } });
    }
    const QJsonValue findings = substep.value("findings");
    return { { "candidates", candidates }, { "pamperingHooks", QJsonArray {} },
        { "summary", findings.isUndefined() ? QJsonValue(QJsonValue::Null) : findings },
        { "extractedData", QJsonValue::Null }, { "operatesCandidates", operates },
        { "source", texts.isEmpty() ? "catalog-defaults" : "preflight" }, { "autoSkipped", false } };
}

void SimulatedOnboardingSession::prefillFootprintFromResearch()
{
    if (!isBusinessPersona(m_professionType) || !m_footprintLocations.isEmpty() || !m_operatesCandidates)
        return;
    const QJsonValue mode = m_operatesCandidates->value("discovery_mode");
    if ((mode.isString() ? mode.toString() : QStringLiteral("DISCOVERED")) != QLatin1String("DISCOVERED"))
        return;
    QJsonArray taken;
    QSet<QString> seen;
    for (const QJsonValue &value : m_operatesCandidates->value("candidates").toArray()) {
        if (taken.size() >= kMaxLocations)
            break;
        if (!value.isObject())
            continue;
        const QJsonValue name = value.toObject().value("name");
        if (!given(name))
            continue;
        if (!name.isString())
            shapeError(QStringLiteral("operates candidates"), QStringLiteral("name must be text"));
        const QString trimmed = name.toString().trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed.toLower()))
            continue;
        seen.insert(trimmed.toLower());
        taken.append(QJsonObject { { "name", trimmed } });
    }
    if (!taken.isEmpty()) {
        m_footprintLocations = taken;
        m_prefilled = true;
    }
}

QJsonObject SimulatedOnboardingSession::completeJson() const
{
    QJsonArray activated;
    int mandates = 0;
    for (const Goal &goal : m_goals) {
        if (goal.picked) {
            activated.append(goal.goalId);
            ++mandates;
        }
    }
    qsizetype streams = 0;
    if (m_committedWatchRows) {
        streams = m_committedWatchRows->size();
    } else {
        for (const QJsonValue &section : m_watchSections)
            streams += requireArray(section.toObject(), "rows", QStringLiteral("watch section")).size();
    }
    return { { "modulesActivated", activated }, { "mandatesCount", mandates },
        { "subjectsCount", static_cast<int>(m_subjects.size()) }, { "streamsCount", static_cast<int>(streams) },
        { "connectionsCount", static_cast<int>(m_connectedProviders.size()) },
        { "firstBriefingAt", isoDateDaysFromNow(1) } };
}
