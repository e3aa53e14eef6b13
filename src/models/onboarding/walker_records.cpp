#include "models/onboarding/walker_records.h"

#include "models/onboarding/onboarding_json.h"
#include "utils/json_rules.h"

using namespace onboardingjson;

WalkerProgress WalkerProgress::fromJson(const QJsonObject &json)
{
    WalkerProgress p;
    p.completed = truncated(json, QStringLiteral("completed"), 0);
    p.total = truncated(json, QStringLiteral("total"), 0);
    return p;
}

WalkerCurrentSubstep WalkerCurrentSubstep::fromJson(const QJsonObject &json)
{
    WalkerCurrentSubstep s;
    s.moduleId = requiredText(json, QStringLiteral("moduleId"));
    s.substepId = requiredText(json, QStringLiteral("substepId"));
    // Any other kind, a word or not, is a step page of its own.
    const QJsonValue kind = json.value(QStringLiteral("kind"));
    if (kind == QJsonValue(QStringLiteral("module")))
        s.kind = WalkerSubstepKind::module;
    else if (kind == QJsonValue(QStringLiteral("research")))
        s.kind = WalkerSubstepKind::research;
    s.answerType = json::string(json, QStringLiteral("answerType"), QStringLiteral("text"));
    s.title = json::optString(json, QStringLiteral("title"));
    s.description = json::optString(json, QStringLiteral("description"));
    s.config = strictObject(json, QStringLiteral("config"));
    return s;
}

bool ResearchPieceStatus::isTerminal() const
{
    return status == QLatin1String("COMPLETED") || status == QLatin1String("SKIPPED");
}

ResearchPieceStatus ResearchPieceStatus::fromJson(const QJsonObject &json)
{
    ResearchPieceStatus r;
    r.status = json::string(json, QStringLiteral("status"));
    r.source = json::optString(json, QStringLiteral("source"));
    r.content = json::optString(json, QStringLiteral("content"));
    return r;
}

WalkerState WalkerState::fromJson(const QJsonObject &json)
{
    WalkerState s;
    if (const QJsonObject substep = strictObject(json, QStringLiteral("currentSubstep"));
        !json::isAbsent(json, QStringLiteral("currentSubstep")))
        s.currentSubstep = WalkerCurrentSubstep::fromJson(substep);
    s.progress = WalkerProgress::fromJson(strictObject(json, QStringLiteral("progress")));
    const QJsonObject statuses = strictObject(json, QStringLiteral("researchStatuses"));
    for (auto it = statuses.begin(); it != statuses.end(); ++it) {
        if (it.value().isObject())
            s.researchStatuses.insert(it.key(), ResearchPieceStatus::fromJson(it.value().toObject()));
    }
    jsonrules::checkText(json, QStringLiteral("researchOutcome"));
    s.personaSet = json::boolean(json, QStringLiteral("personaSet"), true);
    return s;
}

ConditionalConnectionGap ConditionalConnectionGap::fromJson(const QJsonObject &json)
{
    ConditionalConnectionGap g;
    g.provider = json::string(json, QStringLiteral("provider"));
    g.achievementTypes = texts(json, QStringLiteral("achievementTypes"));
    g.rationale = json::string(json, QStringLiteral("rationale"));
    g.mode = json::string(json, QStringLiteral("mode"), QStringLiteral("native"));
    g.category = json::optString(json, QStringLiteral("category"));
    g.satisfyGroup = json::optString(json, QStringLiteral("satisfyGroup"));
    g.requested = json::boolean(json, QStringLiteral("requested"), false);
    g.displayName = json::optString(json, QStringLiteral("displayName"));
    return g;
}

AchievementProposalEntry AchievementProposalEntry::fromJson(const QJsonObject &json)
{
    AchievementProposalEntry a;
    a.title = json::string(json, QStringLiteral("title"));
    a.type = json::string(json, QStringLiteral("type"));
    a.confidence = onboardingjson::confidence(json, QStringLiteral("confidence"));
    a.rationale = json::string(json, QStringLiteral("rationale"));
    return a;
}

SubstepCandidate SubstepCandidate::fromJson(const QJsonObject &json)
{
    SubstepCandidate c;
    c.id = json::string(json, QStringLiteral("id"));
    c.label = json::string(json, QStringLiteral("label"));
    c.confidence = onboardingjson::confidence(json, QStringLiteral("confidence"));
    jsonrules::checkText(json, QStringLiteral("source"));
    return c;
}

SubstepGenerateResult SubstepGenerateResult::fromJson(const QJsonObject &json)
{
    SubstepGenerateResult r;
    r.candidates = records(json, QStringLiteral("candidates"), &SubstepCandidate::fromJson);
    for (const QJsonValue &hook : strictArray(json, QStringLiteral("pamperingHooks")))
        r.pamperingHooks.append(hook);
    r.summary = json::optString(json, QStringLiteral("summary"));
    if (const QJsonValue operates = json.value(QStringLiteral("operatesCandidates")); operates.isObject())
        r.operatesCandidates = OperatesCandidates::fromJson(operates.toObject());
    r.source = json::string(json, QStringLiteral("source"), QStringLiteral("catalog-defaults"));
    r.autoSkipped = exactlyTrue(json, QStringLiteral("autoSkipped"));
    return r;
}

WalkerCompletion WalkerCompletion::fromJson(const QJsonObject &json)
{
    WalkerCompletion c;
    // Every activated module must be named by a text.
    for (const QJsonValue &module : strictArray(json, QStringLiteral("modulesActivated"))) {
        if (!module.isString())
            throw JsonShapeError(QStringLiteral("\"modulesActivated\" holds a value that is not a text"));
        c.modulesActivated.append(module.toString());
    }
    c.mandatesCount = truncated(json, QStringLiteral("mandatesCount"), 0);
    c.subjectsCount = truncated(json, QStringLiteral("subjectsCount"), 0);
    c.streamsCount = truncated(json, QStringLiteral("streamsCount"), 0);
    c.connectionsCount = truncated(json, QStringLiteral("connectionsCount"), 0);
    c.firstBriefingAt = json::optString(json, QStringLiteral("firstBriefingAt"));
    return c;
}

IdentityHintHandle IdentityHintHandle::fromJson(const QJsonObject &json)
{
    return { json::string(json, QStringLiteral("platform")), json::string(json, QStringLiteral("handle")) };
}

IdentityHint IdentityHint::fromJson(const QJsonObject &data)
{
    IdentityHint h;
    h.name = json::optString(data, QStringLiteral("name"));
    h.handles = records(data, QStringLiteral("handles"), &IdentityHintHandle::fromJson);
    h.website = json::optString(data, QStringLiteral("website"));
    h.roleLabel = json::optString(data, QStringLiteral("roleLabel"));
    return h;
}

ResearchSubstepEntry ResearchSubstepEntry::fromJson(const QJsonObject &json)
{
    ResearchSubstepEntry e;
    e.id = requiredText(json, QStringLiteral("id"));
    e.title = json::string(json, QStringLiteral("title"));
    e.description = json::optString(json, QStringLiteral("description"));
    jsonrules::checkBool(json, QStringLiteral("isOptional"));
    return e;
}

bool PersonaConnectionEntry::isRequired() const
{
    return requirement && requirement->isString() && requirement->toString() == QLatin1String("required");
}

std::optional<QString> PersonaConnectionEntry::atLeastOneOfGroup() const
{
    if (!requirement || !requirement->isObject())
        return std::nullopt;
    const QJsonValue group = requirement->toObject().value(QStringLiteral("atLeastOneOf"));
    if (!group.isString())
        return std::nullopt;
    return group.toString();
}

PersonaConnectionEntry PersonaConnectionEntry::fromJson(const QJsonObject &json)
{
    PersonaConnectionEntry e;
    e.provider = json::string(json, QStringLiteral("provider"));
    e.recommended = json::boolean(json, QStringLiteral("recommended"), false);
    e.rationale = json::optString(json, QStringLiteral("rationale"));
    if (const QJsonValue requirement = json.value(QStringLiteral("requirement"));
        requirement.isString() || requirement.isObject())
        e.requirement = requirement;
    return e;
}

LinkedInCompanyOption LinkedInCompanyOption::fromJson(const QJsonObject &json)
{
    LinkedInCompanyOption o;
    o.slug = json::string(json, QStringLiteral("slug"));
    o.displayName = json::string(json, QStringLiteral("displayName"));
    o.isCompany = json::boolean(json, QStringLiteral("isCompany"), false);
    o.logoUrl = json::optString(json, QStringLiteral("logoUrl"));
    return o;
}

LinkedInCompanyAnchor LinkedInCompanyAnchor::fromJson(const QJsonObject &json)
{
    LinkedInCompanyAnchor a;
    a.needsSelection = json::boolean(json, QStringLiteral("needsSelection"), false);
    a.options = records(json, QStringLiteral("options"), &LinkedInCompanyOption::fromJson);
    a.target = json::optString(json, QStringLiteral("target"));
    return a;
}

IngestionConnectorStatus IngestionConnectorStatus::fromJson(const QJsonObject &json)
{
    IngestionConnectorStatus s;
    s.connector = json::string(json, QStringLiteral("connector"));
    s.state = json::string(json, QStringLiteral("state"), QStringLiteral("not_started"));
    s.label = json::string(json, QStringLiteral("label"));
    jsonrules::checkNumber(json, QStringLiteral("count"));
    return s;
}

ModulePickerCatalogEntry ModulePickerCatalogEntry::fromJson(const QJsonObject &json)
{
    ModulePickerCatalogEntry e;
    e.id = json::string(json, QStringLiteral("id"));
    e.displayName = json::string(json, QStringLiteral("displayName"));
    e.userFacingDescription = json::string(json, QStringLiteral("userFacingDescription"));
    e.status = json::string(json, QStringLiteral("status"), QStringLiteral("shipped"));
    e.defaultChecked = json::boolean(json, QStringLiteral("defaultChecked"), false);
    e.isUserPickable = json::boolean(json, QStringLiteral("isUserPickable"), true);
    e.professionFit = texts(json, QStringLiteral("professionFit"));
    e.cadenceOptions = optTexts(json, QStringLiteral("cadenceOptions"));
    e.outcomeGroup = json::optString(json, QStringLiteral("outcomeGroup"));
    e.requiresAssistedSetup = json::boolean(json, QStringLiteral("requiresAssistedSetup"), false);
    e.assistedCategory = json::optString(json, QStringLiteral("assistedCategory"));
    checkArray(json, QStringLiteral("requiredConnections"));
    return e;
}

ModulePickerCatalog ModulePickerCatalog::fromJson(const QJsonObject &json)
{
    ModulePickerCatalog c;
    c.entries = records(json, QStringLiteral("entries"), &ModulePickerCatalogEntry::fromJson);
    jsonrules::checkText(json, QStringLiteral("professionType"));
    return c;
}
