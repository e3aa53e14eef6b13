#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>

// The answer types a module substep can have; each is drawn by one card.
enum class SubstepAnswerType {
    singleSelect,
    multiSelect,
    text,
    oauth,
    fileUpload,
    apiKeyPaste,
    goalProposal,
    strategyProposal,
};

namespace SubstepAnswerTypeX {
// The exact wire word ("single-select", "api-key-paste", ...).
QString toWire(SubstepAnswerType type);
// Exact and case-sensitive; any other word, the empty one included, throws
// std::invalid_argument naming the word as received.
SubstepAnswerType fromWire(const QString &word);
// "SubstepAnswerType." + the value's name, as log and placeholder lines print it.
QString printed(SubstepAnswerType type);
} // namespace SubstepAnswerTypeX

// One onboarding substep as the walker received it; its config is the
// substep's own map (for a goal proposal, the proposal envelope). Cards only
// read it.
struct SubstepDescriptor
{
    QJsonObject config;
    QString moduleId;
    QString substepId;
    SubstepAnswerType answerType = SubstepAnswerType::text;
};

// What a substep card reports: the edited outputs the walker commits. Kept
// in write order, since the walker sends them as written.
struct SubstepResult
{
    OrderedJson editedOutputs;
};
