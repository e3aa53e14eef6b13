#include "models/chat_substrate_contract/subject_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "models/goals/planning_readers.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>
#include <nlohmann/json.hpp>

namespace {

constexpr std::array kCategories { WireWord { SubjectSpecCategory::Person, "PERSON" },
    WireWord { SubjectSpecCategory::Organization, "ORGANIZATION" },
    WireWord { SubjectSpecCategory::Phenomenon, "PHENOMENON" }, WireWord { SubjectSpecCategory::Event, "EVENT" },
    WireWord { SubjectSpecCategory::Region, "REGION" }, WireWord { SubjectSpecCategory::Topic, "TOPIC" },
    WireWord { SubjectSpecCategory::MediaOutlet, "MEDIA_OUTLET" }, WireWord { SubjectSpecCategory::Self, "SELF" },
    WireWord { SubjectSpecCategory::Workflow, "WORKFLOW" }, WireWord { SubjectSpecCategory::Cohort, "COHORT" },
    WireWord { SubjectSpecCategory::Other, "OTHER" } };

std::optional<QString> word(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

SubjectSpecCategory subjectCategoryFromString(const std::optional<QString> &word)
{
    return wire::valueOr(
        kCategories, word ? std::optional<QString>(word->toUpper()) : std::nullopt, SubjectSpecCategory::Other);
}

QString toWire(SubjectSpecCategory category)
{
    return wire::wordOf(kCategories, category);
}

SubjectProposalDisposition subjectDispositionFromWire(const std::optional<QString> &word)
{
    const QString lower = word.value_or(QString()).toLower();
    return lower == QLatin1String("match-existing") || lower == QLatin1String("matchexisting")
        ? SubjectProposalDisposition::MatchExisting
        : SubjectProposalDisposition::Create;
}

SubjectSpec SubjectSpec::fromJson(const QJsonObject &json)
{
    SubjectSpec spec;
    spec.name = json::textForm(json.value(QStringLiteral("name")));
    // Unlike a stored subject's, a spec's aliases must be a list.
    spec.aliases = planning::checkedTextList(json, QStringLiteral("aliases"));
    spec.category = subjectCategoryFromString(chat_payload::text(json, QStringLiteral("category")));
    spec.metadata = json.value(QStringLiteral("metadata")).toObject();
    spec.canonicalId = chat_payload::text(json, QStringLiteral("canonicalId"));
    spec.matchesExistingSubjectId = chat_payload::text(json, QStringLiteral("matchesExistingSubjectId"));
    return spec;
}

OrderedJson SubjectSpec::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = ordered_json::text(name);
    OrderedJson list = OrderedJson::array();
    for (const QString &alias : aliases)
        list.push_back(ordered_json::text(alias));
    out["aliases"] = std::move(list);
    out["category"] = ordered_json::text(toWire(category));
    // The map comes key-sorted from the parsed message; the server reads it
    // as a map, so its order carries nothing.
    out["metadata"] = ordered_json::fromQt(metadata);
    if (canonicalId)
        out["canonicalId"] = ordered_json::text(*canonicalId);
    if (matchesExistingSubjectId)
        out["matchesExistingSubjectId"] = ordered_json::text(*matchesExistingSubjectId);
    return out;
}

SubjectSpec SubjectSpec::copyWith(std::optional<QString> newName, std::optional<QStringList> newAliases,
    std::optional<SubjectSpecCategory> newCategory) const
{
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
    for (const QJsonValue &entry : json.value(QStringLiteral("watchOn")).toArray()) {
        const QString platform = entry.toObject().value(QStringLiteral("platform")).toString().trimmed().toLower();
        if (!platform.isEmpty())
            out.watchOnPlatforms << platform;
    }
    return out;
}
