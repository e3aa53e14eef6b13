/*
 * Turns a proposed subject from the chat payload into typed values and its spec back into JSON.
 * One field table drives both reading and writing of the spec, so a key or member changed there
 * changes in both directions at once. The category takes a detour through a word table that is
 * likewise shared by both directions. A proposal itself is only read: its spec comes first and
 * decides whether there is a proposal at all, then the remaining keys are read leniently.
 */
#include "models/chat_substrate_contract/subject_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "models/goals/planning_readers.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// A category added to the enum needs a row here too: without one its word reads back as Other.
constexpr std::array kCategories { WireWord { SubjectSpecCategory::Person, "PERSON" },
    WireWord { SubjectSpecCategory::Organization, "ORGANIZATION" },
    WireWord { SubjectSpecCategory::Phenomenon, "PHENOMENON" }, WireWord { SubjectSpecCategory::Event, "EVENT" },
    WireWord { SubjectSpecCategory::Region, "REGION" }, WireWord { SubjectSpecCategory::Topic, "TOPIC" },
    WireWord { SubjectSpecCategory::MediaOutlet, "MEDIA_OUTLET" }, WireWord { SubjectSpecCategory::Self, "SELF" },
    WireWord { SubjectSpecCategory::Workflow, "WORKFLOW" }, WireWord { SubjectSpecCategory::Cohort, "COHORT" },
    WireWord { SubjectSpecCategory::Other, "OTHER" } };

// The writing half of the category row in the field table; the reading half is
// subjectCategoryFromString, so both end at the same words.
OrderedJson specCategoryWord(SubjectSpecCategory category)
{
    return ordered_json::text(toWire(category));
}

// Unlike a stored subject's, a spec's aliases must be a list. A metadata map
// of another kind is an empty one; the map comes key-sorted from the parsed
// message, and the server reads it as a map, so its order carries nothing.
constexpr std::tuple kSpecFields {
    record::field<record::convertedText>("name", &SubjectSpec::name),
    record::field<planning::checkedTextList>("aliases", &SubjectSpec::aliases),
    record::field<record::wordField<subjectCategoryFromString>, specCategoryWord>("category", &SubjectSpec::category),
    record::field<jsonrules::objectIfObject>("metadata", &SubjectSpec::metadata),
    record::field<json::optString>("canonicalId", &SubjectSpec::canonicalId, record::Emit::unlessNull),
    record::field<json::optString>(
        "matchesExistingSubjectId", &SubjectSpec::matchesExistingSubjectId, record::Emit::unlessNull),
};

// An absent key and a value that is not a text both give none, while an empty text is kept as a
// value.
std::optional<QString> word(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

SubjectSpecCategory subjectCategoryFromString(const std::optional<QString> &word)
{
    // An unlisted word is not remembered: a spec read with "PLANET" holds Other and is written
    // back as "OTHER".
    return wire::valueOfUpper(kCategories, word).value_or(SubjectSpecCategory::Other);
}

QString toWire(SubjectSpecCategory category)
{
    return wire::wordOf(kCategories, category);
}

SubjectProposalDisposition subjectDispositionFromWire(const std::optional<QString> &word)
{
    // Only letter case is forgiven, not spaces or other separators: "Match-Existing" matches,
    // "match_existing" does not. No word at all becomes an empty text and so means Create.
    const QString lower = word.value_or(QString()).toLower();
    return lower == QLatin1String("match-existing") || lower == QLatin1String("matchexisting")
        ? SubjectProposalDisposition::MatchExisting
        : SubjectProposalDisposition::Create;
}

SubjectSpec SubjectSpec::fromJson(const QJsonObject &json)
{
    return record::read<SubjectSpec>(json, kSpecFields);
}

// The two optional ids are left out of the result when they hold nothing, as their rows ask for.
OrderedJson SubjectSpec::toJson() const
{
    return record::write(*this, kSpecFields);
}

SubjectSpec SubjectSpec::copyWith(std::optional<QString> newName, std::optional<QStringList> newAliases,
    std::optional<SubjectSpecCategory> newCategory) const
{
    // Starting from a full copy carries over the metadata and both ids, which have no argument
    // here. An argument of none keeps the old value, but an empty list is a value and clears the
    // aliases.
    SubjectSpec copy = *this;
    copy.name = newName.value_or(name);
    copy.aliases = newAliases.value_or(aliases);
    copy.category = newCategory.value_or(category);
    return copy;
}

std::optional<SubjectProposal> SubjectProposal::fromJson(const QJsonObject &json)
{
    const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"));
    if (!spec)
        return std::nullopt;
    SubjectProposal out;
    out.spec = SubjectSpec::fromJson(*spec);
    out.disposition = subjectDispositionFromWire(word(json, "disposition"));
    out.matchesExistingSubjectName = word(json, "matchesExistingSubjectName");
    // A "watchOn" that is no list counts as empty, and an entry without a usable platform text
    // ends as an empty word and is skipped. Repeats stay: " YouTube " followed by "youtube" gives
    // "youtube" twice.
    for (const QJsonValue &entry : json.value(QStringLiteral("watchOn")).toArray()) {
        const QString platform = entry.toObject().value(QStringLiteral("platform")).toString().trimmed().toLower();
        if (!platform.isEmpty())
            out.watchOnPlatforms << platform;
    }
    return out;
}
