#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A subject (someone or something to watch) as the assistant proposes it in
// the chat. Separate from the stored Subject record: this is what approving
// sends back.

enum class SubjectSpecCategory {
    Person,
    Organization,
    Phenomenon,
    Event,
    Region,
    Topic,
    MediaOutlet,
    Self,
    Workflow,
    Cohort,
    Other,
};
enum class SubjectProposalDisposition { Create, MatchExisting };

// The value names in any letter case; anything else is OTHER.
SubjectSpecCategory subjectCategoryFromString(const std::optional<QString> &word);
QString toWire(SubjectSpecCategory category);
SubjectProposalDisposition subjectDispositionFromWire(const std::optional<QString> &word);

struct SubjectSpec
{
    QString name;
    QStringList aliases;
    SubjectSpecCategory category = SubjectSpecCategory::Other;
    QJsonObject metadata;
    std::optional<QString> canonicalId;
    std::optional<QString> matchesExistingSubjectId;

    static SubjectSpec fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    SubjectSpec copyWith(std::optional<QString> newName, std::optional<QStringList> newAliases,
        std::optional<SubjectSpecCategory> newCategory) const;
    bool operator==(const SubjectSpec &) const = default;
};

// One entry of a subject payload; none without a "spec" map. The platforms
// are the "watchOn" entries' words, trimmed and lower-cased.
struct SubjectProposal
{
    SubjectSpec spec;
    SubjectProposalDisposition disposition = SubjectProposalDisposition::Create;
    std::optional<QString> matchesExistingSubjectName;
    QStringList watchOnPlatforms;

    static std::optional<SubjectProposal> fromJson(const QJsonObject &json);
};
