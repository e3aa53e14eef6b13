#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A standing rule as the assistant proposes it in the chat. Texts take any
// JSON value's text form and unknown words their documented fallback; a
// present key of the wrong JSON type throws JsonShapeError, and the chat
// skips that proposal.

enum class MandateActionType { EmptyAction, Notify, Alert, Draft, Execute, Escalate };
enum class MandateSpecPriority { Low, Medium, High, Urgent };
enum class MandateProposalDisposition { Create, Update, Extend };

// The value names: "EMPTY_ACTION" … "ESCALATE"; an unknown word is NOTIFY.
MandateActionType mandateActionTypeFromString(const std::optional<QString> &word);
QString toWire(MandateActionType type);
// "LOW" … "URGENT"; an unknown word is MEDIUM.
MandateSpecPriority mandatePriorityFromString(const std::optional<QString> &word);
QString toWire(MandateSpecPriority priority);
MandateProposalDisposition mandateDispositionFromWire(const std::optional<QString> &word);

struct MandateSpec
{
    QString name;
    QString condition;
    QString action;
    std::optional<QString> description;
    QStringList boundTo;
    MandateActionType actionType = MandateActionType::Notify;
    MandateSpecPriority priority = MandateSpecPriority::Medium;
    bool requiresApproval = false;
    QStringList anchorSubjectIds;
    std::optional<QString> updatesMandateId;
    std::optional<QString> extendsMandateId;
    QStringList boundToAddenda;

    static MandateSpec fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    struct Changes
    {
        std::optional<QString> name;
        std::optional<QString> condition;
        std::optional<QString> action;
        std::optional<MandateActionType> actionType;
        std::optional<MandateSpecPriority> priority;
        std::optional<bool> requiresApproval;
    };
    MandateSpec copyWith(const Changes &changes) const;
    bool operator==(const MandateSpec &) const = default;
};

// One entry of a rule payload; none without a "spec" map.
struct MandateProposal
{
    MandateSpec spec;
    MandateProposalDisposition disposition = MandateProposalDisposition::Create;
    std::optional<QString> existingMandateName;
    std::optional<QString> extendsMandateName;
    QStringList boundToAddenda;

    static std::optional<MandateProposal> fromJson(const QJsonObject &json);
};
