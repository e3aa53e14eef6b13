#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Payloads of the things the assistant proposes to set up and run: a project,
// a routine (a check-in on a clock schedule) and a sequence (timed outreach
// steps). All three wrap a spec with the assistant's reasoning and the open
// questions it could not settle. fromJson gives none when a required key is
// missing and throws JsonShapeError when a present key has the wrong type.

// An open question about one field of the spec; only the question is kept.
struct ProposalAmbiguity
{
    QString question;
    bool operator==(const ProposalAmbiguity &) const = default;
};
using ProjectProposalAmbiguity = ProposalAmbiguity;
using RoutineProposalAmbiguity = ProposalAmbiguity;
using SequenceProposalAmbiguity = ProposalAmbiguity;

// An existing item to attach to the new project ("note", "routine",
// "sequence", "subject", "task", or a kind shown by its word).
struct ProjectProposalMemberLink
{
    QString memberKind;
    QString memberId;
    QString memberName;
    std::optional<QString> role;

    static std::optional<ProjectProposalMemberLink> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const ProjectProposalMemberLink &) const = default;
};

struct ProjectProposalSpec
{
    QString name;
    QList<ProjectProposalMemberLink> initialMemberLinks;
    std::optional<QString> brief;
    std::optional<QString> targetDate;

    static std::optional<ProjectProposalSpec> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    ProjectProposalSpec copyWith(const QString &name) const;
    bool operator==(const ProjectProposalSpec &) const = default;
};

struct RoutineProposalSpecV1
{
    QString name;
    QString action; // what the routine does each time
    QString clockCron;
    QString intent;
    QString timezone;
    QString cadenceLabel; // the schedule in words

    static std::optional<RoutineProposalSpecV1> fromJson(const QJsonObject &json);
    // All six keys, always.
    OrderedJson toJson() const;
    RoutineProposalSpecV1 copyWith(const QString &action, const QString &name) const;
    bool operator==(const RoutineProposalSpecV1 &) const = default;
};

struct SequenceProposalStepV1
{
    int order = 0;
    int offsetDays = 0;
    int offsetHours = 0;
    int offsetMinutes = 0;
    QString channel;
    QString brief;
    QString cadenceLabel;

    static SequenceProposalStepV1 fromJson(const QJsonObject &json);
    // All seven keys, always.
    OrderedJson toJson() const;
    bool operator==(const SequenceProposalStepV1 &) const = default;
};

struct SequenceProposalSpecV1
{
    QString name;
    QList<SequenceProposalStepV1> steps;
    // Each id's text form (7 becomes "7"). Null, list and object elements are
    // dropped: their text forms are no contact's id, and confirming with them
    // would ask the service to enrol a contact called "null".
    QStringList enrollContactIds;
    std::optional<QString> description;
    bool stopOnReply = false;
    std::optional<int> maxSteps;

    static std::optional<SequenceProposalSpecV1> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    SequenceProposalSpecV1 copyWith(const QString &name) const;
    bool operator==(const SequenceProposalSpecV1 &) const = default;
};

template<typename Spec> struct ProposalPayload
{
    Spec spec;
    QList<ProposalAmbiguity> ambiguities;
    std::optional<QString> reasoning;

    static std::optional<ProposalPayload> fromJson(const QJsonObject &json);
    bool operator==(const ProposalPayload &) const = default;
};

using ProjectProposalPayloadV1 = ProposalPayload<ProjectProposalSpec>;
using RoutineProposalPayloadV1 = ProposalPayload<RoutineProposalSpecV1>;
using SequenceProposalPayloadV1 = ProposalPayload<SequenceProposalSpecV1>;

extern template struct ProposalPayload<ProjectProposalSpec>;
extern template struct ProposalPayload<RoutineProposalSpecV1>;
extern template struct ProposalPayload<SequenceProposalSpecV1>;
