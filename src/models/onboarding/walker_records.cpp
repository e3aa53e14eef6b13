/*
 * Builds the walker's records from JSON, mostly through constant tables whose rows tie a key to a
 * reader and a member; record::read applies a table to make the record. Records that also check
 * keys they do not keep, or that read a map of nested records, are filled by hand. A few local
 * readers handle shapes with rules of their own, such as module names and requirements.
 * WalkerState::fromJson combines both ways, calling the table-driven readers for its nested parts.
 */
#include "models/onboarding/walker_records.h"

#include "models/onboarding/onboarding_json.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>
#include <tuple>

using namespace onboardingjson;

namespace {

// A short name that can stand as the template argument of record::field; the two progress counts
// and the four completion counts share it, so changing it changes all six.
constexpr auto truncatedCount = jsonrules::member::optTruncated;

// Any other kind, a word or not, is a step page of its own.
WalkerSubstepKind substepKind(const json::Member &member)
{
    // The type is tested before the text, so a number or an object falls through to meta and
    // raises nothing.
    if (member.isString() && member.toString() == QLatin1String("module"))
        return WalkerSubstepKind::module;
    if (member.isString() && member.toString() == QLatin1String("research"))
        return WalkerSubstepKind::research;
    // The same value that WalkerCurrentSubstep::kind starts with, so an unknown kind and an unset
    // one look alike afterwards.
    return WalkerSubstepKind::meta;
}

// Handed on as they came, whatever each holds.
std::optional<QList<QJsonValue>> hooks(const json::Member &member)
{
    // Only the array itself is checked for its type here; the elements are never looked at.
    const std::optional<QJsonArray> list = json::member::optArray(member);
    if (!list)
        return std::nullopt;
    // Each element is copied, JSON null included, so the result has exactly the array's length and
    // the space can be reserved up front.
    QList<QJsonValue> out;
    out.reserve(list->size());
    for (const QJsonValueConstRef hook : *list)
        out.append(hook);
    return out;
}

// Every activated module must be named by a text.
std::optional<QStringList> moduleNames(const json::Member &member)
{
    const std::optional<QJsonArray> list = json::member::optArray(member);
    // No list is reported as std::nullopt, while an empty array goes on and gives an empty list.
    if (!list)
        return std::nullopt;
    QStringList out;
    for (const QJsonValueConstRef module : *list) {
        // One bad element fails the whole list: ["a", 7] raises an error and does not give just
        // "a". A result therefore has as many names as the array has elements.
        if (!module.isString())
            throw JsonShapeError(QStringLiteral("\"modulesActivated\" holds a value that is not a text"));
        out.append(module.toString());
    }
    return out;
}

// A text or an object, as the server sent it; none for anything else.
std::optional<QJsonValue> requirementValue(const json::Member &member)
{
    // A number, a boolean, an array or null is dropped without an error, unlike the strict
    // elements in moduleNames. The two kinds let through are the ones that isRequired() and
    // atLeastOneOfGroup() tell apart.
    if (!member.isString() && !member.isObject())
        return std::nullopt;
    return member.value();
}

// The readers give optionals while the members are plain ints, so the initialisers in the header,
// 0 and 0, stand for counts that were not sent.
constexpr std::tuple kProgressFields {
    record::field<truncatedCount>("completed", &WalkerProgress::completed),
    record::field<truncatedCount>("total", &WalkerProgress::total),
};

// The two ids are the only required keys, since together they name the substep. The answer type is
// kept as the text received and is not turned into a SubstepAnswerType here, so an unknown word
// passes this point.
constexpr std::tuple kCurrentSubstepFields {
    record::field<member::requiredText>("moduleId", &WalkerCurrentSubstep::moduleId),
    record::field<member::requiredText>("substepId", &WalkerCurrentSubstep::substepId),
    record::field<substepKind>("kind", &WalkerCurrentSubstep::kind),
    record::field<json::optString>("answerType", &WalkerCurrentSubstep::answerType),
    record::field<json::optString>("title", &WalkerCurrentSubstep::title),
    record::field<json::optString>("description", &WalkerCurrentSubstep::description),
    record::field<json::optObject>("config", &WalkerCurrentSubstep::config),
};

// The status word is stored without comparing it to a known set; isTerminal() judges it later.
constexpr std::tuple kResearchPieceFields {
    record::field<json::optString>("status", &ResearchPieceStatus::status),
    record::field<json::optString>("source", &ResearchPieceStatus::source),
    record::field<json::optString>("content", &ResearchPieceStatus::content),
};

// The mode stays raw text and falls back to the header's "native", which makes isAssisted() false
// for a gap that names no mode.
constexpr std::tuple kConnectionGapFields {
    record::field<json::optString>("provider", &ConditionalConnectionGap::provider),
    record::field<member::texts>("achievementTypes", &ConditionalConnectionGap::achievementTypes),
    record::field<json::optString>("rationale", &ConditionalConnectionGap::rationale),
    record::field<json::optString>("mode", &ConditionalConnectionGap::mode),
    record::field<json::optString>("category", &ConditionalConnectionGap::category),
    record::field<json::optString>("satisfyGroup", &ConditionalConnectionGap::satisfyGroup),
    record::field<json::optBool>("requested", &ConditionalConnectionGap::requested),
    record::field<json::optString>("displayName", &ConditionalConnectionGap::displayName),
};

// The confidence goes through the onboarding reader, as it does in SubstepCandidate; keep both on
// the same rule so that the two kinds of suggestion stay comparable.
constexpr std::tuple kAchievementProposalFields {
    record::field<json::optString>("title", &AchievementProposalEntry::title),
    record::field<json::optString>("type", &AchievementProposalEntry::type),
    record::field<member::confidence>("confidence", &AchievementProposalEntry::confidence),
    record::field<json::optString>("rationale", &AchievementProposalEntry::rationale),
};

// The readers differ on purpose of use: candidates are built record by record through
// SubstepCandidate, hooks are copied unparsed, and autoSkipped uses record::exactTrue where other
// flags in these tables use json::optBool. Keep that difference when editing, as the reader
// decides what a wrongly typed value does.
constexpr std::tuple kGenerateResultFields {
    record::field<member::records<SubstepCandidate>>("candidates", &SubstepGenerateResult::candidates),
    record::field<hooks>("pamperingHooks", &SubstepGenerateResult::pamperingHooks),
    record::field<json::optString>("summary", &SubstepGenerateResult::summary),
    record::field<jsonrules::member::objectIfObject>("operatesCandidates", &SubstepGenerateResult::operatesCandidates),
    record::field<json::optString>("source", &SubstepGenerateResult::source),
    record::field<record::exactTrue>("autoSkipped", &SubstepGenerateResult::autoSkipped),
};

// The module names use the strict local reader, so a single element that is not a text fails the
// whole completion, counts included.
constexpr std::tuple kCompletionFields {
    record::field<moduleNames>("modulesActivated", &WalkerCompletion::modulesActivated),
    record::field<truncatedCount>("mandatesCount", &WalkerCompletion::mandatesCount),
    record::field<truncatedCount>("subjectsCount", &WalkerCompletion::subjectsCount),
    record::field<truncatedCount>("streamsCount", &WalkerCompletion::streamsCount),
    record::field<truncatedCount>("connectionsCount", &WalkerCompletion::connectionsCount),
    record::field<json::optString>("firstBriefingAt", &WalkerCompletion::firstBriefingAt),
};

constexpr std::tuple kHintHandleFields {
    record::field<json::optString>("platform", &IdentityHintHandle::platform),
    record::field<json::optString>("handle", &IdentityHintHandle::handle),
};

// The handles are nested records, read through IdentityHintHandle and so through the table above.
// A key added here also needs a term in IdentityHint::isEmpty().
constexpr std::tuple kHintFields {
    record::field<json::optString>("name", &IdentityHint::name),
    record::field<member::records<IdentityHintHandle>>("handles", &IdentityHint::handles),
    record::field<json::optString>("website", &IdentityHint::website),
    record::field<json::optString>("roleLabel", &IdentityHint::roleLabel),
};

// The requirement alone uses the tolerant local reader, so an unexpected kind there leaves the
// rest of the entry usable.
constexpr std::tuple kPersonaConnectionFields {
    record::field<json::optString>("provider", &PersonaConnectionEntry::provider),
    record::field<json::optBool>("recommended", &PersonaConnectionEntry::recommended),
    record::field<json::optString>("rationale", &PersonaConnectionEntry::rationale),
    record::field<requirementValue>("requirement", &PersonaConnectionEntry::requirement),
};

constexpr std::tuple kCompanyOptionFields {
    record::field<json::optString>("slug", &LinkedInCompanyOption::slug),
    record::field<json::optString>("displayName", &LinkedInCompanyOption::displayName),
    record::field<json::optBool>("isCompany", &LinkedInCompanyOption::isCompany),
    record::field<json::optString>("logoUrl", &LinkedInCompanyOption::logoUrl),
};

// The options are read through LinkedInCompanyOption, whose own table must stay in step with its
// members.
constexpr std::tuple kCompanyAnchorFields {
    record::field<json::optBool>("needsSelection", &LinkedInCompanyAnchor::needsSelection),
    record::field<member::records<LinkedInCompanyOption>>("options", &LinkedInCompanyAnchor::options),
    record::field<json::optString>("target", &LinkedInCompanyAnchor::target),
};

} // namespace

WalkerProgress WalkerProgress::fromJson(const QJsonObject &json)
{
    // The type named here must be the one whose members the table points to; the other
    // table-driven readers below follow the same pattern.
    return record::read<WalkerProgress>(json, kProgressFields);
}

WalkerCurrentSubstep WalkerCurrentSubstep::fromJson(const QJsonObject &json)
{
    return record::read<WalkerCurrentSubstep>(json, kCurrentSubstepFields);
}

bool ResearchPieceStatus::isTerminal() const
{
    // Exact, upper-case words: "completed" is not terminal, and neither is the empty default, so a
    // piece without a status counts as unfinished.
    return status == QLatin1String("COMPLETED") || status == QLatin1String("SKIPPED");
}

ResearchPieceStatus ResearchPieceStatus::fromJson(const QJsonObject &json)
{
    return record::read<ResearchPieceStatus>(json, kResearchPieceFields);
}

WalkerState WalkerState::fromJson(const QJsonObject &json)
{
    WalkerState s;
    // The initialiser runs first, so the key's type is checked in either case. The second test is
    // needed because a plain QJsonObject cannot say whether the key was there; without it, an
    // absent substep would be read as an empty object that lacks its required ids.
    if (const QJsonObject substep = strictObject(json, QStringLiteral("currentSubstep"));
        !json::isAbsent(json, QStringLiteral("currentSubstep")))
        s.currentSubstep = WalkerCurrentSubstep::fromJson(substep);
    // No test for absence is needed here, because an empty object reads as 0 of 0.
    s.progress = WalkerProgress::fromJson(strictObject(json, QStringLiteral("progress")));
    const QJsonObject statuses = strictObject(json, QStringLiteral("researchStatuses"));
    for (auto it = statuses.begin(); it != statuses.end(); ++it) {
        // An entry that is not an object is left out and raises nothing: {"a": {}, "b": null}
        // gives a map with "a" alone. Code that looks up a key must expect it to be missing.
        if (it.value().isObject())
            s.researchStatuses.insert(it.key(), ResearchPieceStatus::fromJson(it.value().toObject()));
    }
    // Checked for its type only; the state does not keep it.
    jsonrules::checkText(json, QStringLiteral("researchOutcome"));
    // An absent key counts as true, the same as the member's initialiser; change both together.
    s.personaSet = json::boolean(json, QStringLiteral("personaSet"), true);
    return s;
}

ConditionalConnectionGap ConditionalConnectionGap::fromJson(const QJsonObject &json)
{
    return record::read<ConditionalConnectionGap>(json, kConnectionGapFields);
}

AchievementProposalEntry AchievementProposalEntry::fromJson(const QJsonObject &json)
{
    return record::read<AchievementProposalEntry>(json, kAchievementProposalFields);
}

SubstepCandidate SubstepCandidate::fromJson(const QJsonObject &json)
{
    SubstepCandidate c;
    c.id = json::string(json, QStringLiteral("id"));
    c.label = json::string(json, QStringLiteral("label"));
    // The qualifier is required: inside this member function the plain name finds the data member,
    // which hides the function brought in by the using directive.
    c.confidence = onboardingjson::confidence(json, QStringLiteral("confidence"));
    // Checked but not kept, which is why this record is filled by hand and not from a table of
    // members.
    jsonrules::checkText(json, QStringLiteral("source"));
    return c;
}

SubstepGenerateResult SubstepGenerateResult::fromJson(const QJsonObject &json)
{
    return record::read<SubstepGenerateResult>(json, kGenerateResultFields);
}

WalkerCompletion WalkerCompletion::fromJson(const QJsonObject &json)
{
    return record::read<WalkerCompletion>(json, kCompletionFields);
}

IdentityHintHandle IdentityHintHandle::fromJson(const QJsonObject &json)
{
    return record::read<IdentityHintHandle>(json, kHintHandleFields);
}

IdentityHint IdentityHint::fromJson(const QJsonObject &data)
{
    return record::read<IdentityHint>(data, kHintFields);
}

ResearchSubstepEntry ResearchSubstepEntry::fromJson(const QJsonObject &json)
{
    ResearchSubstepEntry e;
    // The id is the one key an entry cannot do without; the title and the description may be
    // missing.
    e.id = requiredText(json, QStringLiteral("id"));
    e.title = json::string(json, QStringLiteral("title"));
    e.description = json::optString(json, QStringLiteral("description"));
    // Only the type is checked; whether the entry is optional does not reach the caller.
    jsonrules::checkBool(json, QStringLiteral("isOptional"));
    return e;
}

bool PersonaConnectionEntry::isRequired() const
{
    // The order matters: the optional is tested before it is dereferenced. An object requirement
    // answers false here and is left to atLeastOneOfGroup().
    return requirement && requirement->isString() && requirement->toString() == QLatin1String("required");
}

std::optional<QString> PersonaConnectionEntry::atLeastOneOfGroup() const
{
    // The text form, such as "required", leaves here with no group.
    if (!requirement || !requirement->isObject())
        return std::nullopt;
    // A missing key gives an undefined value, which is not a string, so it takes the same exit as
    // a group of the wrong type. With {"atLeastOneOf": "x"} the result is "x".
    const QJsonValue group = requirement->toObject().value(QStringLiteral("atLeastOneOf"));
    if (!group.isString())
        return std::nullopt;
    return group.toString();
}

PersonaConnectionEntry PersonaConnectionEntry::fromJson(const QJsonObject &json)
{
    return record::read<PersonaConnectionEntry>(json, kPersonaConnectionFields);
}

LinkedInCompanyOption LinkedInCompanyOption::fromJson(const QJsonObject &json)
{
    return record::read<LinkedInCompanyOption>(json, kCompanyOptionFields);
}

LinkedInCompanyAnchor LinkedInCompanyAnchor::fromJson(const QJsonObject &json)
{
    return record::read<LinkedInCompanyAnchor>(json, kCompanyAnchorFields);
}

IngestionConnectorStatus IngestionConnectorStatus::fromJson(const QJsonObject &json)
{
    IngestionConnectorStatus s;
    s.connector = json::string(json, QStringLiteral("connector"));
    // The default counts as neither active nor done in the header's predicates.
    s.state = json::string(json, QStringLiteral("state"), QStringLiteral("not_started"));
    s.label = json::string(json, QStringLiteral("label"));
    // The count is checked as a number and then dropped.
    jsonrules::checkNumber(json, QStringLiteral("count"));
    return s;
}

ModulePickerCatalogEntry ModulePickerCatalogEntry::fromJson(const QJsonObject &json)
{
    ModulePickerCatalogEntry e;
    e.id = json::string(json, QStringLiteral("id"));
    e.displayName = json::string(json, QStringLiteral("displayName"));
    e.userFacingDescription = json::string(json, QStringLiteral("userFacingDescription"));
    // The defaults given here and in the boolean reads below repeat the header's initialisers;
    // change them in both places.
    e.status = json::string(json, QStringLiteral("status"), QStringLiteral("shipped"));
    e.defaultChecked = json::boolean(json, QStringLiteral("defaultChecked"), false);
    e.isUserPickable = json::boolean(json, QStringLiteral("isUserPickable"), true);
    e.professionFit = texts(json, QStringLiteral("professionFit"));
    // Kept optional, unlike professionFit above, so that no cadence list and an empty one remain
    // distinguishable.
    e.cadenceOptions = optTexts(json, QStringLiteral("cadenceOptions"));
    e.outcomeGroup = json::optString(json, QStringLiteral("outcomeGroup"));
    e.requiresAssistedSetup = json::boolean(json, QStringLiteral("requiresAssistedSetup"), false);
    e.assistedCategory = json::optString(json, QStringLiteral("assistedCategory"));
    // Checked as an array only; the entry stores none of its contents.
    checkArray(json, QStringLiteral("requiredConnections"));
    return e;
}

ModulePickerCatalog ModulePickerCatalog::fromJson(const QJsonObject &json)
{
    ModulePickerCatalog c;
    // Takes the entry reader as a function pointer, where the tables name the record type as a
    // template argument.
    c.entries = records(json, QStringLiteral("entries"), &ModulePickerCatalogEntry::fromJson);
    // Checked only; the catalog does not say which profession it was made for.
    jsonrules::checkText(json, QStringLiteral("professionType"));
    return c;
}
