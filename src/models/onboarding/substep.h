#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <nlohmann/json.hpp>

// One onboarding substep as the walker received it; its config is the
// substep's own map (for a goal proposal, the proposal envelope).
struct SubstepDescriptor
{
    QJsonObject config;
};

// What a substep card reports: the edited outputs the walker commits. Kept
// in write order, since the walker sends them as written.
struct SubstepResult
{
    OrderedJson editedOutputs;
};
